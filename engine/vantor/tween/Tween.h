#pragma once
// Handles of the tween library: Tweener (one value driven from its start to an end value)
// and Sequence (tweens, intervals and callbacks on one timeline). A handle is a cheap shared
// reference: copies name the same tween, and a default handle names none (every call on it
// does nothing). Create tweens with DOTween::To / DOTween::Sequence or the shortcuts of
// vantor/tween/TweenShortcuts.h.
//
// Timing (tests pin frame counts on it):
// - Tweens advance in the world's AfterRoutines pass ("the tween pass"), after Update and
//   routines and before LateUpdate, by the frame's scaled delta (unscaled with
//   SetUpdate(true)).
// - A tween created before a frame's pass (in Update, in a routine, or between frames) takes
//   part in that pass and advances by that frame's whole delta; one created during the pass
//   (in a tween callback) starts on the next frame's pass. So at 1/30 s frames a 0.5 s tween
//   made in Update completes in the 15th pass: its first pass shows t = 1/30.
// - The start value is read from the getter when the tween starts (after its delay), not
//   when it is made; a tween inside a sequence reads it when the sequence reaches it.
// - Time is accumulated in double; a tween ends when its elapsed time is within a
//   microsecond of its duration, so sums of frame steps land exactly. Durations given as
//   float are taken to the nearest microsecond (0.3f counts as 0.3 s).
// - The delay runs once, before the first loop; the time left over in the pass that ends
//   the delay goes into the tween. The time left over when a tween completes is dropped.
// - OnStart fires once, when the tween starts (after its delay). OnUpdate fires after every
//   pass that moved it. OnStepComplete fires at the end of every loop, OnComplete once at the
//   end of the last loop, then the tween is killed and OnKill fires. Kill() fires OnKill only.
// - A tween whose target or link (SetTarget / SetLink; the node of a node shortcut) has been
//   destroyed is dropped at its next pass without calling anything: no setter, no callback,
//   not even OnKill. A tween inside a sequence whose target died is skipped; the sequence
//   runs on.
// - Complete() jumps to the end value, fires OnComplete and kills the tween. A sequence's
//   nested callbacks and nested tweens' callbacks are skipped by Complete() unless
//   withCallbacks is true, as in the phone engine's library. Complete() of an infinitely
//   looping tween does nothing.
// - Tweens inside a sequence are driven by it: Kill, Complete, Pause and the settings
//   applied to them after they were added are ignored with a warning. A sequence can no
//   longer be changed once it has started.
// - A callback that throws is logged and the tween goes on; a setter that throws is logged
//   and its tween is killed silently.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "vantor/core/Object.h"
#include "vantor/tween/Ease.h"

namespace vantor {

enum class LoopType { Restart, Yoyo, Incremental };

// Identity for SetId and DOTween::KillById: a number or a text, or none.
class TweenId {
 public:
  TweenId() = default;
  TweenId(int64_t number) : value_(number) {}
  TweenId(int number) : value_(static_cast<int64_t>(number)) {}
  TweenId(std::string text) : value_(std::move(text)) {}
  TweenId(const char* text) : value_(std::string(text ? text : "")) {}
  bool empty() const { return std::holds_alternative<std::monostate>(value_); }
  bool operator==(const TweenId& other) const = default;

 private:
  std::variant<std::monostate, int64_t, std::string> value_;
};

namespace tween_detail {

struct TweenCore;

// Drives one value: reads the start when the tween starts, writes eased values.
class ValueDriver {
 public:
  virtual ~ValueDriver() = default;
  // Reads the start value; with `relative` the given end is an offset from it.
  virtual void Capture(bool relative) = 0;
  // Writes the value at eased progress `eased` (exactly 1 = the end value), shifted by
  // `loops` whole changes for incremental loops.
  virtual void Apply(float eased, int64_t loops) = 0;
};

}  // namespace tween_detail

class Sequence;

// Operations common to every tween handle.
class Tween {
 public:
  Tween() = default;

  // False once the tween completed or was killed (and for an empty handle).
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  bool IsComplete() const;
  // Inside a sequence.
  bool IsNested() const;
  bool IsValid() const { return core_ != nullptr; }

  // Duration of one loop (without the delay), or with includeLoops the whole run with delay
  // (infinity for infinite loops).
  float Duration(bool includeLoops = false) const;
  // Time run so far, delay included.
  float Elapsed() const;
  int CompletedLoops() const;
  float Delay() const;

  void Complete(bool withCallbacks = false);
  void Kill(bool complete = false);
  void Pause();
  void Play();
  void TogglePause();

  bool operator==(const Tween& other) const { return core_ == other.core_; }
  bool SameAs(const Tween& other) const { return core_ == other.core_; }

  const std::shared_ptr<tween_detail::TweenCore>& core() const { return core_; }

 protected:
  explicit Tween(std::shared_ptr<tween_detail::TweenCore> core) : core_(std::move(core)) {}

  // Settings: ignored on empty, killed or nested tweens, with a warning for nested ones.
  void DoSetEase(Ease ease, float overshoot, float amplitude, float period);
  void DoSetDelay(float seconds);
  void DoSetLoops(int loops, LoopType type);
  void DoSetRelative(bool relative);
  void DoSetUpdate(bool ignoreTimeScale);
  void DoSetId(TweenId id);
  void DoSetTarget(const void* key, const Object* liveness);
  void DoSetLink(const Object* object);
  enum class Hook { Start, Update, StepComplete, Complete, Kill };
  void DoSetHook(Hook hook, std::function<void()> fn);

  std::shared_ptr<tween_detail::TweenCore> core_;

  friend class Sequence;
  friend class DOTween;
};

// The chainable settings, returning the handle's own type.
template <typename Self>
class TweenSettings : public Tween {
 public:
  using Tween::Tween;

  // The ease of the whole run; `overshoot` for the back eases.
  Self& SetEase(Ease ease, float overshoot = kDefaultOvershoot) {
    DoSetEase(ease, overshoot, kDefaultElasticAmplitude, kDefaultElasticPeriod);
    return self();
  }
  // Elastic eases with their own amplitude and period.
  Self& SetEase(Ease ease, float amplitude, float period) {
    DoSetEase(ease, kDefaultOvershoot, amplitude, period);
    return self();
  }
  Self& SetDelay(float seconds) {
    DoSetDelay(seconds);
    return self();
  }
  // loops: number of runs, -1 for ever (0 counts as 1).
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    DoSetLoops(loops, type);
    return self();
  }
  // The end value is an offset from the start value.
  Self& SetRelative(bool relative = true) {
    DoSetRelative(relative);
    return self();
  }
  // true: counts unscaled time, so it runs while the time scale is 0.
  Self& SetUpdate(bool ignoreTimeScale) {
    DoSetUpdate(ignoreTimeScale);
    return self();
  }
  Self& SetId(TweenId id) {
    DoSetId(std::move(id));
    return self();
  }
  // Target for DOTween::Kill(target) and friends; an engine object also links the tween's
  // life to it (dropped silently once the object is destroyed).
  Self& SetTarget(const Object* target) {
    DoSetTarget(target, target);
    return self();
  }
  // A plain key for DOTween::Kill(target), with no life link.
  Self& SetTargetKey(const void* key) {
    DoSetTarget(key, nullptr);
    return self();
  }
  // Links the tween's life to an object without changing its target.
  Self& SetLink(const Object* object) {
    DoSetLink(object);
    return self();
  }
  Self& OnStart(std::function<void()> fn) { return Hooked(Hook::Start, std::move(fn)); }
  Self& OnUpdate(std::function<void()> fn) { return Hooked(Hook::Update, std::move(fn)); }
  Self& OnStepComplete(std::function<void()> fn) { return Hooked(Hook::StepComplete, std::move(fn)); }
  Self& OnComplete(std::function<void()> fn) { return Hooked(Hook::Complete, std::move(fn)); }
  Self& OnKill(std::function<void()> fn) { return Hooked(Hook::Kill, std::move(fn)); }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  Self& Hooked(Hook hook, std::function<void()> fn) {
    DoSetHook(hook, std::move(fn));
    return self();
  }
};

class Tweener : public TweenSettings<Tweener> {
 public:
  Tweener() = default;
  explicit Tweener(std::shared_ptr<tween_detail::TweenCore> core) : TweenSettings(std::move(core)) {}
};

// A timeline of tweens, intervals and callbacks. Positions are seconds from the sequence's
// start (after its own delay). Adding a tween takes it out of the tween pass: the sequence
// drives it from then on. Only tweens that have not started yet can be added.
class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<tween_detail::TweenCore> core) : TweenSettings(std::move(core)) {}

  // At the end of the timeline.
  Sequence& Append(const Tween& tween);
  // At the position of the last thing appended, inserted or prepended.
  Sequence& Join(const Tween& tween);
  // At `position` seconds; the timeline grows to fit.
  Sequence& Insert(float position, const Tween& tween);
  // At the start; everything already there moves later by the tween's length.
  Sequence& Prepend(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float position, std::function<void()> callback);
  Sequence& PrependCallback(std::function<void()> callback);
};

}  // namespace vantor
