/*
 * Reads typed values out of a JSON object, converting between numbers, texts and booleans where
 * that makes sense. The getters look the key up with Find, settle the missing-key case themselves,
 * and GetBool, GetInt and GetLong leave the conversion to ToBoolean or ToInteger. ToInteger takes
 * the allowed range from its caller, so one routine serves both 32-bit and 64-bit reads, and a
 * misfit ends in a JsonException, never in a wrapped number.
 */
#include "framework/JsonExtend.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

namespace CFramework {

using ClientServerLib::JsonException;

namespace {

// Returns a view into the caller's text, which must outlive it. The casts to unsigned char matter
// because std::isspace is undefined for negative char values, such as UTF-8 bytes on many
// platforms.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

[[noreturn]] void OutOfRange() {
  throw JsonException("value was either too large or too small for the integer");
}

int64_t ParseInteger(std::string_view raw, int64_t min, int64_t max) {
  std::string_view text = Trim(raw);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Catches blank texts and a lone sign. A blank between sign and digits, as in "- 5", fails in
  // the digit loop instead.
  if (text.empty()) throw JsonException("input string was not in a correct format");
  // Accumulated as a negative number so the lowest value fits.
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') throw JsonException("input string was not in a correct format");
    const int digit = c - '0';
    // Tests before multiplying, since signed overflow is undefined. Division truncates toward
    // zero, which makes the bound exact: with value -922337203685477580, digit 8 passes and gives
    // the lowest int64, while digit 9 raises the bound to -922337203685477579 and throws.
    if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) OutOfRange();
    value = value * 10 - digit;
  }
  if (!negative) {
    // The lowest value has no positive counterpart, so "9223372036854775808" is refused here
    // although it passes with a minus sign.
    if (value == std::numeric_limits<int64_t>::min()) OutOfRange();
    value = -value;
  }
  // The caller's narrower range comes last: "2147483648" parses well but is refused for GetInt.
  if (value < min || value > max) OutOfRange();
  return value;
}

}  // namespace

const JsonExtend::JsonNode* JsonExtend::Find(const JsonNode* data, const std::string& key) {
  if (data == nullptr || !data->is_object()) return nullptr;
  auto it = data->find(key);
  // The pointer refers into data, so it lasts only as long as that node is neither changed nor
  // destroyed.
  return it == data->end() ? nullptr : &*it;
}

bool JsonExtend::ToBoolean(const JsonNode& value) {
  switch (value.type()) {
    case JsonNode::value_t::null:
      return false;
    case JsonNode::value_t::boolean:
      return value.get<bool>();
    case JsonNode::value_t::number_integer:
      return value.get<int64_t>() != 0;
    case JsonNode::value_t::number_unsigned:
      return value.get<uint64_t>() != 0;
    case JsonNode::value_t::number_float:
      return value.get<double>() != 0;
    case JsonNode::value_t::string: {
      // Only the two words count as texts here; "1" throws, although the number 1 gives true.
      std::string_view text = Trim(value.get_ref<const std::string&>());
      if (EqualsIgnoreCase(text, "true")) return true;
      if (EqualsIgnoreCase(text, "false")) return false;
      throw JsonException("string was not recognized as a valid boolean");
    }
    default:
      throw JsonException(std::string("a JSON ") + value.type_name() + " does not convert to a boolean");
  }
}

int64_t JsonExtend::ToInteger(const JsonNode& value, int64_t min, int64_t max) {
  switch (value.type()) {
    case JsonNode::value_t::null:
      return 0;
    case JsonNode::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case JsonNode::value_t::number_integer: {
      const auto v = value.get<int64_t>();
      if (v < min || v > max) OutOfRange();
      return v;
    }
    case JsonNode::value_t::number_unsigned: {
      const auto v = value.get<uint64_t>();
      // Compared as unsigned, so a value above the int64 range cannot turn negative and slip
      // through. This requires a max that is not negative.
      if (v > static_cast<uint64_t>(max)) OutOfRange();
      return static_cast<int64_t>(v);
    }
    case JsonNode::value_t::number_float: {
      // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The test below is written as a
      // negation so that NaN, for which comparisons are false, is refused before the cast.
      const double rounded = std::nearbyint(value.get<double>());  // half to even
      // 2^63 itself is out of range; every double below it converts exactly.
      if (!(rounded >= static_cast<double>(min) &&
            rounded < -static_cast<double>(std::numeric_limits<int64_t>::min())))
        OutOfRange();
      const auto v = static_cast<int64_t>(rounded);
      // Applies the exact range once the cast is known to be valid: 3e9 passes the test above but
      // fails here for a 32-bit max.
      if (v < min || v > max) OutOfRange();
      return v;
    }
    case JsonNode::value_t::string:
      return ParseInteger(value.get_ref<const std::string&>(), min, max);
    default:
      throw JsonException(std::string("a JSON ") + value.type_name() + " does not convert to an integer");
  }
}

bool JsonExtend::GetBool(const JsonNode* data, const std::string& key, bool defalut) {
  const JsonNode* value = Find(data, key);
  // A key holding null is still found, so it gives false and not defalut.
  return value ? ToBoolean(*value) : defalut;
}

int32_t JsonExtend::GetInt(const JsonNode* data, const std::string& key) {
  const JsonNode* value = Find(data, key);
  // A stored -1 looks the same as a missing key; callers that must tell them apart need Find.
  if (value == nullptr) return -1;
  return static_cast<int32_t>(
      ToInteger(*value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t JsonExtend::GetLong(const JsonNode* data, const std::string& key) {
  const JsonNode* value = Find(data, key);
  if (value == nullptr) return -1;
  return ToInteger(*value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

ClientServerLib::NullableString JsonExtend::GetString(const JsonNode* data, const std::string& key) {
  const JsonNode* value = Find(data, key);
  if (value == nullptr) return std::string();
  if (value->is_string()) return value->get<std::string>();
  return std::nullopt;
}

const JsonExtend::JsonNode* JsonExtend::GetHashtable(const JsonNode* data, const std::string& key) {
  const JsonNode* value = Find(data, key);
  // The getters accept null as data, so this result can be passed straight on to read nested
  // values without a check.
  return value && value->is_object() ? value : nullptr;
}

}  // namespace CFramework
