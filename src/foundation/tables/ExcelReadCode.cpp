#include "foundation/tables/ExcelReadCode.h"

#include "foundation/tables/TableType.h"

namespace ExcelReadCode {

void RegisterConfigTypes() {
  static const bool done = [] {
    using ExcelReader::TableTypes;
    TableTypes::Register<SlotsLevelConfig>();
    TableTypes::Register<SlotsPayLine>();
    TableTypes::Register<LineWinConfigs>();
    TableTypes::Register<GameVipConfig>();
    TableTypes::Register<PlayerLevelConfig>();
    TableTypes::Register<MultiLanguageMap>();
    TableTypes::Register<SlotsGame::Quillmoor::Game::Theme>();
    return true;
  }();
  (void)done;
}

}  // namespace ExcelReadCode
