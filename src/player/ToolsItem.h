#pragma once
// The one record for an amount of one kind of thing: the player's power inventory, rewards,
// the item on a bingo cell. The kinds' names and numbers are stored data.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Reflection.h"

namespace Bingo::Core {

enum class ItemType : int32_t {
  None = 0,
  Coin = 1,
  Diamond = 2,
  Key = 3,
  Bingo = 4,
  Puzzle = 5,
  BetType = 6,
  Box = 7,
  Xp = 8,
  PlayerLevel = 9,
  GameLevel = 10,
  MarkNumber = 11,
  CoinTool = 12,
  XpTool = 13,
  DiamondTool = 14,
  AutoSelect1 = 15,
  AutoSelect2 = 16,
  AutoSelect3 = 17,
  AutoSelect4 = 18,
  DoubleXp = 19,
  DoubleCoin = 20,
  RapidyPower = 21,
  DoubleAllWin = 22,
  AddNumber2 = 23,
  BackBet = 24,
  BingoTool = 25,
  DaudAnyOne = 26,
  SlotsTool = 27,
  PreventBadBingo = 28,
  TipNumber = 29,
  AddTime = 30,
  BasicPower = 31,
  RarePower = 32,
  EpicPower = 33,
  OtherPower = 34,
  Power = 35,
  BounsPool = 36,
};
TW_ENUM(ItemType, "Bingo.Core.ItemType", None, Coin, Diamond, Key, Bingo, Puzzle, BetType, Box, Xp,
        PlayerLevel, GameLevel, MarkNumber, CoinTool, XpTool, DiamondTool, AutoSelect1, AutoSelect2,
        AutoSelect3, AutoSelect4, DoubleXp, DoubleCoin, RapidyPower, DoubleAllWin, AddNumber2, BackBet,
        BingoTool, DaudAnyOne, SlotsTool, PreventBadBingo, TipNumber, AddTime, BasicPower, RarePower,
        EpicPower, OtherPower, Power, BounsPool)

// The power groups, in their order: a new player's inventory holds the basic, rare and epic
// powers in this order (the bingo module's project data names the same groups).
inline constexpr std::array<ItemType, 3> kBasicPowers = {ItemType::XpTool, ItemType::CoinTool,
                                                         ItemType::DiamondTool};
inline constexpr std::array<ItemType, 2> kRarePowers = {ItemType::AutoSelect1, ItemType::DoubleXp};
inline constexpr std::array<ItemType, 3> kEpicPowers = {ItemType::BingoTool, ItemType::AutoSelect2,
                                                        ItemType::DoubleAllWin};
inline constexpr std::array<ItemType, 2> kOtherPowers = {ItemType::PreventBadBingo, ItemType::TipNumber};
// The basic, rare and epic powers joined.
const std::vector<ItemType>& AllPowerKinds();

// In JSON: {"Type": the kind's number, "Count": n}.
class ToolsItem {
 public:
  ItemType Type = ItemType::None;
  int32_t Count = 0;

  ToolsItem() = default;
  ToolsItem(ItemType type, int32_t count) : Type(type), Count(count) {}
  // The kind from an exact member name (case-sensitive) or a decimal number; None otherwise.
  ToolsItem(const std::string& type, int32_t count);

  static ToolsItem Get(ItemType type, int32_t count) { return ToolsItem(type, count); }
  static ToolsItem Get(ItemType type) { return ToolsItem(type, 0); }
  // The count of the first entry of that kind; 0 when there is none.
  static int32_t GetCount(const std::vector<ToolsItem>* items, ItemType type);
  static int32_t GetCount(const std::vector<ToolsItem>& items, ItemType type) {
    return GetCount(&items, type);
  }

  bool operator==(const ToolsItem&) const = default;

  TW_REFLECT(ToolsItem, "Bingo.Core.ToolsItem", Type, Count)
};

}  // namespace Bingo::Core
