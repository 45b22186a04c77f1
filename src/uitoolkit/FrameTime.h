#pragma once
// The frame's scaled time in double precision, for components that add frame times up over
// seconds: summed as floats, thirty steps of 1/30 s fall short of one second. Sums within
// kFrameTimeTolerance of a threshold count as reaching it.
#include "vantor/core/World.h"

namespace uitoolkit_time {

inline constexpr double kFrameTimeTolerance = 1e-6;

inline double ScaledFrameSeconds() {
  vantor::World* world = vantor::World::Current();
  return world ? world->time().deltaTime : 0.0;
}

inline bool Reached(double elapsed, double threshold) {
  return elapsed + kFrameTimeTolerance >= threshold;
}

}  // namespace uitoolkit_time
