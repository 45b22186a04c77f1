/*
 * Turns a MsgBase into its packed bytes and back. Both directions walk the fields in the same
 * fixed order, so a change to one needs the same change in the other. Packing builds into the
 * shared _packerBuffer under packLock_ and hands out a copy; unpacking works on locals only.
 */
#include "framework/MsgPackerBase.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "foundation/CompressHelper.h"

namespace CFramework {

namespace {

template <class U>
void PutLE(std::vector<uint8_t>& out, U v) {
  using Raw = std::make_unsigned_t<U>;
  // Unsigned, so the shifts bring in zeros; a 16-bit 300 (0x012C) goes out as 2C 01.
  Raw raw = static_cast<Raw>(v);
  for (size_t i = 0; i < sizeof(U); ++i) out.push_back(static_cast<uint8_t>(raw >> (8 * i)));
}

}  // namespace

void MsgPackerBase::Dispose(bool dispoing) {
  if (IsDispose) return;
  {
    std::lock_guard<std::mutex> guard(packLock_);
    _packerBuffer.clear();
    _packerBuffer.shrink_to_fit();
  }
  DObject::Dispose(dispoing);
}

std::vector<uint8_t> MsgPackerBase::Pack(const MsgBase& msg) {
  std::lock_guard<std::mutex> guard(packLock_);
  _packerBuffer.clear();
  PutLE<uint16_t>(_packerBuffer, static_cast<uint16_t>(msg.Code));
  PutLE<uint8_t>(_packerBuffer, static_cast<uint8_t>(msg.Type));

  static const std::vector<uint8_t> kEmpty;
  // Absent data is packed as DataLen 0, so UnPack returns an empty block for it, not nullopt.
  const std::vector<uint8_t>& raw = msg.Data ? *msg.Data : kEmpty;
  std::vector<uint8_t> compressed;
  const std::vector<uint8_t>* data = &raw;
  // The size is clamped first, as one above INT32_MAX could turn negative as an int.
  if (ClientServerLib::CompressHelper::NeedCompress(
          static_cast<int>(std::min<size_t>(raw.size(), INT32_MAX)))) {
    compressed = ClientServerLib::CompressHelper::CompressBytes(raw);
    data = &compressed;
    PutLE<uint8_t>(_packerBuffer, COMPRESS_MASK);
  } else {
    PutLE<uint8_t>(_packerBuffer, NOCOMPRESS_MASK);
  }
  // Checked after compression: up to 65,519 data bytes fit (65,535 - 16), which also keeps the
  // DataLen cast below from cutting the count.
  if (kHeaderSize + data->size() > kMaxPackedSize) {
    _packerBuffer.clear();
    throw std::length_error("packed message of " + std::to_string(kHeaderSize + data->size()) +
                            " bytes is over " + std::to_string(kMaxPackedSize));
  }
  PutLE<uint16_t>(_packerBuffer, static_cast<uint16_t>(msg.MsgId));
  PutLE<int64_t>(_packerBuffer, msg.Time);
  PutLE<uint16_t>(_packerBuffer, static_cast<uint16_t>(data->size()));
  _packerBuffer.insert(_packerBuffer.end(), data->begin(), data->end());
  return _packerBuffer;
}

MsgBase MsgPackerBase::UnPack(std::span<const uint8_t> data) {
  std::lock_guard<std::mutex> guard(unPackLock_);
  ByteBuffer reader(data);
  int code = reader.ReadShort();
  int type = reader.ReadByte();
  uint8_t flags = reader.ReadByte();
  int msgId = reader.ReadShort();
  int64_t time = reader.ReadLong();
  // DataLen and the bytes behind it have the layout of a counted block.
  std::vector<uint8_t> payload = reader.ReadBytes();
  // Only the top bit is tested; the other seven are ignored.
  if (flags & COMPRESS_MASK) {
    payload = ClientServerLib::CompressHelper::DeCompressBytes(payload, kMaxInflatedData);
  }
  return MsgBase(code, type, msgId, time, std::move(payload));
}

}  // namespace CFramework
