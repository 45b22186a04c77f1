/*
 * Gives the time in Unix milliseconds from a replaceable source, or from the system clock when
 * none is set.
 */
#include "vantor/platform/WallClock.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace vantor {
namespace {

struct ClockState {
  std::mutex mutex;
  WallClock::Source source;
};

ClockState& TheClock() {
  static ClockState state;
  return state;
}

}  // namespace

int64_t WallClock::NowUnixMs() {
  // The source is copied under the lock and called after its release, so it may itself call
  // SetSource without deadlocking.
  Source source;
  {
    std::lock_guard<std::mutex> lock(TheClock().mutex);
    source = TheClock().source;
  }
  if (source) return source();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void WallClock::SetSource(Source source) {
  std::lock_guard<std::mutex> lock(TheClock().mutex);
  TheClock().source = std::move(source);
}

}  // namespace vantor
