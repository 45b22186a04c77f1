#pragma once
// Text helpers: emptiness, UTF-8 bytes, hexadecimal and escaped-unicode decoding, a repeated
// character test, the base type names of the table loader, and the object key.
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/Reflection.h"

namespace ClientServerLib {

class FormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StringHelper {
 public:
  static bool IsEmpty(const NullableString& str) { return !str || str->empty(); }
  static bool IsEmpty(const std::string& str) { return str.empty(); }
  static bool IsEmpty(const char* str) { return str == nullptr || *str == '\0'; }

  // The text's UTF-8 bytes, no byte-order mark (invalid sequences become U+FFFD).
  static std::vector<uint8_t> ToUtf8(const std::string& str);
  // UTF-8 text of the bytes; each invalid part becomes U+FFFD. Empty for null or no bytes.
  static std::string Utf8ToString(const std::vector<uint8_t>& src);
  static std::string Utf8ToString(const std::vector<uint8_t>* src);
  // The platform's default text encoding here is UTF-8.
  static std::vector<uint8_t> ToByteArray(const std::string& str) { return ToUtf8(str); }
  static std::vector<uint8_t> ToBytes(const std::string& str) { return ToUtf8(str); }

  // Pairs of hexadecimal digits. An odd length throws invalid_argument ("The binary key cannot
  // have an odd number of digits: {0}"), a pair that is no hexadecimal number FormatException,
  // a null text invalid_argument.
  static std::vector<uint8_t> HexToBytes(const std::string& hexString);
  static std::vector<uint8_t> HexToBytes(const NullableString& hexString);
  static std::vector<uint8_t> HexToBytes(const char* hexString) {
    return HexToBytes(hexString ? NullableString(hexString) : NullableString());
  }

  // Replaces every backslash, "u" or "U", four hex digits by that character. An escaped
  // surrogate pair becomes its one character; a lone surrogate cannot be UTF-8 and becomes U+FFFD.
  static std::string Unicode2String(const std::string& source);

  // True when some character (code point) occurs more than once; false for null or empty.
  static bool HaveRepeat(const NullableString& src);

  static const std::set<std::string, std::less<>>& BaseComnonTypes();
  static bool IsBaseType(std::string_view typeString);

  // "{type}_{text}": the qualified name of the value's run-time type, "_", and its text (an
  // enumeration member by name, an integer in decimal, a string as it is). Null gives "".
  template <class T>
  static std::string GetObjectKey(const T& obj) {
    if constexpr (std::is_array_v<T>) {
      return GetObjectKey(static_cast<const std::remove_extent_t<T>*>(obj));
    } else {
      using D = std::remove_cvref_t<T>;
      if constexpr (std::is_same_v<D, std::nullptr_t>) {
        return std::string();
      } else {
        if constexpr (std::is_same_v<D, Object>) {
          if (obj.IsNull()) return std::string();
        } else if constexpr (detail::IsOptional<D>::value || detail::IsSharedPtr<D>::value ||
                             std::is_pointer_v<D>) {
          if (!obj) return std::string();
        }
        std::string key = detail::RuntimeTypeName(obj);
        key += '_';
        key += detail::ValueText(obj);
        return key;
      }
    }
  }
};

}  // namespace ClientServerLib
