/*
 * Turns a kind's text into its enum value, looks up amounts in item lists and joins the power
 * groups into one list.
 */
#include "player/ToolsItem.h"

#include <charconv>

namespace Bingo::Core {

ToolsItem::ToolsItem(const std::string& type, int32_t count) : Count(count) {
  if (auto value = ClientServerLib::EnumInfoOf<ItemType>().ParseExact(type)) {
    Type = static_cast<ItemType>(*value);
    return;
  }
  // A decimal number names the kind of that value, as enumeration parsing reads numbers.
  int32_t number = 0;
  const char* first = type.data();
  const char* last = type.data() + type.size();
  // from_chars accepts no leading plus sign, so it is skipped here: "+12" gives 12, CoinTool.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, number);
  // The whole text must be consumed: "12x" or a number beyond int32 leaves Type at None.
  if (ec == std::errc() && end == last && first != last) Type = static_cast<ItemType>(number);
}

int32_t ToolsItem::GetCount(const std::vector<ToolsItem>* items, ItemType type) {
  if (!items) return 0;
  for (const ToolsItem& item : *items) {
    if (item.Type == type) return item.Count;
  }
  return 0;
}

// Built on the first call and shared afterwards: 3 + 2 + 3 = 8 kinds, without kOtherPowers.
const std::vector<ItemType>& AllPowerKinds() {
  static const std::vector<ItemType> all = [] {
    std::vector<ItemType> joined(kBasicPowers.begin(), kBasicPowers.end());
    joined.insert(joined.end(), kRarePowers.begin(), kRarePowers.end());
    joined.insert(joined.end(), kEpicPowers.begin(), kEpicPowers.end());
    return joined;
  }();
  return all;
}

}  // namespace Bingo::Core
