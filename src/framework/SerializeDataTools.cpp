/*
 * Moves one tagged value between a SerializeValue and a ByteBuffer. The tag is not put in the
 * buffer, so the reader must be given the same tag the writer used, or the bytes are read in the
 * wrong form. Writing checks the value against its tag through KindOf before touching the buffer.
 */
#include "framework/SerializeDataTools.h"

#include <stdexcept>

namespace CFramework {

// The case numbers are positions in the SerializeValue variant, so reordering its alternatives
// means changing them here. Position 0, the absent value, falls to the default.
SerializeDataType KindOf(const SerializeValue& value) {
  switch (value.index()) {
    case 1:
      return SerializeDataType::Long;
    case 2:
      return SerializeDataType::Double;
    case 3:
      return SerializeDataType::String;
    case 4:
      return SerializeDataType::Bytes;
    default:
      return SerializeDataType::None;
  }
}

void SerializeDataTools::WriteDataByType(ByteBuffer* buffer, SerializeDataType type,
                                         const SerializeValue& data) {
  if (!buffer) return;
  // Tested before the kind comparison, so tag None with an integer value returns quietly and does
  // not throw.
  if (type != SerializeDataType::Long && type != SerializeDataType::Double &&
      type != SerializeDataType::String && type != SerializeDataType::Bytes) {
    return;
  }
  // No conversion is made: an int64_t 5 under tag Double throws. Past this point each std::get
  // matches the alternative held.
  if (KindOf(data) != type) {
    throw std::invalid_argument(
        "SerializeDataTools: a value of kind " +
        ClientServerLib::EnumInfoOf<SerializeDataType>().NameOf(static_cast<int64_t>(KindOf(data))) +
        " cannot be written as " +
        ClientServerLib::EnumInfoOf<SerializeDataType>().NameOf(static_cast<int64_t>(type)));
  }
  switch (type) {
    case SerializeDataType::Long:
      buffer->WriteLong(std::get<int64_t>(data));
      break;
    case SerializeDataType::Double:
      buffer->WriteDouble(std::get<double>(data));
      break;
    case SerializeDataType::String:
      buffer->WriteString(std::get<std::string>(data));
      break;
    case SerializeDataType::Bytes:
      buffer->WriteBytes(std::get<std::vector<uint8_t>>(data));
      break;
    default:
      break;
  }
}

SerializeValue SerializeDataTools::ReadDataByType(SerializeDataType type, ByteBuffer* buffer) {
  if (!buffer) return {};
  switch (type) {
    case SerializeDataType::Long:
      return buffer->ReadLong();
    case SerializeDataType::Double:
      return buffer->ReadDouble();
    case SerializeDataType::String:
      return buffer->ReadString();
    case SerializeDataType::Bytes:
      return buffer->ReadBytes();
    default:
      return {};
  }
}

}  // namespace CFramework
