#pragma once
// The bingo module's project data. Here: the power groups; the order inside each group is data
// (it fixes the order of AllPowers, and so of a new player's inventory).
#include <array>
#include <vector>

#include "bingo/ToolsItem.h"

namespace Bingo::Common {

class BingoPCD {
 public:
  using ItemType = Bingo::Core::ItemType;

  static constexpr std::array<ItemType, 3> BasicPower = {ItemType::XpTool, ItemType::CoinTool,
                                                         ItemType::DiamondTool};
  static constexpr std::array<ItemType, 2> RarePower = {ItemType::AutoSelect1, ItemType::DoubleXp};
  static constexpr std::array<ItemType, 3> EpicPower = {ItemType::BingoTool, ItemType::AutoSelect2,
                                                        ItemType::DoubleAllWin};
  static constexpr std::array<ItemType, 2> OtherPower = {ItemType::PreventBadBingo, ItemType::TipNumber};

  // The basic, rare and epic groups joined in that order (8 kinds; the other group is not part
  // of it). Built on the first read; every read returns the same array.
  static const std::vector<ItemType>& AllPowers();
};

}  // namespace Bingo::Common
