#pragma once
// The device's calendar clock as the platform services see it (notification fire times).
// Frame time never moves it; tests replace the source to move it by hand.
#include <cstdint>
#include <functional>

namespace vantor {

class WallClock {
 public:
  // Milliseconds since 1970-01-01 00:00:00 UTC.
  static int64_t NowUnixMs();
  // An empty source restores the system clock. Safe from any thread.
  using Source = std::function<int64_t()>;
  static void SetSource(Source source);
};

}  // namespace vantor
