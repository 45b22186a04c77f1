#pragma once
// One message of the game-server protocol and its packed form (integers little-endian):
//
//   u16 Code | u8 Type | u8 Flags (0x80: Data is gzip) | u16 MsgId | i64 Time (ms, UTC) |
//   u16 DataLen | Data
//
// Data longer than 1024 bytes is sent gzip-compressed. The packed message travels in a frame
// with a 16-bit length, so Pack refuses (std::length_error) a message whose packed form would
// be over 65,535 bytes rather than send a cut count. UnPack throws EndOfDataError for a block
// too short for its header or its DataLen, and CompressError for compressed data that does not
// inflate or inflates past the cap (the data comes from the network).
//
// One packer may be shared: Pack and UnPack each hold their own lock, so one thread can pack
// while another unpacks.
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "foundation/DObject.h"
#include "framework/ByteBuffer.h"

namespace CFramework {

struct MsgBase {
  int Code = 0;
  int Type = 0;  // 0: UTF-8 text; anything else: binary
  int MsgId = -1;
  int64_t Time = 0;
  std::optional<std::vector<uint8_t>> Data;

  MsgBase() = default;
  explicit MsgBase(int code) : Code(code) {}
  MsgBase(int code, int msgId, int64_t time, std::optional<std::vector<uint8_t>> data)
      : Code(code), MsgId(msgId), Time(time), Data(std::move(data)) {}
  MsgBase(int code, int type, int msgId, int64_t time, std::optional<std::vector<uint8_t>> data)
      : Code(code), Type(type), MsgId(msgId), Time(time), Data(std::move(data)) {}

  int DataLength() const { return Data ? static_cast<int>(Data->size()) : 0; }
};

class MsgPackerBase : public ClientServerLib::DObject {
 public:
  static constexpr uint8_t COMPRESS_MASK = 0x80;
  static constexpr uint8_t NOCOMPRESS_MASK = 0x00;
  static constexpr uint8_t READ_COMPRESS_TYPE_MASK = 0x7F;
  static constexpr size_t kHeaderSize = 16;
  // Largest packed message a 16-bit frame length can carry.
  static constexpr size_t kMaxPackedSize = 65535;
  // Most bytes a compressed payload may inflate to.
  static constexpr size_t kMaxInflatedData = 4u << 20;

  MsgPackerBase() = default;
  ~MsgPackerBase() override = default;

  using DObject::Dispose;
  void Dispose(bool dispoing) override;

  // Exactly 16 + DataLen bytes.
  virtual std::vector<uint8_t> Pack(const MsgBase& msg);
  virtual MsgBase UnPack(std::span<const uint8_t> data);

 private:
  std::mutex packLock_;
  std::mutex unPackLock_;
  // Reused by every Pack: the result is copied out of it.
  std::vector<uint8_t> _packerBuffer;
};

}  // namespace CFramework
