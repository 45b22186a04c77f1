/*
 * Reads or writes values in one growing byte vector at a single position. Writes funnel through
 * PutRaw and reads through Take, so growth and bounds are handled in one place each. The mode is
 * fixed at construction, and CheckWrite and CheckRead enforce it along with the closed state.
 */
#include "framework/ByteBuffer.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "foundation/reflection/Utf8.h"

namespace CFramework {

ByteBuffer::ByteBuffer() = default;

ByteBuffer::ByteBuffer(std::span<const uint8_t> data) : bytes_(data.begin(), data.end()), reading_(true) {}

ByteBuffer::ByteBuffer(std::vector<uint8_t>&& data) : bytes_(std::move(data)), reading_(true) {}

// A present but empty vector still makes a reading buffer, whose first value read throws.
ByteBuffer::ByteBuffer(const std::optional<std::vector<uint8_t>>& data) {
  if (data) {
    bytes_ = *data;
    reading_ = true;
  }
}

void ByteBuffer::CheckWrite() const {
  if (closed_) throw std::logic_error("ByteBuffer used after Close");
  if (reading_) throw std::logic_error("write on a reading ByteBuffer");
}

void ByteBuffer::CheckRead() const {
  if (closed_) throw std::logic_error("ByteBuffer used after Close");
  if (!reading_) throw std::logic_error("read on a writing ByteBuffer");
}

template <class U>
void ByteBuffer::Put(U v) {
  CheckWrite();
  using Bits =
      std::conditional_t<sizeof(U) == 8, uint64_t, std::conditional_t<sizeof(U) == 4, uint32_t, uint16_t>>;
  // The value's bits are copied into an unsigned integer of the same size and shifted out lowest
  // byte first, so the output does not depend on the host's byte order. WriteInt(258) gives 02 01
  // 00 00.
  Bits bits;
  std::memcpy(&bits, &v, sizeof(U));
  uint8_t raw[sizeof(U)];
  for (size_t i = 0; i < sizeof(U); ++i) raw[i] = static_cast<uint8_t>(bits >> (8 * i));
  PutRaw(raw, sizeof(U));
}

// Writes at the position, overwriting what is there after a Reset and growing at the end.
void ByteBuffer::PutRaw(const uint8_t* data, size_t n) {
  // Grows only when the write passes the end. After a Reset of a 10-byte buffer, WriteInt replaces
  // bytes 0 to 3 and the length stays 10.
  if (pos_ + n > bytes_.size()) bytes_.resize(pos_ + n);
  // An empty block may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (n > 0) std::memcpy(bytes_.data() + pos_, data, n);
  pos_ += n;
}

template <class U>
U ByteBuffer::Get() {
  std::span<const uint8_t> raw = Take(sizeof(U));
  using Bits =
      std::conditional_t<sizeof(U) == 8, uint64_t, std::conditional_t<sizeof(U) == 4, uint32_t, uint16_t>>;
  Bits bits = 0;
  // Each byte is widened before the shift, since a 64-bit value needs shifts of up to 56.
  for (size_t i = 0; i < sizeof(U); ++i) bits |= static_cast<Bits>(static_cast<Bits>(raw[i]) << (8 * i));
  U v;
  std::memcpy(&v, &bits, sizeof(U));
  return v;
}

std::span<const uint8_t> ByteBuffer::Take(size_t n) {
  CheckRead();
  // Checked before the position moves, so a failed read consumes nothing here. The span returned
  // is a view into bytes_, which callers copy or decode at once.
  if (Remaining() < n) {
    throw EndOfDataError("ByteBuffer: " + std::to_string(n) + " bytes needed at " + std::to_string(pos_) +
                         ", " + std::to_string(Remaining()) + " left");
  }
  std::span<const uint8_t> out(bytes_.data() + pos_, n);
  pos_ += n;
  return out;
}

std::span<const uint8_t> ByteBuffer::TakeCounted(size_t n) {
  // With a count of 5 and 3 bytes left, a lenient buffer yields those 3, while a strict one throws
  // in Take.
  if (lenientCounts_ && Remaining() < n) n = Remaining();
  return Take(n);
}

void ByteBuffer::WriteByte(uint8_t v) {
  CheckWrite();
  PutRaw(&v, 1);
}
void ByteBuffer::WriteShort(uint16_t v) {
  Put(v);
}
void ByteBuffer::WriteInt(int32_t v) {
  Put(v);
}
void ByteBuffer::WriteUInt(uint32_t v) {
  Put(v);
}
void ByteBuffer::WriteLong(int64_t v) {
  Put(v);
}
void ByteBuffer::WriteFloat(float v) {
  Put(v);
}
void ByteBuffer::WriteDouble(double v) {
  Put(v);
}

void ByteBuffer::WriteString(std::string_view text) {
  WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void ByteBuffer::WriteBytes(std::span<const uint8_t> bytes) {
  CheckWrite();
  // Tested before the count is written, so a refused block leaves the buffer unchanged.
  if (bytes.size() > kMaxBlock) {
    throw std::length_error("ByteBuffer: a block of " + std::to_string(bytes.size()) +
                            " bytes does not fit a 16-bit count");
  }
  Put(static_cast<uint16_t>(bytes.size()));
  PutRaw(bytes.data(), bytes.size());
}

uint8_t ByteBuffer::ReadByte() {
  return Take(1)[0];
}
uint16_t ByteBuffer::ReadShort() {
  return Get<uint16_t>();
}
int32_t ByteBuffer::ReadInt() {
  return Get<int32_t>();
}
int64_t ByteBuffer::ReadLong() {
  return Get<int64_t>();
}
float ByteBuffer::ReadFloat() {
  return Get<float>();
}
double ByteBuffer::ReadDouble() {
  return Get<double>();
}

std::string ByteBuffer::ReadString() {
  // The count is consumed first: if the text then proves cut short, the position stays just after
  // the count.
  std::span<const uint8_t> raw = TakeCounted(ReadShort());
  return ClientServerLib::utf8::Sanitize(
      std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
}

std::vector<uint8_t> ByteBuffer::ReadBytes() {
  std::span<const uint8_t> raw = TakeCounted(ReadShort());
  return {raw.begin(), raw.end()};
}

std::vector<uint8_t> ByteBuffer::ReadAllBytes() {
  CheckRead();
  // Also keeps the unsigned subtraction below from wrapping round to a huge length.
  if (bytes_.size() < 4) throw EndOfDataError("ByteBuffer: no leading 32-bit value to read past");
  std::span<const uint8_t> raw = TakeCounted(bytes_.size() - 4);
  return {raw.begin(), raw.end()};
}

void ByteBuffer::Reset() {
  if (closed_) throw std::logic_error("ByteBuffer used after Close");
  pos_ = 0;
}

void ByteBuffer::Flush() {
  if (closed_) throw std::logic_error("ByteBuffer used after Close");
}

std::vector<uint8_t> ByteBuffer::ToBytes() {
  CheckWrite();
  return bytes_;
}

void ByteBuffer::Close() {
  closed_ = true;
  bytes_.clear();
  bytes_.shrink_to_fit();
  // Remaining() subtracts the position from the now zero size, so a position left behind would
  // make it wrap.
  pos_ = 0;
}

}  // namespace CFramework
