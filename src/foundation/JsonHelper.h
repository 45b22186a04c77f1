#pragma once
// The one entry to JSON. One fixed profile for every text the game stores or sends: compact;
// members by declared name in declared order (fields, then properties; a base's first); nulls
// written as null; enumerations as numbers; whole floating-point values with ".0"; dates as
// ISO 8601 text keeping their kind. Reading matches names exactly, then ignoring case, ignores
// unknown members, leaves missing members at their constructor values and replaces collections.
//
// Failures (malformed text, a value that does not fit its member, nesting deeper than
// kMaxDepth) throw JsonException, never crash. Invalid UTF-8 reads as U+FFFD.
//
// Dates: a date type joins by specialising JsonValueTraits<T> (see reflection/JsonValue.h) with
// FormatDateTime and ParseDateTime below.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/Reflection.h"
#include "foundation/StringHelper.h"

namespace ClientServerLib {

// The parts of an ISO 8601 date-time text as the JSON texts carry it.
struct JsonDateTime {
  enum class Kind { Unspecified, Utc, Local };
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;  // 100-nanosecond units within the second, 0..9999999
  Kind kind = Kind::Unspecified;
  int offsetMinutes = 0;  // for Local: the offset from UTC (+08:00 is 480)
  bool operator==(const JsonDateTime&) const = default;
};

class JsonHelper {
 public:
  static constexpr int kMaxDepth = 128;

  // JSON text of the value; "" when it is null (a null pointer, an empty optional, a null Object).
  template <class T>
  static std::string ToJson(const T& src) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, Object>) {
      if (src.IsNull()) return std::string();
    } else if constexpr (detail::IsSharedPtr<D>::value || std::is_pointer_v<D> ||
                         detail::IsOptional<D>::value) {
      if (!src) return std::string();
    }
    std::string out;
    if constexpr (std::is_pointer_v<D>) {
      JsonValueTraits<std::remove_cv_t<std::remove_pointer_t<D>>>::Write(*src, out);
    } else {
      JsonValueTraits<D>::Write(src, out);
    }
    return out;
  }

  // A new T read from the text. For pointer-like T (shared_ptr, optional) the JSON null gives
  // null. An object that has EndInit() is notified once after reading.
  template <class T>
  static T DecodeJosn(const std::string& json) {
    JsonNode node = Parse(json);
    T value{};
    Read(node, value);
    NotifyEndInit(value);
    return value;
  }

  // A new object of a registered class read from the text: a boxed shared_ptr of that class,
  // or null for the JSON null. Throws JsonException when the class cannot be made.
  static Object DecodeJosn(const std::string& json, const ClassInfo& type);

  // Sets the members of an existing object from the text (a JSON object).
  template <detail::ReflectedClass T>
  static void PopulateObject(const std::string& json, T& target) {
    JsonNode node = Parse(json);
    Guard([&] { detail::PopulateReflected(node, target); });
  }

  template <class T>
  static T FromBytes(const std::vector<uint8_t>& datas) {
    return DecodeJosn<T>(StringHelper::Utf8ToString(datas));
  }
  static Object FromBytes(const ClassInfo& type, const std::vector<uint8_t>& datas) {
    return DecodeJosn(StringHelper::Utf8ToString(datas), type);
  }

  // A deep copy through JSON.
  template <class T>
  static T Clone(const T& t) {
    std::string text = ToJson(t);
    if (text.empty()) return T{};
    return DecodeJosn<T>(text);
  }

  // Parses compact or spaced JSON; invalid UTF-8 becomes U+FFFD first.
  static JsonNode Parse(const std::string& json);

  // 2021-03-04T05:06:07.1234567+08:00: up to seven fraction digits, trailing zeros dropped;
  // "Z" for UTC, the offset for local times, nothing for unspecified ones.
  static std::string FormatDateTime(const JsonDateTime& value);
  // The reverse; throws JsonException for a text that is no such date-time.
  static JsonDateTime ParseDateTime(const std::string& text);

 private:
  template <class F>
  static void Guard(F&& f) {
    try {
      f();
    } catch (const JsonException&) {
      throw;
    } catch (const std::exception& e) {
      // Conversion errors of the parsed tree (wrong kinds) read as JSON failures.
      throw JsonException(e.what());
    }
  }
  template <class T>
  static void Read(const JsonNode& node, T& value) {
    Guard([&] { JsonValueTraits<T>::Read(node, value); });
  }
  template <class T>
  static void NotifyEndInit(T& value) {
    if constexpr (requires { value.EndInit(); }) {
      value.EndInit();
    } else if constexpr (detail::IsSharedPtr<T>::value) {
      if constexpr (requires { value->EndInit(); }) {
        if (value) value->EndInit();
      }
    }
  }
};

}  // namespace ClientServerLib
