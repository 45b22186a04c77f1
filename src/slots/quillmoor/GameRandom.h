#pragma once
// A seeded source of the draws' random numbers, called directly (no type erasure) by the stop
// selection: xoshiro256** seeded through splitmix64, whole numbers in a range by Lemire's
// multiply and rejection, so every value of a range has exactly the same chance.
#include <cstdint>

namespace SlotsGame::Quillmoor {

class GameRandom {
 public:
  explicit GameRandom(std::uint64_t seed) {
    for (auto& word : s_) {
      seed += 0x9E3779B97F4A7C15ULL;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      word = z ^ (z >> 31);
    }
  }

  // Whole number from min up to but not including maxExclusive; min when the range is empty.
  // Inlined into the draws whatever their size: a call per draw costs as much as the draw.
  [[gnu::always_inline]] int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    std::uint64_t m = static_cast<std::uint64_t>(Next32()) * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
      const std::uint32_t threshold = (0u - span) % span;
      while (low < threshold) {
        m = static_cast<std::uint64_t>(Next32()) * span;
        low = static_cast<std::uint32_t>(m);
      }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
  }
  [[gnu::always_inline]] int operator()(int min, int maxExclusive) { return Range(min, maxExclusive); }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  [[gnu::always_inline]] std::uint32_t Next32() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return static_cast<std::uint32_t>(result >> 32);
  }
  std::uint64_t s_[4];
};

}  // namespace SlotsGame::Quillmoor
