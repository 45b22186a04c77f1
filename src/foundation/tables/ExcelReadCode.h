#pragma once
// The row types of the configuration tables. Each is a plain class with one public field per
// column; the table loader creates one object per sheet row and sets the fields the table
// definition lists (the others keep their zero or empty defaults). Nothing writes them after
// decoding. The start-up type loader finds them by bare class name under "ExcelReadCode.".
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Reflection.h"

namespace ExcelReadCode {

// The level row of the slot machines (SlotsLevelConfig) lives with the slot module, whose
// theme it names: slots/quillmoor/SlotsLevelConfig.h.

// One pay line of a machine: the row crossed on each reel.
class SlotsPayLine {
 public:
  int32_t Id = 0;
  std::string LineType;
  int32_t LineIndex = 0;
  int32_t ReelCount = 0;
  std::vector<int32_t> Line;
  TW_REFLECT(SlotsPayLine, "ExcelReadCode.SlotsPayLine", Id, LineType, LineIndex, ReelCount, Line)
};

// One symbol's line wins: "count:multiplier" pairs separated by ",".
class LineWinConfigs {
 public:
  int32_t Id = 0;
  std::string ItemType;
  std::string Rewards;
  TW_REFLECT(LineWinConfigs, "ExcelReadCode.LineWinConfigs", Id, ItemType, Rewards)
};

// One VIP level.
class GameVipConfig {
 public:
  int32_t id = 0;
  int32_t Level = 0;
  std::string Name;
  int32_t NeedPoint = 0;
  float BuyChipsMore = 0;
  float DailyBounsMore = 0;
  TW_REFLECT(GameVipConfig, "ExcelReadCode.GameVipConfig", id, Level, Name, NeedPoint, BuyChipsMore,
             DailyBounsMore)
};

// A band of player levels.
class PlayerLevelConfig {
 public:
  int32_t id = 0;
  int32_t LevelMin = 0;
  int32_t LevelMax = 0;
  int32_t NeedXp = 0;
  int32_t NeedRounder = 0;
  TW_REFLECT(PlayerLevelConfig, "ExcelReadCode.PlayerLevelConfig", id, LevelMin, LevelMax, NeedXp,
             NeedRounder)
};

// One text in every language.
class MultiLanguageMap {
 public:
  int32_t id = 0;
  std::string key;
  std::vector<std::string> mulitLangs;
  TW_REFLECT(MultiLanguageMap, "ExcelReadCode.MultiLanguageMap", id, key, mulitLangs)
};

// Makes the row types above and the machine theme known to the table types by name. Runs once
// (the table type registry calls it before its first look-up); later calls do nothing.
void RegisterConfigTypes();

}  // namespace ExcelReadCode
