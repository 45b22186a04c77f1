/*
 * Checks a machine sheet's reel shape and bet list and hands back every problem found as text, so
 * the caller sees them together. A missing sheet ends the check at once, while Reels and BetList
 * are read in separate try blocks, so a failure in one still lets the other report.
 */
#include "slots/quillmoor/MachineConfigCheck.h"

#include <algorithm>

#include "foundation/tables/ExcelReaderExtention.h"

namespace SlotsGame::Quillmoor {

std::vector<std::string> CheckMachineConfig(
    const std::shared_ptr<const ExcelReader::VertTable>& machineConfig, std::span<const int64_t> knownBets) {
  using ExcelReader::ExcelReaderExtention;
  std::vector<std::string> problems;
  if (!machineConfig) {
    problems.push_back("MachineConfig is missing");
    return problems;
  }
  try {
    auto reels = ExcelReaderExtention::GetMultiple<std::vector<int32_t>>(machineConfig, "Reels");
    // Compares length and values together, so [3,3] is refused just like [3,3,4].
    if (reels != std::vector<int32_t>{3, 3, 3}) problems.push_back("Reels must be [3,3,3]");
  } catch (const std::exception& e) {
    problems.push_back(std::string("Reels cannot be read: ") + e.what());
  }
  try {
    auto bets = ExcelReaderExtention::GetMultiple<std::vector<int64_t>>(machineConfig, "BetList");
    if (bets.empty()) problems.push_back("BetList is empty");
    // Does not stop at the first unknown bet; one listed twice is reported twice.
    for (int64_t bet : bets) {
      if (std::find(knownBets.begin(), knownBets.end(), bet) == knownBets.end()) {
        problems.push_back("BetList holds " + std::to_string(bet) +
                           ", which is no line bet of the mathematics");
      }
    }
  } catch (const std::exception& e) {
    problems.push_back(std::string("BetList cannot be read: ") + e.what());
  }
  return problems;
}

}  // namespace SlotsGame::Quillmoor
