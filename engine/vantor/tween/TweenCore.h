#pragma once
// Inside of the tween library: the state behind a tween handle and the operations the handles,
// the sequences and the tween pass share. Not for game code.
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "vantor/core/Object.h"
#include "vantor/tween/Tween.h"

namespace vantor::tween_detail {

// Two times closer than this are the same moment: frame sums such as 15 x 1/30 land on 0.5.
inline constexpr double kTimeEpsilon = 1e-6;

// Seconds given as float, taken to the nearest microsecond (negative and NaN give 0).
double SnapSeconds(float seconds);

struct TweenCore {
  bool isSequence = false;
  bool killed = false;
  bool paused = false;
  bool started = false;     // start value read, OnStart fired
  bool completed = false;   // reached the end of its last loop
  bool nested = false;      // driven by a sequence
  bool completing = false;  // inside Complete(): a callback asking again is ignored

  double delay = 0;
  double duration = 0;
  int loops = 1;  // -1: for ever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Unset;
  float overshoot = kDefaultOvershoot;
  float amplitude = kDefaultElasticAmplitude;
  float period = kDefaultElasticPeriod;
  bool relative = false;
  bool ignoreTimeScale = false;
  double elapsed = 0;  // delay included, clamped to the full length

  TweenId id;
  const void* targetKey = nullptr;
  std::shared_ptr<Object::Liveness> targetLife;
  std::shared_ptr<Object::Liveness> linkLife;

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
  std::unique_ptr<ValueDriver> driver;

  // --- sequences ---
  struct Item {
    double start = 0;
    double length = 0;
    std::shared_ptr<TweenCore> tween;  // or a callback
    std::function<void()> callback;
    uint64_t order = 0;
  };
  std::vector<Item> items;
  double lastInsert = 0;
  uint64_t nextOrder = 0;
  // Last rendered place on the timeline: loop and position within it.
  int64_t seqLoop = 0;
  double seqPos = 0;

  // Re-entrancy: callbacks and setters may kill their own tween; what they run must then
  // stay alive until they return.
  int busy = 0;
  bool releasePending = false;

  // Delay plus all loops (infinity for endless loops).
  double FullLength() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return delay + duration * loops;
  }
  bool TargetDead() const { return (targetLife && !targetLife->alive) || (linkLife && !linkLife->alive); }
};

// Moves a tween to `elapsed` (delay included), applying its value and firing its callbacks
// (own callbacks when `ownCallbacks`, those of nested items when `innerCallbacks`).
void Goto(TweenCore& core, double elapsed, bool ownCallbacks, bool innerCallbacks);
// One pass of a top-level tween: advances by dt and ends it when it completed.
void Advance(TweenCore& core, double dt);
void CompleteTween(TweenCore& core, bool withCallbacks);
// Kill with OnKill (and the OnKill of nested tweens).
void KillTween(TweenCore& core);
// Kill without calling anything (its target died, or its world went away).
void DropTween(TweenCore& core);

// Registers a new top-level tween with the current world's tween pass; without a world the
// tween is dropped with a warning.
void Launch(const std::shared_ptr<TweenCore>& core);

}  // namespace vantor::tween_detail
