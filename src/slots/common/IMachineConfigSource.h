#pragma once
// Where a machine reads its workbook: the vertical sheet "MachineConfig" and the row sheets
// "SlotsPayLine" and "LineWinConfigs". The game connects the configuration-table manager here
// (SetDefault at start-up); tests and headless runs use MemoryMachineConfigSource.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "slots/core/PayTableSheets.h"
#include "slots/core/SlotsMachine.h"

namespace SlotsGame::Commom {

class IMachineConfigSource {
 public:
  virtual ~IMachineConfigSource() = default;
  // The vertical sheet as key -> cell text; none when the workbook or sheet cannot be read.
  virtual std::optional<Core::MachineConfig> GetVertTableData(const std::string& workbook,
                                                              const std::string& sheet) = 0;
  // The rows of sheet "SlotsPayLine" of the workbook; none when it cannot be read.
  virtual std::optional<std::vector<Core::PayLineRow>> GetPayLineRows(const std::string& workbook) = 0;
  // The rows of sheet "LineWinConfigs" of the workbook; none when it cannot be read.
  virtual std::optional<std::vector<Core::LineWinRow>> GetLineWinRows(const std::string& workbook) = 0;

  // The source machines use when none is given to them (none until the game sets one).
  static std::shared_ptr<IMachineConfigSource> Default();
  static void SetDefault(std::shared_ptr<IMachineConfigSource> source);
};

}  // namespace SlotsGame::Commom
