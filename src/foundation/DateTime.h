#pragma once
// Calendar times in the .NET manner: a tick count (100 ns units since 0001-01-01 00:00:00 of the
// proleptic Gregorian calendar) and a kind. Stored times (the account store, record files, JSON
// records) are these ticks and kinds, so they are kept bit for bit.
//
//   Ticks()  the tick count, 0 ... DateTime::MaxTicks; for a Local time it counts local wall
//            time, for Utc and Unspecified times the clock time as given.
//   Kind()   DateTimeKind::Unspecified (0), Utc (1) or Local (2): the numbers .NET stores.
//
// For JSON: ToIsoString() writes "yyyy-MM-ddTHH:mm:ss" with up to seven fraction digits
// (trailing zeros dropped) and then "Z" for Utc, the local zone's offset "+hh:mm" for Local, and
// nothing for Unspecified. TryParseIso() reads that form back keeping the kind: "Z" gives Utc,
// an offset gives Local (converted to this machine's zone), no zone gives Unspecified.
//
// Local conversions use the process's time zone (TZ), re-read on every conversion. Results
// outside the representable range throw std::out_of_range, except ToLocalTime and
// ToUniversalTime, which clamp to MinValue/MaxValue as .NET does.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace ClientServerLib {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10000;
  static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
  static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
  static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
  static constexpr int64_t TicksPerDay = TicksPerHour * 24;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  constexpr TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}
  constexpr TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0)
      : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
               seconds * TicksPerSecond + milliseconds * TicksPerMillisecond) {}

  static TimeSpan FromDays(double v) { return FromUnits(v, TicksPerDay); }
  static TimeSpan FromHours(double v) { return FromUnits(v, TicksPerHour); }
  static TimeSpan FromMinutes(double v) { return FromUnits(v, TicksPerMinute); }
  static TimeSpan FromSeconds(double v) { return FromUnits(v, TicksPerSecond); }
  static TimeSpan FromMilliseconds(double v) { return FromUnits(v, TicksPerMillisecond); }

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
  constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
  constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  constexpr int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
  constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
  constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
  constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  // Rounded to whole milliseconds, as .NET does for these factories.
  static TimeSpan FromUnits(double v, int64_t scale);
  int64_t ticks_ = 0;
};

class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
  // The ticks of 1970-01-01 00:00:00.
  static constexpr int64_t UnixEpochTicks = 621355968000000000;

  constexpr DateTime() = default;
  // Throws std::out_of_range outside 0 ... MaxTicks.
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // Throws std::out_of_range for a date or time that does not exist.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MaxTicks); }
  static DateTime SpecifyKind(DateTime t, DateTimeKind kind) { return DateTime(t.ticks_, kind); }
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
  DayOfWeek GetDayOfWeek() const { return static_cast<DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }
  // 00:00 of the same day, same kind.
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

  DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
  DateTime AddTicks(int64_t ticks) const;
  DateTime AddMilliseconds(double v) const { return Add(TimeSpan::FromMilliseconds(v)); }
  DateTime AddSeconds(double v) const { return Add(TimeSpan::FromSeconds(v)); }
  DateTime AddMinutes(double v) const { return Add(TimeSpan::FromMinutes(v)); }
  DateTime AddHours(double v) const { return Add(TimeSpan::FromHours(v)); }
  DateTime AddDays(double v) const { return Add(TimeSpan::FromDays(v)); }
  // Same day of month where it exists, else the month's last day.
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const { return AddMonths(years * 12); }

  // Utc and Unspecified times are taken as UTC; a Local time is returned unchanged.
  DateTime ToLocalTime() const;
  // Local and Unspecified times are taken as local; a Utc time is returned unchanged.
  DateTime ToUniversalTime() const;
  // The local zone's offset from UTC at this time for a Local time, zero otherwise.
  TimeSpan UtcOffset() const;

  std::string ToIsoString() const;
  static bool TryParseIso(std::string_view text, DateTime& out);

  DateTime operator+(TimeSpan s) const { return Add(s); }
  DateTime operator-(TimeSpan s) const { return AddTicks(-s.Ticks()); }
  TimeSpan operator-(const DateTime& o) const { return TimeSpan(ticks_ - o.ticks_); }
  // Comparisons look at the ticks only, whatever the kinds, as .NET does.
  bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
  std::strong_ordering operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

 private:
  void Civil(int& year, int& month, int& day) const;

  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace ClientServerLib
