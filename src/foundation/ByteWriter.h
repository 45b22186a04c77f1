#pragma once
// Writes the encodings ByteReader reads into a growing buffer: little-endian values, and strings
// and byte blocks behind a 32-bit signed count. A string or block longer than 2^31 - 1 bytes
// throws std::length_error. Any use after Close() throws std::logic_error.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ClientServerLib {

class ByteWriter {
 public:
  ByteWriter() = default;
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;

  void WriteByte(uint8_t v);
  void WriteShort(int16_t v);
  void WriteInt(int32_t v);
  void WriteUInt(uint32_t v);
  void WriteLong(int64_t v);
  void WriteFloat(float v);
  void WriteDouble(double v);
  // The text's bytes as given (UTF-8), behind their count.
  void WriteString(std::string_view text);
  void WriteBytes(std::span<const uint8_t> bytes);

  // A copy of everything written so far; the writer stays usable.
  std::vector<uint8_t> ToBytes() const;
  void Flush() {}
  void Close();
  void Dispose() { Close(); }

  // Bytes written so far.
  int64_t DataLength() const { return static_cast<int64_t>(buffer_.size()); }

 private:
  template <class U>
  void Put(U v);
  void CheckOpen() const;

  std::vector<uint8_t> buffer_;
  bool closed_ = false;
};

}  // namespace ClientServerLib
