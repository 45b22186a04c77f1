#pragma once
// One tagged value in the binary formats: the account store writes each item's tag as one byte
// and then the value in the form of its tag.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "foundation/Reflection.h"
#include "framework/ByteBuffer.h"

namespace CFramework {

enum class SerializeDataType : int32_t { None = 0, Long = 1, Double = 2, String = 3, Bytes = 4 };
TW_ENUM(SerializeDataType, "CFramework.SerializeDataType", None, Long, Double, String, Bytes)

// A value of one of the four kinds; std::monostate is the absent value.
using SerializeValue = std::variant<std::monostate, int64_t, double, std::string, std::vector<uint8_t>>;

// The kind a value holds (None for the absent value).
SerializeDataType KindOf(const SerializeValue& value);

class SerializeDataTools {
 public:
  // Writes data in the form of its tag (the tag itself is the caller's); None or an unknown
  // tag writes nothing, and so does a null buffer. A value of another kind than the tag throws
  // std::invalid_argument and writes nothing.
  static void WriteDataByType(ByteBuffer* buffer, SerializeDataType type, const SerializeValue& data);
  // The value of that tag at the position; the absent value, consuming nothing, for None, an
  // unknown tag or a null buffer.
  static SerializeValue ReadDataByType(SerializeDataType type, ByteBuffer* buffer);
};

}  // namespace CFramework
