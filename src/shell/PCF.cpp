/*
 * Holds the process-wide task queues and copies node templates; the three creators differ in how
 * they place the copy, and each gives null when there is no template or no copy.
 */
#include "shell/PCF.h"

#include "vantor/assets/NodeTemplate.h"

ClientServerLib::TaskQuence& PCF::taskQueues() {
  // Built on the first call, so code running during static initialisation can already queue steps.
  static ClientServerLib::TaskQuence queues;
  return queues;
}

vantor::Node* PCF::CreateObj(const vantor::Node* prefab, vantor::Node* parent, bool active) {
  if (!prefab) return nullptr;
  vantor::Node* copy = vantor::Instantiate(prefab, parent, false);
  if (copy) copy->SetActive(active);
  return copy;
}

vantor::Node* PCF::CreateObj(const vantor::Node* prefab, vantor::Node* parent, vantor::Vector3 pos,
                             bool active) {
  if (!prefab) return nullptr;
  vantor::Node* copy = vantor::Instantiate(prefab, parent, false);
  if (!copy) return nullptr;
  copy->SetPosition(pos);
  copy->SetActive(active);
  return copy;
}

vantor::Node* PCF::CreateLocalObj(const vantor::Node* prefab, vantor::Node* parent, vantor::Vector3 localPos,
                                  bool active) {
  if (!prefab) return nullptr;
  vantor::Node* copy = vantor::Instantiate(prefab, parent, false);
  if (!copy) return nullptr;
  copy->SetLocalPosition(localPos);
  copy->SetActive(active);
  return copy;
}
