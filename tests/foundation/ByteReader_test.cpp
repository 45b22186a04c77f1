/*
 * Pins down the binary layout shared by the byte reader and writer: little-endian numbers, and
 * strings and blocks that start with a four-byte count. Reader cases feed hand-written bytes built
 * by V, so they do not depend on the writer; writer cases then compare raw output or push values
 * through both classes. Values must be read in the order they were written, since nothing in the
 * bytes names their type.
 */
#include "foundation/ByteReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/ByteWriter.h"

using namespace ClientServerLib;

namespace {

std::vector<uint8_t> V(std::initializer_list<int> bytes) {
  std::vector<uint8_t> out;
  for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
  return out;
}

TEST(ByteReader, ReadsLittleEndianValues) {
  // The widths add up to 1 + 2 + 4 + 8 + 2 = 17 bytes. The last two, FE FF, form 0xFFFE, which is
  // -2 as a signed short.
  auto data = V(
      {0x7F, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, 0xFE, 0xFF});
  ByteReader r(data);
  EXPECT_EQ(r.DataLength, 17);
  EXPECT_EQ(r.ReadByte(), 0x7F);
  EXPECT_EQ(r.ReadShort(), 0x1234);
  EXPECT_EQ(r.ReadInt(), 0x12345678);
  EXPECT_EQ(r.ReadLong(), 0x0123456789ABCDEFLL);
  EXPECT_EQ(r.ReadPos(), 15);
  EXPECT_EQ(r.ReadShort(), -2);
  r.Reset();
  EXPECT_EQ(r.ReadPos(), 0);
  EXPECT_EQ(r.ReadByte(), 0x7F);
}

TEST(ByteReader, CountedStringAndBlock) {
  auto data = V({1, 0, 0, 0, 0x41});
  ByteReader r(data);
  EXPECT_EQ(r.ReadString(), "A");
  EXPECT_TRUE(r.ReadAllBytes().empty());

  auto block = V({3, 0, 0, 0, 9, 8, 7, 0, 0, 0, 0});
  ByteReader b(block);
  EXPECT_EQ(b.ReadBytes(), V({9, 8, 7}));
  // The last four zero bytes are a count of 0, so the position ends at 4 + 3 + 4 = 11.
  EXPECT_EQ(b.ReadString(), "");
  EXPECT_EQ(b.ReadPos(), 11);
}

TEST(ByteReader, BlockPastTheEndIsAnErrorNotAShortValue) {
  // A stored file whose count promises more than it holds is damaged.
  auto data = V({5, 0, 0, 0, 0x41});
  ByteReader r(data);
  EXPECT_THROW(r.ReadString(), EndOfDataError);
  EXPECT_EQ(r.ReadPos(), 0);  // nothing consumed by the failed read
  ByteReader b(data);
  EXPECT_THROW(b.ReadBytes(), EndOfDataError);
}

TEST(ByteReader, TruncatedAndNegativeCounts) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  };
  const Case truncated[] = {{"empty", {}}, {"three bytes", V({1, 2, 3})}};
  for (const auto& c : truncated) {
    SCOPED_TRACE(c.name);
    // One reader serves all four failing reads. Three bytes are too few even for the count of a
    // string.
    ByteReader r(c.data);
    EXPECT_THROW(r.ReadInt(), EndOfDataError);
    EXPECT_THROW(r.ReadLong(), EndOfDataError);
    EXPECT_THROW(r.ReadDouble(), EndOfDataError);
    EXPECT_THROW(r.ReadString(), EndOfDataError);
  }
  // FF FF FF FF is -1 as a signed count, which has its own exception type, apart from running out
  // of data.
  auto negative = V({0xFF, 0xFF, 0xFF, 0xFF, 0x41});
  ByteReader n(negative);
  EXPECT_THROW(n.ReadString(), std::invalid_argument);
}

TEST(ByteReader, InvalidUtf8BecomesReplacementCharacter) {
  // FF cannot occur in UTF-8, and C3 needs a continuation byte, which 'b' is not. Each becomes
  // U+FFFD (EF BF BD) and 'b' survives.
  auto data = V({4, 0, 0, 0, 'a', 0xFF, 0xC3, 'b'});
  ByteReader r(data);
  // The literal is split because a hex escape swallows every hex digit after it, so \xBDb would be
  // read as one escape.
  EXPECT_EQ(r.ReadString(),
            "a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");
}

TEST(ByteReader, UnusableAfterClose) {
  auto data = V({1, 2, 3, 4});
  ByteReader r(data);
  r.Close();
  EXPECT_THROW(r.ReadByte(), std::logic_error);
  EXPECT_THROW(r.Reset(), std::logic_error);
}

TEST(ByteReader, OwnsMovedBytes) {
  // The vector is a temporary that dies with this statement, so the reader must hold the bytes
  // itself.
  ByteReader r(V({2, 0, 0, 0, 'h', 'i'}));
  EXPECT_EQ(r.ReadString(), "hi");
}

TEST(ByteWriter, StringLayoutAndLength) {
  ByteWriter w;
  w.WriteString("ok");
  EXPECT_EQ(w.DataLength(), 6);
  EXPECT_EQ(w.ToBytes(), V({2, 0, 0, 0, 'o', 'k'}));
  w.WriteByte(9);  // still usable after ToBytes
  EXPECT_EQ(w.DataLength(), 7);
  w.Close();
  EXPECT_THROW(w.WriteByte(1), std::logic_error);
}

TEST(ByteWriter, RoundTripThroughReader) {
  ByteWriter w;
  w.WriteByte(0xAB);
  w.WriteShort(-12345);
  w.WriteInt(std::numeric_limits<int32_t>::min());
  w.WriteUInt(0xFEDCBA98u);
  w.WriteLong(-1234567890123456789LL);
  w.WriteFloat(3.25f);
  w.WriteDouble(-1e300);
  w.WriteString("h\xC3\xA9llo");
  w.WriteBytes(V({0, 1, 2}));
  // An empty block still writes its count; without it the matching ReadBytes would run off the
  // end.
  w.WriteBytes({});

  ByteReader r(w.ToBytes());
  EXPECT_EQ(r.ReadByte(), 0xAB);
  EXPECT_EQ(r.ReadShort(), -12345);
  EXPECT_EQ(r.ReadInt(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(static_cast<uint32_t>(r.ReadInt()), 0xFEDCBA98u);
  EXPECT_EQ(r.ReadLong(), -1234567890123456789LL);
  EXPECT_EQ(r.ReadFloat(), 3.25f);
  EXPECT_EQ(r.ReadDouble(), -1e300);
  EXPECT_EQ(r.ReadString(), "h\xC3\xA9llo");
  EXPECT_EQ(r.ReadBytes(), V({0, 1, 2}));
  EXPECT_TRUE(r.ReadBytes().empty());
  EXPECT_THROW(r.ReadByte(), EndOfDataError);
}

TEST(ByteWriter, FloatBitsAreIeee754LittleEndian) {
  ByteWriter w;
  w.WriteFloat(1.0f);
  w.WriteDouble(-2.0);
  // 1.0f is 3F800000 and -2.0 is C000000000000000, each stored lowest byte first.
  EXPECT_EQ(w.ToBytes(), V({0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}));
  ByteReader r(w.ToBytes());
  r.ReadFloat();
  EXPECT_EQ(r.ReadDouble(), -2.0);
}

}  // namespace
