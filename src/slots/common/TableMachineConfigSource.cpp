/*
 * Copies sheets of the game's configuration tables into the plain Core types. Each method asks the
 * shared TableDataMannager for its sheet, passes a missing one on as nullopt and otherwise builds
 * a new result, so the source keeps no state between calls.
 */
#include "slots/common/TableMachineConfigSource.h"

#include "foundation/tables/ExcelReadCode.h"
#include "foundation/tables/TableDataMannager.h"

namespace SlotsGame::Commom {

std::optional<Core::MachineConfig> TableMachineConfigSource::GetVertTableData(const std::string& workbook,
                                                                             const std::string& sheet) {
  auto table = ExcelReader::TableDataMannager::I().GetVertTableData(workbook, sheet);
  if (!table) return std::nullopt;
  Core::MachineConfig config;
  // Text cells pass as they are; numbers and other kinds as their text.
  for (const auto& [key, value] : *table) config[key] = value.Text();
  return config;
}

std::optional<std::vector<Core::PayLineRow>> TableMachineConfigSource::GetPayLineRows(const std::string& workbook) {
  auto rows = ExcelReader::TableDataMannager::I().GetTableRowDatas<ExcelReadCode::SlotsPayLine>(workbook, "SlotsPayLine");
  // A missing sheet gives nullopt but one without rows gives an empty vector, so callers can tell
  // them apart.
  if (!rows) return std::nullopt;
  std::vector<Core::PayLineRow> out;
  out.reserve(rows->size());
  for (const auto& r : *rows) {
    // Filled by position: the order must follow PayLineRow's fields. ReelCount is checked against
    // Line later, in PayTableSheets::ToPayLines.
    out.push_back({r->Id, r->LineType, r->LineIndex, r->ReelCount, std::vector<int>(r->Line.begin(), r->Line.end())});
  }
  return out;
}

std::optional<std::vector<Core::LineWinRow>> TableMachineConfigSource::GetLineWinRows(const std::string& workbook) {
  auto rows =
      ExcelReader::TableDataMannager::I().GetTableRowDatas<ExcelReadCode::LineWinConfigs>(workbook, "LineWinConfigs");
  if (!rows) return std::nullopt;
  std::vector<Core::LineWinRow> out;
  out.reserve(rows->size());
  // Rewards stays raw text here; ToMatchTypes parses it.
  for (const auto& r : *rows) out.push_back({r->Id, r->ItemType, r->Rewards});
  return out;
}

}  // namespace SlotsGame::Commom
