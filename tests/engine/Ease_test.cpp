/*
 * Compares the library's float easing with reference formulas computed in double. Cases() pairs
 * each ease with its formula, and the first two tests walk that table, one for values along the
 * curve and one for exact ends and odd input. An ease is covered by them only if it has an entry
 * there. The last test checks the default ease and the overshoot of the Back curves.
 */
#include "vantor/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace vantor {
namespace {

// Penner's equations written out again in double, independently of the library's code.
constexpr double kPi = 3.14159265358979323846;
constexpr double kS = 1.70158;

// Four parabolas of the same steepness that meet at height 1. Since 2.75 x 2.75 = 7.5625, the
// first reaches exactly 1 at t = 1 / 2.75; the next ones dip to 0.75, 0.9375 and 0.984375.
double Bounce(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
  if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
  return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

struct EaseCase {
  Ease ease;
  std::function<double(double)> reference;
};

std::vector<EaseCase> Cases() {
  return {
      {Ease::Linear, [](double t) { return t; }},
      {Ease::InQuad, [](double t) { return t * t; }},
      {Ease::OutQuad, [](double t) { return 1 - (1 - t) * (1 - t); }},
      {Ease::InOutQuad, [](double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
      {Ease::InCubic, [](double t) { return t * t * t; }},
      {Ease::OutCubic, [](double t) { return 1 - std::pow(1 - t, 3); }},
      {Ease::InOutCubic, [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - 4 * std::pow(1 - t, 3); }},
      {Ease::InSine, [](double t) { return 1 - std::cos(t * kPi / 2); }},
      {Ease::OutSine, [](double t) { return std::sin(t * kPi / 2); }},
      {Ease::InOutSine, [](double t) { return (1 - std::cos(kPi * t)) / 2; }},
      {Ease::InCirc, [](double t) { return 1 - std::sqrt(1 - t * t); }},
      {Ease::OutCirc, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
      {Ease::InBack, [](double t) { return t * t * ((kS + 1) * t - kS); }},
      {Ease::OutBack, [](double t) { return 1 + (kS + 1) * std::pow(t - 1, 3) + kS * std::pow(t - 1, 2); }},
      {Ease::InOutBack,
       [](double t) {
         // The overshoot is enlarged because each half of the curve covers only half the height.
         const double s = kS * 1.525;
         if (t < 0.5) return (std::pow(2 * t, 2) * ((s + 1) * 2 * t - s)) / 2;
         return (std::pow(2 * t - 2, 2) * ((s + 1) * (2 * t - 2) + s) + 2) / 2;
       }},
      {Ease::OutBounce, Bounce},
      {Ease::InBounce, [](double t) { return 1 - Bounce(1 - t); }},
      {Ease::OutElastic,
       [](double t) {
         // At t = 1 the formula leaves 2^-10 x sin(30°), about 0.0005, above the end, so the ends
         // are returned as they are.
         if (t == 0 || t == 1) return t;
         return std::pow(2, -10 * t) * std::sin((t - 0.075) * 2 * kPi / 0.3) + 1;
       }},
      {Ease::InElastic,
       [](double t) {
         if (t == 0 || t == 1) return t;
         return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - 0.075) * 2 * kPi / 0.3);
       }},
      {Ease::OutExpo, [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
      {Ease::OutQuart, [](double t) { return 1 - std::pow(1 - t, 4); }},
      {Ease::InQuint, [](double t) { return std::pow(t, 5); }},
  };
}

TEST(Ease, MatchesPennerAtFixedPoints) {
  for (const EaseCase& c : Cases()) {
    // These values are exact in binary, so the cast to float adds no error of its own.
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      EXPECT_NEAR(EvaluateEase(c.ease, static_cast<float>(t)), c.reference(t), 2e-6)
          << EaseName(c.ease) << " at t = " << t;
    }
  }
}

TEST(Ease, EndpointsAreExactAndInputIsClamped) {
  for (const EaseCase& c : Cases()) {
    // Compared without tolerance: a finished tween must land on its end value, not close to it.
    EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f) << EaseName(c.ease);
    EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f) << EaseName(c.ease);
    EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f) << EaseName(c.ease);
    EXPECT_EQ(EvaluateEase(c.ease, 1.5f), 1.0f) << EaseName(c.ease);
    // NaN fails every ordered comparison, so a plain range check could let it through. It has to
    // count as the start.
    EXPECT_EQ(EvaluateEase(c.ease, std::nanf("")), 0.0f) << EaseName(c.ease);
  }
}

TEST(Ease, DefaultIsOutQuadAndBackOvershoots) {
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  EXPECT_EQ(EvaluateEase(Ease::Unset, 0.3f), EvaluateEase(Ease::OutQuad, 0.3f));
  // OutBack passes the end by about 10 % before it settles; InBack dips below the start.
  float peak = 0;
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, EvaluateEase(Ease::OutBack, i / 100.0f));
  EXPECT_NEAR(peak, 1.1, 0.005);
  // By the formula this is 0.09 x (2.70158 x 0.3 - 1.70158), about -0.08.
  EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f), 0.0f);
  // A smaller overshoot flattens the bump.
  EXPECT_LT(EvaluateEase(Ease::OutBack, 0.7f, 0.5f), EvaluateEase(Ease::OutBack, 0.7f));
}

}  // namespace
}  // namespace vantor
