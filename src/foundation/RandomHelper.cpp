/*
 * Produces random numbers, samples without repeats and random splits of a sum, all from one
 * replaceable stream of doubles. The generator and the optional replacement source are shared by
 * the process and have no lock. A replacement's values are passed on unchecked, so it must stay
 * within [0, 1) for the ranges to hold.
 */
#include "foundation/RandomHelper.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <random>

namespace ClientServerLib {
namespace {

std::mt19937_64& Generator() {
  static std::mt19937_64 gen(
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return gen;
}

RandomHelper::Source& CurrentSource() {
  static RandomHelper::Source source;
  return source;
}

// lo ... hi inclusive, in 64 bits so hi + 1 cannot overflow.
int64_t RandomInclusive(int64_t lo, int64_t hi) {
  int64_t v = lo + static_cast<int64_t>(RandomHelper::NextDouble() * static_cast<double>(hi - lo + 1));
  // Rounding in the double product can reach hi + 1 for very wide ranges, so the result is capped.
  return v > hi ? hi : v;
}

}  // namespace

void RandomHelper::SetSource(Source source) {
  CurrentSource() = std::move(source);
}

void RandomHelper::Seed(uint64_t seed) {
  Generator().seed(seed);
  CurrentSource() = nullptr;
}

double RandomHelper::NextDouble() {
  if (CurrentSource()) return CurrentSource()();
  // 53 random bits: uniform in [0, 1) and never 1.
  return static_cast<double>(Generator()() >> 11) * 0x1.0p-53;
}

float RandomHelper::randomValue() {
  float v = static_cast<float>(NextDouble());
  return v < 1.0f ? v : std::nextafter(1.0f, 0.0f);
}

int RandomHelper::Random(int min, int max) {
  // The difference wraps in 32 bits as it does for the callers' integer arithmetic.
  int32_t diff = static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min));
  double v = static_cast<double>(min) + NextDouble() * static_cast<double>(diff);
  v = std::trunc(v);
  // Converting a double outside the int range is undefined, so the limits are applied before the
  // cast.
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

double RandomHelper::Random(double min, double max) {
  return min + (max - min) * NextDouble();
}

float RandomHelper::Random(float min, float max) {
  return min + (max - min) * randomValue();
}

std::optional<std::vector<int>> RandomHelper::Create(int c, int min, int max) {
  // Taken in 64 bits, since max - min can exceed an int.
  int64_t range = static_cast<int64_t>(max) - min;
  if (c < 1 || range < c) return std::nullopt;
  std::vector<int> all;
  all.reserve(static_cast<size_t>(range));
  for (int64_t v = min; v < max; ++v) all.push_back(static_cast<int>(v));
  // Shuffling the full range and keeping the first c values guarantees that no value repeats. Time
  // and memory therefore grow with the range, not with c.
  Confuse(all, 0);
  all.resize(static_cast<size_t>(c));
  return all;
}

std::optional<std::vector<int>> RandomHelper::Alloc(int sum, int c, int max, int min) {
  if (static_cast<int64_t>(sum) < static_cast<int64_t>(c) * min) return std::nullopt;
  // Must come before the upper-limit check, where c * -1 would reject every valid request.
  if (max == -1) max = sum;
  if (static_cast<int64_t>(c) * max < sum || sum <= 0 || c <= 0 || min <= 0) return std::nullopt;
  std::vector<int> out;
  out.reserve(static_cast<size_t>(c));
  int64_t left = sum;
  for (int i = 0; i < c - 1; ++i) {
    int64_t after = c - 1 - i;
    // The bounds leave the remaining values a reachable sum. With sum 10, c 3, max 4 and min 1,
    // the first value lies in 2 ... 4: a 1 would leave 9 for two values of at most 4.
    int64_t hi = std::min<int64_t>(max, left - after * min);
    int64_t lo = std::max<int64_t>(min, left - after * hi);
    if (lo > hi) return std::nullopt;
    int64_t v = RandomInclusive(lo, hi);
    out.push_back(static_cast<int>(v));
    left -= v;
  }
  // The last value is not drawn: it takes what is left, which the earlier bounds keep within min
  // ... max.
  out.push_back(static_cast<int>(left));
  return out;
}

}  // namespace ClientServerLib
