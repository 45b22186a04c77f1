/*
 * Moves tweens and sequences through time and implements the handle calls that change them.
 * Advance and CompleteTween both go through Goto, which deals with the delay and the start, then
 * renders a single value or a sequence; a sequence calls Goto again for the tweens on its
 * timeline. TweenCore holds the shared state, and `killed` is checked again after callbacks
 * because one of them may have ended the tween. Killing marks the core at once, but its captured
 * functions are freed when no BusyScope is left on it.
 */
#include "vantor/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "vantor/core/Debug.h"
#include "vantor/tween/TweenCore.h"

namespace vantor {
namespace tween_detail {
namespace {

// Keeps a core's callbacks and driver alive while one of them runs.
struct BusyScope {
  TweenCore& core;
  explicit BusyScope(TweenCore& c) : core(c) { ++core.busy; }
  ~BusyScope();
};

// The items and their tweens stay: a nested tween's callback can kill the sequence while Goto is
// still running on that nested tween.
void ReleaseNow(TweenCore& core) {
  core.onStart = nullptr;
  core.onUpdate = nullptr;
  core.onStepComplete = nullptr;
  core.onComplete = nullptr;
  core.onKill = nullptr;
  core.driver.reset();
  for (auto& item : core.items) item.callback = nullptr;
  core.releasePending = false;
}

// Scopes nest when a callback makes the same tween run another one; the outermost does the
// postponed release.
BusyScope::~BusyScope() {
  if (--core.busy == 0 && core.releasePending) ReleaseNow(core);
}

// Frees what the tween captured (setters, callbacks) once nothing of it is running.
void Release(TweenCore& core) {
  if (core.busy > 0) {
    core.releasePending = true;
  } else {
    ReleaseNow(core);
  }
}

// A kill inside `fn` just sets releasePending while the scope is open, so the reference to the
// core's own function stays valid until the call returns.
void Fire(TweenCore& core, const std::function<void()>& fn, const char* what) {
  if (!fn || core.killed) return;
  BusyScope busy(core);
  try {
    fn();
  } catch (const std::exception& e) {
    Debug::LogException(std::string("tween ") + what + " callback threw: " + e.what());
  } catch (...) {
    Debug::LogException(std::string("tween ") + what + " callback threw a non-standard exception");
  }
}

// Runs a sequence's callback item; the item's function is moved aside while it runs, so a
// kill from inside cannot free it under its own feet.
void FireItem(TweenCore& seq, TweenCore::Item& item) {
  if (!item.callback || seq.killed) return;
  BusyScope busy(seq);
  // This is a copy; the item keeps its function, since later loops fire it again.
  std::function<void()> fn = item.callback;
  try {
    fn();
  } catch (const std::exception& e) {
    Debug::LogException(std::string("sequence callback threw: ") + e.what());
  } catch (...) {
    Debug::LogException("sequence callback threw a non-standard exception");
  }
}

// False means the tween was dropped and the caller must stop rendering it. DropTween runs inside
// the scope, so the driver is freed when the scope closes, after its own call has ended.
bool Apply(TweenCore& core, float eased, int64_t loops) {
  if (!core.driver) return true;
  BusyScope busy(core);
  try {
    core.driver->Apply(eased, loops);
    return true;
  } catch (const std::exception& e) {
    Debug::LogException(std::string("tween setter threw, tween dropped: ") + e.what());
  } catch (...) {
    Debug::LogException("tween setter threw a non-standard exception, tween dropped");
  }
  DropTween(core);
  return false;
}

// Splits a time inside the loops into (loop index, time in loop). A time within the epsilon
// of a loop boundary belongs to the start of the next loop.
void SplitLoops(double local, double duration, int64_t& loop, double& inLoop) {
  if (duration <= 0) {
    loop = 0;
    inLoop = 0;
    return;
  }
  // With a duration of 0.5, a time of 1.2 gives loop 2 and 0.2 s into it. A time of 0.9999995
  // leaves a rest of 0.4999995, within the epsilon of the end, and becomes loop 2 at 0.
  double q = std::floor(local / duration);
  double rest = local - q * duration;
  if (rest > duration - kTimeEpsilon) {
    q += 1;
    rest = 0;
  }
  if (rest < 0) rest = 0;
  loop = static_cast<int64_t>(q);
  inLoop = rest;
}

int64_t LoopsDone(const TweenCore& core, double local) {
  if (core.duration <= 0) return local >= 0 ? 1 : 0;
  int64_t loop;
  double in;
  SplitLoops(std::max(local, 0.0), core.duration, loop, in);
  if (core.loops >= 0) loop = std::min<int64_t>(loop, core.loops);
  return loop;
}

// The value is written before any callback fires, so OnUpdate sees the new one. Without `own` the
// value and the completed flag still change, silently.
void RenderTweener(TweenCore& core, double from, double to, bool own) {
  const double length = core.duration * std::max(core.loops, 1);
  const bool done = core.loops >= 0 && to >= length - kTimeEpsilon;
  int64_t loop;
  double inLoop;
  // The end is handled apart, because SplitLoops would place it at the start of a loop past the
  // last one.
  if (done) {
    loop = std::max(core.loops, 1) - 1;
    inLoop = core.duration;
  } else {
    SplitLoops(to, core.duration, loop, inLoop);
  }
  float t = core.duration > 0 ? static_cast<float>(inLoop / core.duration) : 1.0f;
  if (done || core.duration <= 0) t = 1.0f;
  // Odd yoyo loops mirror the progress before easing. Two loops end in loop 1 with t = 1 - 1 = 0,
  // back where the tween began.
  if (core.loopType == LoopType::Yoyo && (loop % 2) == 1) t = 1.0f - t;
  float eased = EvaluateEase(core.ease, t, core.overshoot, core.amplitude, core.period);
  if (!Apply(core, eased, core.loopType == LoopType::Incremental ? loop : 0)) return;
  if (own) Fire(core, core.onUpdate, "OnUpdate");
  if (core.killed) return;
  int64_t steps = LoopsDone(core, to) - LoopsDone(core, from);
  // The cap of 64 bounds the calls when one step crosses very many short loops.
  for (int64_t i = 0; i < std::min<int64_t>(steps, 64) && own && !core.killed; ++i) {
    Fire(core, core.onStepComplete, "OnStepComplete");
  }
  if (core.killed) return;
  if (done && !core.completed) {
    // Set before OnComplete fires, so a Complete() from that callback returns at once.
    core.completed = true;
    if (own) Fire(core, core.onComplete, "OnComplete");
  }
}

// The forward pass in RenderTimeline stops at the first item that starts too late, so it needs the
// items in this order.
void SortItems(TweenCore& seq) {
  std::stable_sort(seq.items.begin(), seq.items.end(),
                   [](const TweenCore::Item& a, const TweenCore::Item& b) {
                     if (a.start != b.start) return a.start < b.start;
                     return a.order < b.order;
                   });
}

// Moves a sequence's timeline from `from` to `to` within one loop. With `fromStart` the
// items at `from` itself are included (the loop is being entered).
void RenderTimeline(TweenCore& seq, double from, double to, bool fromStart, bool inner) {
  // The edge being left is excluded and the edge being reached is included, so consecutive steps
  // fire a callback once: one at 1.0 fires in the step from 0.5 to 1.0, not in the step from 1.0
  // to 1.5. Backward steps follow the same rule and walk the items in reverse.
  if (to >= from) {
    for (size_t i = 0; i < seq.items.size() && !seq.killed; ++i) {
      auto& item = seq.items[i];
      if (item.start > to + kTimeEpsilon) break;
      if (!item.tween) {
        bool after = fromStart ? item.start >= from - kTimeEpsilon : item.start > from + kTimeEpsilon;
        if (after && inner) FireItem(seq, item);
        continue;
      }
      TweenCore& child = *item.tween;
      if (child.killed) continue;
      if (child.TargetDead()) {
        DropTween(child);
        continue;
      }
      // A step that jumps over a whole tween still leaves it at its end: start 1, length 0.5 and a
      // step to 2 clamp to 0.5.
      double local = std::clamp(to - item.start, 0.0, item.length);
      // A tween that has not moved is left alone, so its OnUpdate does not fire again and it does
      // not overwrite a value that a later tween now drives.
      if (child.started && child.elapsed == local) continue;
      Goto(child, local, inner, inner);
    }
  } else {
    for (size_t i = seq.items.size(); i-- > 0 && !seq.killed;) {
      auto& item = seq.items[i];
      if (!item.tween) {
        if (item.start < from - kTimeEpsilon && item.start >= to - kTimeEpsilon && inner) FireItem(seq, item);
        continue;
      }
      TweenCore& child = *item.tween;
      // A tween the timeline has not reached yet has no captured start value to go back to.
      if (child.killed || !child.started) continue;
      if (child.TargetDead()) {
        DropTween(child);
        continue;
      }
      double local = std::clamp(to - item.start, 0.0, item.length);
      if (child.elapsed == local) continue;
      Goto(child, local, inner, inner);
    }
  }
}

// Puts every started item back to its start, without callbacks (a restarting loop).
void Rewind(TweenCore& seq) {
  // The order is reversed so that, where several tweens drive one value, the earliest writes last
  // and restores its own start. `started` stays set, so the start values already read are reused
  // and OnStart does not fire again.
  for (size_t i = seq.items.size(); i-- > 0 && !seq.killed;) {
    auto& item = seq.items[i];
    if (!item.tween || item.tween->killed || !item.tween->started) continue;
    if (item.tween->TargetDead()) {
      DropTween(*item.tween);
      continue;
    }
    Goto(*item.tween, 0, false, false);
    item.tween->completed = false;
  }
}

// Timeline position of (loop, time in loop): odd yoyo loops run backward.
double TimelinePos(const TweenCore& seq, int64_t loop, double inLoop) {
  double pos = inLoop;
  if (seq.ease != Ease::Linear && seq.duration > 0) {
    float e = EvaluateEase(seq.ease, static_cast<float>(inLoop / seq.duration), seq.overshoot, seq.amplitude,
                           seq.period);
    // Some eases leave the range 0 to 1, but the timeline has nothing beyond its ends: an eased
    // 1.1 over 2 s gives 2.2, cut to 2.
    pos = std::clamp(static_cast<double>(e) * seq.duration, 0.0, seq.duration);
  }
  if (seq.loopType == LoopType::Yoyo && (loop % 2) == 1) pos = seq.duration - pos;
  return pos;
}

// A step may cross a loop boundary, and then both sides are played. With restarting loops of 2 s,
// a step from 1.5 to 2.5 plays 1.5 to 2, rewinds the items, then plays 0 to 0.5 with the items at
// 0 included.
void RenderSequence(TweenCore& seq, double from, double to, bool firstRender, bool own, bool inner) {
  const double length = seq.duration * std::max(seq.loops, 1);
  const bool done = seq.loops >= 0 && to >= length - kTimeEpsilon;
  int64_t loop;
  double inLoop;
  if (done) {
    loop = std::max(seq.loops, 1) - 1;
    inLoop = seq.duration;
  } else {
    SplitLoops(to, seq.duration, loop, inLoop);
  }
  const double target = TimelinePos(seq, loop, inLoop);

  if (firstRender) {
    SortItems(seq);
    seq.seqLoop = 0;
    seq.seqPos = 0;
    // A first pass that spans whole loops plays the first loop to its end.
    RenderTimeline(seq, 0, loop == 0 ? target : seq.duration, true, inner);
  }
  if (!seq.killed && loop > seq.seqLoop) {
    // Finish the loop we were in, then enter the new one (loops in between are skipped).
    if (!firstRender) {
      double loopEnd = (seq.loopType == LoopType::Yoyo && (seq.seqLoop % 2) == 1) ? 0 : seq.duration;
      RenderTimeline(seq, seq.seqPos, loopEnd, false, inner);
    }
    if (!seq.killed) {
      // A yoyo loop begins where the one before it stops, so no rewind is needed, and passing
      // false for `fromStart` keeps callbacks at the turning point from firing twice.
      if (seq.loopType == LoopType::Yoyo) {
        double loopStart = (loop % 2) == 1 ? seq.duration : 0;
        RenderTimeline(seq, loopStart, target, false, inner);
      } else {
        Rewind(seq);
        if (!seq.killed) RenderTimeline(seq, 0, target, true, inner);
      }
    }
  } else if (!seq.killed && !firstRender) {
    RenderTimeline(seq, seq.seqPos, target, false, inner);
  }
  seq.seqLoop = loop;
  seq.seqPos = target;
  if (seq.killed) return;
  if (own) Fire(seq, seq.onUpdate, "OnUpdate");
  if (seq.killed) return;
  int64_t steps = LoopsDone(seq, to) - LoopsDone(seq, from);
  for (int64_t i = 0; i < std::min<int64_t>(steps, 64) && own && !seq.killed; ++i) {
    Fire(seq, seq.onStepComplete, "OnStepComplete");
  }
  if (seq.killed) return;
  if (done && !seq.completed) {
    seq.completed = true;
    if (own) Fire(seq, seq.onComplete, "OnComplete");
  }
}

}  // namespace

double SnapSeconds(float seconds) {
  // The negated comparison also catches NaN. Float 0.1 widens to about 0.1000000015, and the
  // rounding below brings it back to 0.1.
  if (!(seconds > 0)) return 0;
  return std::round(static_cast<double>(seconds) * 1e6) / 1e6;
}

void Goto(TweenCore& core, double elapsed, bool ownCallbacks, bool innerCallbacks) {
  if (core.killed) return;
  const double full = core.FullLength();
  elapsed = std::clamp(elapsed, 0.0, full);
  const double from = core.elapsed;
  // Stored before the delay check, so that waiting time adds up. Both ends are then taken relative
  // to the delay: with a delay of 0.5, a step from 0.4 to 0.6 renders 0 to 0.1.
  core.elapsed = elapsed;
  if (elapsed - core.delay < -kTimeEpsilon && !core.started) return;  // still in the delay
  const double localFrom = std::max(from - core.delay, 0.0);
  const double localTo = std::max(elapsed - core.delay, 0.0);
  // Moving back reopens a completed tween, so a nested one can complete again when its sequence
  // plays it once more.
  if (localTo < localFrom - kTimeEpsilon && core.completed) core.completed = false;
  bool first = false;
  if (!core.started) {
    // Set before the getter and OnStart run, so SetDelay and SetLoops called from them are
    // refused. The start value is read before OnStart, which therefore comes too late to change
    // it.
    core.started = true;
    first = true;
    if (core.driver) {
      BusyScope busy(core);
      try {
        core.driver->Capture(core.relative);
      } catch (const std::exception& e) {
        Debug::LogException(std::string("tween getter threw, tween dropped: ") + e.what());
        DropTween(core);
        return;
      }
    }
    if (ownCallbacks) Fire(core, core.onStart, "OnStart");
    if (core.killed) return;
  }
  if (core.isSequence) {
    RenderSequence(core, localFrom, localTo, first, ownCallbacks, innerCallbacks);
  } else {
    RenderTweener(core, localFrom, localTo, ownCallbacks);
  }
}

// Just the tween passed in is ended here. Nested tweens stay completed but not killed until their
// sequence ends, which lets a looping sequence rewind them.
void Advance(TweenCore& core, double dt) {
  if (core.killed || core.paused || core.completed) return;
  Goto(core, core.elapsed + dt, true, true);
  if (!core.killed && core.completed) KillTween(core);
}

// A single Goto covers the whole length, so a tween still in its delay starts, fires OnStart and
// ends within this call. `completing` keeps a callback on the way from beginning the same jump
// again.
void CompleteTween(TweenCore& core, bool withCallbacks) {
  if (core.killed || core.completed || core.completing) return;
  if (core.loops < 0) return;  // an endless tween has no end to jump to
  core.completing = true;
  Goto(core, core.FullLength(), true, withCallbacks);
  core.completing = false;
  if (!core.killed && core.completed) KillTween(core);
}

// `killed` is set before the hook runs, so a Kill() from inside it returns at once. A sequence's
// OnKill comes before those of its tweens. Buildable refuses a killed sequence, so these hooks
// cannot add items while the loop runs over them.
void KillTween(TweenCore& core) {
  if (core.killed) return;
  core.killed = true;
  // Fire bypasses killed tweens, so call the hook directly.
  if (core.onKill) {
    BusyScope busy(core);
    std::function<void()> fn = core.onKill;
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogException(std::string("tween OnKill callback threw: ") + e.what());
    } catch (...) {
      Debug::LogException("tween OnKill callback threw a non-standard exception");
    }
  }
  for (auto& item : core.items) {
    if (item.tween) {
      if (item.tween->TargetDead()) {
        DropTween(*item.tween);
      } else {
        KillTween(*item.tween);
      }
    }
  }
  Release(core);
}

// There is no early return for a killed tween; a second run sets the same flag and clears the same
// functions.
void DropTween(TweenCore& core) {
  core.killed = true;
  for (auto& item : core.items) {
    if (item.tween) DropTween(*item.tween);
  }
  Release(core);
}

}  // namespace tween_detail

using tween_detail::TweenCore;

namespace {

// A setting on a tween that a sequence drives has no effect: say so once per call site.
bool Settable(const std::shared_ptr<TweenCore>& core, const char* what) {
  // Empty and killed handles are refused without a message.
  if (!core || core->killed) return false;
  if (core->nested) {
    Debug::LogWarning(std::string("tween: ") + what + " ignored on a tween inside a sequence");
    return false;
  }
  return true;
}

}  // namespace

bool Tween::IsActive() const {
  return core_ && !core_->killed;
}
bool Tween::IsPlaying() const {
  return IsActive() && !core_->paused && !core_->completed;
}
bool Tween::IsComplete() const {
  return core_ && core_->completed;
}
bool Tween::IsNested() const {
  return core_ && core_->nested;
}

float Tween::Duration(bool includeLoops) const {
  if (!core_) return 0;
  return static_cast<float>(includeLoops ? core_->FullLength() : core_->duration);
}
float Tween::Elapsed() const {
  return core_ ? static_cast<float>(core_->elapsed) : 0;
}
int Tween::CompletedLoops() const {
  if (!core_) return 0;
  if (core_->completed) return std::max(core_->loops, 1);
  double local = core_->elapsed - core_->delay;
  if (local < 0 || core_->duration <= 0) return 0;
  // The epsilon makes a sum just short of a boundary count: 0.9999999 with loops of 0.5 s gives 2,
  // in line with SplitLoops.
  auto loops = static_cast<int64_t>(std::floor((local + tween_detail::kTimeEpsilon) / core_->duration));
  if (core_->loops >= 0) loops = std::min<int64_t>(loops, core_->loops);
  return static_cast<int>(loops);
}
float Tween::Delay() const {
  return core_ ? static_cast<float>(core_->delay) : 0;
}

void Tween::Complete(bool withCallbacks) {
  if (!Settable(core_, "Complete")) return;
  // This extra reference keeps the core alive for the whole call, since a callback may reassign or
  // destroy the handle.
  auto keep = core_;
  tween_detail::CompleteTween(*keep, withCallbacks);
}

void Tween::Kill(bool complete) {
  if (!Settable(core_, "Kill")) return;
  auto keep = core_;
  // The tween's own OnComplete still fires; callbacks nested in a sequence do not. The KillTween
  // below returns at once if this ended the tween, and ends an endless one, which CompleteTween
  // leaves alone.
  if (complete) tween_detail::CompleteTween(*keep, false);
  tween_detail::KillTween(*keep);
}

void Tween::Pause() {
  // Pausing holds back Advance, but CompleteTween does not look at it, so a paused tween can still
  // be completed.
  if (Settable(core_, "Pause")) core_->paused = true;
}
void Tween::Play() {
  if (Settable(core_, "Play")) core_->paused = false;
}
void Tween::TogglePause() {
  if (Settable(core_, "TogglePause")) core_->paused = !core_->paused;
}

// Allowed after the start as well; the next render uses the new ease, so the value may jump.
void Tween::DoSetEase(Ease ease, float overshoot, float amplitude, float period) {
  if (!Settable(core_, "SetEase")) return;
  core_->ease = ease;
  core_->overshoot = overshoot;
  core_->amplitude = amplitude;
  core_->period = period;
}

void Tween::DoSetDelay(float seconds) {
  if (!Settable(core_, "SetDelay")) return;
  // Elapsed time includes the delay, so a change midway would shift the value: at 1.0 elapsed,
  // raising the delay from 0 to 0.5 would put the tween back at 0.5.
  if (core_->started) {
    Debug::LogWarning("tween: SetDelay ignored on a tween that has started");
    return;
  }
  core_->delay = tween_detail::SnapSeconds(seconds);
}

void Tween::DoSetLoops(int loops, LoopType type) {
  if (!Settable(core_, "SetLoops")) return;
  if (core_->started) {
    Debug::LogWarning("tween: SetLoops ignored on a tween that has started");
    return;
  }
  // Negative counts all become -1 and 0 becomes 1, so FullLength has either a real number of loops
  // or the endless mark.
  core_->loops = loops < 0 ? -1 : std::max(loops, 1);
  // An endless loop of nothing would never end a pass.
  if (core_->duration <= 0 && core_->loops < 0) core_->loops = 1;
  core_->loopType = type;
}

void Tween::DoSetRelative(bool relative) {
  // Goto reads this once, when it calls Capture, so a change after the start has no effect.
  if (Settable(core_, "SetRelative")) core_->relative = relative;
}
void Tween::DoSetUpdate(bool ignoreTimeScale) {
  if (Settable(core_, "SetUpdate")) core_->ignoreTimeScale = ignoreTimeScale;
}
void Tween::DoSetId(TweenId id) {
  if (Settable(core_, "SetId")) core_->id = std::move(id);
}

// TargetDead looks at the liveness token, not at the key. A null `liveness` clears an earlier
// token, so a plain key ends the previous target's hold on the tween.
void Tween::DoSetTarget(const void* key, const Object* liveness) {
  if (!Settable(core_, "SetTarget")) return;
  core_->targetKey = key;
  core_->targetLife = liveness ? liveness->LivenessToken() : nullptr;
}

// Held apart from the target, so a later SetTarget does not undo the link; the death of either
// object drops the tween.
void Tween::DoSetLink(const Object* object) {
  if (!Settable(core_, "SetLink")) return;
  core_->linkLife = object ? object->LivenessToken() : nullptr;
}

// Each hook holds one function: a second call replaces the first, and an empty function removes
// it.
void Tween::DoSetHook(Hook hook, std::function<void()> fn) {
  if (!Settable(core_, "a callback setting")) return;
  switch (hook) {
    case Hook::Start:
      core_->onStart = std::move(fn);
      break;
    case Hook::Update:
      core_->onUpdate = std::move(fn);
      break;
    case Hook::StepComplete:
      core_->onStepComplete = std::move(fn);
      break;
    case Hook::Complete:
      core_->onComplete = std::move(fn);
      break;
    case Hook::Kill:
      core_->onKill = std::move(fn);
      break;
  }
}

}  // namespace vantor
