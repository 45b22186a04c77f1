/*
 * Draws integers and floats from one shared xorshift state, or from scripted sources while those
 * are set. Integer ranges consult intSource, while value() and the float range built on it consult
 * valueSource; NextUInt bypasses both and steps the generator directly. The shared state is read
 * and changed under one mutex, and a scripted source is copied out and run after the lock is
 * released.
 */
#include "vantor/platform/Random.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <utility>

namespace vantor {
namespace {

Random::State Seeded(uint32_t seed);

struct Generator {
  std::mutex mutex;
  Random::State state = Seeded(Random::kDefaultSeed);
  uint32_t seed = Random::kDefaultSeed;
  Random::IntSource intSource;
  Random::ValueSource valueSource;
};

Random::State Seeded(uint32_t seed) {
  // Spread the seed over the four words with the usual multiplicative recurrence.
  Random::State s;
  // Seed 0 still gives a usable state: s0 is 0 but s1 becomes 1, so the four words are never all
  // zero, a state Next could not leave.
  s.s0 = seed;
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  return s;
}

Generator& TheGenerator() {
  static Generator generator;
  return generator;
}

uint32_t Next(Random::State& s) {
  uint32_t t = s.s0 ^ (s.s0 << 11);
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
  return s.s3;
}

// Uniform in [0, span) by rejection of the short top slice; span 0 means the full 2^32.
uint32_t Below(Random::State& s, uint64_t span) {
  if (span >= (uint64_t(1) << 32)) return Next(s);
  const uint32_t bound = static_cast<uint32_t>(span);
  // The largest multiple of bound up to 2^32, so that each remainder is equally likely below it.
  // For bound 6 it is 4294967292 and the top four outputs are redrawn; for a power of two it wraps
  // to 0, which the loop reads as no limit.
  const uint32_t limit = static_cast<uint32_t>((uint64_t(1) << 32) - ((uint64_t(1) << 32) % bound));
  for (;;) {
    uint32_t x = Next(s);
    if (limit == 0 || x < limit) return x % bound;
  }
}

float UnitFrom(uint32_t bits) {
  // 23 bits over 2^23 - 1 steps, so both 0 and 1 can come out.
  return static_cast<float>(bits >> 9) / static_cast<float>(0x7FFFFF);
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
  // Leaving here on an empty range also keeps span at least 1, which the modulo in Below needs.
  if (maxExclusive <= minInclusive) return minInclusive;
  Generator& g = TheGenerator();
  IntSource source;
  {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!g.intSource) {
      // Widened first because the distance can exceed an int: from -2147483648 to 2147483647 it is
      // 4294967295.
      uint64_t span = static_cast<uint64_t>(int64_t(maxExclusive) - int64_t(minInclusive));
      return static_cast<int>(int64_t(minInclusive) + int64_t(Below(g.state, span)));
    }
    source = g.intSource;
  }
  return source(minInclusive, maxExclusive);  // outside the lock: a script may draw again
}

float Random::value() {
  Generator& g = TheGenerator();
  ValueSource source;
  {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!g.valueSource) return UnitFrom(Next(g.state));
    source = g.valueSource;
  }
  return source();
}

float Random::Range(float minInclusive, float maxInclusive) {
  float t = value();
  // With bounds given as 10 and 0, t = 0.25 gives 7.5.
  float result = minInclusive + (maxInclusive - minInclusive) * t;
  // Rounding must not step outside the two bounds.
  float lo = std::min(minInclusive, maxInclusive), hi = std::max(minInclusive, maxInclusive);
  return std::clamp(result, lo, hi);
}

void Random::InitState(uint32_t seed) {
  Generator& g = TheGenerator();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.state = Seeded(seed);
  g.seed = seed;
}

uint32_t Random::InitStateFromEntropy() {
  std::random_device device;
  uint32_t seed = device();
  InitState(seed);
  return seed;
}

uint32_t Random::seed() {
  Generator& g = TheGenerator();
  std::lock_guard<std::mutex> lock(g.mutex);
  return g.seed;
}

Random::State Random::state() {
  Generator& g = TheGenerator();
  std::lock_guard<std::mutex> lock(g.mutex);
  return g.state;
}

void Random::SetState(const State& state) {
  Generator& g = TheGenerator();
  std::lock_guard<std::mutex> lock(g.mutex);
  // The stored seed is left alone, so seed() still reports the last InitState.
  g.state = state == State{} ? Seeded(0) : state;
}

void Random::SetSource(IntSource source) {
  Generator& g = TheGenerator();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.intSource = std::move(source);
}

void Random::SetValueSource(ValueSource source) {
  Generator& g = TheGenerator();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.valueSource = std::move(source);
}

void Random::ResetSource() {
  Generator& g = TheGenerator();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.intSource = nullptr;
  g.valueSource = nullptr;
}

uint32_t Random::NextUInt() {
  Generator& g = TheGenerator();
  std::lock_guard<std::mutex> lock(g.mutex);
  return Next(g.state);
}

}  // namespace vantor
