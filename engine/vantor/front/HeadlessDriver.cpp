#include "vantor/front/HeadlessDriver.h"

#include <cmath>

namespace vantor {

HeadlessDriver::HeadlessDriver(double step) : step_(step > 0 ? step : kDefaultStep), world_(std::make_unique<World>()) {}

HeadlessDriver::~HeadlessDriver() = default;

void HeadlessDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) world_->Tick(step_);
}

int HeadlessDriver::FramesFor(double seconds) const {
  if (seconds <= 0) return 0;
  int frames = static_cast<int>(std::ceil(seconds / step_ - 1e-6));
  return frames < 1 ? 1 : frames;
}

int HeadlessDriver::RunFor(double seconds) {
  int frames = FramesFor(seconds);
  Step(frames);
  return frames;
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& predicate, double timeoutSeconds) {
  int limit = FramesFor(timeoutSeconds);
  for (int i = 0; i < limit; ++i) {
    if (predicate()) return true;
    world_->Tick(step_);
  }
  return predicate();
}

}  // namespace vantor
