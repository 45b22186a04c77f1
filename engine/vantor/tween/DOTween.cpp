/*
 * Creates tween cores and applies bulk operations to the tweens of the current world. New tweeners
 * and sequences are filled in first and then handed to Launch. The bulk calls pair a match
 * predicate with an action and pass both to ForMatching, which walks the world's TweenManager and
 * counts the matches; that count is the return value.
 */
#include "vantor/tween/DOTween.h"

#include "vantor/core/World.h"
#include "vantor/tween/TweenCore.h"
#include "vantor/tween/TweenManager.h"

namespace vantor {

using tween_detail::TweenCore;

namespace tween_detail {

std::shared_ptr<TweenCore> NewTweener(std::unique_ptr<ValueDriver> driver, float duration) {
  auto core = std::make_shared<TweenCore>();
  core->driver = std::move(driver);
  core->duration = SnapSeconds(duration);
  Launch(core);
  return core;
}

std::shared_ptr<TweenCore> NewSequence() {
  auto core = std::make_shared<TweenCore>();
  core->isSequence = true;
  core->ease = Ease::Linear;
  Launch(core);
  return core;
}

}  // namespace tween_detail

namespace {

// Visits the current world's top-level tweens matching `match`; returns how many.
template <typename Match, typename Act>
int ForMatching(Match match, Act act) {
  // With no manager for the current world there is nothing to visit, and every bulk operation
  // returns 0.
  TweenManager* manager = TweenManager::Find(World::Current());
  if (!manager) return 0;
  int n = 0;
  manager->ForEach([&](const std::shared_ptr<TweenCore>& core) {
    if (!match(*core)) return;
    ++n;
    act(*core);
  });
  return n;
}

// A null target matches nothing, so Kill(nullptr) returns 0 instead of killing the tweens that
// have no target.
auto ByTarget(const void* target) {
  return [target](const TweenCore& core) { return target && core.targetKey == target; };
}
// Holds the id by reference, so the predicate must not outlive the caller's id; the callers here
// use it within a single call. An empty id matches nothing.
auto ById(const TweenId& id) {
  return [&id](const TweenCore& core) { return !id.empty() && core.id == id; };
}

// Completion has to come before the kill, and it runs with the callbacks flag off.
void KillCore(TweenCore& core, bool complete) {
  if (complete) tween_detail::CompleteTween(core, false);
  tween_detail::KillTween(core);
}

}  // namespace

Tweener DOTween::ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                         float duration) {
  auto read = [getter] { return getter ? getter().a : 0.0f; };
  auto write = [getter, setter](float a) {
    if (!setter) return;
    // The colour is read again at each write, so changes made to red, green or blue during the
    // fade survive. Without a getter the fade starts from alpha 0 and writes onto a default Color.
    Color c = getter ? getter() : Color{};
    c.a = a;
    setter(c);
  };
  return To(read, write, endAlpha, duration);
}

Sequence DOTween::Sequence() {
  // The qualification is needed because inside DOTween the plain name Sequence means this method,
  // not the type.
  return vantor::Sequence(tween_detail::NewSequence());
}

int DOTween::Kill(const void* target, bool complete) {
  return ForMatching(ByTarget(target), [complete](TweenCore& c) { KillCore(c, complete); });
}

int DOTween::KillById(const TweenId& id, bool complete) {
  return ForMatching(ById(id), [complete](TweenCore& c) { KillCore(c, complete); });
}

int DOTween::KillAll(bool complete) {
  return ForMatching([](const TweenCore&) { return true; },
                     [complete](TweenCore& c) { KillCore(c, complete); });
}

int DOTween::Complete(const void* target, bool withCallbacks) {
  return ForMatching(ByTarget(target),
                     [withCallbacks](TweenCore& c) { tween_detail::CompleteTween(c, withCallbacks); });
}

int DOTween::CompleteById(const TweenId& id, bool withCallbacks) {
  return ForMatching(ById(id),
                     [withCallbacks](TweenCore& c) { tween_detail::CompleteTween(c, withCallbacks); });
}

int DOTween::Pause(const void* target) {
  // The count includes tweens that were already paused.
  return ForMatching(ByTarget(target), [](TweenCore& c) { c.paused = true; });
}

int DOTween::Play(const void* target) {
  return ForMatching(ByTarget(target), [](TweenCore& c) { c.paused = false; });
}

bool DOTween::IsTweening(const void* target, bool alsoCheckIfIsPlaying) {
  // The action is empty because just the count matters. For a target whose one tween is paused,
  // the result is true by default and false with alsoCheckIfIsPlaying.
  return ForMatching(
             [&](const TweenCore& c) { return ByTarget(target)(c) && (!alsoCheckIfIsPlaying || !c.paused); },
             [](TweenCore&) {}) > 0;
}

int DOTween::TotalActiveTweens() {
  TweenManager* manager = TweenManager::Find(World::Current());
  return manager ? static_cast<int>(manager->ActiveCount()) : 0;
}

int DOTween::TotalPlayingTweens() {
  TweenManager* manager = TweenManager::Find(World::Current());
  return manager ? static_cast<int>(manager->PlayingCount()) : 0;
}

}  // namespace vantor
