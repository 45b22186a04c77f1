/*
 * Supplies the persistent node that managers are attached to, reusing an active one by name before
 * creating another.
 */
#include "framework/SingleObject.h"

namespace CFramework {

vantor::Node* GameManagerNode() {
  vantor::World* world = vantor::World::Current();
  if (vantor::Node* existing = world->FindActive(kGameManagerNodeName)) return existing;
  vantor::Node* node = vantor::Node::Create(kGameManagerNodeName);
  node->DontDestroyOnLoad();
  return node;
}

}  // namespace CFramework
