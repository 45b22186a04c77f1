/*
 * Turns normalised time into eased progress and gives each ease its printable name. EvaluateEase
 * settles the end points and the default ease first, so the formulas in its switch see just times
 * strictly between 0 and 1. The bounce and elastic families share the two helpers above it; the
 * other curves are computed in place.
 */
#include "vantor/tween/Ease.h"

#include <cmath>

namespace vantor {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas with the same steepness, 7.5625 being 2.75 squared, so neighbouring pieces meet
// at 1. Their low points after the first are 0.75, 0.9375 and 0.984375. For t = 0.5 the second
// piece applies: t becomes about -0.04545 and the result is 0.765625.
float OutBounce(float t) {
  if (t < 1.0f / 2.75f) return 7.5625f * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// Penner's elastic phase shift: with an amplitude of at least 1 the wave starts at the
// asin of 1/amplitude, below that the amplitude is raised to 1 and the shift is a quarter
// period.
void ElasticShape(float& amplitude, float& period, float& shift) {
  if (period <= 0) period = kDefaultElasticPeriod;
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    shift = period / 4.0f;
  } else {
    // At amplitude 1 the asin is a quarter turn, so this agrees with the branch above: period 0.3
    // gives a shift of 0.075. Amplitude 2 gives 0.025.
    shift = period / kTwoPi * std::asin(1.0f / amplitude);
  }
}

}  // namespace

float EvaluateEase(Ease ease, float t, float s, float amplitude, float period) {
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  // Returning the ends directly matters because some formulas miss them: OutExpo would give about
  // 0.99902 at t = 1, and InExpo about 0.00098 at t = 0.
  if (t >= 1.0f) return 1.0f;
  if (ease == Ease::Unset) ease = kDefaultEase;
  switch (ease) {
    case Ease::Unset:
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return -std::cos(t * kHalfPi) + 1.0f;
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2.0f);
    case Ease::InOutQuad:
      // The in-out polynomials double t, use the in curve below 1 and a shifted out curve above
      // it, each scaled to half height. Here t = 0.75 becomes 1.5, then 0.5, and gives 0.875.
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * t * t;
      t -= 1.0f;
      return -0.5f * (t * (t - 2.0f) - 1.0f);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      t -= 1.0f;
      return t * t * t + 1.0f;
    case Ease::InOutCubic:
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * t * t * t;
      t -= 2.0f;
      return 0.5f * (t * t * t + 2.0f);
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      t -= 1.0f;
      // An even power loses the sign of the shifted t, so the quartic is negated, unlike the cubic
      // and quintic forms. At t = 0.5 this gives 0.9375.
      return -(t * t * t * t - 1.0f);
    case Ease::InOutQuart:
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * t * t * t * t;
      t -= 2.0f;
      return -0.5f * (t * t * t * t - 2.0f);
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      t -= 1.0f;
      return t * t * t * t * t + 1.0f;
    case Ease::InOutQuint:
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * t * t * t * t * t;
      t -= 2.0f;
      return 0.5f * (t * t * t * t * t + 2.0f);
    case Ease::InExpo:
      return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return -std::pow(2.0f, -10.0f * t) + 1.0f;
    case Ease::InOutExpo:
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
      t -= 1.0f;
      return 0.5f * (-std::pow(2.0f, -10.0f * t) + 2.0f);
    case Ease::InCirc:
      // t is below 1 here, so the root's argument stays positive; t = 0.6 gives 0.2.
      return -(std::sqrt(1.0f - t * t) - 1.0f);
    case Ease::OutCirc:
      t -= 1.0f;
      return std::sqrt(1.0f - t * t);
    case Ease::InOutCirc:
      t *= 2.0f;
      if (t < 1.0f) return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
      t -= 2.0f;
      return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
    case Ease::InElastic: {
      float shift;
      ElasticShape(amplitude, period, shift);
      t -= 1.0f;
      // With the default shape, t = 0.5 gives about -0.0156: the wave swings below 0 while its
      // envelope grows towards the end.
      return -(amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - shift) * kTwoPi / period));
    }
    case Ease::OutElastic: {
      float shift;
      ElasticShape(amplitude, period, shift);
      return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / period) + 1.0f;
    }
    case Ease::InOutElastic: {
      float shift;
      // Penner stretches the period by 1.5 for the two-sided form.
      if (period <= 0) period = kDefaultElasticPeriod;
      // The default must be filled in before this stretch. Otherwise a period of 0 would stay 0
      // and ElasticShape would replace it with 0.3 rather than the stretched 0.45.
      period *= 1.5f;
      ElasticShape(amplitude, period, shift);
      t = t * 2.0f - 1.0f;
      if (t < 0.0f) {
        return -0.5f * (amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - shift) * kTwoPi / period));
      }
      return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / period) * 0.5f + 1.0f;
    }
    case Ease::InBack:
      // Negative while t is below s / (s + 1), about 0.63 for the default overshoot; t = 0.5 gives
      // about -0.088.
      return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack:
      t -= 1.0f;
      return t * t * ((s + 1.0f) * t + s) + 1.0f;
    case Ease::InOutBack:
      // The default overshoot becomes about 2.595 for both halves.
      s *= 1.525f;
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
      t -= 2.0f;
      return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
    case Ease::InBounce:
      // OutBounce mirrored in time and value, so t = 0.5 gives 1 - 0.765625 = 0.234375.
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Each half squeezes a full bounce into half the time and height: t = 0.25 gives about 0.117
      // and t = 0.75 about 0.883.
      if (t < 0.5f) return (1.0f - OutBounce(1.0f - t * 2.0f)) * 0.5f;
      return OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
  }
  // Reached just by a value outside the enum, which then eases linearly.
  return t;
}

// Returns string literals, which the caller must not free. Unset keeps its own name here, although
// EvaluateEase runs it as the default ease.
const char* EaseName(Ease ease) {
  switch (ease) {
    case Ease::Unset:
      return "Unset";
    case Ease::Linear:
      return "Linear";
    case Ease::InSine:
      return "InSine";
    case Ease::OutSine:
      return "OutSine";
    case Ease::InOutSine:
      return "InOutSine";
    case Ease::InQuad:
      return "InQuad";
    case Ease::OutQuad:
      return "OutQuad";
    case Ease::InOutQuad:
      return "InOutQuad";
    case Ease::InCubic:
      return "InCubic";
    case Ease::OutCubic:
      return "OutCubic";
    case Ease::InOutCubic:
      return "InOutCubic";
    case Ease::InQuart:
      return "InQuart";
    case Ease::OutQuart:
      return "OutQuart";
    case Ease::InOutQuart:
      return "InOutQuart";
    case Ease::InQuint:
      return "InQuint";
    case Ease::OutQuint:
      return "OutQuint";
    case Ease::InOutQuint:
      return "InOutQuint";
    case Ease::InExpo:
      return "InExpo";
    case Ease::OutExpo:
      return "OutExpo";
    case Ease::InOutExpo:
      return "InOutExpo";
    case Ease::InCirc:
      return "InCirc";
    case Ease::OutCirc:
      return "OutCirc";
    case Ease::InOutCirc:
      return "InOutCirc";
    case Ease::InElastic:
      return "InElastic";
    case Ease::OutElastic:
      return "OutElastic";
    case Ease::InOutElastic:
      return "InOutElastic";
    case Ease::InBack:
      return "InBack";
    case Ease::OutBack:
      return "OutBack";
    case Ease::InOutBack:
      return "InOutBack";
    case Ease::InBounce:
      return "InBounce";
    case Ease::OutBounce:
      return "OutBounce";
    case Ease::InOutBounce:
      return "InOutBounce";
  }
  // Covers numbers cast to Ease that match no enumerator.
  return "Unknown";
}

}  // namespace vantor
