#include "foundation/StringHelper.h"

#include "foundation/reflection/Utf8.h"

namespace ClientServerLib {

std::vector<uint8_t> StringHelper::ToUtf8(const std::string& str) {
  std::string text = utf8::Sanitize(str);
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::string StringHelper::Utf8ToString(const std::vector<uint8_t>& src) {
  if (src.empty()) return std::string();
  return utf8::Sanitize(std::string_view(reinterpret_cast<const char*>(src.data()), src.size()));
}

std::string StringHelper::Utf8ToString(const std::vector<uint8_t>* src) {
  return src ? Utf8ToString(*src) : std::string();
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::vector<uint8_t> StringHelper::HexToBytes(const std::string& hexString) {
  if (hexString.size() % 2 != 0) {
    throw std::invalid_argument("The binary key cannot have an odd number of digits: " + hexString);
  }
  std::vector<uint8_t> bytes(hexString.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    int hi = HexValue(hexString[2 * i]);
    int lo = HexValue(hexString[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      throw FormatException("Could not find any recognizable digits in \"" + hexString.substr(2 * i, 2) +
                            "\".");
    }
    // The first digit is the high half: "1F" gives 1 * 16 + 15 = 31.
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return bytes;
}

// Null throws, while an empty string is valid and gives no bytes.
std::vector<uint8_t> StringHelper::HexToBytes(const NullableString& hexString) {
  if (!hexString) throw std::invalid_argument("Value cannot be null. (Parameter 'hexString')");
  return HexToBytes(*hexString);
}

namespace {
// The code unit of an escape at `pos` (backslash, u or U, four hex digits), or -1.
int EscapeAt(const std::string& s, size_t pos) {
  // The length test comes first so that the reads after it, up to pos + 5, stay inside the string.
  if (pos + 6 > s.size() || s[pos] != '\\' || (s[pos + 1] != 'u' && s[pos + 1] != 'U')) return -1;
  int v = 0;
  for (size_t k = 2; k < 6; ++k) {
    int h = HexValue(s[pos + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}
}  // namespace

std::string StringHelper::Unicode2String(const std::string& source) {
  std::string out;
  out.reserve(source.size());
  size_t i = 0;
  while (i < source.size()) {
    int unit = EscapeAt(source, i);
    if (unit < 0) {
      out += source[i++];
      continue;
    }
    i += 6;
    uint32_t cp = static_cast<uint32_t>(unit);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      int low = EscapeAt(source, i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Joins a surrogate pair into one code point: D83D and DE00 give 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        cp = 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00);
        i += 6;
      } else {
        // Only the high half has been consumed at this point, so whatever follows is decoded on
        // its own in the next round.
        cp = utf8::kReplacement;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      cp = utf8::kReplacement;
    }
    utf8::Append(cp, out);
  }
  return out;
}

bool StringHelper::HaveRepeat(const NullableString& src) {
  if (!src || src->empty()) return false;
  std::set<uint32_t> seen;
  size_t i = 0;
  while (i < src->size()) {
    uint32_t cp = 0;
    // Whole code points are compared, not bytes: "é" and "è" share their first UTF-8 byte but do
    // not count as a repeat.
    i += utf8::DecodeOne(*src, i, cp);
    if (!seen.insert(cp).second) return true;
  }
  return false;
}

// The transparent comparator std::less<> lets IsBaseType search with a string_view without
// building a string.
const std::set<std::string, std::less<>>& StringHelper::BaseComnonTypes() {
  static const std::set<std::string, std::less<>> types{"bool",   "char",   "byte",    "sbyte", "short",
                                                        "ushort", "int",    "uint",    "float", "long",
                                                        "double", "string", "decimal", "enum"};
  return types;
}

bool StringHelper::IsBaseType(std::string_view typeString) {
  const auto& types = BaseComnonTypes();
  // The match is exact and case-sensitive, so "Int" is not found.
  return types.find(typeString) != types.end();
}

}  // namespace ClientServerLib
