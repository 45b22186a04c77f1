/*
 * Checks the binary buffer and the tagged value functions built on it. A buffer either writes or
 * reads, decided when it is constructed, and the usual path is to write values, take the bytes and
 * open a second buffer on them. The bytes hold no type information, so the reader must ask for the
 * same types in the same order. Failures are reported by exceptions, and the tests also check that
 * a refused call leaves the position or content unchanged.
 */
#include "framework/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/SerializeDataTools.h"

namespace CFramework {
namespace {

// Lets byte lists be written as plain integers; each value is cut to its low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// Text and blocks start with a two-byte count, low byte first, so "abc" is 3, 0 and then its
// letters. The short 258 is 0x0102 and is written as 2, 1.
TEST(ByteBufferTest, ValuesAreWrittenLittleEndian) {
  struct Case {
    const char* name;
    std::function<void(ByteBuffer&)> write;
    std::vector<uint8_t> expected;
  };
  const std::vector<Case> cases = {
      {"text abc", [](ByteBuffer& b) { b.WriteString("abc"); }, Bytes({3, 0, 0x61, 0x62, 0x63})},
      {"int 1", [](ByteBuffer& b) { b.WriteInt(1); }, Bytes({1, 0, 0, 0})},
      {"long -1", [](ByteBuffer& b) { b.WriteLong(-1); }, std::vector<uint8_t>(8, 0xFF)},
      {"short 258", [](ByteBuffer& b) { b.WriteShort(258); }, Bytes({2, 1})},
      {"uint max", [](ByteBuffer& b) { b.WriteUInt(0xFFFFFFFEu); }, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
      {"float 1", [](ByteBuffer& b) { b.WriteFloat(1.0f); }, Bytes({0, 0, 0x80, 0x3F})},
      {"double 1", [](ByteBuffer& b) { b.WriteDouble(1.0); }, Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
      {"empty text", [](ByteBuffer& b) { b.WriteString(""); }, Bytes({0, 0})},
      {"block",
       [](ByteBuffer& b) {
         b.WriteBytes(Bytes({9, 8}));
       },
       Bytes({2, 0, 9, 8})},
      {"byte", [](ByteBuffer& b) { b.WriteByte(0xAB); }, Bytes({0xAB})},
  };
  for (const Case& c : cases) {
    ByteBuffer buffer;
    c.write(buffer);
    EXPECT_EQ(buffer.ToBytes(), c.expected) << c.name;
  }
}

// The extremes of each type are used so that a lost sign or a cut byte shows up. Shorts read back
// unsigned, which is why 65535 does not return as -1.
TEST(ByteBufferTest, EveryValueReadsBack) {
  ByteBuffer writer;
  writer.WriteByte(200);
  writer.WriteShort(65535);
  writer.WriteInt(std::numeric_limits<int32_t>::min());
  writer.WriteUInt(0xFFFFFFFFu);
  writer.WriteLong(std::numeric_limits<int64_t>::min());
  writer.WriteFloat(0.1f);
  writer.WriteDouble(-2.5e300);
  writer.WriteString("h\xC3\xA9llo");
  writer.WriteBytes(Bytes({}));
  writer.WriteString("");

  ByteBuffer reader(writer.ToBytes());
  EXPECT_EQ(reader.ReadByte(), 200);
  EXPECT_EQ(reader.ReadShort(), 65535);
  EXPECT_EQ(reader.ReadInt(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(reader.ReadInt(), -1);  // the unsigned value's bytes read as signed
  EXPECT_EQ(reader.ReadLong(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(reader.ReadFloat(), 0.1f);
  EXPECT_EQ(reader.ReadDouble(), -2.5e300);
  EXPECT_EQ(reader.ReadString(), "h\xC3\xA9llo");
  EXPECT_TRUE(reader.ReadBytes().empty());
  EXPECT_EQ(reader.ReadString(), "");
  // Reaching the end exactly shows that each read took as many bytes as its write produced,
  // including the empty block and the empty text.
  EXPECT_EQ(reader.readPos(), reader.dataLength());
}

// Passing no data selects writing; passing a vector selects reading over its bytes.
TEST(ByteBufferTest, NoDataMakesAWritingBuffer) {
  ByteBuffer buffer(std::optional<std::vector<uint8_t>>{});
  EXPECT_FALSE(buffer.IsReading());
  EXPECT_EQ(buffer.dataLength(), 0);
  EXPECT_TRUE(buffer.ToBytes().empty());
  ByteBuffer reading(std::optional<std::vector<uint8_t>>(Bytes({1, 2})));
  EXPECT_TRUE(reading.IsReading());
  EXPECT_EQ(reading.dataLength(), 2);
}

// 40000 is 0x9C40, stored as 0x40, 0x9C. It is above 32767, so a count read as a signed short
// would come out negative. The total is the text plus two bytes of count.
TEST(ByteBufferTest, LongTextKeepsItsWholeCount) {
  const std::string text(40000, 'x');
  ByteBuffer writer;
  writer.WriteString(text);
  std::vector<uint8_t> bytes = writer.ToBytes();
  ASSERT_EQ(bytes.size(), 40002u);
  EXPECT_EQ(bytes[0], 0x40);
  EXPECT_EQ(bytes[1], 0x9C);
  ByteBuffer reader(bytes);
  EXPECT_EQ(reader.ReadString(), text);
}

// The two-byte count can hold at most 65535, so a text of that length passes and one byte more
// throws. The size is compared before and after, because a count written ahead of the check would
// corrupt the stream.
TEST(ByteBufferTest, BlocksOverTheCountLimitAreRefusedAndNothingIsWritten) {
  ByteBuffer writer;
  writer.WriteInt(7);
  EXPECT_NO_THROW(writer.WriteString(std::string(65535, 'a')));
  const size_t before = writer.ToBytes().size();
  EXPECT_THROW(writer.WriteString(std::string(65536, 'a')), std::length_error);
  EXPECT_THROW(writer.WriteBytes(std::vector<uint8_t>(70000, 1)), std::length_error);
  EXPECT_EQ(writer.ToBytes().size(), before);
}

TEST(ByteBufferTest, ReadingPastTheEndFails) {
  // Four bytes are needed and three are there. As the position stays at 0, the short that follows
  // reads bytes 1 and 2 as 0x0201, leaving a single byte that is too little for the remaining
  // reads.
  ByteBuffer three(Bytes({1, 2, 3}));
  EXPECT_THROW(three.ReadInt(), EndOfDataError);
  // A failed read consumes nothing.
  EXPECT_EQ(three.readPos(), 0);
  EXPECT_EQ(three.ReadShort(), 0x0201);
  EXPECT_THROW(three.ReadShort(), EndOfDataError);
  EXPECT_THROW(three.ReadLong(), EndOfDataError);
  EXPECT_THROW(three.ReadDouble(), EndOfDataError);
}

// The count promises ten bytes but only four follow. Strict reading, the default, throws; lenient
// reading returns the four that exist.
TEST(ByteBufferTest, CutBlockIsAnErrorUnlessLenient) {
  const std::vector<uint8_t> cut = Bytes({10, 0, 1, 2, 3, 4});
  ByteBuffer strict(cut);
  EXPECT_THROW(strict.ReadBytes(), EndOfDataError);
  ByteBuffer strictText(cut);
  EXPECT_THROW(strictText.ReadString(), EndOfDataError);

  ByteBuffer lenient(cut);
  lenient.SetLenientCounts(true);
  EXPECT_EQ(lenient.ReadBytes(), Bytes({1, 2, 3, 4}));
}

TEST(ByteBufferTest, InvalidUtf8ReadsAsReplacementCharacter) {
  ByteBuffer reader(Bytes({3, 0, 'a', 0xFF, 'b'}));
  // The bad byte 0xFF becomes U+FFFD, three bytes in UTF-8. The literal is split because b is a
  // hex digit and would otherwise be read as part of the \xBD escape.
  EXPECT_EQ(reader.ReadString(),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(ByteBufferTest, ResetReadsFromTheStartAgain) {
  ByteBuffer reader(Bytes({5, 0, 0, 0, 6, 0, 0, 0}));
  EXPECT_EQ(reader.ReadInt(), 5);
  EXPECT_EQ(reader.ReadInt(), 6);
  reader.Reset();
  EXPECT_EQ(reader.ReadInt(), 5);

  // A writing buffer overwrites from the start after a reset; ToBytes keeps the whole content.
  ByteBuffer writer;
  writer.WriteInt(0x01010101);
  writer.WriteInt(0x02020202);
  // Only the position goes back to 0; the eight bytes already written stay. The short then
  // replaces the first two of them, and the other six survive.
  writer.Reset();
  writer.WriteShort(0xFFFF);
  EXPECT_EQ(writer.ToBytes(), Bytes({0xFF, 0xFF, 1, 1, 2, 2, 2, 2}));
}

// After the four-byte int is read, the remaining six bytes are returned. A buffer of two bytes is
// too short to hold such a leading value and throws, even though nothing was read before.
TEST(ByteBufferTest, ReadAllBytesTakesWhatFollowsTheLeadingValue) {
  ByteBuffer reader(Bytes({1, 0, 0, 0, 9, 8, 7, 6, 5, 4}));
  EXPECT_EQ(reader.ReadInt(), 1);
  EXPECT_EQ(reader.ReadAllBytes(), Bytes({9, 8, 7, 6, 5, 4}));
  ByteBuffer tiny(Bytes({1, 2}));
  EXPECT_THROW(tiny.ReadAllBytes(), EndOfDataError);
}

// The mode cannot be switched: reading from a writer, or writing to a reader or asking it for its
// bytes, is a logic_error. Closing a writer refuses further writes and also ToBytes, so the bytes
// must be taken before Close.
TEST(ByteBufferTest, WrongModeAndUseAfterCloseAreRefused) {
  ByteBuffer writer;
  EXPECT_THROW(writer.ReadByte(), std::logic_error);
  ByteBuffer reader(Bytes({1}));
  EXPECT_THROW(reader.WriteByte(1), std::logic_error);
  EXPECT_THROW(reader.ToBytes(), std::logic_error);
  writer.Close();
  EXPECT_THROW(writer.WriteInt(1), std::logic_error);
  EXPECT_THROW(writer.ToBytes(), std::logic_error);
}

TEST(SerializeDataToolsTest, EachTagWritesItsFormAndReadsBack) {
  struct Case {
    SerializeDataType type;
    SerializeValue value;
    // The expected size is the encoded one: 8 for the two numbers, and a two-byte count plus three
    // bytes of content for the text and the block.
    size_t size;
  };
  const std::vector<Case> cases = {
      {SerializeDataType::Long, int64_t{-5}, 8},
      {SerializeDataType::Double, 0.25, 8},
      {SerializeDataType::String, std::string("key"), 5},
      {SerializeDataType::Bytes, Bytes({1, 2, 3}), 5},
  };
  for (const Case& c : cases) {
    ByteBuffer writer;
    SerializeDataTools::WriteDataByType(&writer, c.type, c.value);
    std::vector<uint8_t> bytes = writer.ToBytes();
    EXPECT_EQ(bytes.size(), c.size);
    ByteBuffer reader(bytes);
    // Variants are equal only if they hold the same kind and the same value, so this also proves
    // that the tag restores the type.
    EXPECT_EQ(SerializeDataTools::ReadDataByType(c.type, &reader), c.value);
    EXPECT_EQ(reader.readPos(), reader.dataLength());
  }
}

// The None tag, the numbers 9 and 7 cast to a tag, and a null buffer are all quiet no-ops. Reading
// then gives the empty variant and leaves the position at 0, so nothing in the data is skipped.
TEST(SerializeDataToolsTest, NoneWritesAndReadsNothing) {
  ByteBuffer writer;
  SerializeDataTools::WriteDataByType(&writer, SerializeDataType::None, int64_t{1});
  SerializeDataTools::WriteDataByType(&writer, static_cast<SerializeDataType>(9), int64_t{1});
  SerializeDataTools::WriteDataByType(nullptr, SerializeDataType::Long, int64_t{1});
  EXPECT_TRUE(writer.ToBytes().empty());

  ByteBuffer reader(Bytes({1, 2, 3, 4}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      SerializeDataTools::ReadDataByType(SerializeDataType::None, &reader)));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      SerializeDataTools::ReadDataByType(static_cast<SerializeDataType>(7), &reader)));
  EXPECT_EQ(reader.readPos(), 0);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      SerializeDataTools::ReadDataByType(SerializeDataType::Long, nullptr)));
}

// The kind held by the variant must match the tag exactly; 1.0 is not converted for a Long, and an
// empty variant is refused as well. The final check shows that each refusal comes before any byte
// is written.
TEST(SerializeDataToolsTest, AValueOfAnotherKindIsRefused) {
  ByteBuffer writer;
  EXPECT_THROW(SerializeDataTools::WriteDataByType(&writer, SerializeDataType::Long, 1.0),
               std::invalid_argument);
  EXPECT_THROW(SerializeDataTools::WriteDataByType(&writer, SerializeDataType::String, Bytes({1})),
               std::invalid_argument);
  EXPECT_THROW(SerializeDataTools::WriteDataByType(&writer, SerializeDataType::Double, SerializeValue{}),
               std::invalid_argument);
  EXPECT_TRUE(writer.ToBytes().empty());
}

}  // namespace
}  // namespace CFramework
