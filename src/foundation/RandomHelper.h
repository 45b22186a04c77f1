#pragma once
// The process's shared pseudo-random numbers for game logic (not for secrets): ranges, shuffles,
// weighted picks and random splits.
//
// Every draw comes from one source of doubles in [0, 1). By default that is a 64-bit Mersenne
// twister seeded from the clock; tests pin it with Seed() or replace it with SetSource() (an
// empty source restores the default generator). Used from the main thread only.
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "foundation/CollectionsHelper.h"

namespace ClientServerLib {

class RandomHelper {
 public:
  using Source = std::function<double()>;
  static void SetSource(Source source);
  // Reseeds the default generator and makes it the source.
  static void Seed(uint64_t seed);
  // The next double in [0, 1).
  static double NextDouble();

  // The next double in single precision, kept below 1 (a double just below 1 would round up).
  static float randomValue();
  // min + u × (max − min), truncated toward zero; for min < max uniform over min ... max − 1.
  static int Random(int min, int max);
  static double Random(double min, double max);
  static float Random(float min, float max);

  // Shuffles src[s ...] in place (Fisher–Yates) and returns it.
  template <class T>
  static std::vector<T>& Confuse(std::vector<T>& src, int s) {
    if (s < 0) s = 0;
    const int count = static_cast<int>(src.size());
    for (int i = s; i < count - 1; ++i) CollectionsHelper::Swap(src, i, Random(i, count));
    return src;
  }

  // A position drawn with probability proportional to gw(element); 0 for an empty list.
  template <class T, class F>
  static int GetIndexByWeight(const std::vector<T>& p, F&& gw) {
    if (p.empty()) return 0;
    float total = CollectionsHelper::Sum<float>(p, [&](float acc, const T& e) { return acc + gw(e); });
    float r = Random(0.0f, total);
    float running = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      running += gw(p[i]);
      if (r <= running) return static_cast<int>(i);
    }
    return 0;
  }
  // An empty list throws std::out_of_range.
  template <class T, class F>
  static T GetByWeight(const std::vector<T>& p, F&& gw) {
    if (p.empty()) throw std::out_of_range("GetByWeight of an empty list");
    return p[static_cast<size_t>(GetIndexByWeight(p, gw))];
  }

  // A random element, removed when isDelete; the default for an empty list.
  template <class T, class B>
  requires std::same_as<B, bool>
  static T RandomGet(std::vector<T>& src, B isDelete) {
    if (src.empty()) return T{};
    size_t i = static_cast<size_t>(Random(0, static_cast<int>(src.size())));
    T v = src[i];
    if (isDelete) src.erase(src.begin() + static_cast<std::ptrdiff_t>(i));
    return v;
  }
  // c different positions in random order (all elements in order when c ≥ the count).
  template <class T, class N>
  requires(std::integral<N> &&
           !std::same_as<N, bool>) static std::vector<T> RandomGet(const std::vector<T>& src, N c) {
    if (c < 1 || src.empty()) return {};
    const int count = static_cast<int>(src.size());
    if (c >= count) return src;
    std::vector<int> positions(src.size());
    for (int i = 0; i < count; ++i) positions[static_cast<size_t>(i)] = i;
    for (int i = 0; i < static_cast<int>(c); ++i) CollectionsHelper::Swap(positions, i, Random(i, count));
    std::vector<T> out;
    out.reserve(static_cast<size_t>(c));
    for (int i = 0; i < static_cast<int>(c); ++i)
      out.push_back(src[static_cast<size_t>(positions[static_cast<size_t>(i)])]);
    return out;
  }

  // c different integers of min ... max − 1 in random order; none when c < 1 or max − min < c.
  static std::optional<std::vector<int>> Create(int c, int min, int max);
  // c integers of min ... max (max −1: no limit) adding up to sum; none when impossible.
  static std::optional<std::vector<int>> Alloc(int sum, int c, int max, int min);
};

}  // namespace ClientServerLib
