#pragma once
// Hexadecimal and text views of bytes, and little-endian stores into an existing array.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ClientServerLib {

class ByteHelper {
 public:
  // Two upper-case hexadecimal digits.
  static std::string ToHex(uint8_t b);
  // Upper-case pairs, no separators.
  static std::string ToHex(std::span<const uint8_t> bytes);
  // Each byte formatted with a numeric format text ("x2", "X2", "x", "X", "D3", ...), concatenated.
  // An unsupported format throws std::invalid_argument.
  static std::string ToHex(std::span<const uint8_t> bytes, const std::string& format);
  // Upper-case pairs of `count` bytes from `offset`; a range outside the array throws std::out_of_range.
  static std::string ToHex(std::span<const uint8_t> bytes, int offset, int count);

  // The platform's default text encoding is UTF-8 here, so ToStr and Utf8ToStr agree. Invalid
  // sequences become U+FFFD, one per maximal invalid subpart, as other UTF-8 decoders do.
  static std::string ToStr(std::span<const uint8_t> bytes);
  static std::string ToStr(std::span<const uint8_t> bytes, int index, int count);
  static std::string Utf8ToStr(std::span<const uint8_t> bytes);
  static std::string Utf8ToStr(std::span<const uint8_t> bytes, int index, int count);

  // Little-endian stores. Each target index is checked: an index outside the array throws
  // std::out_of_range, with the bytes before it already stored.
  static void WriteTo(std::span<uint8_t> bytes, int offset, uint32_t num);
  static void WriteTo(std::span<uint8_t> bytes, int offset, int32_t num);
  static void WriteTo(std::span<uint8_t> bytes, int offset, int16_t num);
  static void WriteTo(std::span<uint8_t> bytes, int offset, uint16_t num);
  static void WriteTo(std::span<uint8_t> bytes, int offset, uint8_t num);
};

}  // namespace ClientServerLib
