/*
 * Answers static time queries from the current world's clock, narrowing its doubles to float for
 * most readings. With no current world, reads come from a default state (all zero, time scale 1)
 * and setting the scale does nothing.
 */
#include "vantor/core/Time.h"

#include "vantor/core/World.h"

namespace vantor {
namespace {
const TimeState& State() {
  static const TimeState kNone;
  World* w = World::Current();
  return w ? w->time() : kNone;
}
}  // namespace

float Time::deltaTime() { return static_cast<float>(State().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(State().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(State().time); }
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
// Headless and terminal runs both count real time as the sum of unscaled frame deltas.
float Time::realtimeSinceStartup() { return static_cast<float>(State().unscaledTime); }
float Time::timeScale() { return static_cast<float>(State().timeScale); }
void Time::SetTimeScale(float scale) {
  if (World* w = World::Current()) w->SetTimeScale(scale);
}
uint64_t Time::frameCount() { return State().frameCount; }
// At 100000 seconds neighbouring floats lie about 0.008 apart, so sums of small deltas need the
// double.
double Time::timeAsDouble() { return State().time; }
double Time::unscaledTimeAsDouble() { return State().unscaledTime; }

}  // namespace vantor
