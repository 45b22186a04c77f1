// Reads arbitrary text as the XML table definition, first alone and then as the table
// manager's definition over the shipped workbooks: the text either reads or is refused with a
// TableConfigException, and the manager then answers every table it is asked for with rows,
// none, a reported error or a TableConfigException, never anything else.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tables/ExcelReadCode.h"
#include "slots/quillmoor/SlotsLevelConfig.h"
#include "foundation/tables/ExcelTablesConfig.h"
#include "foundation/tables/TableDataMannager.h"
#include "shell/StartMainTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SlotsGame::Quillmoor::RegisterRowTypes();  // the level row is the slot module's
  using ExcelReader::TableConfigException;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    ExcelReader::ExcelTablesConfig config;
    config.ReadConfig(text, std::string("Config"));
    for (const auto& [name, node] : config.typeNameToTableXmlNode) {
      if (!node || config.TypeNameToTable(name) != node) std::abort();
    }
  } catch (const TableConfigException&) {
  }

  ExcelReader::TableDataMannager tables;
  size_t reports = 0;
  tables.OnException += [&reports](const std::exception&) { ++reports; };
  try {
    tables.InitConfig(text, &StartMainTables::LoadWorkbook, &StartMainTables::LoadTableType, std::nullopt);
  } catch (const TableConfigException&) {
    return 0;
  }
  auto attempt = [](auto&& read) {
    try {
      read();
    } catch (const TableConfigException&) {
      // A definition that does not fit the workbook is raised to the caller: allowed.
    }
  };
  attempt([&] { tables.GetTableRowDatas<ExcelReadCode::SlotsLevelConfig>(); });
  attempt([&] { tables.GetTableRowDatas<ExcelReadCode::GameVipConfig>(); });
  attempt([&] { tables.GetTableRowDatas<ExcelReadCode::SlotsPayLine>("SlotLevelConfig_QLM", "SlotsPayLine"); });
  attempt([&] { tables.GetTableRowDatas<ExcelReadCode::LineWinConfigs>("SlotLevelConfig_QLM", "LineWinConfigs"); });
  attempt([&] { tables.GetVertTableData("SlotLevelConfig_QLM", "MachineConfig"); });
  attempt([&] { tables.GetVertTableData("BingoConfigs", "BingoConfigs"); });
  if (reports > 1000000) std::abort();  // unreachable; keeps the count observable
  return 0;
}
