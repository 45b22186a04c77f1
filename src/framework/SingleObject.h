#pragma once
// Base of every scene manager: at most one component of class T, on the persistent node
// "[GameManager]", made on the first read of I() and never made again once destroyed.
//
//   class SchudleManger : public CFramework::SingleObject<SchudleManger> { ... };
//   SchudleManger::I()->Schudle(...);
//
// The statics belong to one run of the application. Headless tests start a fresh world for
// every run, so the cached instance and the destroyed flag are kept per world: a new world
// starts with neither.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "vantor/core/Component.h"
#include "vantor/core/World.h"

namespace CFramework {

inline constexpr const char* kGameManagerNodeName = "[GameManager]";

// Finds the active "[GameManager]" node, or makes it and marks it to survive scene loads.
vantor::Node* GameManagerNode();

template <class T>
class SingleObject : public vantor::Component {
 public:
  // The manager of class T, created on first need. After the manager has been destroyed this
  // is the stale reference, which tests as none: nothing is created again.
  static T* I() {
    State& s = StateForCurrentWorld();
    if (!s.instance && !s.isDestroy) {
      vantor::World* world = vantor::World::Current();
      if (world == nullptr) throw std::logic_error("a manager needs a running world");
      // A manager already placed in the scene is adopted.
      T* found = world->FindObjectOfType<T>();
      if (!found) found = GameManagerNode()->AddComponent<T>();
      s.instance = vantor::Ref<T>(found);
    }
    return s.instance.Get();
  }

  // True once the manager of this run has been destroyed.
  static bool ManagerDestroyed() { return StateForCurrentWorld().isDestroy; }

  void OnDestroy() override { StateForCurrentWorld().isDestroy = true; }

 private:
  struct State {
    uint64_t worldSerial = 0;
    vantor::Ref<T> instance;
    bool isDestroy = false;
  };

  static State& StateForCurrentWorld() {
    static State state;
    vantor::World* world = vantor::World::Current();
    uint64_t serial = world ? world->serial() : 0;
    if (state.worldSerial != serial) state = State{serial, {}, false};
    return state;
  }
};

}  // namespace CFramework
