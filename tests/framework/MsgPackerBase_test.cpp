/*
 * Round-trips messages through MsgPackerBase and checks the packed bytes by offset. A packed
 * message is a 16-byte header followed by the payload; 16-bit values are stored low byte first,
 * with the payload length at offset 14. Some tests pack a valid message and then patch or cut its
 * bytes, to drive UnPack down paths that Pack alone would not produce. Each test builds its own
 * packer, so no state passes between them.
 */
#include "framework/MsgPackerBase.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/CompressHelper.h"
#include "framework/NetWorkProtocal.h"

using CFramework::MsgBase;
using CFramework::MsgPackerBase;

namespace {

// Joins two bytes with the low one first: 0x34, 0x12 gives 0x1234. Nothing is range-checked, so at
// + 1 must lie inside b.
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Repeats the letters a to g, so the bytes shrink well under gzip and the same n can rebuild the
// expected payload.
std::vector<uint8_t> Filled(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>('a' + i % 7);
  return v;
}

}  // namespace

TEST(MsgPackerBase, EmptyMessagePacksToHeaderOnly) {
  MsgPackerBase packer;
  std::vector<uint8_t> b = packer.Pack(MsgBase(7));
  ASSERT_EQ(b.size(), 16u);
  EXPECT_EQ(U16At(b, 0), 7);
  EXPECT_EQ(b[2], 0);              // type
  EXPECT_EQ(b[3], 0x00);           // flags
  EXPECT_EQ(U16At(b, 4), 0xFFFF);  // MsgId -1
  EXPECT_EQ(U16At(b, 14), 0);
  MsgBase back = packer.UnPack(b);
  EXPECT_EQ(back.Code, 7);
  // The id is read back unsigned, so the -1 does not return as -1.
  EXPECT_EQ(back.MsgId, 65535);
  EXPECT_EQ(back.DataLength(), 0);
}

TEST(MsgPackerBase, RoundTripKeepsEveryField) {
  MsgPackerBase packer;
  // The code needs 17 bits and the time is negative and wider than 32 bits, so truncation or a
  // lost sign would show.
  MsgBase msg(0x1234 + 0x10000, 3, 0x2345, -1234567890123LL, std::vector<uint8_t>{1, 2, 3});
  std::vector<uint8_t> b = packer.Pack(msg);
  ASSERT_EQ(b.size(), 19u);
  MsgBase back = packer.UnPack(b);
  EXPECT_EQ(back.Code, 0x1234);  // low 16 bits
  EXPECT_EQ(back.Type, 3);
  EXPECT_EQ(back.MsgId, 0x2345);
  EXPECT_EQ(back.Time, -1234567890123LL);
  EXPECT_EQ(*back.Data, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(MsgPackerBase, CompressesOnlyAbove1024Bytes) {
  MsgPackerBase packer;
  std::vector<uint8_t> b1024 = packer.Pack(MsgBase(1, 1, 0, Filled(1024)));
  EXPECT_EQ(b1024[3], 0x00);
  EXPECT_EQ(U16At(b1024, 14), 1024);
  EXPECT_EQ(b1024.size(), 16u + 1024u);

  std::vector<uint8_t> b1025 = packer.Pack(MsgBase(1, 1, 0, Filled(1025)));
  EXPECT_EQ(b1025[3], 0x80);
  // The length field holds the compressed size, not 1025.
  size_t gz = ClientServerLib::CompressHelper::CompressBytes(Filled(1025)).size();
  EXPECT_EQ(U16At(b1025, 14), gz);
  EXPECT_EQ(b1025.size(), 16u + gz);
  EXPECT_EQ(*packer.UnPack(b1025).Data, Filled(1025));
}

TEST(MsgPackerBase, ShortAfterLongLeavesNothingBehind) {
  MsgPackerBase packer;
  // 900 bytes stay below the compression limit; leftovers from them would make the next result
  // longer than 16 + 3.
  packer.Pack(MsgBase(1, 1, 0, Filled(900)));
  std::vector<uint8_t> b = packer.Pack(MsgBase(2, 1, 0, Filled(3)));
  EXPECT_EQ(b.size(), 19u);
  EXPECT_EQ(*packer.UnPack(b).Data, Filled(3));
}

TEST(MsgPackerBase, FlagBitSevenAloneDecidesInflation) {
  MsgPackerBase packer;
  std::vector<uint8_t> gz = ClientServerLib::CompressHelper::CompressBytes(Filled(50));
  // The gzip stream is short, so Pack stores it as it is with the flag clear.
  std::vector<uint8_t> b = packer.Pack(MsgBase(1, 1, 0, gz));
  b[3] = 0x81;
  EXPECT_EQ(*packer.UnPack(b).Data, Filled(50));
  b[3] = 0x7F;
  EXPECT_EQ(*packer.UnPack(b).Data, gz);
}

TEST(MsgPackerBase, MalformedInputThrows) {
  MsgPackerBase packer;
  std::vector<uint8_t> b = packer.Pack(MsgBase(1, 1, 0, Filled(10)));
  std::vector<uint8_t> shortHeader(b.begin(), b.begin() + 10);
  EXPECT_THROW(packer.UnPack(shortHeader), CFramework::EndOfDataError);
  // The header still announces 10 payload bytes but 9 remain.
  std::vector<uint8_t> cut(b.begin(), b.end() - 1);
  EXPECT_THROW(packer.UnPack(cut), CFramework::EndOfDataError);
  // Compressed flag on bytes that are no gzip stream.
  b[3] = 0x80;
  EXPECT_THROW(packer.UnPack(b), ClientServerLib::CompressError);
}

TEST(MsgPackerBase, InflationPastTheCapThrows) {
  MsgPackerBase packer;
  std::vector<uint8_t> bomb(MsgPackerBase::kMaxInflatedData + 1, 0);
  std::vector<uint8_t> gz = ClientServerLib::CompressHelper::CompressBytes(bomb);
  // The size must fit the two length bytes written by hand below.
  ASSERT_LT(gz.size(), 60000u);
  // Built by hand: Pack would compress the gzip stream once more.
  std::vector<uint8_t> b(16, 0);
  b[3] = 0x80;
  b[14] = static_cast<uint8_t>(gz.size() & 0xFF);
  b[15] = static_cast<uint8_t>(gz.size() >> 8);
  b.insert(b.end(), gz.begin(), gz.end());
  EXPECT_THROW(packer.UnPack(b), ClientServerLib::CompressError);
}

TEST(MsgPackerBase, OversizedMessageIsRefused) {
  MsgPackerBase packer;
  // Random-looking bytes do not shrink under gzip.
  std::vector<uint8_t> noise(70000);
  // A fixed seed gives the same bytes on every run.
  uint32_t x = 12345;
  for (auto& c : noise) {
    x = x * 1103515245u + 12345u;
    c = static_cast<uint8_t>(x >> 24);
  }
  EXPECT_THROW(packer.Pack(MsgBase(1, 1, 0, noise)), std::length_error);
  // The packer still works afterwards.
  EXPECT_EQ(packer.Pack(MsgBase(2)).size(), 16u);
}

TEST(NetWorkProtocal, SocketEventsAreTheFourCodes) {
  using CFramework::NetWorkProtocal;
  // The range includes 102, which lies between the codes but is not one.
  for (int id = 95; id < 110; ++id) {
    bool expected = id == 100 || id == 101 || id == 103 || id == 104;
    EXPECT_EQ(NetWorkProtocal::isNetProtocal(id), expected) << id;
  }
  EXPECT_EQ(CFramework::NetMessage::HeartBet, 5);
  EXPECT_EQ(CFramework::NetMsgState::ServerNotifi, 2);
}
