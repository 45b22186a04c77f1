#pragma once
// The bingo module's project data: timings, the power groups (their order lives with the item
// record, player/ToolsItem.h, since it fixes a new player's inventory), the bingo configuration
// table and the key names the bingo screens file values under.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "player/ToolsItem.h"
#include "foundation/tables/ExcelReaderExtention.h"
#include "vantor/core/Math.h"

namespace Bingo::Common {

class BingoPCD {
 public:
  using ItemType = Bingo::Core::ItemType;
  using ConfigTable = ExcelReader::VertTable;

  static constexpr const std::array<ItemType, 3>& BasicPower = Bingo::Core::kBasicPowers;
  static constexpr const std::array<ItemType, 2>& RarePower = Bingo::Core::kRarePowers;
  static constexpr const std::array<ItemType, 3>& EpicPower = Bingo::Core::kEpicPowers;
  static constexpr const std::array<ItemType, 2>& OtherPower = Bingo::Core::kOtherPowers;

  static inline const vantor::Color ToolsOnGirdColor{0.8f, 0.8f, 0.8f, 0.9f};
  // Seconds between two called numbers, by the player's speed choice.
  static constexpr std::array<float, 4> NumberCallSpeedValues = {7, 6, 5, 4};
  static constexpr std::array<int32_t, 4> CountDownInValues = {10, 20, 30, 45};

  // Keys for values filed on bingo models; each equals its name. Only ItemObjKey (the view
  // of a model) is used by this module itself; the others belong to the concrete game.
  static constexpr const char* ItemObjKey = "ObjItemKey";
  static constexpr const char* UsePowerResults = "UsePowerResults";
  static constexpr const char* BingoEffectAutoHidden = "BingoEffectAutoHidden";
  static constexpr const char* BoxGetPuzzle = "BoxGetPuzzle";
  static constexpr const char* SummaryBefore = "SummaryBefore";
  static constexpr const char* SummaryBox = "SummaryBox";
  static constexpr const char* SummaryXpTool = "SummaryXpTool";
  static constexpr const char* SummaryBingo = "SummaryBingo";
  static constexpr const char* SummaryPuzzle = "SummaryPuzzle";
  static constexpr const char* SummaryMarkNumber = "SummaryMarkNumber";
  static constexpr const char* SummaryPuzzleInfo = "SummaryPuzzleInfo";
  static constexpr const char* SummaryDoubleXp = "SummaryDoubleXp";
  static constexpr const char* SummaryDoubleAll = "SummaryDoubleAll";
  static constexpr const char* SummaryRewardToPlayer = "SummaryRewardToPlayer";
  static constexpr const char* PlayerLevelUpInfo = "PlayerLevelUpInfo";
  static constexpr const char* SummaryXpProBefore = "SummaryXpProBefore";
  static constexpr const char* SummaryXpProAfter = "SummaryXpProAfter";
  static constexpr const char* CardUnlockLevels = "CardUnlockLevels";
  static constexpr const char* CardCountValues = "CardCountValues";
  static constexpr const char* PerCardBetValues = "PerCardBetValues";

  // The basic, rare and epic groups joined in that order (8 kinds; the other group is not part
  // of it). Built on the first read; every read returns the same array.
  static const std::vector<ItemType>& AllPowers();

  // 2 s in debug mode; otherwise the interval of the player's speed choice (index clamped to
  // 0..3; the default choice 2 gives 5 s).
  static float NumberCallSpeedValue();
  // The count-down of the player's choice (index clamped to 0..3).
  static int32_t CountDownInValue();

  // The configuration table; null until InitBingoConfig has read it.
  static std::shared_ptr<const ConfigTable>& BingoConfigs();
  // Reads the vertical table "BingoConfigs" of the workbook "BingoConfigs" (null when it cannot
  // be read).
  static void InitBingoConfig();

  // The entry under key as T (dv when the key is empty or missing); T's default value, not dv,
  // while no table has been read.
  template <class T>
  static T GetSampleConfig(const std::string& key, T dv) {
    const auto& table = BingoConfigs();
    if (!table) return T{};
    return ExcelReader::ExcelReaderExtention::GetSample<T>(table, key, dv);
  }
  // The entry under key, a JSON text, decoded as T; as GetSampleConfig while no table is read.
  template <class T>
  static T GetMultiple(const std::string& key, T dv) {
    const auto& table = BingoConfigs();
    if (!table) return T{};
    return ExcelReader::ExcelReaderExtention::GetMultiple<T>(table, key, dv);
  }
};

}  // namespace Bingo::Common
