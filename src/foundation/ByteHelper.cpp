/*
 * Turns bytes into hexadecimal, decimal or UTF-8 text and stores integers, low byte first, into an
 * array the caller owns. Calls that name a range pass it through Slice, which checks it and gives
 * a view, and then use the whole-span overload, so both forms share one loop. The UTF-8 path
 * copies valid sequences unchanged and puts a replacement mark where the bytes break the encoding.
 * The integer stores all end in StoreByte, where the bounds check sits. Nothing is remembered
 * between calls.
 */
#include "foundation/ByteHelper.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace ClientServerLib {
namespace {

const char kUpper[] = "0123456789ABCDEF";
const char kLower[] = "0123456789abcdef";

// Negative values are refused before the casts, which would turn them into huge sizes. Both
// numbers are widened before the addition, so the sum cannot overflow int. An index equal to the
// size with a count of 0 passes and gives an empty view. The result borrows the caller's bytes.
std::span<const uint8_t> Slice(std::span<const uint8_t> bytes, int index, int count) {
  if (index < 0 || count < 0 || static_cast<size_t>(index) + static_cast<size_t>(count) > bytes.size()) {
    throw std::out_of_range("byte range outside the array");
  }
  return bytes.subspan(static_cast<size_t>(index), static_cast<size_t>(count));
}

// Produces the digits without leading zeros, then pads on the left. Precision is a minimum and
// cuts nothing: 10 with 'x' and 2 gives one digit, one zero and so "0a", while 200 with 'D' and 2
// stays "200".
void AppendFormatted(std::string& out, uint8_t b, char kind, int precision) {
  char buf[8];
  size_t n = 0;
  if (kind == 'x' || kind == 'X') {
    const char* digits = kind == 'x' ? kLower : kUpper;
    if (b >= 16) buf[n++] = digits[b >> 4];
    buf[n++] = digits[b & 15];
  } else {
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(b));
    n = static_cast<size_t>(r.ptr - buf);
  }
  for (int i = static_cast<int>(n); i < precision; ++i) out.push_back('0');
  out.append(buf, n);
}

void StoreByte(std::span<uint8_t> bytes, int index, uint8_t v) {
  if (index < 0 || static_cast<size_t>(index) >= bytes.size()) {
    throw std::out_of_range("byte index outside the array");
  }
  bytes[static_cast<size_t>(index)] = v;
}

template <class U>
void StoreLittleEndian(std::span<uint8_t> bytes, int offset, U v) {
  // The shift picks bytes from the low end whatever the machine's own byte order: 0x1234 as a
  // 16-bit value at offset 3 puts 0x34 at 3 and 0x12 at 4.
  for (size_t i = 0; i < sizeof(U); ++i) {
    StoreByte(bytes, offset + static_cast<int>(i), static_cast<uint8_t>(v >> (8 * i)));
  }
}

}  // namespace

std::string ByteHelper::ToHex(uint8_t b) {
  return std::string{kUpper[b >> 4], kUpper[b & 15]};
}

std::string ByteHelper::ToHex(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(kUpper[b >> 4]);
    out.push_back(kUpper[b & 15]);
  }
  return out;
}

std::string ByteHelper::ToHex(std::span<const uint8_t> bytes, const std::string& format) {
  // The numeric format texts that byte values take: hexadecimal or decimal with a minimum width.
  // An empty format is the general one, which for a byte is its decimal digits.
  char kind = format.empty() ? 'D' : format[0];
  if (kind != 'x' && kind != 'X' && kind != 'd' && kind != 'D') {
    throw std::invalid_argument("unsupported byte format: " + format);
  }
  int precision = 0;
  if (format.size() > 1) {
    const char* first = format.data() + 1;
    const char* last = format.data() + format.size();
    auto r = std::from_chars(first, last, precision);
    // from_chars stops at the first non-digit without reporting an error, so the end pointer is
    // compared as well: "x2z" parses as 2 but is refused. A lone letter skips this block and keeps
    // precision 0, which pads nothing.
    if (r.ec != std::errc() || r.ptr != last || precision > 99) {
      throw std::invalid_argument("unsupported byte format: " + format);
    }
  }
  std::string out;
  out.reserve(bytes.size() * static_cast<size_t>(precision > 2 ? precision : 2));
  for (uint8_t b : bytes) AppendFormatted(out, b, kind, precision);
  return out;
}

std::string ByteHelper::ToHex(std::span<const uint8_t> bytes, int offset, int count) {
  return ToHex(Slice(bytes, offset, count));
}

std::string ByteHelper::ToStr(std::span<const uint8_t> bytes) {
  return Utf8ToStr(bytes);
}

std::string ByteHelper::ToStr(std::span<const uint8_t> bytes, int index, int count) {
  return Utf8ToStr(Slice(bytes, index, count));
}

std::string ByteHelper::Utf8ToStr(std::span<const uint8_t> bytes) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    uint8_t b = bytes[i];
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    size_t need = 0;
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      if (b == 0xE0) lo = 0xA0;  // overlong
      if (b == 0xED) hi = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      if (b == 0xF0) lo = 0x90;  // overlong
      if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
      // 0x80 to 0xC1 and 0xF5 to 0xFF cannot begin a sequence, so one byte is consumed for one
      // mark.
      out += kReplacement;
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    // On a mismatch j stays on the offending byte, which is then examined afresh as a possible
    // lead. E2 82 41 gives one mark for E2 82 and then "A"; E0 80 fails at its second byte and
    // gives two marks.
    for (size_t k = 0; k < need; ++k, ++j) {
      uint8_t lower = k == 0 ? lo : 0x80;
      uint8_t upper = k == 0 ? hi : 0xBF;
      if (j >= n || bytes[j] < lower || bytes[j] > upper) {
        ok = false;
        break;
      }
    }
    if (ok) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), need + 1);
    } else {
      out += kReplacement;  // the valid prefix of a broken sequence is replaced as one
    }
    i = j;
  }
  return out;
}

std::string ByteHelper::Utf8ToStr(std::span<const uint8_t> bytes, int index, int count) {
  return Utf8ToStr(Slice(bytes, index, count));
}

void ByteHelper::WriteTo(std::span<uint8_t> bytes, int offset, uint32_t num) {
  StoreLittleEndian(bytes, offset, num);
}
void ByteHelper::WriteTo(std::span<uint8_t> bytes, int offset, int32_t num) {
  // The cast to unsigned keeps the bit pattern, so -2 is stored as FE FF FF FF.
  StoreLittleEndian(bytes, offset, static_cast<uint32_t>(num));
}
void ByteHelper::WriteTo(std::span<uint8_t> bytes, int offset, int16_t num) {
  StoreLittleEndian(bytes, offset, static_cast<uint16_t>(num));
}
void ByteHelper::WriteTo(std::span<uint8_t> bytes, int offset, uint16_t num) {
  StoreLittleEndian(bytes, offset, num);
}
void ByteHelper::WriteTo(std::span<uint8_t> bytes, int offset, uint8_t num) {
  StoreByte(bytes, offset, num);
}

}  // namespace ClientServerLib
