/*
 * Exercises the calendar type and the time helpers with fixed dates whose results can be worked
 * out by hand. Two guards make the outcome independent of the machine: one swaps the process's
 * time zone, the other replaces the clock that the helpers read. Both change state shared by the
 * whole process and undo it in their destructors, so a test that stops early still leaves the next
 * one a clean start. Tests that convert between UTC and local time set a zone first, while pure
 * calendar arithmetic needs no guard.
 */
#include "foundation/TimeHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

using namespace ClientServerLib;

namespace {

// Sets the process's time zone for one test and puts the old one back.
class ZoneGuard {
 public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // not survive a change to the environment. tzset then makes the C library read the new zone.
  explicit ZoneGuard(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  // An unset TZ differs from an empty one, so the optional remembers whether there was a value,
  // and the variable is removed if there was none.
  ~ZoneGuard() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// Freezes the helpers' clock at one tick value for the guard's lifetime; the destructor removes
// the injected function by passing null.
class ClockGuard {
 public:
  explicit ClockGuard(int64_t ticks) {
    TimeHelper::SetClock([ticks] { return ticks; });
  }
  ~ClockGuard() { TimeHelper::SetClock(nullptr); }
};

DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return DateTime(y, mo, d, h, mi, s, ms, DateTimeKind::Utc);
}

TEST(DateTime, CalendarFieldsAndTicks) {
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), TimeHelper::epoch);
  EXPECT_EQ(DateTime(1, 1, 1).GetDayOfWeek(), DayOfWeek::Monday);
  DateTime t(2021, 3, 10, 14, 25, 36, 789, DateTimeKind::Local);
  EXPECT_EQ(t.Year(), 2021);
  EXPECT_EQ(t.Month(), 3);
  EXPECT_EQ(t.Day(), 10);
  EXPECT_EQ(t.Hour(), 14);
  EXPECT_EQ(t.Minute(), 25);
  EXPECT_EQ(t.Second(), 36);
  EXPECT_EQ(t.Millisecond(), 789);
  EXPECT_EQ(t.Kind(), DateTimeKind::Local);
  EXPECT_EQ(t.GetDayOfWeek(), DayOfWeek::Wednesday);
  EXPECT_EQ(DateTime(t.Ticks(), t.Kind()).Ticks(), t.Ticks());
  // A tick is 100 ns, so one millisecond holds 10000 of them. Adding 9999 to the last millisecond
  // of year 9999 gives the largest value, and one tick more throws.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).AddTicks(9999).Ticks(), DateTime::MaxTicks);
  EXPECT_EQ(DateTime(2024, 2, 29).GetDayOfWeek(), DayOfWeek::Thursday);
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime(-1), std::out_of_range);
  EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
  // A day that the target month lacks is cut to that month's last day: 31 January becomes 28
  // February, or 29 in a leap year.
  EXPECT_EQ(DateTime(2021, 1, 31).AddMonths(1).Day(), 28);
  EXPECT_EQ(DateTime(2020, 1, 31).AddMonths(1).Day(), 29);
}

TEST(DateTime, IsoTextKeepsTheKind) {
  // This zone is one hour ahead of UTC, and two from the last Sunday of March to the last Sunday
  // of October. The March case therefore ends in +01:00 and the July case in +02:00.
  ZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
  struct Case {
    DateTime t;
    const char* text;
  };
  // The suffix carries the kind: Z for Utc, an offset for Local, nothing for Unspecified. The
  // fraction is left out when zero, has three digits for whole milliseconds (1230000 ticks are
  // .123) and seven when single ticks remain.
  const Case cases[] = {
      {Utc(2021, 3, 10, 14, 25, 36, 789), "2021-03-10T14:25:36.789Z"},
      {DateTime(2021, 3, 10, 14, 25, 36), "2021-03-10T14:25:36"},
      {DateTime(2021, 3, 10, 14, 25, 36, 0, DateTimeKind::Local), "2021-03-10T14:25:36+01:00"},
      {DateTime(2021, 7, 1, 8, 0, 0, 0, DateTimeKind::Local).AddTicks(1),
       "2021-07-01T08:00:00.0000001+02:00"},
      {DateTime(5, 1, 2).AddTicks(1230000), "0005-01-02T00:00:00.123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.t.ToIsoString(), c.text);
    DateTime back;
    ASSERT_TRUE(DateTime::TryParseIso(c.text, back));
    EXPECT_EQ(back.Ticks(), c.t.Ticks());
    EXPECT_EQ(back.Kind(), c.t.Kind());
  }
  DateTime fromOffset;
  // An explicit offset fixes the instant but is not itself kept; the result is expressed in the
  // process's zone.
  ASSERT_TRUE(DateTime::TryParseIso("2021-03-10T12:00:00+08:00", fromOffset));
  EXPECT_EQ(fromOffset.Kind(), DateTimeKind::Local);
  EXPECT_EQ(fromOffset.Hour(), 5);  // 04:00 UTC is 05:00 in this zone
  // Covers a month and a day out of range, a two-digit year, hour 25, trailing text, eight
  // fraction digits and mixed separators.
  for (const char* bad : {"", "2021-13-01", "2021-02-30", "21-03-10", "2021-03-10T25:00", "2021-03-10x",
                          "2021-03-10T10:00:00.12345678", "2021-03/10"}) {
    SCOPED_TRACE(bad);
    DateTime t;
    EXPECT_FALSE(DateTime::TryParseIso(bad, t));
  }
}

TEST(DateTime, LocalConversions) {
  ZoneGuard zone("TST2");  // two hours behind UTC
  DateTime u = Utc(2021, 6, 1, 1, 0);
  DateTime l = u.ToLocalTime();
  EXPECT_EQ(l.Kind(), DateTimeKind::Local);
  EXPECT_EQ(l.Day(), 31);
  EXPECT_EQ(l.Hour(), 23);
  EXPECT_EQ(l.ToUniversalTime().Ticks(), u.Ticks());
  EXPECT_EQ(l.UtcOffset().Ticks(), -2 * TimeSpan::TicksPerHour);
  EXPECT_EQ(DateTime(2021, 6, 1).ToLocalTime().Hour(), 22);  // Unspecified is taken as UTC
  EXPECT_EQ(DateTime::MinValue().ToLocalTime().Ticks(), 0);  // clamped
}

TEST(TimeHelper, ClockReadingsUseTheInjectedClock) {
  // The last 1234567 ticks are 123.4567 ms. Both readings drop what is below their unit, giving
  // 1600000000 seconds and a millisecond part of 123.
  ClockGuard clock(TimeHelper::epoch + 1600000000LL * 10000000 + 1234567);
  EXPECT_EQ(TimeHelper::NowSeconds(), 1600000000);
  EXPECT_EQ(TimeHelper::NowMillisecond(), 1600000000123LL);
  EXPECT_EQ(TimeHelper::UtcNow().Kind(), DateTimeKind::Utc);
  DateTime t = TimeHelper::MSToDateTime(1600000000123LL);
  EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(t.ToIsoString(), "2020-09-13T12:26:40.123Z");
}

TEST(TimeHelper, IsSameDayComparesLocalDates) {
  {
    ZoneGuard zone("TST2");
    // Local 21:30 and 22:10 of the same day.
    EXPECT_TRUE(TimeHelper::IsSameDay(Utc(2021, 3, 10, 23, 30), Utc(2021, 3, 11, 0, 10)));
    // In local time these are 23:59 and 00:00, one minute apart but on either side of midnight.
    EXPECT_FALSE(TimeHelper::IsSameDay(Utc(2021, 3, 11, 1, 59), Utc(2021, 3, 11, 2, 0)));
    // Unspecified counts as UTC, Local as it is.
    EXPECT_TRUE(TimeHelper::IsSameDay(DateTime(2021, 3, 11, 0, 10),
                                      DateTime(2021, 3, 10, 20, 0, 0, 0, DateTimeKind::Local)));
  }
  {
    ZoneGuard zone("JST-9");  // nine hours ahead
    EXPECT_TRUE(TimeHelper::IsSameDay(Utc(2021, 3, 10, 23, 30), Utc(2021, 3, 11, 0, 10)));  // 08:30, 09:10
    EXPECT_FALSE(TimeHelper::IsSameDay(Utc(2021, 3, 10, 14, 59), Utc(2021, 3, 10, 15, 0)));
  }
}

// The result is the second date minus the first, counted in midnights: two minutes across midnight
// make 1, and noon on 1 March is still 10 days before 11 March.
TEST(TimeHelper, IntervalDaysIgnoreTheTimeOfDay) {
  EXPECT_EQ(TimeHelper::GetIntervalDay(DateTime(2021, 3, 10, 23, 59), DateTime(2021, 3, 11, 0, 1)), 1);
  EXPECT_EQ(TimeHelper::GetIntervalDay(DateTime(2021, 3, 11), DateTime(2021, 3, 1, 12, 0)), -10);
  EXPECT_EQ(TimeHelper::GetIntervalDay(DateTime(2020, 12, 31), DateTime(2021, 12, 31)), 365);
}

// Weeks run from Sunday to Sunday, and the end is the first moment of the next week. The week
// functions clear hours, minutes and seconds but keep milliseconds and kind, hence .789Z.
TEST(TimeHelper, DayWeekAndMonthBoundaries) {
  DateTime wed(2021, 3, 10, 14, 25, 36, 789, DateTimeKind::Utc);
  DateTime start = TimeHelper::GetWeekStartTime(wed);
  EXPECT_EQ(start.ToIsoString(), "2021-03-07T00:00:00.789Z");
  EXPECT_EQ(TimeHelper::GetWeekEndTime(wed).ToIsoString(), "2021-03-14T00:00:00.789Z");
  DateTime sunday(2021, 3, 7, 0, 0, 0);
  EXPECT_EQ(TimeHelper::GetWeekStartTime(sunday).Ticks(), sunday.Ticks());
  EXPECT_EQ(TimeHelper::GetWeekEndTime(sunday).ToIsoString(), "2021-03-14T00:00:00");

  // Unlike the week functions, this one drops the milliseconds and the kind, and returns the
  // following midnight.
  DateTime dayEnd = TimeHelper::GetDayEndTime(wed);
  EXPECT_EQ(dayEnd.ToIsoString(), "2021-03-11T00:00:00");
  EXPECT_EQ(dayEnd.Kind(), DateTimeKind::Unspecified);
  EXPECT_EQ(TimeHelper::GetDayEndTime(DateTime(2020, 2, 28, 5, 0)).ToIsoString(), "2020-02-29T00:00:00");

  for (int day : {1, 15, 31}) {
    SCOPED_TRACE(day);
    EXPECT_EQ(TimeHelper::GetMonthEndTime(DateTime(2021, 12, day, 23, 59)).ToIsoString(),
              "2022-01-01T00:00:00");
  }
  EXPECT_EQ(TimeHelper::GetMonthEndTime(DateTime(2021, 1, 31)).ToIsoString(), "2021-02-01T00:00:00");
}

// Text without an offset keeps its clock time, while a Z time is converted to local, so 14:00Z
// becomes 12:00 here. Unreadable text gives MinValue instead of an exception.
TEST(TimeHelper, ParseDateTime) {
  ZoneGuard zone("TST2");
  EXPECT_EQ(TimeHelper::ParseDateTime("2021-03-10 14:25:36").ToIsoString(), "2021-03-10T14:25:36");
  EXPECT_EQ(TimeHelper::ParseDateTime("2021/3/1 9:05").ToIsoString(), "2021-03-01T09:05:00");
  EXPECT_EQ(TimeHelper::ParseDateTime("2021-03-10").ToIsoString(), "2021-03-10T00:00:00");
  DateTime z = TimeHelper::ParseDateTime("2021-03-10T14:00:00Z");
  EXPECT_EQ(z.Kind(), DateTimeKind::Local);
  EXPECT_EQ(z.Hour(), 12);
  EXPECT_EQ(TimeHelper::ParseDateTime("yesterday").Ticks(), DateTime::MinValue().Ticks());
}

}  // namespace
