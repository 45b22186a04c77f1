#pragma once
// JSON forms of values, with the one fixed profile of the game's JSON texts: compact; objects by
// their member tables (declared names, declared order); nulls written as null; enumerations as
// numbers; whole floating-point values with ".0"; byte vectors as base64 (as the original's
// library did). Reading is lenient in the same way: numbers and names for enumerations, numbers
// and flags into strings, a collection replaced by the stored items.
//
// JsonValueTraits<T> is the specialisation point for further value types (dates and times):
//
//   template <> struct ClientServerLib::JsonValueTraits<MyDate> {
//     static void Write(const MyDate& v, std::string& out);      // append the JSON text
//     static void Read(const ClientServerLib::JsonNode& n, MyDate& v);  // throw JsonException
//   };
#include <charconv>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "foundation/reflection/EnumInfo.h"
#include "foundation/reflection/Object.h"
#include "foundation/reflection/ValueText.h"

namespace ClientServerLib {

// Parsed JSON, members kept in text order.
using JsonNode = nlohmann::ordered_json;

class JsonException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
struct JsonValueTraits;

template <class T>
concept JsonWritable = requires(const T& v, std::string& out) {
  JsonValueTraits<T>::Write(v, out);
};

namespace json {

// Appends a JSON string literal; invalid UTF-8 becomes U+FFFD.
void WriteString(std::string_view text, std::string& out);
void WriteInt(int64_t value, std::string& out);
void WriteUInt(uint64_t value, std::string& out);
void WriteDouble(double value, std::string& out);
void WriteFloat(float value, std::string& out);

[[noreturn]] void Fail(const std::string& message);
const char* KindName(const JsonNode& node);
int64_t ReadInt(const JsonNode& node, int64_t min, int64_t max);
uint64_t ReadUInt(const JsonNode& node, uint64_t max);
double ReadDouble(const JsonNode& node);
bool ReadBool(const JsonNode& node);
// Strings as they are; numbers and flags as their text; null as none.
std::optional<std::string> ReadString(const JsonNode& node);
int64_t ReadEnum(const JsonNode& node, const EnumInfo* info);
std::string Base64Encode(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Base64Decode(const std::string& text);
// Boxes a parsed value: bool, int64 (uint64 above its range), double, string, null; arrays and
// objects stay JsonNode.
Object ToObject(const JsonNode& node);

}  // namespace json

namespace detail {
template <class T>
concept ReflectedClass = requires {
  &T::template TwDescribe<T>;
};

// Defined in ClassInfo.h.
template <class T>
void WriteReflected(const T& value, std::string& out);
template <class T>
void PopulateReflected(const JsonNode& node, T& value);

template <class K>
std::string MapKeyText(const K& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else if constexpr (std::is_enum_v<K> || std::is_integral_v<K>) {
    return ValueText(key);
  } else {
    static_assert(std::is_same_v<K, std::string>, "map keys must be strings, integers or enumerations");
  }
}

template <class K>
K MapKeyFromText(const std::string& text) {
  if constexpr (std::is_same_v<K, std::string>) {
    return text;
  } else if constexpr (std::is_enum_v<K>) {
    if constexpr (HasEnumTable<K>) {
      if (auto v = EnumInfoOf<K>().ParseIgnoreCase(text)) return static_cast<K>(*v);
    }
    return static_cast<K>(MapKeyFromText<std::underlying_type_t<K>>(text));
  } else {
    K v{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
      json::Fail("map key \"" + text + "\" is not a valid number");
    }
    return v;
  }
}
}  // namespace detail

template <class T>
requires std::is_same_v<T, bool>
struct JsonValueTraits<T> {
  static void Write(bool v, std::string& out) { out += v ? "true" : "false"; }
  static void Read(const JsonNode& n, bool& v) { v = json::ReadBool(n); }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct JsonValueTraits<T> {
  static void Write(T v, std::string& out) {
    if constexpr (std::is_signed_v<T>) {
      json::WriteInt(v, out);
    } else {
      json::WriteUInt(v, out);
    }
  }
  static void Read(const JsonNode& n, T& v) {
    if constexpr (std::is_signed_v<T>) {
      v = static_cast<T>(json::ReadInt(n, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else {
      v = static_cast<T>(json::ReadUInt(n, std::numeric_limits<T>::max()));
    }
  }
};

template <class T>
requires std::is_floating_point_v<T>
struct JsonValueTraits<T> {
  static void Write(T v, std::string& out) {
    if constexpr (std::is_same_v<T, float>) {
      json::WriteFloat(v, out);
    } else {
      json::WriteDouble(static_cast<double>(v), out);
    }
  }
  static void Read(const JsonNode& n, T& v) { v = static_cast<T>(json::ReadDouble(n)); }
};

template <class T>
requires std::is_enum_v<T>
struct JsonValueTraits<T> {
  static void Write(T v, std::string& out) {
    using U = std::underlying_type_t<T>;
    JsonValueTraits<U>::Write(static_cast<U>(v), out);
  }
  static void Read(const JsonNode& n, T& v) {
    const EnumInfo* info = nullptr;
    if constexpr (detail::HasEnumTable<T>) info = &EnumInfoOf<T>();
    v = static_cast<T>(json::ReadEnum(n, info));
  }
};

template <>
struct JsonValueTraits<std::string> {
  static void Write(const std::string& v, std::string& out) { json::WriteString(v, out); }
  // A null text reads as empty: this string cannot hold null (use std::optional<std::string>).
  static void Read(const JsonNode& n, std::string& v) { v = json::ReadString(n).value_or(std::string()); }
};

template <class T>
struct JsonValueTraits<std::optional<T>> {
  static void Write(const std::optional<T>& v, std::string& out) {
    if (v) {
      JsonValueTraits<T>::Write(*v, out);
    } else {
      out += "null";
    }
  }
  static void Read(const JsonNode& n, std::optional<T>& v) {
    if (n.is_null()) {
      v.reset();
      return;
    }
    T item{};
    JsonValueTraits<T>::Read(n, item);
    v = std::move(item);
  }
};

template <class T>
struct JsonValueTraits<std::shared_ptr<T>> {
  static void Write(const std::shared_ptr<T>& v, std::string& out) {
    if (v) {
      JsonValueTraits<std::remove_const_t<T>>::Write(*v, out);
    } else {
      out += "null";
    }
  }
  static void Read(const JsonNode& n, std::shared_ptr<T>& v) {
    if (n.is_null()) {
      v.reset();
      return;
    }
    auto item = std::make_shared<std::remove_const_t<T>>();
    JsonValueTraits<std::remove_const_t<T>>::Read(n, *item);
    v = std::move(item);
  }
};

// Lists, queues and sets: JSON arrays; reading replaces the contents.
template <class C, class T>
struct JsonSequenceTraits {
  static void Write(const C& v, std::string& out) {
    out += '[';
    bool first = true;
    for (const T& item : v) {
      if (!first) out += ',';
      first = false;
      JsonValueTraits<T>::Write(item, out);
    }
    out += ']';
  }
  static void Read(const JsonNode& n, C& v) {
    v.clear();
    if (n.is_null()) return;
    if (!n.is_array()) json::Fail(std::string("expected an array, found ") + json::KindName(n));
    for (const JsonNode& e : n) {
      T item{};
      JsonValueTraits<T>::Read(e, item);
      if constexpr (requires { v.push_back(std::move(item)); }) {
        v.push_back(std::move(item));
      } else {
        v.insert(std::move(item));
      }
    }
  }
};

template <class T>
struct JsonValueTraits<std::vector<T>> : JsonSequenceTraits<std::vector<T>, T> {};
template <class T>
struct JsonValueTraits<std::deque<T>> : JsonSequenceTraits<std::deque<T>, T> {};
template <class T>
struct JsonValueTraits<std::list<T>> : JsonSequenceTraits<std::list<T>, T> {};
template <class T>
struct JsonValueTraits<std::set<T>> : JsonSequenceTraits<std::set<T>, T> {};

template <>
struct JsonValueTraits<std::vector<uint8_t>> {
  static void Write(const std::vector<uint8_t>& v, std::string& out) {
    json::WriteString(json::Base64Encode(v), out);
  }
  static void Read(const JsonNode& n, std::vector<uint8_t>& v);
};

// Maps: JSON objects keyed by the key's text (integers in decimal, enumeration members by name).
template <class M, class K, class T>
struct JsonMapTraits {
  static void Write(const M& v, std::string& out) {
    out += '{';
    bool first = true;
    for (const auto& [key, item] : v) {
      if (!first) out += ',';
      first = false;
      json::WriteString(detail::MapKeyText(key), out);
      out += ':';
      JsonValueTraits<T>::Write(item, out);
    }
    out += '}';
  }
  static void Read(const JsonNode& n, M& v) {
    v.clear();
    if (n.is_null()) return;
    if (!n.is_object()) json::Fail(std::string("expected an object, found ") + json::KindName(n));
    for (auto it = n.begin(); it != n.end(); ++it) {
      T item{};
      JsonValueTraits<T>::Read(it.value(), item);
      v.insert_or_assign(detail::MapKeyFromText<K>(it.key()), std::move(item));
    }
  }
};

template <class K, class T, class Cmp>
struct JsonValueTraits<std::map<K, T, Cmp>> : JsonMapTraits<std::map<K, T, Cmp>, K, T> {};
template <class K, class T>
struct JsonValueTraits<std::unordered_map<K, T>> : JsonMapTraits<std::unordered_map<K, T>, K, T> {};

template <>
struct JsonValueTraits<Object> {
  static void Write(const Object& v, std::string& out) { v.WriteJson(out); }
  static void Read(const JsonNode& n, Object& v) { v = json::ToObject(n); }
};

template <>
struct JsonValueTraits<JsonNode> {
  static void Write(const JsonNode& v, std::string& out);
  static void Read(const JsonNode& n, JsonNode& v) { v = n; }
};

template <detail::ReflectedClass T>
struct JsonValueTraits<T> {
  static void Write(const T& v, std::string& out) { detail::WriteReflected(v, out); }
  // A fresh object read from the text replaces the old one (null leaves a default object).
  static void Read(const JsonNode& n, T& v) {
    T fresh{};
    if (!n.is_null()) detail::PopulateReflected(n, fresh);
    v = std::move(fresh);
  }
};

namespace detail {
// JsonWritable looks at the outer type only: the traits of a wrapper (shared_ptr, optional,
// sequences, maps) exist for any content. A boxed value needs the whole answer, so that e.g. a
// shared list of callbacks can be boxed (its JSON form is then a run-time error).
template <class T>
struct DeepJsonWritable : std::bool_constant<JsonWritable<T>> {};
template <class T>
struct DeepJsonWritable<std::optional<T>> : DeepJsonWritable<T> {};
template <class T>
struct DeepJsonWritable<std::shared_ptr<T>> : DeepJsonWritable<std::remove_const_t<T>> {};
template <class T>
struct DeepJsonWritable<std::vector<T>> : DeepJsonWritable<T> {};
template <>
struct DeepJsonWritable<std::vector<uint8_t>> : std::true_type {};
template <class T>
struct DeepJsonWritable<std::deque<T>> : DeepJsonWritable<T> {};
template <class T>
struct DeepJsonWritable<std::list<T>> : DeepJsonWritable<T> {};
template <class T>
struct DeepJsonWritable<std::set<T>> : DeepJsonWritable<T> {};
template <class K, class T, class Cmp>
struct DeepJsonWritable<std::map<K, T, Cmp>> : DeepJsonWritable<T> {};
template <class K, class T>
struct DeepJsonWritable<std::unordered_map<K, T>> : DeepJsonWritable<T> {};

template <class T>
void WriteJsonValue(const T& value, std::string& out) {
  if constexpr (DeepJsonWritable<T>::value) {
    JsonValueTraits<T>::Write(value, out);
  } else {
    throw JsonException("no JSON form for " + TypeNameOrFallback<T>());
  }
}
}  // namespace detail

}  // namespace ClientServerLib
