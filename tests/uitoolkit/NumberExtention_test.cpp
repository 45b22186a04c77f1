/*
 * Checks how amounts are turned into text: with digit groups, in short form with K, M or B, by a
 * format string, and as English words. The functions are called directly and keep no state between
 * the cases, so most tests are tables of input and expected text. The edges covered are sign
 * handling, rounding that carries into the next digit, the ends of the integer types, and refused
 * formats.
 */
#include "uitoolkit/NumberExtention.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

struct MoneyCase {
  // Values must fit into 32 bits, because the test also passes them as int32_t.
  int64_t number;
  char split;
  int group;
  const char* text;
};

TEST(NumberExtentionTest, GroupsEveryIntegerFormAlike) {
  // Groups are counted from the right and the sign is not a digit, so -999 gets no separator. A
  // group size of 0 or below turns grouping off.
  const MoneyCase cases[] = {
      {0, ',', 3, "0"},
      {999, ',', 3, "999"},
      {1000, ',', 3, "1,000"},
      {123456, ',', 3, "123,456"},
      {1234567, ',', 3, "1,234,567"},
      {-1234, ',', 3, "-1,234"},
      {-1000, ',', 3, "-1,000"},
      {-999, ',', 3, "-999"},
      {1234567, ',', 4, "123,4567"},
      {12345678, ',', 4, "1234,5678"},
      {1234567, '.', 3, "1.234.567"},
      {5, ',', 0, "5"},
      {-5, ',', 0, "-5"},
      {1234567, ',', -1, "1234567"},
      {1234567, ',', 1, "1,2,3,4,5,6,7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberExtention::ToMoneyStr(c.number, c.split, c.group), c.text);
    EXPECT_EQ(NumberExtention::ToMoneyStr(static_cast<int32_t>(c.number), c.split, c.group), c.text);
    // long long and int64_t can be different types of the same size, so this call checks that both
    // find an overload.
    EXPECT_EQ(NumberExtention::ToMoneyStr(static_cast<long long>(c.number), c.split, c.group), c.text);
    // A negative number would wrap to a huge value as uint64_t, so it is left out.
    if (c.number >= 0) {
      EXPECT_EQ(NumberExtention::ToMoneyStr(static_cast<uint64_t>(c.number), c.split, c.group), c.text);
    }
  }
  EXPECT_EQ(NumberExtention::ToMoneyStr(1234567), "1,234,567");  // the defaults
}

TEST(NumberExtentionTest, ExtremeValuesPrintInFull) {
  // The smallest int64_t has no positive counterpart in its own type, so its digits cannot be had
  // by simply negating it.
  EXPECT_EQ(NumberExtention::ToMoneyStr(std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
  EXPECT_EQ(NumberExtention::ToMoneyStr(std::numeric_limits<int64_t>::max()), "9,223,372,036,854,775,807");
  EXPECT_EQ(NumberExtention::ToMoneyStr(std::numeric_limits<int64_t>::min(), ',', 0), "-9223372036854775808");
  EXPECT_EQ(NumberExtention::ToMoneyStr(std::numeric_limits<uint64_t>::max()), "18,446,744,073,709,551,615");
  // This is one more than the largest int64_t, so it would turn negative if it passed through the
  // signed form.
  EXPECT_EQ(NumberExtention::ToMoneyStr(uint64_t{9223372036854775808u}), "9,223,372,036,854,775,808");
  EXPECT_EQ(NumberExtention::ToMoneyStr(std::numeric_limits<int32_t>::min()), "-2,147,483,648");
}

TEST(NumberExtentionTest, DoubleFormGroupsTheWholePartAndTrimsTheFraction) {
  struct Case {
    double number;
    const char* format;
    const char* text;
  };
  // Rounding comes first, then trailing zeros go, and the point with them if nothing is left:
  // 1234.5 becomes 1234.50 and then 1,234.5, while 1234.004 becomes 1,234.
  const Case cases[] = {
      {1234.5, "f2", "1,234.5"},
      {1234.25, "f2", "1,234.25"},
      {1234.004, "f2", "1,234"},
      {-1234.5, "f2", "-1,234.5"},
      {0, "f2", "0"},
      {0.5, "f2", "0.5"},
      {1234567.125, "f3", "1,234,567.125"},
      {1234.5, "F1", "1,234.5"},
      // A fraction that rounds to a whole unit carries into the whole part.
      {1234.999, "f2", "1,235"},
      {999.996, "f2", "1,000"},
      {-1234.999, "f2", "-1,235"},
      {0.999, "f2", "1"},
      // Negatives between -1 and 0 keep their sign; one that shows nothing has none.
      {-0.5, "f2", "-0.5"},
      {-0.25, "f2", "-0.25"},
      {-0.004, "f2", "0"},
      // Whole values beyond the 64-bit range still print their digits.
      {1e20, "f2", "100,000,000,000,000,000,000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberExtention::ToMoneyStr(c.number, c.format), c.text);
  }
  // The separator does not affect the decimal point, so with '.' both look the same.
  EXPECT_EQ(NumberExtention::ToMoneyStr(1234567.5, "f2", '.', 3), "1.234.567.5");
  EXPECT_EQ(NumberExtention::ToMoneyStr(1234567.5, "f2", ',', 0), "1234567.5");
}

TEST(NumberExtentionTest, ShortFormsWithKMB) {
  struct Case {
    double number;
    const char* text;
  };
  // Short forms begin at 10000, and the unit is chosen before rounding: 999999 / 1000 = 999.999
  // rounds to 1000K and not 1M, and 9999.999 shows as 10000 without K. B is the largest unit, so
  // 1e12 gives 1000B.
  const Case cases[] = {
      {1234.5, "1234.50"}, {5000, "5000"},   {10000, "10K"},   {12500, "12.50K"}, {999999, "1000K"},
      {3000000, "3M"},     {2.5e9, "2.50B"}, {-25000, "-25K"}, {0, "0"},          {9999.999, "10000"},
      {1234567, "1.23M"},  {1e12, "1000B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberExtention::ToKMBStr(c.number), c.text);
  }
  EXPECT_EQ(NumberExtention::ToKMBStr(12500.0, "f1"), "12.5K");
  // 12.5 goes up to 13; rounding halves to even would give 12.
  EXPECT_EQ(NumberExtention::ToKMBStr(12500.0, "f0"), "13K");
}

TEST(NumberExtentionTest, IntegerShortFormsGroupSmallAndNegativeAmounts) {
  EXPECT_EQ(NumberExtention::ToKMBStr(int64_t{9999}), "9,999");
  EXPECT_EQ(NumberExtention::ToKMBStr(int64_t{10000}), "10K");
  // In the default mode a negative amount is grouped in full, whatever its size. With false it is
  // shortened like a positive one, and small amounts lose their separators.
  EXPECT_EQ(NumberExtention::ToKMBStr(int64_t{-50000}), "-50,000");
  EXPECT_EQ(NumberExtention::ToKMBStr(int64_t{10000}, false), "10K");
  EXPECT_EQ(NumberExtention::ToKMBStr(int64_t{5000}, false), "5000");
  EXPECT_EQ(NumberExtention::ToKMBStr(int64_t{-50000}, false), "-50K");
  EXPECT_EQ(NumberExtention::ToKMBStr(9999), "9,999");
  EXPECT_EQ(NumberExtention::ToKMBStr(10000), "10K");
  EXPECT_EQ(NumberExtention::ToKMBStr(5000, false), "5000");
  EXPECT_EQ(NumberExtention::ToKMBStr(int64_t{12345678}, true, "f1"), "12.3M");
}

TEST(NumberExtentionTest, RoundsHalfAwayFromZeroAfterFifteenDigits) {
  // 2.675 is stored as 2.67499999999999982236431605997495353221893310546875.
  EXPECT_EQ(NumberExtention::FormatNumber(2.675, "f2"), "2.68");
  EXPECT_EQ(NumberExtention::FormatNumber(0.125, "f2"), "0.13");
  EXPECT_EQ(NumberExtention::FormatNumber(-0.125, "f2"), "-0.13");
  // A result that shows as zero loses its minus sign.
  EXPECT_EQ(NumberExtention::FormatNumber(-0.001, "f2"), "0.00");
  EXPECT_EQ(NumberExtention::FormatNumber(1234567.891, "N2"), "1,234,567.89");
  // Without a digit count "f" means two decimals.
  EXPECT_EQ(NumberExtention::FormatNumber(0.5, "f"), "0.50");
  EXPECT_EQ(NumberExtention::FormatNumber(99.5, "f0"), "100");
}

TEST(NumberExtentionTest, UnknownFormatsAreRefused) {
  // The three refused formats are an unknown letter, an empty string and extra characters after
  // the digits.
  EXPECT_THROW(NumberExtention::ToMoneyStr(1.5, "x2"), std::invalid_argument);
  EXPECT_THROW(NumberExtention::ToKMBStr(1.5, ""), std::invalid_argument);
  EXPECT_THROW(NumberExtention::ToKMBStr(1.5, "f2x"), std::invalid_argument);
}

TEST(NumberEnglishTest, WordsUpToOneHundred) {
  struct Case {
    int number;
    const char* words;
  };
  // The sign is dropped, so -45 and 45 read the same.
  const Case cases[] = {{0, "zero"},          {7, "seven"},         {19, "nineteen"}, {20, "twenty"},
                        {21, "twenty-one"},   {-45, "forty-five"},  {90, "ninety"},   {99, "ninety-nine"},
                        {100, "one hundred"}, {-100, "one hundred"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(NumberEnglish::Get(c.number), c.words);
  }
  // The word tables end at one hundred.
  EXPECT_EQ(NumberEnglish::Get(101), "101");
  // Past the tables the digits are printed, again without a sign. 2147483648 does not fit into an
  // int, so the value has to be widened before it is negated.
  EXPECT_EQ(NumberEnglish::Get(std::numeric_limits<int>::min()), "2147483648");
}

}  // namespace
