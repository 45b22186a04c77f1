/*
 * Turns numbers into display text: fixed or grouped decimals, amounts split into digit groups,
 * short forms with K, M or B, and English words. ParseFormat reads the format, FixedDigits rounds
 * on a decimal string and Group inserts separators; FormatNumber joins the three, and ToKMBStr
 * scales its value before calling it. The digit helpers take magnitudes, and their callers put the
 * sign on last. A format other than F or N, or a precision above 99, throws std::invalid_argument.
 */
#include "uitoolkit/NumberExtention.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// Expects bare digits, since a sign would be counted as one of them.
std::string Group(const std::string& digits, char splitChar, int splitCharCount) {
  if (splitCharCount <= 0) return digits;
  const size_t group = static_cast<size_t>(splitCharCount);
  std::string out;
  out.reserve(digits.size() + digits.size() / group);
  // The leading run is the partial group (none when the count is a multiple of the size).
  size_t lead = digits.size() % group;
  // "1234567" in threes has a lead of 1 and becomes 1,234,567. For "123456" the remainder is 0,
  // and raising the lead to 3 keeps a separator off the front.
  if (lead == 0) lead = group;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i >= lead && (i - lead) % group == 0) out.push_back(splitChar);
    out.push_back(digits[i]);
  }
  return out;
}

struct NumberFormat {
  // Used when the format is the letter alone, such as "F" or "N".
  int decimals = 2;
  bool grouped = false;
};

NumberFormat ParseFormat(std::string_view format) {
  if (format.empty()) throw std::invalid_argument("empty number format");
  NumberFormat f;
  const char kind = format[0];
  if (kind == 'F' || kind == 'f') {
    f.grouped = false;
  } else if (kind == 'N' || kind == 'n') {
    f.grouped = true;
  } else {
    throw std::invalid_argument("unsupported number format '" + std::string(format) + "'");
  }
  if (format.size() > 1) {
    int n = 0;
    for (char c : format.substr(1)) {
      // Testing n before it grows keeps it under 1000, so a long run of digits cannot overflow;
      // the test after the loop catches a value such as 100.
      if (c < '0' || c > '9' || n > 99)
        throw std::invalid_argument("bad number format '" + std::string(format) + "'");
      n = n * 10 + (c - '0');
    }
    if (n > 99) throw std::invalid_argument("bad number format '" + std::string(format) + "'");
    f.decimals = n;
  }
  return f;
}

// |value| with `decimals` decimals: first 15 significant digits, then half away from zero.
// Returns the whole digits and the fraction digits apart.
void FixedDigits(double magnitude, int decimals, std::string& whole, std::string& fraction) {
  std::string all;
  size_t point = 0;
  if (magnitude == 0) {
    all = "0";
    point = 1;
  } else {
    std::array<char, 64> buf{};
    // One digit before the point and 14 after it make 15. Rounding this text hides binary error:
    // 1.005 is stored slightly low but reads 1.00500000000000 here, so two decimals give 1.01.
    std::snprintf(buf.data(), buf.size(), "%.14e", magnitude);
    std::string text(buf.data());
    const size_t e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    std::string significant = text.substr(0, 1) + text.substr(2, e - 2);  // 15 digits
    const int wholeDigits = exponent + 1;
    if (wholeDigits <= 0) {
      // Leading zeros make room for the point after the first digit: 0.05 has exponent -2, gets
      // two zeros, and reads "005..." with point 1.
      all = std::string(static_cast<size_t>(1 - wholeDigits), '0') + significant;
      point = 1;
    } else {
      all = significant;
      point = static_cast<size_t>(wholeDigits);
    }
  }
  size_t keep = point + static_cast<size_t>(decimals);
  // Needed when more digits are wanted than the 15 at hand, as for 1e20 or a high precision.
  if (all.size() < keep) all.append(keep - all.size(), '0');
  if (all.size() > keep && all[keep] >= '5') {
    size_t i = keep;
    bool carry = true;
    while (carry && i > 0) {
      --i;
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        carry = false;
      }
    }
    if (carry) {
      // The carry ran off the front: 9.999 with two decimals turns "999" into "000", then "1000"
      // with the point after two digits, which is 10.00.
      all.insert(all.begin(), '1');
      ++point;
      ++keep;
    }
  }
  all.resize(keep);
  whole = all.substr(0, point);
  const size_t firstNonZero = whole.find_first_not_of('0');
  whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
  fraction = all.substr(point);
}

bool IsAllZero(const std::string& digits) {
  return digits.find_first_not_of('0') == std::string::npos;
}

std::string NonFinite(double number) {
  if (std::isnan(number)) return "NaN";
  return number < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

std::string NumberExtention::FormatNumber(double value, std::string_view format) {
  // Parsed before the finite check, so a bad format throws even for NaN.
  const NumberFormat f = ParseFormat(format);
  if (!std::isfinite(value)) return NonFinite(value);
  std::string whole, fraction;
  FixedDigits(std::fabs(value), f.decimals, whole, fraction);
  std::string out = f.grouped ? Group(whole, ',', 3) : whole;
  if (!fraction.empty()) out += "." + fraction;
  // No negative zero: a value that rounds to nothing has no sign.
  if (value < 0 && !(IsAllZero(whole) && IsAllZero(fraction))) out.insert(out.begin(), '-');
  return out;
}

std::string NumberExtention::ToMoneyStr(std::int64_t number, char splitChar, int splitCharCount) {
  if (splitCharCount <= 0) return std::to_string(number);
  // The magnitude in unsigned arithmetic, so INT64_MIN has one too.
  const std::uint64_t magnitude =
      number < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  std::string text = Group(std::to_string(magnitude), splitChar, splitCharCount);
  return number < 0 ? "-" + text : text;
}

std::string NumberExtention::ToMoneyStr(std::uint64_t number, char splitChar, int splitCharCount) {
  return Group(std::to_string(number), splitChar, splitCharCount);
}

std::string NumberExtention::ToMoneyStr(std::int32_t number, char splitChar, int splitCharCount) {
  return ToMoneyStr(static_cast<std::int64_t>(number), splitChar, splitCharCount);
}

std::string NumberExtention::ToMoneyStr(double number, std::string_view format, char splitChar,
                                        int splitCharCount) {
  const NumberFormat f = ParseFormat(format);
  if (!std::isfinite(number)) return NonFinite(number);
  const double magnitude = std::fabs(number);
  double whole = std::trunc(magnitude);
  const double fraction = magnitude - whole;
  std::string fractionText;
  // A fraction below 0.01 is dropped whatever the precision: 5.009 with "F3" shows 5.
  if (fraction >= 0.01) {
    std::string fractionWhole, fractionDigits;
    FixedDigits(fraction, f.decimals, fractionWhole, fractionDigits);
    // 1.996 with "F2" has the fraction 0.996, which rounds to "1" and "00"; the unit moves to
    // whole, the zeros are trimmed, and the result is 2.
    if (fractionWhole != "0") whole += 1;  // rounded up to a whole unit
    while (!fractionDigits.empty() && fractionDigits.back() == '0') fractionDigits.pop_back();
    if (!fractionDigits.empty()) fractionText = "." + fractionDigits;
  }
  // Room for the largest double, which has 309 digits before the point.
  std::array<char, 400> buf{};
  std::snprintf(buf.data(), buf.size(), "%.0f", whole);
  std::string wholeText = Group(buf.data(), splitChar, splitCharCount);
  // The sign needs something other than zero to stand before: -0.004 shows 0.
  const bool shown = whole != 0 || !fractionText.empty();
  return (number < 0 && shown ? "-" : "") + wholeText + fractionText;
}

std::string NumberExtention::ToKMBStr(std::int64_t number, bool isToMoneyStr, std::string_view format) {
  if (isToMoneyStr && number <= 9999) return ToMoneyStr(number);
  return ToKMBStr(static_cast<double>(number), format);
}

std::string NumberExtention::ToKMBStr(std::int32_t number, bool isToMoneyStr, std::string_view format) {
  return ToKMBStr(static_cast<std::int64_t>(number), isToMoneyStr, format);
}

std::string NumberExtention::ToKMBStr(double number, std::string_view format) {
  ParseFormat(format);  // a bad format fails before anything else
  if (!std::isfinite(number)) return NonFinite(number);
  const double a = std::fabs(number);
  // The unit is chosen before rounding: 12345 with "F2" gives 12.35K, while 999999 stays in
  // thousands and gives 1000K.
  double value = a;
  const char* suffix = "";
  if (a < 10000) {
  } else if (a < 1000000) {
    value = a / 1000;
    suffix = "K";
  } else if (a < 1000000000) {
    value = a / 1000000;
    suffix = "M";
  } else {
    value = a / 1000000000;
    suffix = "B";
  }
  std::string text = FormatNumber(value, format);
  // A final "." followed only by zeros goes.
  const size_t point = text.rfind('.');
  // Only a fraction made up wholly of zeros is removed, so 12.00 becomes 12 but 12.50 keeps its
  // last zero.
  if (point != std::string::npos && text.find_first_not_of('0', point + 1) == std::string::npos) {
    text.erase(point);
  }
  return (number < 0 && text != "0" ? "-" : "") + text + suffix;
}

std::string NumberEnglish::Get(int number) {
  static const std::array<const char*, 20> kWords = {
      "zero",     "one",     "two",     "three",     "four",     "five",    "six",
      "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
      "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  static const std::array<const char*, 9> kTens = {"twenty",  "thirty", "forty",  "fifty",      "sixty",
                                                   "seventy", "eighty", "ninety", "one hundred"};
  // Widened before negating, so the smallest int has a magnitude too. The sign is dropped: -5
  // gives "five".
  const std::int64_t n = number < 0 ? -static_cast<std::int64_t>(number) : number;
  if (n < 20) return kWords[static_cast<size_t>(n)];
  if (n > 100) return std::to_string(n);
  // The table starts at twenty, hence the minus 2: 42 takes entry 2, "forty", plus "two", and 100
  // takes the last entry.
  if (n % 10 == 0) return kTens[static_cast<size_t>(n / 10 - 2)];
  return std::string(kTens[static_cast<size_t>(n / 10 - 2)]) + "-" + kWords[static_cast<size_t>(n % 10)];
}
