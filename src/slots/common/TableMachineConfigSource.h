#pragma once
// The machine configuration read from the game's configuration tables (TableDataMannager):
// the vertical sheet as cell texts, and the pay-line and line-win rows.
#include "slots/common/IMachineConfigSource.h"

namespace SlotsGame::Commom {

class TableMachineConfigSource : public IMachineConfigSource {
 public:
  std::optional<Core::MachineConfig> GetVertTableData(const std::string& workbook, const std::string& sheet) override;
  std::optional<std::vector<Core::PayLineRow>> GetPayLineRows(const std::string& workbook) override;
  std::optional<std::vector<Core::LineWinRow>> GetLineWinRows(const std::string& workbook) override;
};

}  // namespace SlotsGame::Commom
