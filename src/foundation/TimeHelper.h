#pragma once
// Unix-epoch clock readings and calendar boundaries. "Now" comes from a replaceable clock so
// tests and the headless driver can pin it (SetClock).
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/DateTime.h"

namespace ClientServerLib {

class TimeHelper {
 public:
  static constexpr int64_t PerDay = 86400000;
  static constexpr int64_t PerHour = 3600000;
  static constexpr int64_t PerMinute = 60000;
  static constexpr int64_t PerSecond = 1000;
  static constexpr int64_t PerMillisecond = 1;
  // Ticks of 1970-01-01 00:00:00 UTC.
  static constexpr int64_t epoch = DateTime::UnixEpochTicks;

  // The clock answers the current UTC time in ticks. An empty clock restores the system clock.
  using Clock = std::function<int64_t()>;
  static void SetClock(Clock clock);
  static int64_t UtcNowTicks();
  static DateTime UtcNow() { return DateTime(UtcNowTicks(), DateTimeKind::Utc); }
  static DateTime Now() { return UtcNow().ToLocalTime(); }

  static int64_t NowMillisecond() { return (UtcNowTicks() - epoch) / 10000; }
  static int64_t NowSeconds() { return (UtcNowTicks() - epoch) / 10000000; }
  // The UTC time `ms` milliseconds after the epoch.
  static DateTime MSToDateTime(int64_t ms);
  // Same local date; an Unspecified time counts as UTC.
  static bool IsSameDay(const DateTime& t1, const DateTime& t2);
  // Whole days from t1's date to t2's date, each in its own kind, without conversion.
  static int GetIntervalDay(const DateTime& t1, const DateTime& t2);
  // A date or date and time ("2021-03-10", "2021/3/10 14:25", "2021-03-10T14:25:36.789Z", ...);
  // a time with a zone is converted to local time. MinValue when the text does not parse.
  static DateTime ParseDateTime(const std::string& timeFormat);
  // 00:00 of the next day (Unspecified).
  static DateTime GetDayEndTime(const DateTime& now);
  // The Sunday 00:00:00 starting now's week, now's milliseconds and finer ticks and kind kept.
  static DateTime GetWeekStartTime(const DateTime& now);
  // The next Sunday 00:00:00, milliseconds kept.
  static DateTime GetWeekEndTime(const DateTime& now);
  // 00:00 of the first day of the next month (Unspecified).
  static DateTime GetMonthEndTime(const DateTime& now);
};

}  // namespace ClientServerLib
