/*
 * Runs the tweens of each world, stepping them once per frame. Launch hands a new tween to the
 * current world's manager, which parks it in a waiting list; the next Pass moves it to the active
 * list, advances what is live and not paused, then sweeps out killed and nested tweens. The
 * registry holds weak pointers only, so looking a manager up never extends its life.
 */
#include "vantor/tween/TweenManager.h"

#include <algorithm>
#include <unordered_map>

#include "vantor/core/Debug.h"
#include "vantor/core/World.h"

namespace vantor {
namespace {

// One manager per world; a world at a reused address finds the old entry expired.
std::unordered_map<World*, std::weak_ptr<TweenManager>>& Registry() {
  static std::unordered_map<World*, std::weak_ptr<TweenManager>> registry;
  return registry;
}

// Either flag can be set while a tween sits in a list, so each walk tests again instead of relying
// on the check made when it joined.
bool Gone(const std::shared_ptr<tween_detail::TweenCore>& core) {
  return core->killed || core->nested;
}

}  // namespace

TweenManager::TweenManager(World* world) : world_(world) {}

TweenManager::~TweenManager() {
  // The world is going: nothing it held may be called any more.
  for (auto* list : {&active_, &waiting_}) {
    for (auto& core : *list) tween_detail::DropTween(*core);
  }
}

TweenManager* TweenManager::Find(World* world) {
  if (!world) return nullptr;
  auto& registry = Registry();
  auto it = registry.find(world);
  if (it == registry.end()) return nullptr;
  return it->second.lock().get();
}

TweenManager* TweenManager::For(World* world) {
  if (!world) return nullptr;
  if (TweenManager* found = Find(world)) return found;
  auto& registry = Registry();
  // Worlds that have gone leave expired entries behind; clearing them here keeps the map from
  // growing with each new world.
  std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
  auto manager = std::make_shared<TweenManager>(world);
  // The lambda's shared pointer is the owning one. Without it the manager would die when this
  // function returns.
  world->AddSystem(FrameStage::AfterRoutines, [manager] { manager->Pass(); });
  registry[world] = manager;
  return manager.get();
}

void TweenManager::Add(std::shared_ptr<tween_detail::TweenCore> core) {
  waiting_.push_back(std::move(core));
}

void TweenManager::Pass() {
  for (auto& core : waiting_) {
    if (!Gone(core)) active_.push_back(std::move(core));
  }
  waiting_.clear();
  const TimeState& time = world_->time();
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<tween_detail::TweenCore> core = active_[i];
    if (Gone(core)) continue;
    // Tested before the pause flag, so a paused tween is also dropped once its target has died.
    if (core->TargetDead()) {
      tween_detail::DropTween(*core);
      continue;
    }
    if (core->paused) continue;
    tween_detail::Advance(*core, core->ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
  }
  // Erasing waits until the loop is over, since removing entries inside it would shift the indexes
  // still to be visited.
  std::erase_if(active_, Gone);
}

void TweenManager::ForEach(
    const std::function<void(const std::shared_ptr<tween_detail::TweenCore>&)>& visit) {
  // Snapshot: a visitor's kill may run callbacks that make new tweens.
  std::vector<std::shared_ptr<tween_detail::TweenCore>> all;
  all.reserve(active_.size() + waiting_.size());
  for (auto* list : {&active_, &waiting_}) {
    for (auto& core : *list) {
      if (!Gone(core)) all.push_back(core);
    }
  }
  for (auto& core : all) {
    // Tested again because visiting an earlier tween may have killed this one after the snapshot
    // was taken.
    if (Gone(core)) continue;
    if (core->TargetDead()) {
      tween_detail::DropTween(*core);
      continue;
    }
    visit(core);
  }
}

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (auto* list : {&active_, &waiting_}) {
    // The || binds tighter than ?:, so a tween adds 0 when it is gone or its target is dead,
    // otherwise 1. Dead ones are only skipped here, not dropped.
    for (auto& core : *list) n += Gone(core) || core->TargetDead() ? 0 : 1;
  }
  return n;
}

size_t TweenManager::PlayingCount() const {
  size_t n = 0;
  for (auto* list : {&active_, &waiting_}) {
    for (auto& core : *list) n += Gone(core) || core->TargetDead() || core->paused ? 0 : 1;
  }
  return n;
}

namespace tween_detail {

void Launch(const std::shared_ptr<TweenCore>& core) {
  TweenManager* manager = TweenManager::For(World::Current());
  if (!manager) {
    Debug::LogWarning("tween made without a world: it will not run");
    DropTween(*core);
    return;
  }
  manager->Add(core);
}

}  // namespace tween_detail

}  // namespace vantor
