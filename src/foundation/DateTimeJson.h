#pragma once
// JSON form of DateTime: ISO 8601 text keeping its kind ("Z" for UTC, an offset for local
// times, nothing for unspecified), up to seven fraction digits.
// Include this header wherever a reflected record carries a DateTime member.
#include <string>

#include "foundation/DateTime.h"
#include "foundation/reflection/JsonValue.h"

namespace ClientServerLib {

template <>
struct JsonValueTraits<DateTime> {
  static void Write(const DateTime& v, std::string& out) { json::WriteString(v.ToIsoString(), out); }
  static void Read(const JsonNode& n, DateTime& v) {
    std::optional<std::string> text = json::ReadString(n);
    DateTime parsed;
    if (!text || !DateTime::TryParseIso(*text, parsed)) {
      throw JsonException("expected a date-time text, got " + std::string(json::KindName(n)));
    }
    v = parsed;
  }
};

}  // namespace ClientServerLib
