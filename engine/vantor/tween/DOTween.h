#pragma once
// Entry points of the tween library: value tweens through a getter and a setter, sequences,
// and the operations on all tweens of a target or an id. See vantor/tween/Tween.h for the
// timing rules and vantor/tween/TweenShortcuts.h for node moves, scales, turns and fades.
//
// Value tweens interpolate start + (end - start) x eased progress:
// - float, Vector2, Vector3, Color: in single precision, per component; the end value is
//   written exactly when the progress reaches 1.
// - int and int64_t: in long double, rounded to the nearest integer with halves to the even
//   neighbour (as the phone engine's library rounds); exact at both ends, so coin counts up
//   to 1e15 and beyond land on their exact value.
// - double: in double.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "vantor/core/Math.h"
#include "vantor/tween/Tween.h"

namespace vantor {

namespace tween_detail {

std::shared_ptr<TweenCore> NewTweener(std::unique_ptr<ValueDriver> driver, float duration);
std::shared_ptr<TweenCore> NewSequence();

template <typename T>
struct TweenMath;

template <>
struct TweenMath<float> {
  using Change = float;
  static Change Diff(float end, float start) { return end - start; }
  static float Add(float start, Change change) { return start + change; }
  static float At(float start, Change change, float eased, int64_t loops) {
    return start + change * static_cast<float>(loops) + change * eased;
  }
};

template <>
struct TweenMath<double> {
  using Change = double;
  static Change Diff(double end, double start) { return end - start; }
  static double Add(double start, Change change) { return start + change; }
  static double At(double start, Change change, float eased, int64_t loops) {
    return start + change * (static_cast<double>(loops) + static_cast<double>(eased));
  }
};

// Integers: the change is kept in long double so that even the full int64 range cannot
// overflow, and each value is rounded half to even and clamped into the type.
template <typename I>
struct IntegerTweenMath {
  using Change = long double;
  static Change Diff(I end, I start) {
    return static_cast<long double>(end) - static_cast<long double>(start);
  }
  static I Clamp(long double v) {
    constexpr long double lo = static_cast<long double>(std::numeric_limits<I>::min());
    constexpr long double hi = static_cast<long double>(std::numeric_limits<I>::max());
    if (!(v > lo)) return std::numeric_limits<I>::min();
    if (!(v < hi)) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
  }
  static I Add(I start, Change change) { return Clamp(static_cast<long double>(start) + change); }
  static I At(I start, Change change, float eased, int64_t loops) {
    long double whole = static_cast<long double>(start) + change * static_cast<long double>(loops);
    return Clamp(std::nearbyint(whole + change * static_cast<long double>(eased)));
  }
};
template <>
struct TweenMath<int> : IntegerTweenMath<int> {};
template <>
struct TweenMath<int64_t> : IntegerTweenMath<int64_t> {};

template <>
struct TweenMath<Vector2> {
  using Change = Vector2;
  static Change Diff(Vector2 end, Vector2 start) { return end - start; }
  static Vector2 Add(Vector2 start, Change change) { return start + change; }
  static Vector2 At(Vector2 start, Change change, float eased, int64_t loops) {
    return {TweenMath<float>::At(start.x, change.x, eased, loops),
            TweenMath<float>::At(start.y, change.y, eased, loops)};
  }
};

template <>
struct TweenMath<Vector3> {
  using Change = Vector3;
  static Change Diff(Vector3 end, Vector3 start) { return end - start; }
  static Vector3 Add(Vector3 start, Change change) { return start + change; }
  static Vector3 At(Vector3 start, Change change, float eased, int64_t loops) {
    return {TweenMath<float>::At(start.x, change.x, eased, loops),
            TweenMath<float>::At(start.y, change.y, eased, loops),
            TweenMath<float>::At(start.z, change.z, eased, loops)};
  }
};

template <>
struct TweenMath<Color> {
  using Change = Color;
  static Change Diff(Color end, Color start) {
    return {end.r - start.r, end.g - start.g, end.b - start.b, end.a - start.a};
  }
  static Color Add(Color start, Change change) {
    return {start.r + change.r, start.g + change.g, start.b + change.b, start.a + change.a};
  }
  static Color At(Color start, Change change, float eased, int64_t loops) {
    using F = TweenMath<float>;
    return {F::At(start.r, change.r, eased, loops), F::At(start.g, change.g, eased, loops),
            F::At(start.b, change.b, eased, loops), F::At(start.a, change.a, eased, loops)};
  }
};

template <typename T>
class GetSetDriver final : public ValueDriver {
 public:
  GetSetDriver(std::function<T()> getter, std::function<void(T)> setter, T end)
      : getter_(std::move(getter)), setter_(std::move(setter)), endInput_(end) {}

  void Capture(bool relative) override {
    start_ = getter_ ? getter_() : T{};
    end_ = relative ? TweenMath<T>::Add(start_, TweenMath<T>::Diff(endInput_, T{})) : endInput_;
    change_ = TweenMath<T>::Diff(end_, start_);
  }

  void Apply(float eased, int64_t loops) override {
    if (!setter_) return;
    if (eased == 1.0f) {
      // The end of a loop is written exactly, never as start + change x 1.
      setter_(loops == 0 ? end_ : TweenMath<T>::At(start_, change_, 1.0f, loops));
    } else if (eased == 0.0f && loops == 0) {
      setter_(start_);
    } else {
      setter_(TweenMath<T>::At(start_, change_, eased, loops));
    }
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T endInput_{};
  T start_{};
  T end_{};
  typename TweenMath<T>::Change change_{};
};

template <typename T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, int> ||
    std::is_same_v<T, int64_t> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
    std::is_same_v<T, Color>;

}  // namespace tween_detail

class DOTween {
 public:
  // A tween of any value through a getter and a setter; the value type is the getter's
  // (float, double, int, int64_t, Vector2, Vector3 or Color). The setter should not outlive
  // what it writes: give the tween a target or a link (SetTarget / SetLink) when it writes
  // into a component or node that may be destroyed.
  template <typename Getter, typename Setter, typename End>
  static Tweener To(Getter getter, Setter setter, End end, float duration) {
    using T = std::decay_t<decltype(getter())>;
    static_assert(tween_detail::kTweenable<T>,
                  "DOTween::To tweens float, double, int, int64_t, Vector2, Vector3 or Color values");
    auto driver = std::make_unique<tween_detail::GetSetDriver<T>>(std::function<T()>(std::move(getter)),
                                                                  std::function<void(T)>(std::move(setter)),
                                                                  static_cast<T>(end));
    return Tweener(tween_detail::NewTweener(std::move(driver), duration));
  }

  // A fade of the alpha of a colour read and written through a getter and a setter; red,
  // green and blue keep the values they have at each step.
  static Tweener ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                         float duration);

  // An empty sequence, running from the next tween pass.
  static vantor::Sequence Sequence();

  // Operations on every top-level tween of the current world whose target (SetTarget /
  // SetTargetKey, or the node of a node shortcut) is `target`, or whose id is `id`. They
  // return how many tweens they acted on. Tweens inside sequences are not reached.
  static int Kill(const void* target, bool complete = false);
  static int KillById(const TweenId& id, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(const void* target, bool withCallbacks = false);
  static int CompleteById(const TweenId& id, bool withCallbacks = false);
  static int Pause(const void* target);
  static int Play(const void* target);
  static bool IsTweening(const void* target, bool alsoCheckIfIsPlaying = false);
  static int TotalActiveTweens();
  static int TotalPlayingTweens();

  // Texts are ids, not targets: use KillById / CompleteById.
  static int Kill(const char*, bool = false) = delete;
  static int Kill(const std::string&, bool = false) = delete;
  static int Complete(const char*, bool = false) = delete;
  static int Complete(const std::string&, bool = false) = delete;
};

// Free spelling of DOTween::To, for the overloads other modules add (DOFade of an image...).
template <typename Getter, typename Setter, typename End>
Tweener DOTo(Getter getter, Setter setter, End end, float duration) {
  return DOTween::To(std::move(getter), std::move(setter), std::move(end), duration);
}

}  // namespace vantor
