#pragma once
// Runs a world frame by frame at a fixed step, with no wall clock: every scenario test
// drives the game through this.
#include <cstdint>
#include <functional>
#include <memory>

#include "vantor/core/World.h"

namespace vantor {

class HeadlessDriver {
 public:
  static constexpr double kDefaultStep = 1.0 / 30.0;

  explicit HeadlessDriver(double step = kDefaultStep);
  ~HeadlessDriver();
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  World& world() { return *world_; }
  double step() const { return step_; }
  uint64_t frame() const { return world_->time().frameCount; }

  // Runs `frames` frames.
  void Step(int frames = 1);
  // Runs as many frames as fit in `seconds` of unscaled time (at least one for any positive
  // span); returns the number of frames run.
  int RunFor(double seconds);
  // Steps until the predicate holds (checked before each frame) or `timeoutSeconds` of
  // unscaled time have passed; true when the predicate held.
  bool RunUntil(const std::function<bool()>& predicate, double timeoutSeconds);

  // Frames a span of time takes at this step, rounding a hair of floating error down.
  int FramesFor(double seconds) const;

 private:
  double step_;
  std::unique_ptr<World> world_;
};

}  // namespace vantor
