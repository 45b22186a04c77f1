/*
 * Drives trees of nodes and components through frames and takes them apart again. Tick advances
 * the clock, then runs systems, starts, updates, routines and deferred destroys in a fixed order;
 * lifecycle callbacks are wrapped so that an exception is logged instead of ending the frame.
 * Destruction has two steps: objects are marked and moved to the graveyards, and their memory is
 * freed after Compact has dropped the raw pointers left in the component lists. Routines are
 * shared states in routines_, resumed once their wait is over and marked done before their
 * coroutine frame is destroyed.
 */
#include "vantor/core/World.h"

#include <algorithm>
#include <exception>

#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"
#include "vantor/core/MainThreadInbox.h"

namespace vantor {
namespace {

// A plain pointer that owns nothing. Tick, Resume and the destructor switch it for their duration
// so that static helpers called from callbacks act on the right world.
World* g_current = nullptr;
uint64_t g_nextSerial = 1;

// Lifecycle callbacks never throw out of the frame loop: an exception is logged and the
// loop goes on with the next component, as the engine does.
template <typename F>
void Guarded(const char* what, Component* c, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogException(std::string(what) + " of '" + c->GetName() + "' threw: " + e.what());
  } catch (...) {
    Debug::LogException(std::string(what) + " of '" + c->GetName() + "' threw a non-standard exception");
  }
}

// Slack for rounding in summed deltas: ten steps of 0.1 add up to just under 1.0, and a one-second
// wait must still end on the tenth.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

std::vector<Node*> Scene::GetRootGameObjects() const {
  std::vector<Node*> out;
  for (auto& r : roots_) {
    if (!r->IsDestroyed()) out.push_back(r.get());
  }
  return out;
}

// A new world becomes current at once and remembers the one before it, so a nested world can hand
// the role back when it dies.
World::World() : serial_(g_nextSerial++), persistent_(new Scene("DontDestroyOnLoad")) {
  scenes_.push_back(std::unique_ptr<Scene>(new Scene("Main")));
  activeScene_ = scenes_.back().get();
  previous_ = g_current;
  g_current = this;
}

World::~World() {
  World* saved = g_current;
  g_current = this;
  // Tear-down runs the destroy callbacks like an application quit.
  for (auto& scene : scenes_) {
    for (Node* root : scene->GetRootGameObjects()) DestroyNodeNow(root);
  }
  for (Node* root : persistent_->GetRootGameObjects()) DestroyNodeNow(root);
  routines_.clear();
  Compact();
  graveyardComponents_.clear();
  graveyardNodes_.clear();
  // If this world was current, its predecessor takes over; otherwise the world that was current
  // before the tear-down stays so.
  g_current = saved == this ? previous_ : saved;
}

World* World::Current() { return g_current; }
void World::SetCurrent(World* world) { g_current = world; }

int World::AddSystem(FrameStage stage, std::function<void()> system) {
  int token = nextSystemToken_++;
  systems_.push_back({token, stage, std::move(system)});
  return token;
}

// Only empties the function. Erasing the entry here would shift the indices of a RunSystems loop
// that may be calling this; that loop erases empty entries when it is through.
void World::RemoveSystem(int token) {
  for (auto& s : systems_) {
    if (s.token == token) s.run = nullptr;
  }
}

void World::RunSystems(FrameStage stage) {
  // The index and the re-read size survive a reallocation of systems_. A system added during the
  // pass for this same stage still runs in it.
  for (size_t i = 0; i < systems_.size(); ++i) {
    if (systems_[i].stage != stage || !systems_[i].run) continue;
    auto run = systems_[i].run;  // a system may add or remove systems
    try {
      run();
    } catch (const std::exception& e) {
      Debug::LogException(std::string("engine pass threw: ") + e.what());
    }
  }
  std::erase_if(systems_, [](const System& s) { return !s.run; });
}

// Runs with this world current and restores the previous one at the end. A negative delta counts
// as 0. With a delta of 0.02 and a time scale of 0.5, unscaledTime grows by 0.02 and time by 0.01.
void World::Tick(double unscaledDelta) {
  World* saved = g_current;
  g_current = this;
  // While this is set, DestroyImmediate and LoadScene leave the graveyards alone, so raw pointers
  // held by the running passes stay valid until the frame ends.
  inFrame_ = true;
  if (unscaledDelta < 0) unscaledDelta = 0;
  ++time_.frameCount;
  time_.unscaledDeltaTime = unscaledDelta;
  time_.deltaTime = unscaledDelta * time_.timeScale;
  time_.unscaledTime += unscaledDelta;
  time_.time += time_.deltaTime;

  MainThreadInbox::Main().Drain();
  RunSystems(FrameStage::BeginFrame);
  RunStarts();
  RunUpdates(false);
  RunRoutines();
  RunSystems(FrameStage::AfterRoutines);
  RunUpdates(true);
  RunSystems(FrameStage::LateUpdate);
  RunDeferredDestroys();
  // Must come before the graveyards are emptied: it asks each listed component whether it is
  // destroyed, which would read freed memory afterwards.
  Compact();
  graveyardComponents_.clear();
  graveyardNodes_.clear();
  inFrame_ = false;
  g_current = saved;
}

// --- components ---

void World::Register(Component* component) {
  (component->manager_ ? managers_ : others_).push_back(component);
}

void World::QueueStart(Component* component) {
  // The two flags keep a component from being queued twice and from starting again after it has
  // been re-enabled.
  if (component->started_ || component->startQueued_) return;
  component->startQueued_ = true;
  startQueue_.push_back(component);
}

// Brings a component to life as far as its state allows: Awake once, OnEnable once per enabled
// period, then a place in the start queue. The checks are repeated after each callback because the
// callback may destroy the component or deactivate its node.
void World::NotifyEnabled(Component* c) {
  if (c->IsDestroyed() || !c->node_->activeInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    Guarded("Awake", c, [&] { c->Awake(); });
    if (c->IsDestroyed() || !c->node_->activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enableNotified_) {
    // Set before the callback, so a nested notification from inside OnEnable does not call it
    // again.
    c->enableNotified_ = true;
    Guarded("OnEnable", c, [&] { c->OnEnable(); });
    if (!c->IsDestroyed()) QueueStart(c);
  }
}

void World::NotifyDisabled(Component* c) {
  if (c->IsDestroyed()) return;
  // Deactivating the node ends the component's routines; disabling the component alone
  // does not, as in the engine.
  if (!c->node_->activeInHierarchy()) StopRoutinesOf(c);
  // Pairs each OnDisable with an earlier OnEnable; a component that was not told it is enabled
  // hears nothing here.
  if (c->enableNotified_) {
    c->enableNotified_ = false;
    Guarded("OnDisable", c, [&] { c->OnDisable(); });
  }
}

void World::RunStarts() {
  std::vector<Component*> queue;
  // Taking the queue first leaves components that are enabled by a Start callback for the next
  // frame.
  queue.swap(startQueue_);
  for (Component* c : queue) {
    // Cleared before the checks, so a component that is inactive now can be queued again when it
    // is next enabled.
    c->startQueued_ = false;
    if (c->IsDestroyed() || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    Guarded("Start", c, [&] { c->Start(); });
  }
}

void World::RunUpdates(bool late) {
  for (auto* list : {&managers_, &others_}) {
    // Components added during the pass are not started yet, so they are skipped.
    for (size_t i = 0; i < list->size(); ++i) {
      Component* c = (*list)[i];
      if (c->IsDestroyed() || !c->started_ || !c->enabled_ || !c->node_->activeInHierarchy()) continue;
      if (late) {
        Guarded("LateUpdate", c, [&] { c->LateUpdate(); });
      } else {
        Guarded("Update", c, [&] { c->Update(); });
      }
    }
  }
}

size_t World::componentCount() const {
  size_t n = 0;
  for (auto* list : {&managers_, &others_}) {
    for (Component* c : *list) n += c->IsDestroyed() ? 0 : 1;
  }
  return n;
}

// Drops destroyed components from the lists in one sweep. deadSlots_ counts those marked since the
// last sweep, so a frame without destruction skips the scan.
void World::Compact() {
  if (deadSlots_ == 0) return;
  for (auto* list : {&managers_, &others_}) {
    std::erase_if(*list, [](Component* c) { return c->IsDestroyed(); });
  }
  std::erase_if(startQueue_, [](Component* c) { return c->IsDestroyed(); });
  deadSlots_ = 0;
}

// --- scenes and lookup ---

Scene* World::LoadScene(std::string name) {
  for (auto& scene : scenes_) {
    for (Node* root : scene->GetRootGameObjects()) DestroyNodeNow(root);
  }
  // The old scenes' nodes now sit in the graveyard; the scene objects can go.
  for (auto& scene : scenes_) {
    for (auto& root : scene->roots_) graveyardNodes_.push_back(std::move(root));
  }
  scenes_.clear();
  scenes_.push_back(std::unique_ptr<Scene>(new Scene(std::move(name))));
  activeScene_ = scenes_.back().get();
  // Outside a frame there is no running pass to protect, so the memory goes now rather than at the
  // end of the next Tick.
  if (!inFrame_) {
    Compact();
    graveyardComponents_.clear();
    graveyardNodes_.clear();
  }
  return activeScene_;
}

// Loaded scenes come before the persistent one, so lookups built on this prefer a match in a
// loaded scene.
void World::ForEachRoot(const std::function<void(Node*)>& visit) const {
  for (auto& scene : scenes_) {
    for (Node* r : scene->GetRootGameObjects()) visit(r);
  }
  for (Node* r : persistent_->GetRootGameObjects()) visit(r);
}

// For "/A/B/C" the leading slash is dropped, roots named A are picked and "B/C" is looked up below
// them. If one such root has no active match, the next root of that name is tried. A name without
// a slash is searched for throughout the trees.
Node* World::FindActive(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
  size_t slash = nameOrPath.find('/');
  Node* found = nullptr;
  if (slash != std::string_view::npos) {
    std::string_view rootName = nameOrPath.substr(0, slash);
    std::string_view rest = nameOrPath.substr(slash + 1);
    ForEachRoot([&](Node* root) {
      if (found || root->name() != rootName || !root->activeInHierarchy()) return;
      Node* n = root->Find(rest);
      if (n && n->activeInHierarchy()) found = n;
    });
    return found;
  }
  ForEachRoot([&](Node* root) {
    if (found) return;
    root->Visit(
        [&](Node* n) {
          if (!found && n->name() == nameOrPath) found = n;
        },
        false);
  });
  return found;
}

// --- destruction ---

void World::Destroy(Object* object, double delaySeconds) {
  if (!object || object->IsDestroyed()) return;
  // The due time is in scaled time: a delay of 2 asked for at time 10 falls due at 12, and does
  // not get closer while the time scale is 0. Negative delays count as 0.
  deferred_.push_back({Ref<Object>(object), time_.time + std::max(0.0, delaySeconds)});
}

void World::DestroyImmediate(Object* object) {
  if (!object || object->IsDestroyed()) return;
  if (auto* node = dynamic_cast<Node*>(object)) {
    DestroyNodeNow(node);
  } else if (auto* component = dynamic_cast<Component*>(object)) {
    DestroyComponentNow(component);
  }
  if (!inFrame_) {
    Compact();
    graveyardComponents_.clear();
    graveyardNodes_.clear();
  }
}

void World::RunDeferredDestroys() {
  // Destroy callbacks may queue more destroys; those due now run in the same pass.
  for (size_t guard = 0; guard < 64; ++guard) {
    std::vector<Deferred> due;
    std::vector<Deferred> later;
    for (auto& d : deferred_) {
      if (!d.target) continue;
      (d.dueTime <= time_.time + kTimeEpsilon ? due : later).push_back(d);
    }
    // Put back before any callback runs, so a Destroy call made by one is appended to the list
    // that the next round reads.
    deferred_ = std::move(later);
    if (due.empty()) return;
    for (auto& d : due) {
      if (Object* o = d.target.Get()) DestroyImmediate(o);
    }
  }
}

void World::DestroyNodeNow(Node* node) {
  if (node->IsDestroyed() || node->pendingDestroy_) return;
  std::vector<Node*> subtree;
  node->Visit([&](Node* n) { subtree.push_back(n); }, true);
  // Marking the whole subtree first makes a nested destroy of any of these nodes return early
  // instead of tearing it down twice.
  for (Node* n : subtree) n->pendingDestroy_ = true;

  // OnDisable for everything that was enabled, then OnDestroy for everything that woke.
  for (Node* n : subtree) {
    for (auto& c : n->components_) {
      StopRoutinesOf(c.get());
      if (c->enableNotified_ && !c->IsDestroyed()) {
        c->enableNotified_ = false;
        Component* raw = c.get();
        Guarded("OnDisable", raw, [&] { raw->OnDisable(); });
      }
    }
  }
  for (Node* n : subtree) {
    for (size_t i = 0; i < n->components_.size(); ++i) {
      Component* raw = n->components_[i].get();
      if (raw->awoken_ && !raw->IsDestroyed() && !raw->pendingDestroy_) {
        raw->pendingDestroy_ = true;
        Guarded("OnDestroy", raw, [&] { raw->OnDestroy(); });
      }
    }
  }
  for (Node* n : subtree) {
    for (auto& c : n->components_) {
      // Stops again because OnDisable or OnDestroy may have started routines after the first stop.
      StopRoutinesOf(c.get());
      if (!c->IsDestroyed()) {
        c->MarkDestroyed();
        ++deadSlots_;
      }
    }
    n->MarkDestroyed();
  }

  // Detach the subtree's root; its memory goes at the end of the frame.
  std::unique_ptr<Node> owned;
  if (Node* p = node->parent_) {
    auto& siblings = p->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == node; });
    if (it != siblings.end()) {
      owned = std::move(*it);
      siblings.erase(it);
      p->RebuildChildView();
    }
  } else if (Scene* s = node->scene_) {
    auto& roots = s->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& c) { return c.get() == node; });
    if (it != roots.end()) {
      owned = std::move(*it);
      roots.erase(it);
    }
  }
  // Ownership moves to the graveyard, so pointers to the node and its subtree stay readable until
  // it is emptied.
  if (owned) graveyardNodes_.push_back(std::move(owned));
}

// Same order as for a node: OnDisable, OnDestroy, mark, then the graveyard. pendingDestroy_ makes
// a nested call from either callback return at once.
void World::DestroyComponentNow(Component* c) {
  if (c->IsDestroyed() || c->pendingDestroy_) return;
  c->pendingDestroy_ = true;
  StopRoutinesOf(c);
  if (c->enableNotified_) {
    c->enableNotified_ = false;
    Guarded("OnDisable", c, [&] { c->OnDisable(); });
  }
  if (c->awoken_) Guarded("OnDestroy", c, [&] { c->OnDestroy(); });
  StopRoutinesOf(c);
  c->MarkDestroyed();
  ++deadSlots_;
  Node* n = c->node_;
  auto it = std::find_if(n->components_.begin(), n->components_.end(), [&](auto& p) { return p.get() == c; });
  if (it != n->components_.end()) {
    graveyardComponents_.push_back(std::move(*it));
    n->components_.erase(it);
  }
}

void World::SetFocus(bool hasFocus) {
  for (auto* list : {&managers_, &others_}) {
    // Walking a copy keeps components that a callback creates out of this notification.
    std::vector<Component*> snapshot = *list;
    for (Component* c : snapshot) {
      if (c->IsDestroyed() || !c->isActiveAndEnabled() || !c->awoken_) continue;
      Guarded("OnApplicationFocus", c, [&] { c->OnApplicationFocus(hasFocus); });
    }
  }
}

// --- routines ---

Coroutine World::StartRoutine(Component* host, Routine routine) {
  if (!host || host->IsDestroyed() || !host->node_->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the game object '" +
                    (host ? host->GetName() : std::string("?")) + "' is inactive or destroyed");
    return Coroutine();
  }
  auto state = std::make_shared<RoutineState>();
  state->host = Ref<Component>(host);
  state->handle = routine.Release();
  if (!state->handle) return Coroutine();
  state->handle.promise().state = state.get();
  ++host->routineCount_;
  // Listed and counted before the first resume, so that the routine can be found and stopped by
  // its own first step.
  routines_.push_back(state);
  Resume(state);
  return Coroutine(state);
}

// The caller's shared_ptr must not be an element of routines_, since the routine may start others
// and make that vector reallocate.
void World::Resume(const std::shared_ptr<RoutineState>& state) {
  // Tells StopRoutine that the frame is executing and must not be destroyed yet.
  state->running = true;
  World* saved = g_current;
  g_current = this;
  state->handle.resume();
  g_current = saved;
  state->running = false;
  auto& promise = state->handle.promise();
  // The promise suspends at its end, so the coroutine frame still exists here and both done() and
  // the stored error can be read.
  bool finished = state->handle.done() || state->stopRequested;
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      Debug::LogException(std::string("routine threw: ") + e.what());
    } catch (...) {
      Debug::LogException("routine threw a non-standard exception");
    }
    finished = true;
  }
  if (finished) {
    state->stopRequested = false;
    StopRoutine(state);
  }
}

// Ends a routine, or asks for its end if it is executing. The entry stays in routines_ until
// RunRoutines sweeps it out.
void World::StopRoutine(const std::shared_ptr<RoutineState>& state) {
  if (state->done) return;
  if (state->running) {
    // A routine stopping itself (or its host) ends when it next suspends.
    state->stopRequested = true;
    return;
  }
  // done is set and the handle cleared before destroy(), because destructors of the routine's
  // locals may call back into this world.
  state->done = true;
  if (Component* host = state->host.RawPointer()) --host->routineCount_;
  if (state->handle) {
    auto h = state->handle;
    state->handle = nullptr;
    h.destroy();
  }
}

void World::StopRoutinesOf(Component* host) {
  if (host->routineCount_ <= 0) return;
  std::vector<std::shared_ptr<RoutineState>> snapshot = routines_;
  for (auto& r : snapshot) {
    if (!r->done && r->host.RawPointer() == host) StopRoutine(r);
  }
}

bool World::WaitOver(const Routine::Wait& wait) const {
  // A wait lasts past the frame it records, even one of zero seconds: with wait.frame 10 the
  // earliest end is frame 11.
  if (time_.frameCount <= wait.frame) return false;
  switch (wait.kind) {
    case Routine::WaitKind::None:
    case Routine::WaitKind::Frame:
      return true;
    case Routine::WaitKind::Seconds:
      return time_.time + kTimeEpsilon >= wait.target;
    case Routine::WaitKind::Realtime:
      return time_.unscaledTime + kTimeEpsilon >= wait.target;
    case Routine::WaitKind::Until:
      // An empty predicate ends the wait, here and for While; calling an empty std::function would
      // throw.
      return !wait.predicate || wait.predicate();
    case Routine::WaitKind::While:
      return !wait.predicate || !wait.predicate();
    case Routine::WaitKind::Operation:
      return wait.operation.isDone();
    case Routine::WaitKind::Child:
      // Also true for a child that was stopped or threw, so its waiter is released in those cases
      // too.
      return !wait.child || wait.child->done;
  }
  return true;
}

void World::RunRoutines() {
  // The copy leaves out routines started during this pass, which have already run to their first
  // wait. A routine waiting on one later in the list sees it finish a frame later.
  std::vector<std::shared_ptr<RoutineState>> snapshot = routines_;
  for (auto& r : snapshot) {
    if (r->done) continue;
    Component* host = r->host.Get();
    // A host that was destroyed or deactivated ends the routine for good; it does not resume on
    // reactivation.
    if (!host || !host->node_->activeInHierarchy()) {
      StopRoutine(r);
      continue;
    }
    if (WaitOver(r->handle.promise().wait)) Resume(r);
  }
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) { return r->done; });
}

void Destroy(Object* object, double delaySeconds) {
  if (World* w = World::Current()) w->Destroy(object, delaySeconds);
}

void DestroyImmediate(Object* object) {
  if (World* w = World::Current()) w->DestroyImmediate(object);
}

}  // namespace vantor
