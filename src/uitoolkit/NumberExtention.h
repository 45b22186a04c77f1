#pragma once
// Texts of amounts: grouped ("1,234,567"), short with K, M or B ("12.50K"), and English words
// for small numbers. "." is always the decimal separator, whatever the device's language.
//
// Numeric formats (the `format` arguments): "F<n>" / "f<n>" fixed with n decimals (2 when n
// is left out), "N<n>" / "n<n>" the same with "," between groups of thousands. Numbers are
// rounded as the phone runtime rounds them: first to 15 significant digits, then half away
// from zero. Any other format is refused with std::invalid_argument.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class NumberExtention {
 public:
  // Groups of `splitCharCount` digits from the right, separated by `splitChar`; "-" in front
  // of negatives; plain digits when splitCharCount <= 0. INT64_MIN prints in full.
  static std::string ToMoneyStr(std::int64_t number, char splitChar = ',', int splitCharCount = 3);
  // Every unsigned value prints as itself, above INT64_MAX too.
  static std::string ToMoneyStr(std::uint64_t number, char splitChar = ',', int splitCharCount = 3);
  static std::string ToMoneyStr(std::int32_t number, char splitChar = ',', int splitCharCount = 3);
  // Other integer types (long long, unsigned int...) take the signed or unsigned 64-bit form.
  template <std::integral I>
  requires(!std::is_same_v<I, bool> && !std::is_same_v<I, std::int64_t> &&
           !std::is_same_v<I, std::uint64_t> && !std::is_same_v<I, std::int32_t>) static std::string
      ToMoneyStr(I number, char splitChar = ',', int splitCharCount = 3) {
    if constexpr (std::is_signed_v<I>) {
      return ToMoneyStr(static_cast<std::int64_t>(number), splitChar, splitCharCount);
    } else {
      return ToMoneyStr(static_cast<std::uint64_t>(number), splitChar, splitCharCount);
    }
  }
  // The grouped whole part and, when the fraction is 0.01 or more, the fraction formatted
  // with `format` without its leading zero and trailing zeros (1234.5 -> "1,234.5"). A
  // fraction that rounds up to a whole unit carries into the whole part (1234.999 ->
  // "1,235"); numbers between -1 and 0 keep their sign (-0.5 -> "-0.5").
  static std::string ToMoneyStr(double number, std::string_view format = "f2", char splitChar = ',',
                                int splitCharCount = 3);

  // Up to 9,999 (and every negative) grouped when isToMoneyStr, else the short form.
  static std::string ToKMBStr(std::int64_t number, bool isToMoneyStr = true, std::string_view format = "f2");
  static std::string ToKMBStr(std::int32_t number, bool isToMoneyStr = true, std::string_view format = "f2");
  template <std::integral I>
  requires(!std::is_same_v<I, bool> && !std::is_same_v<I, std::int64_t> &&
           !std::is_same_v<I, std::int32_t>) static std::string
      ToKMBStr(I number, bool isToMoneyStr = true, std::string_view format = "f2") {
    return ToKMBStr(static_cast<std::int64_t>(number), isToMoneyStr, format);
  }
  // A format given where the flag belongs is a mistake, not a flag.
  static std::string ToKMBStr(std::int64_t, const char*, std::string_view = "f2") = delete;
  static std::string ToKMBStr(std::int32_t, const char*, std::string_view = "f2") = delete;
  // Short form: below 10,000 the value itself, then thousands "K", millions "M", billions
  // "B"; formatted with `format` with a final "." plus zeros removed (12500 -> "12.50K",
  // 3000000 -> "3M").
  static std::string ToKMBStr(double number, std::string_view format = "f2");
  static std::string ToKMBStr(double number, const char* format) {
    return ToKMBStr(number, std::string_view(format ? format : ""));
  }

  // `value` in `format` (see above), with "." as the decimal separator.
  static std::string FormatNumber(double value, std::string_view format);
};

class NumberEnglish {
 public:
  // The English words of |number|: "forty-five", "ninety", "one hundred". Beyond one hundred
  // the word tables end, and the number's digits are given instead.
  static std::string Get(int number);
};
