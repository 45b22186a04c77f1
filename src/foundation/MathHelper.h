#pragma once
// Interpolation, clamping, greatest common divisors, a quadratic Bezier value, ordered pairs.
#include <cstdint>
#include <memory>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/CTuple.h"

namespace ClientServerLib {

class MathHelper {
 public:
  static double LerpDouble(double a, double b, double n) {
    if (n <= 0) return a;
    if (n >= 1) return b;
    return (1 - n) * a + n * b;
  }
  static double ClampDouble(double v, double min, double max) { return v < min ? min : v > max ? max : v; }
  static bool IsBetween(int s, int mi, int ma) { return mi <= s && s <= ma; }
  // 1 when a or b is 0; Euclid's algorithm otherwise.
  static int GetGCD(int a, int b);
  // g = gv(first), then GetGCD(g, gv(e)) for every element with a positive gv; 1 when empty.
  template <class T, class F>
  static int GetGCD(const std::vector<T>& src, F&& gv) {
    if (src.empty()) return 1;
    int g = gv(src.front());
    for (const auto& e : src) {
      int v = gv(e);
      if (v > 0) g = GetGCD(g, v);
    }
    return g;
  }
  // (1 − n)² a + 2n(1 − n) b + n² c with the weights in single precision.
  static double BezierCurve(double a, double b, double c, float n) {
    float u = 1.0f - n;
    float k = 2.0f * n * u;
    return u * u * a + k * b + n * n * c;
  }
  // The pair in natural order.
  template <class T>
  static std::shared_ptr<CTuple<T, T>> GetRange(const T& a, const T& b) {
    return b < a ? CTuple<>::Create(b, a) : CTuple<>::Create(a, b);
  }
  // (b, a) when the comparer says a > b; (a, b) otherwise, also with no comparer.
  template <class T>
  static std::shared_ptr<CTuple<T, T>> GetRange(const T& a, const T& b,
                                                 const std::function<int(const T&, const T&)>& comparaer) {
    return comparaer && comparaer(a, b) > 0 ? CTuple<>::Create(b, a) : CTuple<>::Create(a, b);
  }
};

}  // namespace ClientServerLib
