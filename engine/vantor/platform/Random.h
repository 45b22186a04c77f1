#pragma once
// The engine's random numbers: one process-wide xorshift128 generator. It starts from a fixed
// seed so headless runs repeat exactly; a front that wants fresh games calls InitState with a
// seed of its own (InitStateFromEntropy). Tests may script the draws through SetSource.
#include <cstdint>
#include <functional>

namespace vantor {

class Random {
 public:
  struct State {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    bool operator==(const State&) const = default;
  };

  static constexpr uint32_t kDefaultSeed = 0x5EED;

  // A whole number from minInclusive up to but not including maxExclusive, without modulo
  // bias. When maxExclusive <= minInclusive the answer is minInclusive and nothing is drawn.
  static int Range(int minInclusive, int maxExclusive);
  // A number from min to max, both included; min and max may come in either order.
  static float Range(float minInclusive, float maxInclusive);
  // A number from 0 to 1, both included.
  static float value();

  static void InitState(uint32_t seed);
  // Seeds from the system's entropy; returns the seed drawn, so the game can be replayed.
  static uint32_t InitStateFromEntropy();
  // The seed of the last InitState (kDefaultSeed before any); other generators of the game
  // take theirs from it so one number replays a whole run.
  static uint32_t seed();
  static State state();
  // An all-zero state would stick at zero forever; it is taken as InitState(0).
  static void SetState(const State& state);

  // Replaces the integer draws: Range(int, int) with max > min returns source(min, max).
  // The source is trusted to stay in range (tests script exact reel stops with it).
  using IntSource = std::function<int(int minInclusive, int maxExclusive)>;
  static void SetSource(IntSource source);
  // Replaces value() and the draw under Range(float, float); must answer in [0, 1].
  using ValueSource = std::function<float()>;
  static void SetValueSource(ValueSource source);
  // Back to the generator for both (its state is untouched by scripted draws).
  static void ResetSource();

  // The generator's next raw 32-bit output.
  static uint32_t NextUInt();
};

}  // namespace vantor
