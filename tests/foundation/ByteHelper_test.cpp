/*
 * Checks the conversion of bytes to hex or decimal text, the decoding of UTF-8 with replacement of
 * bad input, and little-endian writes into a buffer. Ranges are given as start and count, and
 * leaving the buffer throws std::out_of_range.
 */
#include "foundation/ByteHelper.h"

#include <gtest/gtest.h>

using namespace ClientServerLib;

namespace {

// 0x0A shows whether a format pads with zeros; 0xFF fills both digits anyway.
const std::vector<uint8_t> kBytes = {0x0A, 0xFF};

TEST(ByteHelper, ToHexForms) {
  EXPECT_EQ(ByteHelper::ToHex(uint8_t{0x0A}), "0A");
  EXPECT_EQ(ByteHelper::ToHex(kBytes), "0AFF");
  EXPECT_EQ(ByteHelper::ToHex(std::vector<uint8_t>{}), "");
  struct Case {
    const char* format;
    const char* expected;
  };
  // The format applies to each byte alone and the results are joined: "x" gives "a" and "ff", "D3"
  // gives "010" and "255". An empty format means unpadded decimal.
  const Case cases[] = {{"x2", "0aff"},     {"X2", "0AFF"},   {"x", "aff"},
                        {"X4", "000A00FF"}, {"D3", "010255"}, {"", "10255"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(ByteHelper::ToHex(kBytes, c.format), c.expected);
  }
  EXPECT_THROW(ByteHelper::ToHex(kBytes, "q"), std::invalid_argument);
  EXPECT_THROW(ByteHelper::ToHex(kBytes, "x2z"), std::invalid_argument);
}

TEST(ByteHelper, ToHexRange) {
  std::vector<uint8_t> b = {1, 2, 3, 4};
  EXPECT_EQ(ByteHelper::ToHex(b, 1, 2), "0203");
  // A start equal to the size is valid as long as the count is zero.
  EXPECT_EQ(ByteHelper::ToHex(b, 4, 0), "");
  EXPECT_THROW(ByteHelper::ToHex(b, 3, 2), std::out_of_range);
  EXPECT_THROW(ByteHelper::ToHex(b, -1, 1), std::out_of_range);
}

TEST(ByteHelper, Utf8Decoding) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // U+FFFD, the replacement character, in UTF-8.
  const std::string R = "\xEF\xBF\xBD";
  // A cut but so far valid prefix such as E2 82 becomes one replacement. In ED A0 80 the second
  // byte is already not allowed after the first, so each byte gets its own.
  const Case cases[] = {
      {"ascii", "abc", "abc"},
      {"two-byte", "\xC3\xA9", "\xC3\xA9"},
      {"four-byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"lone continuation", "\x80", R},
      {"overlong", "\xC0\xAF", R + R},
      {"surrogate", "\xED\xA0\x80", R + R + R},
      {"cut sequence", "a\xE2\x82", "a" + R},
      {"cut then ascii", "\xE2\x82z", R + "z"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> b(c.in.begin(), c.in.end());
    EXPECT_EQ(ByteHelper::Utf8ToStr(b), c.out);
    EXPECT_EQ(ByteHelper::ToStr(b), c.out);
  }
  std::vector<uint8_t> b = {'x', 'y', 'z'};
  EXPECT_EQ(ByteHelper::Utf8ToStr(b, 1, 2), "yz");
  EXPECT_THROW(ByteHelper::Utf8ToStr(b, 2, 2), std::out_of_range);
}

TEST(ByteHelper, WriteToStoresLittleEndian) {
  std::vector<uint8_t> b(6, 0xEE);
  // An int takes four bytes: 258 is 0x0102, stored as 02 01 00 00. The 0xEE filler shows that
  // nothing beyond them is touched.
  ByteHelper::WriteTo(b, 0, 258);
  EXPECT_EQ(b, (std::vector<uint8_t>{0x02, 0x01, 0x00, 0x00, 0xEE, 0xEE}));
  ByteHelper::WriteTo(b, 1, uint32_t{0xA1B2C3D4});
  EXPECT_EQ(b, (std::vector<uint8_t>{0x02, 0xD4, 0xC3, 0xB2, 0xA1, 0xEE}));
  // -2 is 0xFFFE in 16 bits, so FE comes first and FF fills the last place.
  ByteHelper::WriteTo(b, 4, int16_t{-2});
  EXPECT_EQ(b[4], 0xFE);
  EXPECT_EQ(b[5], 0xFF);
  ByteHelper::WriteTo(b, 0, uint16_t{0x1234});
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(b[1], 0x12);
  ByteHelper::WriteTo(b, 5, uint8_t{7});
  EXPECT_EQ(b[5], 7);
}

TEST(ByteHelper, WriteToPastTheEndStoresTheBytesBefore) {
  std::vector<uint8_t> b(3, 0);
  // Bytes are stored one by one: 01 and 02 land at 1 and 2, and the third throws at 3. A caller
  // that catches this must expect a partly changed buffer.
  EXPECT_THROW(ByteHelper::WriteTo(b, 1, 0x04030201), std::out_of_range);
  EXPECT_EQ(b, (std::vector<uint8_t>{0, 1, 2}));
  EXPECT_THROW(ByteHelper::WriteTo(b, -1, uint8_t{1}), std::out_of_range);
}

}  // namespace
