// Decodes arbitrary bytes as the JSON of a record. Any input either decodes or fails with
// JsonException; a decoded record writes back to a text that decodes to the same text.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/JsonHelper.h"

namespace FuzzTypes {
enum class Kind { None = 0, Coin = 12, Diamond = 14 };
TW_ENUM(Kind, "Fuzz.Kind", None, Coin, Diamond)

struct Item {
  Kind Type = Kind::None;
  int Count = 0;
  TW_REFLECT(Item, "Fuzz.Item", Type, Count)
};

struct Record {
  ClientServerLib::NullableString Name;
  std::string Uid;
  int Level = 1;
  uint8_t Small = 0;
  int64_t Coins = 0;
  uint64_t Big = 0;
  double Rate = 0;
  float Scale = 1.0f;
  bool Flag = false;
  Kind Last = Kind::None;
  std::vector<Item> Powers;
  std::set<std::string> Seen;
  std::map<int, int> Stars;
  std::map<std::string, std::vector<int64_t>> Lists;
  std::map<Kind, int> ByKind;
  std::shared_ptr<Item> Best;
  std::optional<double> Maybe;
  std::vector<uint8_t> Blob;
  ClientServerLib::Object Any;
  TW_REFLECT(Record, "Fuzz.Record", Name, Uid, Level, Small, Coins, Big, Rate, Scale, Flag, Last, Powers,
             Seen, Stars, Lists, ByKind, Best, Maybe, Blob, Any)
};
}  // namespace FuzzTypes

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using ClientServerLib::JsonHelper;
  std::vector<uint8_t> bytes(data, data + size);
  FuzzTypes::Record record;
  try {
    record = JsonHelper::FromBytes<FuzzTypes::Record>(bytes);
  } catch (const ClientServerLib::JsonException&) {
    return 0;
  }
  std::string text = JsonHelper::ToJson(record);
  std::string again = JsonHelper::ToJson(JsonHelper::DecodeJosn<FuzzTypes::Record>(text));
  if (again != text) std::abort();
  return 0;
}
