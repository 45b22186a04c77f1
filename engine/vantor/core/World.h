#pragma once
// The world: scenes, the frame loop and destruction.
//
// Frame order (tests pin frame counts on it):
//   1. time advances (frame count, scaled and unscaled delta);
//   2. the main-thread inbox is drained, then BeginFrame systems run;
//   3. Start of components that became active and enabled since the last frame;
//   4. Update of every started, active and enabled component in creation order, components
//      on the persistent "[GameManager]" node first;
//   5. routines resume;
//   6. AfterRoutines systems (the tween pass);
//   7. LateUpdate in the same order as Update, then LateUpdate systems (the scheduler's pass);
//   8. deferred destroys, then the memory of destroyed objects is released.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/core/Node.h"
#include "vantor/core/Routine.h"
#include "vantor/core/Time.h"

namespace vantor {

class Component;

class Scene {
 public:
  const std::string& name() const { return name_; }
  std::vector<Node*> GetRootGameObjects() const;
  size_t rootCount() const { return roots_.size(); }

 private:
  friend class World;
  friend class Node;
  explicit Scene(std::string name) : name_(std::move(name)) {}
  std::string name_;
  std::vector<std::unique_ptr<Node>> roots_;
};

enum class FrameStage { BeginFrame, AfterRoutines, LateUpdate };

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that static helpers (Time, Node::Create, Destroy) act on.
  static World* Current();
  static void SetCurrent(World* world);
  // Unique per world for the life of the process (addresses can be reused; serials are not).
  uint64_t serial() const { return serial_; }

  // --- frame loop ---
  // Runs one frame with the given unscaled delta in seconds.
  void Tick(double unscaledDelta);
  const TimeState& time() const { return time_; }
  void SetTimeScale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  bool inFrame() const { return inFrame_; }

  // Systems are engine passes outside the component lists (tweens, scheduler, inbox).
  int AddSystem(FrameStage stage, std::function<void()> system);
  void RemoveSystem(int token);

  // --- scenes ---
  Scene* activeScene() const { return activeScene_; }
  Scene* persistentScene() const { return persistent_.get(); }
  // Replaces the active scene by a new empty one: every root that does not survive scene
  // loads is destroyed.
  Scene* LoadScene(std::string name);

  // --- lookup ---
  // The first active node with that name (or "/" path from a root) in any scene.
  Node* FindActive(std::string_view nameOrPath) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachRoot([&](Node* root) {
      if (found) return;
      if (auto v = root->GetComponentsInChildren<T>(includeInactive); !v.empty()) found = v.front();
    });
    return found;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachRoot([&](Node* root) {
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    });
    return out;
  }
  void ForEachRoot(const std::function<void(Node*)>& visit) const;

  // --- destruction ---
  // Deferred to the end of the current frame (or after `delaySeconds` of scaled time).
  void Destroy(Object* object, double delaySeconds = 0);
  // Runs the destroy callbacks now; memory is released at the end of the frame.
  void DestroyImmediate(Object* object);

  // --- focus ---
  void SetFocus(bool hasFocus);

  // --- routines (used by Component) ---
  Coroutine StartRoutine(Component* host, Routine routine);
  void StopRoutine(const std::shared_ptr<RoutineState>& state);
  void StopRoutinesOf(Component* host);
  size_t routineCount() const { return routines_.size(); }

  size_t componentCount() const;

 private:
  friend class Node;
  friend class Component;
  friend struct Routine::promise_type;

  void Register(Component* component);
  void QueueStart(Component* component);
  void NotifyEnabled(Component* component);
  void NotifyDisabled(Component* component);
  void RunSystems(FrameStage stage);
  void RunStarts();
  void RunUpdates(bool late);
  void RunRoutines();
  void RunDeferredDestroys();
  void Resume(const std::shared_ptr<RoutineState>& state);
  bool WaitOver(const Routine::Wait& wait) const;
  void Release(std::unique_ptr<Node> node);
  void Release(std::unique_ptr<Component> component);
  void DestroyNodeNow(Node* node);
  void DestroyComponentNow(Component* component);
  void Compact();

  uint64_t serial_;
  TimeState time_;
  bool inFrame_ = false;
  std::unique_ptr<Scene> persistent_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;

  std::vector<Component*> managers_;
  std::vector<Component*> others_;
  size_t deadSlots_ = 0;
  std::vector<Component*> startQueue_;

  std::vector<std::shared_ptr<RoutineState>> routines_;
  struct Deferred {
    Ref<Object> target;
    double dueTime;
  };
  std::vector<Deferred> deferred_;
  std::vector<std::unique_ptr<Node>> graveyardNodes_;
  std::vector<std::unique_ptr<Component>> graveyardComponents_;

  struct System {
    int token;
    FrameStage stage;
    std::function<void()> run;
  };
  std::vector<System> systems_;
  int nextSystemToken_ = 1;
  World* previous_ = nullptr;
};

// Shorthands on the current world.
void Destroy(Object* object, double delaySeconds = 0);
void DestroyImmediate(Object* object);

}  // namespace vantor
