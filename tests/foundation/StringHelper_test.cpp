/*
 * Checks text helpers at their edges: null against empty strings, invalid UTF-8, malformed hex
 * digits and escape sequences. Byte tables and hex escapes are used so that the expected encoding
 * is visible and does not depend on how the source is saved. Several cases turn on the difference
 * between bytes and characters.
 */
#include "foundation/StringHelper.h"

#include <gtest/gtest.h>

using namespace ClientServerLib;

TEST(StringHelper, EmptinessAndBytes) {
  EXPECT_TRUE(StringHelper::IsEmpty(NullableString()));
  EXPECT_TRUE(StringHelper::IsEmpty(NullableString("")));
  EXPECT_FALSE(StringHelper::IsEmpty(NullableString(" ")));
  EXPECT_EQ(StringHelper::ToUtf8("h\xC3\xA9"), (std::vector<uint8_t>{'h', 0xC3, 0xA9}));
  EXPECT_EQ(StringHelper::Utf8ToString(nullptr), "");
  EXPECT_EQ(StringHelper::Utf8ToString(std::vector<uint8_t>{}), "");
  // Each maximal invalid part becomes one U+FFFD.
  struct Case {
    std::vector<uint8_t> bytes;
    std::string text;
  };
  // E2 82 is the valid start of a longer sequence and is replaced as one unit. A0 may not follow
  // ED, and C0 never begins a character, so in those cases the bytes are replaced one by one.
  const Case cases[] = {
      {{'a', 0xFF, 'b'},
       "a\xEF\xBF\xBD"
       "b"},
      {{0xE2, 0x82}, "\xEF\xBF\xBD"},
      {{0xED, 0xA0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate is no UTF-8
      {{0xF0, 0x9F, 0x98, 0x80}, "\xF0\x9F\x98\x80"},
      {{0xC0, 0xAF}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringHelper::Utf8ToString(c.bytes), c.text);
}

TEST(StringHelper, HexToBytes) {
  EXPECT_EQ(StringHelper::HexToBytes("0aFF"), (std::vector<uint8_t>{10, 255}));
  EXPECT_TRUE(StringHelper::HexToBytes("").empty());
  try {
    StringHelper::HexToBytes("abc");
    // Reached if no exception came; the check on the message would otherwise be skipped unnoticed.
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "The binary key cannot have an odd number of digits: abc");
  }
  // An even count of digits passes the length check, so this fails on the characters, with another
  // exception type.
  EXPECT_THROW(StringHelper::HexToBytes("zz"), FormatException);
  EXPECT_THROW(StringHelper::HexToBytes(NullableString()), std::invalid_argument);
}

TEST(StringHelper, Unicode2String) {
  EXPECT_EQ(StringHelper::Unicode2String("\\u0041"), "A");
  // A capital U also takes four digits, so the y after them is ordinary text.
  EXPECT_EQ(StringHelper::Unicode2String("x\\U00e9y"), "x\xC3\xA9y");
  EXPECT_EQ(StringHelper::Unicode2String("\\x0041"), "\\x0041");
  EXPECT_EQ(StringHelper::Unicode2String("\\u004"), "\\u004");
  // The two halves of a surrogate pair join into one character of four bytes. A half on its own
  // becomes U+FFFD, as the next case shows.
  EXPECT_EQ(StringHelper::Unicode2String("\\ud83d\\ude00"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(StringHelper::Unicode2String("\\ud83d!"), "\xEF\xBF\xBD!");
}

TEST(StringHelper, HaveRepeatAndBaseTypes) {
  EXPECT_FALSE(StringHelper::HaveRepeat(NullableString("abc")));
  EXPECT_TRUE(StringHelper::HaveRepeat(NullableString("abca")));
  EXPECT_FALSE(StringHelper::HaveRepeat(NullableString("")));
  EXPECT_FALSE(StringHelper::HaveRepeat(NullableString()));
  EXPECT_TRUE(StringHelper::HaveRepeat(NullableString("\xC3\xA9x\xC3\xA9")));
  // Both letters start with the byte C3, so a comparison by bytes would report a repeat.
  EXPECT_FALSE(StringHelper::HaveRepeat(NullableString("\xC3\xA9\xC3\xA8")));  // shared bytes, other letters
  EXPECT_EQ(StringHelper::BaseComnonTypes().size(), 14u);
  EXPECT_TRUE(StringHelper::IsBaseType("int"));
  EXPECT_TRUE(StringHelper::IsBaseType("enum"));
  EXPECT_FALSE(StringHelper::IsBaseType("Int"));
  EXPECT_FALSE(StringHelper::IsBaseType("int32"));
}
