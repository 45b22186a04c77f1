#include "bingo/BingoPCD.h"

namespace Bingo::Common {

const std::vector<BingoPCD::ItemType>& BingoPCD::AllPowers() {
  static const std::vector<ItemType> allPowerTypes = [] {
    std::vector<ItemType> joined(BasicPower.begin(), BasicPower.end());
    joined.insert(joined.end(), RarePower.begin(), RarePower.end());
    joined.insert(joined.end(), EpicPower.begin(), EpicPower.end());
    return joined;
  }();
  return allPowerTypes;
}

}  // namespace Bingo::Common
