#include "player/DeferredCall.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "framework/Util.h"
#include "vantor/core/World.h"

namespace CFramework {
namespace {

struct PendingCall {
  bool keyed = false;
  int key = 0;
  int waitFrames = 0;
  int passedFrames = 0;
  bool done = false;
  std::function<void()> action;
};

struct WorldCalls {
  std::vector<PendingCall> calls;
  std::set<int> pendingKeys;
};

// One list per world; the world's late-pass system owns it, so the list goes with its world.
std::map<uint64_t, std::weak_ptr<WorldCalls>>& Registry() {
  static std::map<uint64_t, std::weak_ptr<WorldCalls>> registry;
  return registry;
}

void RunPass(WorldCalls& state) {
  // By index: actions may add calls, which are visited in this pass like the scheduler does.
  for (size_t i = 0; i < state.calls.size(); ++i) {
    if (state.calls[i].done || state.calls[i].passedFrames < state.calls[i].waitFrames) continue;
    state.calls[i].done = true;
    std::function<void()> action = std::move(state.calls[i].action);
    const bool keyed = state.calls[i].keyed;
    const int key = state.calls[i].key;
    try {
      if (action) action();
    } catch (const std::exception& e) {
      Util::LogWarning(std::string("deferred call failed: ") + e.what());
    }
    // Released after the action, so the action itself cannot re-arm its own key.
    if (keyed) state.pendingKeys.erase(key);
  }
  std::erase_if(state.calls, [](const PendingCall& c) { return c.done; });
  for (PendingCall& c : state.calls) ++c.passedFrames;
}

std::shared_ptr<WorldCalls> CallsOfCurrentWorld() {
  vantor::World* world = vantor::World::Current();
  if (!world) return nullptr;
  auto& registry = Registry();
  std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
  if (auto it = registry.find(world->serial()); it != registry.end()) return it->second.lock();
  auto state = std::make_shared<WorldCalls>();
  world->AddSystem(vantor::FrameStage::LateUpdate, [state] { RunPass(*state); });
  registry[world->serial()] = state;
  return state;
}

void Add(bool keyed, int key, int frames, std::function<void()> action) {
  std::shared_ptr<WorldCalls> state = CallsOfCurrentWorld();
  if (!state) {
    Util::LogWarning("deferred call dropped: no world is running");
    return;
  }
  if (keyed) {
    if (!state->pendingKeys.insert(key).second) return;
  }
  PendingCall call;
  call.keyed = keyed;
  call.key = key;
  call.waitFrames = frames;
  call.action = std::move(action);
  state->calls.push_back(std::move(call));
}

}  // namespace

void CallAfterFrames(int key, int frames, std::function<void()> action) {
  Add(true, key, frames, std::move(action));
}

void CallNextFrame(std::function<void()> action) {
  Add(false, 0, 1, std::move(action));
}

}  // namespace CFramework
