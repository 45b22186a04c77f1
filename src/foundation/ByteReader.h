#pragma once
// Reads little-endian values, 32-bit counted strings and byte blocks from a byte array (the
// configuration workbooks are read with it).
//
// Errors: a read past the end of the data throws EndOfDataError. A string or block whose count
// runs past the end of the data also throws EndOfDataError: these arrays are stored files, and
// a cut block means a damaged file, not a short value. A negative count throws
// std::invalid_argument. Any use after Close() throws std::logic_error.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ClientServerLib {

class EndOfDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteReader {
 public:
  // Reads over `data` without copying it; the caller keeps the bytes alive while reading.
  explicit ByteReader(std::span<const uint8_t> data);
  // Takes the bytes over.
  explicit ByteReader(std::vector<uint8_t>&& data);
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;
  ~ByteReader() = default;

  uint8_t ReadByte();
  int16_t ReadShort();
  int32_t ReadInt();
  int64_t ReadLong();
  float ReadFloat();
  double ReadDouble();
  // A 32-bit count n, then n bytes decoded as UTF-8 (invalid sequences become U+FFFD).
  std::string ReadString();
  // A 32-bit count n, then n bytes.
  std::vector<uint8_t> ReadBytes();
  // Everything from the read position to the end.
  std::vector<uint8_t> ReadAllBytes();
  void Reset();
  // Drops the data; the reader is unusable afterwards.
  void Close();
  void Dispose() { Close(); }

  // The array's length at construction. Callers may overwrite it; reads are bounded by the
  // real data, never by this value.
  int32_t DataLength = 0;
  int64_t ReadPos() const { return static_cast<int64_t>(pos_); }

 private:
  std::span<const uint8_t> Take(size_t n);
  int32_t ReadCount();

  std::vector<uint8_t> owned_;
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool closed_ = false;
};

}  // namespace ClientServerLib
