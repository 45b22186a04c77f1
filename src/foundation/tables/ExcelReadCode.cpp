/*
 * Registers the configuration row types with the table type registry through a function-local
 * static, so the registrations run once even under concurrent first calls.
 */
#include "foundation/tables/ExcelReadCode.h"

#include "foundation/tables/TableType.h"

namespace ExcelReadCode {

void RegisterConfigTypes() {
  static const bool done = [] {
    using ExcelReader::TableTypes;
    TableTypes::Register<SlotsPayLine>();
    TableTypes::Register<LineWinConfigs>();
    TableTypes::Register<GameVipConfig>();
    TableTypes::Register<PlayerLevelConfig>();
    TableTypes::Register<MultiLanguageMap>();
    return true;
  }();
  (void)done;
}

}  // namespace ExcelReadCode
