/*
 * Supplies the bingo timings from the player's stored choices and keeps the one shared
 * configuration table, which InitBingoConfig fills or resets to null.
 */
#include "bingo/BingoPCD.h"

#include <algorithm>
#include <exception>

#include "foundation/tables/TableDataMannager.h"
#include "framework/AppConst.h"
#include "framework/Util.h"
#include "player/PlayerGOD.h"

namespace Bingo::Common {

const std::vector<BingoPCD::ItemType>& BingoPCD::AllPowers() {
  return Bingo::Core::AllPowerKinds();
}

float BingoPCD::NumberCallSpeedValue() {
  if (CFramework::AppConst::DebugMode) return 2;
  // Clamping keeps a damaged stored index inside the array: -1 gives 7 s and 9 gives 4 s.
  const int32_t index = std::clamp<int32_t>(PlayerGOD::r().NumberCallSpeedIndex, 0, 3);
  return NumberCallSpeedValues[static_cast<size_t>(index)];
}

int32_t BingoPCD::CountDownInValue() {
  const int32_t index = std::clamp<int32_t>(PlayerGOD::r().CountDownInIndex, 0, 3);
  return CountDownInValues[static_cast<size_t>(index)];
}

// Returns a writable reference to the single table, so InitBingoConfig's assignment reaches every
// later reader.
std::shared_ptr<const BingoPCD::ConfigTable>& BingoPCD::BingoConfigs() {
  static std::shared_ptr<const ConfigTable> table;
  return table;
}

void BingoPCD::InitBingoConfig() {
  try {
    BingoConfigs() = ExcelReader::TableDataMannager::I().GetVertTableData("BingoConfigs", "BingoConfigs");
  } catch (const std::exception& e) {
    // A damaged workbook leaves the module on its defaults rather than stopping the game.
    CFramework::Util::LogError(std::string("bingo configuration unreadable: ") + e.what());
    // A failed reload also drops a table read earlier.
    BingoConfigs() = nullptr;
  }
}

}  // namespace Bingo::Common
