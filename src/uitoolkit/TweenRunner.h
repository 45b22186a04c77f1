#pragma once
// A small value tween of our own, beside the tween library that moves nodes: it runs a value
// from a start to a target over a time as a per-frame routine on a host component, calling a
// step callback with each value and a finish callback at the end.
//
// Timing of a running tween (elapsed starts at 0):
//   each run, the first inside StartTween: elapsed < duration -> step(clamp01(elapsed /
//   duration)), elapsed += this frame's delta, wait a frame; otherwise step(1), finish, end.
// So the first step shows 0 in the frame the tween starts, 1 comes exactly once right before
// the finish callback, and a duration of 0 or less steps to 1 and finishes inside StartTween.
// The routine ends with its host (deactivated or destroyed): no further steps, no finish.
// A step or finish callback that throws ends that tween.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "framework/Util.h"
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"
#include "vantor/core/Routine.h"
#include "vantor/core/Time.h"

namespace CFramework {

class ITweenValue {
 public:
  virtual ~ITweenValue() = default;
  virtual void TweenValue(float percentage) = 0;
  virtual bool ignoreTimeScale() const = 0;
  virtual float duration() const = 0;
  virtual bool ValidTarget() const = 0;
  virtual void Finish() = 0;
};

enum class ColorTweenMode { All = 0, RGB = 1, Alpha = 2 };

namespace tween_detail {
inline float Clamp01(float p) {
  return std::clamp(p, 0.0f, 1.0f);
}
}  // namespace tween_detail

// The records are values: the running routine keeps its own copy.
struct ColorTween : ITweenValue {
  std::function<void(vantor::Color)> m_Target;
  std::function<void()> m_FishCallBack;
  vantor::Color m_StartColor;
  vantor::Color m_TargetColor;
  ColorTweenMode m_TweenMode = ColorTweenMode::All;
  float m_Duration = 0;
  bool m_IgnoreTimeScale = false;

  vantor::Color startColor() const { return m_StartColor; }
  void SetStartColor(vantor::Color c) { m_StartColor = c; }
  vantor::Color targetColor() const { return m_TargetColor; }
  void SetTargetColor(vantor::Color c) { m_TargetColor = c; }
  ColorTweenMode tweenMode() const { return m_TweenMode; }
  void SetColorTweenMode(int mode) { m_TweenMode = static_cast<ColorTweenMode>(mode); }
  void SetDuration(float seconds) { m_Duration = seconds; }
  void SetIgnoreTimeScale(bool ignore) { m_IgnoreTimeScale = ignore; }
  const std::function<void(vantor::Color)>& tweenThing() const { return m_Target; }
  void SetTweenThing(std::function<void(vantor::Color)> fn) { m_Target = std::move(fn); }
  const std::function<void()>& finshCallback() const { return m_FishCallBack; }
  void SetFinshCallback(std::function<void()> fn) { m_FishCallBack = std::move(fn); }

  void TweenValue(float percentage) override {
    if (!m_Target) return;
    const float p = tween_detail::Clamp01(percentage);
    auto lerp = [p](float a, float b) { return a + (b - a) * p; };
    vantor::Color c{lerp(m_StartColor.r, m_TargetColor.r), lerp(m_StartColor.g, m_TargetColor.g),
                    lerp(m_StartColor.b, m_TargetColor.b), lerp(m_StartColor.a, m_TargetColor.a)};
    if (m_TweenMode == ColorTweenMode::RGB) c.a = m_StartColor.a;
    if (m_TweenMode == ColorTweenMode::Alpha) {
      c.r = m_StartColor.r;
      c.g = m_StartColor.g;
      c.b = m_StartColor.b;
    }
    m_Target(c);
  }
  bool ignoreTimeScale() const override { return m_IgnoreTimeScale; }
  float duration() const override { return m_Duration; }
  bool ValidTarget() const override { return static_cast<bool>(m_Target); }
  void Finish() override {
    if (m_FishCallBack) m_FishCallBack();
  }
};

struct FloatTween : ITweenValue {
  std::function<void(float)> m_Target;
  std::function<void()> m_FishCallBack;
  float m_StartValue = 0;
  float m_TargetValue = 0;
  float m_Duration = 0;
  bool m_IgnoreTimeScale = false;

  float startValue() const { return m_StartValue; }
  void SetStartValue(float v) { m_StartValue = v; }
  float targetValue() const { return m_TargetValue; }
  void SetTargetValue(float v) { m_TargetValue = v; }
  void SetDuration(float seconds) { m_Duration = seconds; }
  void SetIgnoreTimeScale(bool ignore) { m_IgnoreTimeScale = ignore; }
  const std::function<void(float)>& tweenThing() const { return m_Target; }
  void SetTweenThing(std::function<void(float)> fn) { m_Target = std::move(fn); }
  const std::function<void()>& finshCallback() const { return m_FishCallBack; }
  void SetFinshCallback(std::function<void()> fn) { m_FishCallBack = std::move(fn); }

  void TweenValue(float percentage) override {
    if (!m_Target) return;
    m_Target(m_StartValue + (m_TargetValue - m_StartValue) * tween_detail::Clamp01(percentage));
  }
  bool ignoreTimeScale() const override { return m_IgnoreTimeScale; }
  float duration() const override { return m_Duration; }
  bool ValidTarget() const override { return static_cast<bool>(m_Target); }
  void Finish() override {
    if (m_FishCallBack) m_FishCallBack();
  }
};

struct IntTween : ITweenValue {
  std::function<void(int)> m_Target;
  std::function<void()> m_FishCallBack;
  int m_StartValue = 0;
  int m_TargetValue = 0;
  float m_Duration = 0;
  bool m_IgnoreTimeScale = false;

  int startValue() const { return m_StartValue; }
  void SetStartValue(int v) { m_StartValue = v; }
  int targetValue() const { return m_TargetValue; }
  void SetTargetValue(int v) { m_TargetValue = v; }
  void SetDuration(float seconds) { m_Duration = seconds; }
  void SetIgnoreTimeScale(bool ignore) { m_IgnoreTimeScale = ignore; }
  const std::function<void(int)>& tweenThing() const { return m_Target; }
  void SetTweenThing(std::function<void(int)> fn) { m_Target = std::move(fn); }
  const std::function<void()>& finshCallback() const { return m_FishCallBack; }
  void SetFinshCallback(std::function<void()> fn) { m_FishCallBack = std::move(fn); }

  // Single precision, rounded half to even; the difference is taken in float so that even
  // the full int range cannot overflow.
  static int ValueAt(int start, int target, float p) {
    const float v = static_cast<float>(start) +
                    (static_cast<float>(target) - static_cast<float>(start)) * tween_detail::Clamp01(p);
    const float r = std::nearbyint(v);
    if (!(r > -2147483648.0f)) return std::numeric_limits<int>::min();
    if (!(r < 2147483648.0f)) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
  }

  void TweenValue(float percentage) override {
    if (!m_Target) return;
    m_Target(ValueAt(m_StartValue, m_TargetValue, percentage));
  }
  bool ignoreTimeScale() const override { return m_IgnoreTimeScale; }
  float duration() const override { return m_Duration; }
  bool ValidTarget() const override { return static_cast<bool>(m_Target); }
  void Finish() override {
    if (m_FishCallBack) m_FishCallBack();
  }
};

template <class T>
class TweenRunner {
 public:
  vantor::Ref<vantor::Component> m_CoroutineContainer;
  // The routine this runner started last; invalid for none.
  vantor::Coroutine m_Tween;

  static vantor::Routine Start(T tweenInfo) {
    if (!tweenInfo.ValidTarget()) co_return;
    float elapsedTime = 0;
    while (elapsedTime < tweenInfo.duration()) {
      tweenInfo.TweenValue(tween_detail::Clamp01(elapsedTime / tweenInfo.duration()));
      elapsedTime +=
          tweenInfo.ignoreTimeScale() ? vantor::Time::unscaledDeltaTime() : vantor::Time::deltaTime();
      co_await vantor::NextFrame{};
    }
    tweenInfo.TweenValue(1.0f);
    tweenInfo.Finish();
  }

  // Starts `info` on `coroutineContainer`, replacing the tween this runner started before.
  // Returns the routine's handle, or an invalid one when no routine runs: no host (a
  // warning), or a host whose node is inactive (the value jumps to its target at once and
  // the finish callback is not called).
  vantor::Coroutine StartTween(vantor::Component* coroutineContainer, const T& info) {
    m_CoroutineContainer = vantor::Ref<vantor::Component>(coroutineContainer);
    vantor::Component* host = m_CoroutineContainer.Get();
    if (!host) {
      Util::LogWarning("Coroutine container is null");
      return {};
    }
    if (m_Tween.IsValid()) {
      host->StopCoroutine(m_Tween);
      m_Tween = {};
    }
    if (!host->node()->activeInHierarchy()) {
      T copy = info;
      copy.TweenValue(1.0f);
      return {};
    }
    m_Tween = host->StartCoroutine(Start(info));
    return m_Tween;
  }
};

}  // namespace CFramework
