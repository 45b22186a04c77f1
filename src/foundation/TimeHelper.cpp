/*
 * Reads the current time from a replaceable clock and derives calendar boundaries from given
 * times. The clock is shared by all threads behind one mutex, and the system clock serves when
 * none is set. The boundary functions work on the fields of the time they are given and never read
 * the clock.
 */
#include "foundation/TimeHelper.h"

#include <chrono>
#include <mutex>

namespace ClientServerLib {
namespace {

std::mutex& ClockMutex() {
  static std::mutex m;
  return m;
}

TimeHelper::Clock& CurrentClock() {
  static TimeHelper::Clock clock;
  return clock;
}

// A tick is 100 nanoseconds, so one second, 1,000,000,000 ns, becomes 10,000,000 ticks.
int64_t SystemUtcTicks() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return DateTime::UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

// Days, hours, minutes and seconds since the Sunday that starts the week.
TimeSpan SinceWeekStart(const DateTime& now) {
  return TimeSpan(static_cast<int>(now.GetDayOfWeek()), now.Hour(), now.Minute(), now.Second());
}

}  // namespace

void TimeHelper::SetClock(Clock clock) {
  std::lock_guard<std::mutex> lock(ClockMutex());
  CurrentClock() = std::move(clock);
}

int64_t TimeHelper::UtcNowTicks() {
  Clock clock;
  {
    // The clock is copied under the lock but called after it is released, so a clock that itself
    // calls SetClock does not deadlock.
    std::lock_guard<std::mutex> lock(ClockMutex());
    clock = CurrentClock();
  }
  return clock ? clock() : SystemUtcTicks();
}

DateTime TimeHelper::MSToDateTime(int64_t ms) {
  return DateTime(epoch, DateTimeKind::Utc).AddTicks(ms * TimeSpan::TicksPerMillisecond);
}

// At UTC+8, 15:30 and 16:30 UTC on one date are 23:30 and 00:30 local, so they are different days.
bool TimeHelper::IsSameDay(const DateTime& t1, const DateTime& t2) {
  auto local = [](const DateTime& t) {
    return t.Kind() == DateTimeKind::Local ? t : DateTime::SpecifyKind(t, DateTimeKind::Utc).ToLocalTime();
  };
  DateTime a = local(t1), b = local(t2);
  return a.Date().Ticks() == b.Date().Ticks();
}

// Times of day are cut off first: 23:59 to 00:01 the next day counts as 1, and the reverse as -1.
int TimeHelper::GetIntervalDay(const DateTime& t1, const DateTime& t2) {
  return static_cast<int>((t2.Date().Ticks() - t1.Date().Ticks()) / TimeSpan::TicksPerDay);
}

DateTime TimeHelper::ParseDateTime(const std::string& timeFormat) {
  DateTime t;
  if (!DateTime::TryParseIso(timeFormat, t)) return DateTime::MinValue();
  return t.Kind() == DateTimeKind::Utc ? t.ToLocalTime() : t;
}

DateTime TimeHelper::GetDayEndTime(const DateTime& now) {
  return DateTime::SpecifyKind(now.Date(), DateTimeKind::Unspecified).AddDays(1);
}

DateTime TimeHelper::GetWeekStartTime(const DateTime& now) {
  return now - SinceWeekStart(now);
}

// Wednesday 10:00 is 3 days 10 hours into the week, so 3 days 14 hours are added. Sunday 00:00:00
// moves a full seven days.
DateTime TimeHelper::GetWeekEndTime(const DateTime& now) {
  return now + (TimeSpan(7, 0, 0, 0) - SinceWeekStart(now));
}

DateTime TimeHelper::GetMonthEndTime(const DateTime& now) {
  // Starting from day 1 avoids month-length trouble, and December rolls over into January.
  return DateTime(now.Year(), now.Month(), 1).AddMonths(1);
}

}  // namespace ClientServerLib
