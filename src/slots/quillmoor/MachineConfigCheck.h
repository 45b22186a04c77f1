#pragma once
// Load-time checks of the module's machine workbook ("SlotLevelConfig_QLM", sheet "MachineConfig"),
// so that a bad workbook is refused when it loads instead of failing a spin later: every line bet
// of "BetList" must be one the mathematics knows (compared as full 64-bit values, so a bet whose
// low 32 bits happen to match is still refused), and "Reels" must describe three reels of three
// rows.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/tables/TableDataMannager.h"

namespace SlotsGame::Quillmoor {

// One text per problem; empty when the sheet is sound. `knownBets` is the mathematics' bet list.
std::vector<std::string> CheckMachineConfig(
    const std::shared_ptr<const ExcelReader::VertTable>& machineConfig, std::span<const int64_t> knownBets);

}  // namespace SlotsGame::Quillmoor
