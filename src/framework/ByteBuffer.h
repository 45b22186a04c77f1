#pragma once
// The one binary writer and reader of the client: every file and packet format it keeps or
// exchanges is built from these operations. Multi-byte values are little-endian; texts and byte
// blocks carry an unsigned 16-bit count.
//
// A buffer is either a writing buffer (ByteBuffer(), or ByteBuffer of no data) or a reading
// buffer over a copy of the given bytes, and stays so for its life.
//
// Errors:
//   - reading a value when fewer bytes remain than it needs throws EndOfDataError;
//   - a counted text or block whose count runs past the end throws EndOfDataError too: a cut
//     block in a stored file means damage, not a short value. Readers of peer packets whose
//     senders may cut the last block can opt into the short read with SetLenientCounts(true);
//   - writing a text or block longer than 65,535 bytes throws std::length_error and writes
//     nothing (the count could not say how long it is);
//   - a read on a writing buffer, a write or ToBytes on a reading buffer, or any use after
//     Close() throws std::logic_error.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ByteReader.h"

namespace CFramework {

using ClientServerLib::EndOfDataError;

class ByteBuffer {
 public:
  static constexpr size_t kMaxBlock = 65535;

  // A writing buffer.
  ByteBuffer();
  // A reading buffer over a copy of the bytes.
  explicit ByteBuffer(std::span<const uint8_t> data);
  explicit ByteBuffer(const std::vector<uint8_t>& data) : ByteBuffer(std::span<const uint8_t>(data)) {}
  explicit ByteBuffer(std::vector<uint8_t>&& data);
  // Present data: a reading buffer; none: a writing buffer.
  explicit ByteBuffer(const std::optional<std::vector<uint8_t>>& data);
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  bool IsReading() const { return reading_; }
  // Length of the data of a reading buffer; 0 for a writing buffer.
  int32_t dataLength() const { return reading_ ? static_cast<int32_t>(bytes_.size()) : 0; }
  // The position: in a reading buffer the number of bytes consumed so far.
  int32_t readPos() const { return static_cast<int32_t>(pos_); }
  // Bytes left after the position of a reading buffer.
  size_t Remaining() const { return bytes_.size() - pos_; }

  void WriteByte(uint8_t v);
  void WriteShort(uint16_t v);
  void WriteInt(int32_t v);
  void WriteUInt(uint32_t v);
  void WriteLong(int64_t v);
  void WriteFloat(float v);
  void WriteDouble(double v);
  // UTF-8 bytes as given, behind their 16-bit count.
  void WriteString(std::string_view text);
  void WriteBytes(std::span<const uint8_t> bytes);

  uint8_t ReadByte();
  uint16_t ReadShort();
  int32_t ReadInt();
  int64_t ReadLong();
  float ReadFloat();
  double ReadDouble();
  // Invalid UTF-8 decodes to U+FFFD.
  std::string ReadString();
  std::vector<uint8_t> ReadBytes();
  // The next dataLength - 4 bytes: everything after a leading 32-bit value when called right
  // after reading it.
  std::vector<uint8_t> ReadAllBytes();

  // Moves the position back to 0 (a writing buffer then overwrites from the start).
  void Reset();
  void Flush();
  // A copy of everything written, whatever the position.
  std::vector<uint8_t> ToBytes();
  // The buffer is unusable afterwards.
  void Close();

  // See the header comment; off by default.
  void SetLenientCounts(bool lenient) { lenientCounts_ = lenient; }

 private:
  void CheckWrite() const;
  void CheckRead() const;
  std::span<const uint8_t> Take(size_t n);
  std::span<const uint8_t> TakeCounted(size_t n);
  void PutRaw(const uint8_t* data, size_t n);
  template <class U>
  void Put(U v);
  template <class U>
  U Get();

  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
  bool reading_ = false;
  bool closed_ = false;
  bool lenientCounts_ = false;
};

}  // namespace CFramework
