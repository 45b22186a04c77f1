/*
 * Writes primitive values as JSON text and reads them back from parsed nodes, converting between
 * kinds where the reading rules allow it. Writers append to a caller's string, so nested values
 * build up one text without temporaries for each level. Readers switch on the node's stored kind,
 * check ranges before narrowing, and report a mismatch by throwing through Fail. The traits for
 * byte vectors, raw nodes and boxed objects rest on these functions.
 */
#include "foundation/reflection/JsonValue.h"

#include <cmath>

#include "foundation/reflection/Utf8.h"

namespace ClientServerLib {
namespace json {

namespace {
const char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(uint32_t unit, std::string& out) {
  out += "\\u";
  out += kHex[(unit >> 12) & 0xF];
  out += kHex[(unit >> 8) & 0xF];
  out += kHex[(unit >> 4) & 0xF];
  out += kHex[unit & 0xF];
}

std::string AsciiLower(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

// Succeeds only when the whole text is consumed: "12" parses, while "12a", " 12", "+12" and an
// empty text fail. A number too large for T fails too, through the error code.
template <class T>
bool ParseWhole(const std::string& text, T& value) {
  auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}
}  // namespace

void WriteString(std::string_view text, std::string& out) {
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        default:
          if (c < 0x20) {
            AppendUnicodeEscape(c, out);
          } else {
            out += static_cast<char>(c);
          }
      }
      // One-byte characters are finished here; the code below handles multi-byte sequences and
      // advances by the decoded length.
      ++i;
      continue;
    }
    uint32_t cp = 0;
    size_t n = utf8::DecodeOne(text, i, cp);
    if (cp == 0x85 || cp == 0x2028 || cp == 0x2029) {
      // Line separators that some JSON readers take for line ends.
      AppendUnicodeEscape(cp, out);
    } else if (cp == utf8::kReplacement) {
      // The replacement character is encoded afresh rather than copied, since the source bytes may
      // be malformed.
      utf8::Append(cp, out);
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  out += '"';
}

void WriteInt(int64_t value, std::string& out) {
  // The longest int64 text, -9223372036854775808, has 20 characters, so the conversion cannot run
  // out of room. to_chars adds no terminator; res.ptr marks the end.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof(buf), value);
  out.append(buf, res.ptr);
}

void WriteUInt(uint64_t value, std::string& out) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof(buf), value);
  out.append(buf, res.ptr);
}

namespace {
// Kept generic so that a float reaches FloatText as a float and is not widened to double first,
// which could bring out extra digits.
template <class F>
void WriteFloating(F value, std::string& out) {
  if (std::isnan(value) || std::isinf(value)) {
    // Not JSON numbers: written as the texts the original library used.
    out += '"';
    out += detail::FloatText(value);
    out += '"';
    return;
  }
  std::string text = detail::FloatText(value);
  // A text without point or exponent would read back as an integer, so 3 is written as 3.0.
  if (text.find_first_of(".E") == std::string::npos) text += ".0";
  out += text;
}
}  // namespace

void WriteDouble(double value, std::string& out) {
  WriteFloating(value, out);
}
void WriteFloat(float value, std::string& out) {
  WriteFloating(value, out);
}

// Declared noreturn, which is why readers can end in a call to it without returning a value.
void Fail(const std::string& message) {
  throw JsonException(message);
}

// The phrases carry their own article because they complete messages such as "expected an integer,
// found a string".
const char* KindName(const JsonNode& node) {
  switch (node.type()) {
    case JsonNode::value_t::null:
      return "null";
    case JsonNode::value_t::object:
      return "an object";
    case JsonNode::value_t::array:
      return "an array";
    case JsonNode::value_t::string:
      return "a string";
    case JsonNode::value_t::boolean:
      return "a boolean";
    case JsonNode::value_t::number_integer:
    case JsonNode::value_t::number_unsigned:
      return "an integer";
    case JsonNode::value_t::number_float:
      return "a number";
    default:
      return "an unsupported value";
  }
}

// Accepts integer nodes and strings holding a whole decimal integer; fractional numbers are
// refused even when their value is whole. The unsigned branch checks max alone, so min is expected
// to be zero or less.
int64_t ReadInt(const JsonNode& node, int64_t min, int64_t max) {
  int64_t v = 0;
  // The library counts unsigned nodes as integers too, so they must be excluded here to reach
  // their own branch.
  if (node.is_number_integer() && !node.is_number_unsigned()) {
    v = node.get<int64_t>();
  } else if (node.is_number_unsigned()) {
    uint64_t u = node.get<uint64_t>();
    // Compared as unsigned before the cast; otherwise a value above the int64 range would turn
    // negative. For an int8 target, 300 exceeds 127 and fails here.
    if (u > static_cast<uint64_t>(max)) Fail("value " + std::to_string(u) + " is out of range");
    return static_cast<int64_t>(u);
  } else if (node.is_string()) {
    if (!ParseWhole(node.get_ref<const std::string&>(), v)) {
      Fail("\"" + utf8::Sanitize(node.get_ref<const std::string&>()) + "\" is not a valid integer");
    }
  } else {
    Fail(std::string("expected an integer, found ") + KindName(node));
  }
  if (v < min || v > max) Fail("value " + std::to_string(v) + " is out of range");
  return v;
}

uint64_t ReadUInt(const JsonNode& node, uint64_t max) {
  uint64_t v = 0;
  // Unsigned is tested first because the next test is true for it as well; that branch then sees
  // signed storage only.
  if (node.is_number_unsigned()) {
    v = node.get<uint64_t>();
  } else if (node.is_number_integer()) {
    int64_t s = node.get<int64_t>();
    if (s < 0) Fail("value " + std::to_string(s) + " is out of range");
    v = static_cast<uint64_t>(s);
  } else if (node.is_string()) {
    // Parsing into an unsigned type takes no minus sign, so the text "-1" is reported as invalid,
    // not as out of range.
    if (!ParseWhole(node.get_ref<const std::string&>(), v)) {
      Fail("\"" + utf8::Sanitize(node.get_ref<const std::string&>()) + "\" is not a valid integer");
    }
  } else {
    Fail(std::string("expected an integer, found ") + KindName(node));
  }
  if (v > max) Fail("value " + std::to_string(v) + " is out of range");
  return v;
}

double ReadDouble(const JsonNode& node) {
  if (node.is_number()) return node.get<double>();
  if (node.is_string()) {
    const std::string& s = node.get_ref<const std::string&>();
    // These three spellings are case-sensitive and are matched before general number parsing.
    if (s == "NaN") return std::nan("");
    if (s == "Infinity") return HUGE_VAL;
    if (s == "-Infinity") return -HUGE_VAL;
    double v = 0;
    if (ParseWhole(s, v)) return v;
    Fail("\"" + utf8::Sanitize(s) + "\" is not a valid number");
  }
  Fail(std::string("expected a number, found ") + KindName(node));
}

// Nonzero integers count as true, and "true" or "false" match in any letter case. Other texts,
// null and fractional numbers end in the failure below.
bool ReadBool(const JsonNode& node) {
  if (node.is_boolean()) return node.get<bool>();
  if (node.is_number_integer()) return node.get<int64_t>() != 0;
  if (node.is_string()) {
    std::string s = AsciiLower(node.get_ref<const std::string&>());
    if (s == "true") return true;
    if (s == "false") return false;
  }
  Fail(std::string("expected true or false, found ") + KindName(node));
}

std::optional<std::string> ReadString(const JsonNode& node) {
  switch (node.type()) {
    case JsonNode::value_t::null:
      return std::nullopt;
    case JsonNode::value_t::string:
      return node.get<std::string>();
    case JsonNode::value_t::boolean:
      // Capitalised, unlike the JSON literals; ReadBool still accepts the result because it lowers
      // the case first.
      return node.get<bool>() ? "True" : "False";
    case JsonNode::value_t::number_integer:
      return std::to_string(node.get<int64_t>());
    case JsonNode::value_t::number_unsigned:
      return std::to_string(node.get<uint64_t>());
    case JsonNode::value_t::number_float:
      return detail::FloatText(node.get<double>());
    default:
      Fail(std::string("expected a string, found ") + KindName(node));
  }
}

// Numbers are accepted without checking that a member has them. For strings, a member name is
// tried first and a decimal number second, so "7" works even without a table, when info is null.
int64_t ReadEnum(const JsonNode& node, const EnumInfo* info) {
  if (node.is_number_integer()) {
    return ReadInt(node, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  }
  if (node.is_string()) {
    const std::string& s = node.get_ref<const std::string&>();
    if (info) {
      if (auto v = info->ParseIgnoreCase(s)) return *v;
    }
    int64_t v = 0;
    if (ParseWhole(s, v)) return v;
    Fail("\"" + utf8::Sanitize(s) + "\" is not a member of " +
         (info ? info->Name() : std::string("the enumeration")));
  }
  Fail(std::string("expected an enumeration value, found ") + KindName(node));
}

namespace {
const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Gives the index of c in kB64, or -1 outside the alphabet. That includes '=', which the decoder
// handles before calling this.
int B64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string Base64Encode(const std::vector<uint8_t>& bytes) {
  std::string out;
  // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for an empty vector.
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += kB64[v & 63];
  }
  // One byte left over needs two characters and two pads. The byte 0x4D shifts to 0x4D0000, whose
  // top sextets are 19 and 16, giving "TQ==".
  if (i + 1 == bytes.size()) {
    uint32_t v = bytes[i] << 16;
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// Collects six bits per character and emits a byte once eight are waiting. In "TQ==", 19 and 16
// make acc 1232 with 12 bits; shifting right by 4 yields 0x4D, and the last 4 bits are dropped. An
// empty text gives an empty vector.
std::vector<uint8_t> Base64Decode(const std::string& text) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  size_t pad = 0;
  for (char c : text) {
    if (c == '=') {
      ++pad;
      continue;
    }
    int v = B64Value(c);
    // Once padding has begun no data may follow, and white space or line breaks are refused as
    // well.
    if (v < 0 || pad > 0) Fail("invalid base64 text");
    // Old high bits may fall off the 32-bit accumulator; that is harmless, as at most the lowest
    // 12 are still needed.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  if (pad > 2 || (text.size() % 4) != 0) Fail("invalid base64 text");
  return out;
}

Object ToObject(const JsonNode& node) {
  switch (node.type()) {
    case JsonNode::value_t::null:
      return Object();
    case JsonNode::value_t::boolean:
      return Object(node.get<bool>());
    case JsonNode::value_t::number_integer:
      return Object(node.get<int64_t>());
    case JsonNode::value_t::number_unsigned: {
      uint64_t u = node.get<uint64_t>();
      // Unsigned values within the int64 range are boxed as int64, so positive and negative
      // integers normally share one boxed type.
      if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return Object(static_cast<int64_t>(u));
      return Object(u);
    }
    case JsonNode::value_t::number_float:
      return Object(node.get<double>());
    case JsonNode::value_t::string:
      return Object(node.get<std::string>());
    default:
      return Object(node);
  }
}

}  // namespace json

// Takes base64 text or an array of numbers, where an element such as 256 fails the uint8 range
// check. The vector is cleared first: null leaves it empty, and a failing element leaves those
// read before it.
void JsonValueTraits<std::vector<uint8_t>>::Read(const JsonNode& n, std::vector<uint8_t>& v) {
  v.clear();
  if (n.is_null()) return;
  if (n.is_string()) {
    v = json::Base64Decode(n.get_ref<const std::string&>());
    return;
  }
  if (!n.is_array()) json::Fail(std::string("expected a base64 text, found ") + json::KindName(n));
  for (const JsonNode& e : n) {
    uint8_t b = 0;
    JsonValueTraits<uint8_t>::Read(e, b);
    v.push_back(b);
  }
}

void JsonValueTraits<JsonNode>::Write(const JsonNode& v, std::string& out) {
  // Indent -1 selects compact output. The replace handler substitutes invalid UTF-8, where the
  // library's default would throw. Strings and numbers inside the node follow the library's
  // formatting, not WriteString and WriteFloating.
  out += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ClientServerLib
