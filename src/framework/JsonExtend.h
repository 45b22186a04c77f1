#pragma once
// Typed reads with defaults from a decoded JSON object (the replies of the platform bridge and
// the store). `data` may be null (no object); a `data` that is not a JSON object has no keys.
//
// Conversions follow the general value conversion of the original platform: integers from
// numbers (fractions rounded half to even) and from decimal texts (blanks around allowed);
// booleans from "true"/"false" in any letter case and from numbers (non-zero is true); a key
// holding null gives 0 or false. A value that cannot be converted (a text that is no number,
// an object, a number out of range) throws ClientServerLib::JsonException, which the caller
// handles like any malformed message.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/JsonHelper.h"
#include "foundation/Reflection.h"

namespace CFramework {

class JsonExtend {
 public:
  using JsonNode = ClientServerLib::JsonNode;

  static bool GetBool(const JsonNode* data, const std::string& key, bool defalut);
  // -1 when there is no such key.
  static int32_t GetInt(const JsonNode* data, const std::string& key);
  static int64_t GetLong(const JsonNode* data, const std::string& key);
  // "" when there is no such key; the text when the value is a text; none for anything else.
  static ClientServerLib::NullableString GetString(const JsonNode* data, const std::string& key);
  // The nested object, or null when the value is no JSON object.
  static const JsonNode* GetHashtable(const JsonNode* data, const std::string& key);

  // Each element read as T by the JSON reader, in order; none when there is no such key or the
  // value is no JSON array.
  template <class T>
  static std::optional<std::vector<T>> GetArray(const JsonNode* data, const std::string& key) {
    const JsonNode* value = Find(data, key);
    if (value == nullptr || !value->is_array()) return std::nullopt;
    std::vector<T> out;
    out.reserve(value->size());
    for (const JsonNode& element : *value) {
      T item{};
      try {
        ClientServerLib::JsonValueTraits<T>::Read(element, item);
      } catch (const ClientServerLib::JsonException&) {
        throw;
      } catch (const std::exception& e) {
        throw ClientServerLib::JsonException(e.what());
      }
      out.push_back(std::move(item));
    }
    return out;
  }

  // The value under `key`, or null when `data` is null, no object or lacks the key.
  static const JsonNode* Find(const JsonNode* data, const std::string& key);
  // The general conversions on one value.
  static bool ToBoolean(const JsonNode& value);
  static int64_t ToInteger(const JsonNode& value, int64_t min, int64_t max);
};

}  // namespace CFramework
