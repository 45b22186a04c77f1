/*
 * Walks a byte array from front to back, turning it into numbers, strings and blocks. The read
 * methods get their bytes from Take, which checks the closed flag and the remaining length before
 * it moves the position, so a failed fixed-size read leaves the position where it was. Counted
 * reads take two steps and restore the position themselves when the block is cut short.
 */
#include "foundation/ByteReader.h"

#include <bit>
#include <cstring>

#include "foundation/ByteHelper.h"

namespace ClientServerLib {
namespace {

template <class U>
U LoadLittleEndian(std::span<const uint8_t> b) {
  U v = 0;
  for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<U>(b[i]) << (8 * i));
  return v;
}

}  // namespace

ByteReader::ByteReader(std::span<const uint8_t> data) : data_(data) {
  DataLength = static_cast<int32_t>(data.size());
}

// The view must be built from owned_, not from the moved-from argument. This relies on owned_
// being declared before data_, since members are initialised in declaration order.
ByteReader::ByteReader(std::vector<uint8_t>&& data) : owned_(std::move(data)), data_(owned_) {
  DataLength = static_cast<int32_t>(owned_.size());
}

std::span<const uint8_t> ByteReader::Take(size_t n) {
  if (closed_) throw std::logic_error("ByteReader used after Close");
  // Comparing with the remaining length avoids pos_ + n, which could wrap for a large n. pos_
  // never exceeds the size, so the subtraction cannot wrap either.
  if (n > data_.size() - pos_) {
    throw EndOfDataError("unable to read beyond the end of the data (need " + std::to_string(n) +
                         " bytes at " + std::to_string(pos_) + " of " + std::to_string(data_.size()) + ")");
  }
  auto s = data_.subspan(pos_, n);
  pos_ += n;
  return s;
}

uint8_t ByteReader::ReadByte() {
  return Take(1)[0];
}
int16_t ByteReader::ReadShort() {
  return static_cast<int16_t>(LoadLittleEndian<uint16_t>(Take(2)));
}
int32_t ByteReader::ReadInt() {
  return static_cast<int32_t>(LoadLittleEndian<uint32_t>(Take(4)));
}
int64_t ByteReader::ReadLong() {
  return static_cast<int64_t>(LoadLittleEndian<uint64_t>(Take(8)));
}
float ByteReader::ReadFloat() {
  return std::bit_cast<float>(LoadLittleEndian<uint32_t>(Take(4)));
}
double ByteReader::ReadDouble() {
  return std::bit_cast<double>(LoadLittleEndian<uint64_t>(Take(8)));
}

int32_t ByteReader::ReadCount() {
  int32_t n = ReadInt();
  if (n < 0) throw std::invalid_argument("negative block count " + std::to_string(n));
  return n;
}

std::string ByteReader::ReadString() {
  size_t start = pos_;
  int32_t n = ReadCount();
  try {
    return ByteHelper::Utf8ToStr(Take(static_cast<size_t>(n)));
  } catch (const EndOfDataError&) {
    // Take has not moved, but the count was already consumed; going back to start lets the caller
    // see the position from before the whole read.
    pos_ = start;
    throw;
  }
}

std::vector<uint8_t> ByteReader::ReadBytes() {
  size_t start = pos_;
  int32_t n = ReadCount();
  try {
    auto s = Take(static_cast<size_t>(n));
    return {s.begin(), s.end()};
  } catch (const EndOfDataError&) {
    pos_ = start;
    throw;
  }
}

std::vector<uint8_t> ByteReader::ReadAllBytes() {
  auto s = Take(data_.size() - pos_);
  return {s.begin(), s.end()};
}

void ByteReader::Reset() {
  if (closed_) throw std::logic_error("ByteReader used after Close");
  pos_ = 0;
}

void ByteReader::Close() {
  closed_ = true;
  data_ = {};
  owned_.clear();
  owned_.shrink_to_fit();
  pos_ = 0;
}

}  // namespace ClientServerLib
