/*
 * Appends values to a growing buffer, low byte first, with strings and blocks preceded by their
 * length. Numbers are turned into unsigned values of the same width and handed to Put, and strings
 * go through WriteBytes, so the layout is decided in these two places.
 */
#include "foundation/ByteWriter.h"

#include <bit>
#include <limits>
#include <stdexcept>

namespace ClientServerLib {

void ByteWriter::CheckOpen() const {
  if (closed_) throw std::logic_error("ByteWriter used after Close");
}

template <class U>
void ByteWriter::Put(U v) {
  CheckOpen();
  for (size_t i = 0; i < sizeof(U); ++i) buffer_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::WriteByte(uint8_t v) {
  Put(v);
}
void ByteWriter::WriteShort(int16_t v) {
  Put(static_cast<uint16_t>(v));
}
void ByteWriter::WriteInt(int32_t v) {
  Put(static_cast<uint32_t>(v));
}
void ByteWriter::WriteUInt(uint32_t v) {
  Put(v);
}
void ByteWriter::WriteLong(int64_t v) {
  Put(static_cast<uint64_t>(v));
}
void ByteWriter::WriteFloat(float v) {
  Put(std::bit_cast<uint32_t>(v));
}
void ByteWriter::WriteDouble(double v) {
  Put(std::bit_cast<uint64_t>(v));
}

void ByteWriter::WriteString(std::string_view text) {
  WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void ByteWriter::WriteBytes(std::span<const uint8_t> bytes) {
  CheckOpen();
  // Checked before anything is appended, so a refused block leaves no stray count in the buffer. A
  // block of three bytes adds seven: 03 00 00 00 and then its content.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::length_error("block too long for a 32-bit count");
  }
  Put(static_cast<uint32_t>(bytes.size()));
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> ByteWriter::ToBytes() const {
  CheckOpen();
  return buffer_;
}

void ByteWriter::Close() {
  // Once set, the flag is not cleared again, so a closed writer cannot be reopened.
  closed_ = true;
  buffer_.clear();
  buffer_.shrink_to_fit();
}

}  // namespace ClientServerLib
