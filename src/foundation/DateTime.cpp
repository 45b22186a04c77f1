/*
 * Converts between a single tick count and calendar fields, wall-clock offsets and ISO text. Field
 * input is turned into a day number by DaysFromCivil and then into ticks; reading goes the other
 * way through Civil and CivilFromDays. The public constructors refuse ticks outside the range, so
 * the methods can count on a non-negative value and divide it plainly. Zone offsets are asked of
 * the C library at each conversion, and parsing goes through the same constructors and conversions
 * as other callers.
 */
#include "foundation/DateTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace ClientServerLib {
namespace {

constexpr int64_t kDaysTo1970 = 719162;  // days from 0001-01-01 to 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day is the last day of its year and January and
  // February belong to the year before. 2024-02-29 becomes y 2023, era 5, yoe 23, doy 365 and doe
  // 8765, giving 19782.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 0, 31,
  // 61 and so on.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: it splits off the 400-year era of 146097 days, then the March-based
// year, and moves January and February back into the next calendar year at the end.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 cannot run ahead into the next
  // year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// C++ division rounds toward zero; this rounds down, so half a second before 1970 falls in second
// -1, not 0. The divisors used here are positive.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t Clamp(int64_t ticks) {
  return ticks < 0 ? 0 : ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks;
}

// The zone's offset in seconds at a UTC instant.
int64_t OffsetAtUtc(int64_t utcTicks) {
  // localtime_r is not required to look at TZ again by itself, so a changed zone could otherwise
  // go unnoticed.
  tzset();
  time_t t = static_cast<time_t>(FloorDiv(utcTicks - DateTime::UnixEpochTicks, TimeSpan::TicksPerSecond));
  std::tm lt{};
  if (!localtime_r(&t, &lt)) return 0;
  return lt.tm_gmtoff;
}

// The zone's offset in seconds for a local wall time.
int64_t OffsetAtLocal(const DateTime& local) {
  tzset();
  std::tm lt{};
  lt.tm_year = local.Year() - 1900;
  lt.tm_mon = local.Month() - 1;
  lt.tm_mday = local.Day();
  lt.tm_hour = local.Hour();
  lt.tm_min = local.Minute();
  lt.tm_sec = local.Second();
  // A negative value lets mktime decide whether daylight saving applies; 0 would claim standard
  // time and give a wrong offset in summer. mktime then fills in tm_gmtoff.
  lt.tm_isdst = -1;
  mktime(&lt);
  return lt.tm_gmtoff;
}

void Append2(std::string& s, int v) {
  s.push_back(static_cast<char>('0' + v / 10 % 10));
  s.push_back(static_cast<char>('0' + v % 10));
}

// Forward-only cursor over the text. Eat leaves the position alone on a mismatch, but a failed
// Number has already consumed its digits, so the caller must give up rather than try another form.
class Scanner {
 public:
  explicit Scanner(std::string_view t) : t_(t) {}
  bool AtEnd() const { return i_ == t_.size(); }
  char Peek() const { return AtEnd() ? '\0' : t_[i_]; }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++i_;
    return true;
  }
  // minDigits to maxDigits decimal digits.
  bool Number(int minDigits, int maxDigits, int& v, int* digits = nullptr) {
    v = 0;
    int n = 0;
    while (n < maxDigits && !AtEnd() && t_[i_] >= '0' && t_[i_] <= '9') {
      v = v * 10 + (t_[i_] - '0');
      ++i_;
      ++n;
    }
    if (digits) *digits = n;
    return n >= minDigits;
  }

 private:
  std::string_view t_;
  size_t i_ = 0;
};

}  // namespace

TimeSpan TimeSpan::FromUnits(double v, int64_t scale) {
  // Works in milliseconds and rounds halves away from zero: 1.5 ms becomes 2 and -1.5 ms becomes
  // -2.
  double ms = v * (static_cast<double>(scale) / TicksPerMillisecond);
  ms = ms >= 0 ? std::floor(ms + 0.5) : std::ceil(ms - 0.5);
  // The negated comparison also catches NaN, and the limit keeps the multiplication by 10000
  // within int64_t.
  if (!(std::fabs(ms) < 922337203685477.0)) throw std::out_of_range("time span too long");
  return TimeSpan(static_cast<int64_t>(ms) * TicksPerMillisecond);
}

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("date-time ticks out of range");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    throw std::out_of_range("date-time fields out of range");
  }
  // Shifts the day number from 1970 to year 1: 1970-01-01 gives 0 + 719162 days, which is
  // UnixEpochTicks.
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
  ticks_ = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

bool DateTime::IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) throw std::out_of_range("month out of range");
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

void DateTime::Civil(int& year, int& month, int& day) const {
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kDaysTo1970, year, month, day);
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}

DateTime DateTime::AddTicks(int64_t ticks) const {
  // Compares against the room left on either side before adding, so the sum itself cannot
  // overflow.
  if ((ticks > 0 && ticks > MaxTicks - ticks_) || (ticks < 0 && ticks < -ticks_)) {
    throw std::out_of_range("date-time out of range");
  }
  return DateTime(ticks_ + ticks, kind_);
}

DateTime DateTime::AddMonths(int months) const {
  if (months < -120000 || months > 120000) throw std::out_of_range("months out of range");
  int y, m, d;
  Civil(y, m, d);
  // Counts months from year 0 so that carries fall out of one division. 2024-01-31 plus 13 gives
  // 24301, hence year 2025, month 2, and the day is cut to 28.
  int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
  int ny = static_cast<int>(FloorDiv(total, 12));
  int nm = static_cast<int>(total - static_cast<int64_t>(ny) * 12) + 1;
  if (ny < 1 || ny > 9999) throw std::out_of_range("date-time out of range");
  int nd = std::min(d, DaysInMonth(ny, nm));
  DateTime date(ny, nm, nd, 0, 0, 0, 0, kind_);
  // Adds the time of day as raw ticks, because the field constructor would lose everything below a
  // millisecond.
  return DateTime(date.ticks_ + ticks_ % TimeSpan::TicksPerDay, kind_);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  return DateTime(Clamp(ticks_ + OffsetAtUtc(ticks_) * TimeSpan::TicksPerSecond), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  return DateTime(Clamp(ticks_ - OffsetAtLocal(*this) * TimeSpan::TicksPerSecond), DateTimeKind::Utc);
}

TimeSpan DateTime::UtcOffset() const {
  if (kind_ != DateTimeKind::Local) return TimeSpan();
  return TimeSpan(OffsetAtLocal(*this) * TimeSpan::TicksPerSecond);
}

std::string DateTime::ToIsoString() const {
  int y, m, d;
  Civil(y, m, d);
  std::string s;
  s.reserve(33);
  Append2(s, y / 100);
  Append2(s, y % 100);
  s += '-';
  Append2(s, m);
  s += '-';
  Append2(s, d);
  s += 'T';
  Append2(s, Hour());
  s += ':';
  Append2(s, Minute());
  s += ':';
  Append2(s, Second());
  int64_t fraction = ticks_ % TimeSpan::TicksPerSecond;
  if (fraction) {
    std::string digits(7, '0');
    // Fills from the right to keep leading zeros: 0012300 is then trimmed to "00123". The fraction
    // is not zero here, so the trimming stops at a digit.
    for (int i = 6; i >= 0; --i, fraction /= 10)
      digits[static_cast<size_t>(i)] = static_cast<char>('0' + fraction % 10);
    while (digits.back() == '0') digits.pop_back();
    s += '.';
    s += digits;
  }
  if (kind_ == DateTimeKind::Utc) {
    s += 'Z';
  } else if (kind_ == DateTimeKind::Local) {
    // The sign is written before the value is made positive, so -12600 seconds becomes -210
    // minutes and then "-03:30".
    int64_t off = OffsetAtLocal(*this) / 60;
    s += off < 0 ? '-' : '+';
    if (off < 0) off = -off;
    Append2(s, static_cast<int>(off / 60));
    s += ':';
    Append2(s, static_cast<int>(off % 60));
  }
  return s;
}

// Accepts more than ToIsoString writes: "/" as separator, one-digit months, days and hours, a
// space for "T", and missing seconds or time. `out` is assigned only on success.
bool DateTime::TryParseIso(std::string_view text, DateTime& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  Scanner sc(text);
  int y, mo, d, h = 0, mi = 0, s = 0;
  if (!sc.Number(4, 4, y)) return false;
  char sep = sc.Peek();
  if (sep != '-' && sep != '/') return false;
  sc.Eat(sep);
  if (!sc.Number(1, 2, mo) || !sc.Eat(sep) || !sc.Number(1, 2, d)) return false;
  int64_t fraction = 0;
  if (sc.Eat('T') || sc.Eat(' ')) {
    if (!sc.Number(1, 2, h) || !sc.Eat(':') || !sc.Number(2, 2, mi)) return false;
    if (sc.Eat(':')) {
      if (!sc.Number(2, 2, s)) return false;
      if (sc.Eat('.')) {
        int v = 0, digits = 0;
        if (!sc.Number(1, 7, v, &digits)) return false;
        fraction = v;
        // Scales the digits to ticks: ".5" reads 5 and becomes 5000000. An eighth digit stays
        // unread and fails the end check below.
        for (int i = digits; i < 7; ++i) fraction *= 10;
      }
    }
  }
  DateTimeKind kind = DateTimeKind::Unspecified;
  int64_t offsetMinutes = 0;
  if (sc.Eat('Z') || sc.Eat('z')) {
    kind = DateTimeKind::Utc;
  } else if (sc.Peek() == '+' || sc.Peek() == '-') {
    int sign = sc.Peek() == '-' ? -1 : 1;
    sc.Eat(sc.Peek());
    int oh = 0, om = 0;
    if (!sc.Number(2, 2, oh)) return false;
    sc.Eat(':');
    // The colon and the minutes are optional, so "+08", "+0800" and "+08:00" mean the same.
    if (!sc.AtEnd() && !sc.Number(2, 2, om)) return false;
    if (oh > 14 || om > 59) return false;
    offsetMinutes = sign * (oh * 60 + om);
    kind = DateTimeKind::Local;
  }
  if (!sc.AtEnd()) return false;
  try {
    // The scanner checks digit counts only; this constructor rejects values such as February 30,
    // and the catch turns that into false.
    DateTime t(y, mo, d, h, mi, s, 0, DateTimeKind::Unspecified);
    int64_t ticks = t.ticks_ + fraction;
    if (kind == DateTimeKind::Utc) {
      out = DateTime(ticks, DateTimeKind::Utc);
    } else if (kind == DateTimeKind::Local) {
      // Subtracting the written offset gives UTC, which is then moved to this machine's zone:
      // 08:00+08:00 is 00:00 UTC first. The original offset is not kept.
      out =
          DateTime(Clamp(ticks - offsetMinutes * TimeSpan::TicksPerMinute), DateTimeKind::Utc).ToLocalTime();
    } else {
      out = DateTime(ticks, DateTimeKind::Unspecified);
    }
    return true;
  } catch (const std::out_of_range&) {
    return false;
  }
}

}  // namespace ClientServerLib
