#pragma once
// Frame time of the current world: scaled and unscaled deltas, the time scale, time since
// start and the frame counter. Only the frame loop advances it, so tests move it by frames.
#include <cstdint>

namespace vantor {

struct TimeState {
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double time = 0;
  double unscaledTime = 0;
  double timeScale = 1;
  uint64_t frameCount = 0;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float scale);
  static uint64_t frameCount();
  // Double-precision readings for code that accumulates time.
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
};

}  // namespace vantor
