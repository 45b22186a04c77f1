/*
 * Derives a whole-number frame rate from the engine's frame counter, once per interval.
 */
#include "framework/FrameManager.h"

#include "vantor/core/Time.h"

namespace CFramework {

void FrameManager::Update() {
  _nowTime += vantor::Time::deltaTime();
  // A zero interval must not reach the division below.
  if (_cacultInterval > 0 && _nowTime >= static_cast<float>(_cacultInterval)) {
    _nowTime = 0;
    const auto frame = static_cast<int64_t>(vantor::Time::frameCount());
    _nowFrameRate = static_cast<int>((frame - _lastFrameCount) / _cacultInterval);
    _lastFrameCount = frame;
  }
}

}  // namespace CFramework
