#pragma once
// Frames per second, measured over periods of _cacultInterval seconds of scaled time. A period
// ends on the first frame whose accumulated time reaches the interval; the excess is dropped,
// so at a steady 30 frames a second the figure reads 30 or 31. The first period counts every
// frame since the application started.
#include <cstdint>

#include "framework/SingleObject.h"

namespace CFramework {

class FrameManager : public SingleObject<FrameManager> {
 public:
  // Nothing to do: reading I() is what creates the manager.
  void Init() {}

  int nowFrameRate() const { return _nowFrameRate; }

  void Update() override;

  int _nowFrameRate = 0;
  int64_t _lastFrameCount = 0;
  int _cacultInterval = 1;
  float _nowTime = 0;
};

}  // namespace CFramework
