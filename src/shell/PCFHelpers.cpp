// Small project functions: on/off buttons, colours, time spans and random counts.
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>
#include <optional>

#include "foundation/RandomHelper.h"
#include "foundation/TimeHelper.h"
#include "framework/AppConst.h"
#include "framework/Util.h"
#include "shell/PCF.h"

using ClientServerLib::DateTime;
using ClientServerLib::TimeSpan;

namespace {

// Both letter cases count; -1 marks a character that is no hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes the digits without the '#'. Length and characters are checked up front, so the channel
// arithmetic below can rely on valid digits.
std::optional<vantor::Color> ParseHexColor(const std::string& digits) {
  const size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  for (char c : digits) {
    if (HexDigit(c) < 0) return std::nullopt;
  }
  const bool shortForm = n <= 4;
  auto channel = [&](size_t i) {
    // Times 17 doubles a short digit: "f80" gives 255, 136, 0, the same as "ff8800".
    int v = shortForm ? HexDigit(digits[i]) * 17 : HexDigit(digits[2 * i]) * 16 + HexDigit(digits[2 * i + 1]);
    return static_cast<float>(v) / 255.0f;
  };
  const size_t channels = shortForm ? n : n / 2;
  // Three channels mean no alpha was given, and the colour is opaque.
  return vantor::Color{channel(0), channel(1), channel(2), channels == 4 ? channel(3) : 1.0f};
}

// Whole digits only; nothing for an empty text, another character or an overflow.
std::optional<int64_t> Digits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first foreign character, so the end check turns away "12x", and it
  // reads a minus sign, so negative values are refused here.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Pads on the left and does not cut: 7 at width 2 gives "07", 123 at width 2 stays "123".
std::string Padded(int64_t value, size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// Counts how often the character at `at` repeats from there; `at` must lie inside the format. "hh"
// at 0 gives 2.
size_t RunLength(const std::string& format, size_t at) {
  size_t n = 1;
  while (at + n < format.size() && format[at + n] == format[at]) ++n;
  return n;
}

}  // namespace

void PCF::UpdateButton(vantor::Node* button, bool on) {
  if (!button) return;
  // A button lacking either child is accepted; the other one is still switched.
  if (vantor::Node* onNode = button->Find("On")) onNode->SetActive(on);
  if (vantor::Node* offNode = button->Find("Off")) offNode->SetActive(!on);
}

void PCF::UpdateTogleButton(vantor::Node* button, bool on) {
  if (!button) return;
  if (vantor::Node* onNode = button->Find("On")) onNode->SetActive(on);
}

vantor::Color PCF::HexStringToColor(const std::string& hex) {
  if (!hex.empty() && hex.front() == '#') {
    // After a '#', digits that do not read give white at once; the names are not tried.
    if (auto color = ParseHexColor(hex.substr(1))) return *color;
    return vantor::Color::white();
  }
  static const std::map<std::string, std::string> names = {
      {"red", "ff0000"},       {"cyan", "00ffff"},   {"blue", "0000ff"},    {"darkblue", "0000a0"},
      {"lightblue", "add8e6"}, {"purple", "800080"}, {"yellow", "ffff00"},  {"lime", "00ff00"},
      {"fuchsia", "ff00ff"},   {"white", "ffffff"},  {"silver", "c0c0c0"},  {"grey", "808080"},
      {"gray", "808080"},      {"black", "000000"},  {"orange", "ffa500"},  {"brown", "a52a2a"},
      {"maroon", "800000"},    {"green", "008000"},  {"olive", "808000"},   {"navy", "000080"},
      {"teal", "008080"},      {"aqua", "00ffff"},   {"magenta", "ff00ff"},
  };
  std::string lower = hex;
  // The cast to unsigned char is needed because tolower is undefined for negative values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Each value in the table is six hex digits, so the parse has a result to dereference. A new
  // entry must keep that form.
  if (auto it = names.find(lower); it != names.end()) return *ParseHexColor(it->second);
  return vantor::Color::white();
}

// Splits at the first colon into a head (days and hours) and a rest (minutes, seconds, fraction).
// For example "-1.02:03:04.5" is minus 1 day, 2 hours, 3 minutes and 4.5 seconds. Any part that
// does not read makes the whole result zero, so a caller cannot tell bad text from a real zero.
TimeSpan PCF::StringToTimeSpan(const std::string& text) {
  std::string_view s = text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  if (s.empty()) return TimeSpan();
  bool negative = false;
  if (s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  constexpr int64_t kMaxDays = 10675199;  // the largest span in days
  int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  const size_t colon = s.find(':');
  if (colon == std::string_view::npos) {
    auto d = Digits(s);
    if (!d || *d > kMaxDays) return TimeSpan();
    days = *d;
  } else {
    std::string_view head = s.substr(0, colon);
    // A dot ahead of the first colon ends the days; the hours are what follows it.
    if (size_t dot = head.find('.'); dot != std::string_view::npos) {
      auto d = Digits(head.substr(0, dot));
      if (!d || *d > kMaxDays) return TimeSpan();
      days = *d;
      head = head.substr(dot + 1);
    }
    std::string_view rest = s.substr(colon + 1);
    std::string_view secondsPart;
    const size_t colon2 = rest.find(':');
    // With no second colon the length is npos, and the minutes take the whole rest.
    std::string_view minutesPart = rest.substr(0, colon2);
    if (colon2 != std::string_view::npos) secondsPart = rest.substr(colon2 + 1);
    auto h = Digits(head), m = Digits(minutesPart);
    // Parts do not carry over: "24:00" gives zero, and a full day has to be written "1.00:00".
    if (!h || !m || *h > 23 || *m > 59) return TimeSpan();
    hours = *h;
    minutes = *m;
    if (colon2 != std::string_view::npos) {
      std::string_view fractionPart;
      const size_t dot = secondsPart.find('.');
      if (dot != std::string_view::npos) {
        fractionPart = secondsPart.substr(dot + 1);
        secondsPart = secondsPart.substr(0, dot);
        if (fractionPart.empty() || fractionPart.size() > 7 || !Digits(fractionPart)) return TimeSpan();
        fraction = *Digits(fractionPart);
        // Scales the fraction to seven digits, which are ticks: ".25" reads as 25 and becomes
        // 2500000.
        for (size_t i = fractionPart.size(); i < 7; ++i) fraction *= 10;
      }
      auto sec = Digits(secondsPart);
      if (!sec || *sec > 59) return TimeSpan();
      seconds = *sec;
    }
  }
  const int64_t ticks = days * TimeSpan::TicksPerDay + hours * TimeSpan::TicksPerHour +
                        minutes * TimeSpan::TicksPerMinute + seconds * TimeSpan::TicksPerSecond + fraction;
  return TimeSpan(negative ? -ticks : ticks);
}

// Walks the format one run of equal letters at a time, the run's length giving the width. A format
// that fails part way gives an empty text, not the piece built so far.
std::string PCF::FormatTimeSpan(const TimeSpan& span, const std::string& format) {
  const int64_t ticks = span.Ticks();
  // INT64_MIN has no positive twin; it is a span no countdown shows.
  const uint64_t length = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
  const int64_t days = static_cast<int64_t>(length / TimeSpan::TicksPerDay);
  const int64_t hours = static_cast<int64_t>(length / TimeSpan::TicksPerHour % 24);
  // Each part is what remains after the larger ones, so 90 minutes in "mm\\:ss" prints "30:00";
  // the hour shows just where the format asks for it.
  const int64_t minutes = static_cast<int64_t>(length / TimeSpan::TicksPerMinute % 60);
  const int64_t seconds = static_cast<int64_t>(length / TimeSpan::TicksPerSecond % 60);
  const int64_t fraction = static_cast<int64_t>(length % TimeSpan::TicksPerSecond);
  auto bad = [&format] {
    CFramework::Util::LogWarning("FormatTimeSpan: the format '" + format + "' does not read");
    return std::string();
  };
  // The standard form carries the sign, leaves out zero days and a zero fraction, and prints other
  // fractions with seven digits: "1.02:03:04.5000000".
  if (format.empty() || format == "c" || format == "t" || format == "T") {
    std::string out = ticks < 0 ? "-" : "";
    if (days) out += std::to_string(days) + ".";
    out += Padded(hours, 2) + ":" + Padded(minutes, 2) + ":" + Padded(seconds, 2);
    if (fraction) out += "." + Padded(fraction, 7);
    return out;
  }
  if (format.size() == 1) return bad();  // the other one-letter formats are not used here
  std::string out;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    const size_t n = RunLength(format, i);
    switch (c) {
      case 'd':
        if (n > 8) return bad();
        // The count of letters is a minimum width: 5 days print "5" for "d" and "005" for "ddd".
        out += Padded(days, n);
        i += n;
        break;
      case 'h':
      case 'm':
      case 's': {
        if (n > 2) return bad();
        const int64_t v = c == 'h' ? hours : c == 'm' ? minutes : seconds;
        out += Padded(v, n);
        i += n;
        break;
      }
      case 'f':
      case 'F': {
        if (n > 7) return bad();
        int64_t v = fraction;
        // Drops digits without rounding: 1234567 ticks under "ff" is divided by 10 five times and
        // gives 12. Padding then restores leading zeros, so 0.05 s gives "05".
        for (size_t k = n; k < 7; ++k) v /= 10;
        std::string digits = Padded(v, n);
        // 'F' trims trailing zeros: half a second under "FFF" prints "5", and a zero fraction
        // prints nothing.
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
        }
        out += digits;
        i += n;
        break;
      }
      case '\\':
        if (i + 1 >= format.size()) return bad();
        // The escaped character is copied as it stands, even when it is a format letter.
        out += format[i + 1];
        i += 2;
        break;
      case '\'':
      case '"': {
        // The literal ends at the same kind of quote that opened it; a backslash inside is copied
        // like other text.
        const size_t close = format.find(c, i + 1);
        if (close == std::string::npos) return bad();
        out += format.substr(i + 1, close - i - 1);
        i = close + 1;
        break;
      }
      case '%':
        // Marks a one-letter custom format ("%m"); it prints nothing itself.
        if (i + 1 >= format.size() || format[i + 1] == '%') return bad();
        // Steps past the '%' alone; the next turn of the loop formats the letter after it.
        ++i;
        break;
      default:
        // Separators must be escaped or quoted: the bare colon in "mm:ss" ends up here.
        return bad();
    }
  }
  return out;
}

std::string PCF::GetSusPlusTime(const TimeSpan& total, const DateTime& start, const DateTime& now,
                                const std::string& format) {
  // Past the end the difference is negative and custom formats print its length: 10 minutes
  // started 12 minutes ago give "02:00" for "mm\\:ss". A caller has to notice the end itself.
  return FormatTimeSpan(total - (now - start), format);
}

bool PCF::IsLaterBuildTime(int days) {
  const TimeSpan since = ClientServerLib::TimeHelper::Now() - CFramework::AppConst::BuildTime;
  // Widened before the multiplication, since the ticks of even one day overflow an int.
  return since.Ticks() > static_cast<int64_t>(days) * TimeSpan::TicksPerDay;
}

int PCF::RandomGetCount(int maximum, float rate, int minimum) {
  // The maximum wins even over a larger minimum, and no draw is made.
  if (minimum >= maximum) return maximum;
  // From 1 up to 3 at rate 0.5, draws of 0.2 and 0.7 give 2.
  int count = minimum;
  while (count < maximum && ClientServerLib::RandomHelper::randomValue() <= rate) ++count;
  return count;
}

int PCF::RandomGetCount(int maximum, const std::vector<float>& rates) {
  // The size check keeps rates[count] below inside the list.
  if (rates.empty() || maximum < 1 || rates.size() != static_cast<size_t>(maximum)) return 0;
  // With rates 0.9, 0.5, 0.1, draws of 0.3 and 0.6 give 1: the second draw fails and the third
  // rate is not tried.
  int count = 0;
  while (count < maximum && ClientServerLib::RandomHelper::randomValue() <= rates[static_cast<size_t>(count)])
    ++count;
  return count;
}
