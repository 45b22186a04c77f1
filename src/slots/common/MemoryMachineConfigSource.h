/*
 * Implements the config source over public maps that its owner fills directly, so no file is read.
 * Lookups use find, which means asking for an unknown workbook or sheet returns none and adds no
 * entry. Callers receive copies, and later edits to the maps show up only in the next read.
 */
#pragma once
// Machine workbooks held in memory, by workbook name.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "slots/common/IMachineConfigSource.h"

namespace SlotsGame::Commom {

class MemoryMachineConfigSource : public IMachineConfigSource {
 public:
  struct Workbook {
    std::map<std::string, Core::MachineConfig> vertSheets;  // by sheet name
    // Left unset, this reads as a sheet that cannot be read; an empty vector is a readable sheet
    // without rows.
    std::optional<std::vector<Core::PayLineRow>> payLines;
    std::optional<std::vector<Core::LineWinRow>> lineWins;
  };

  std::map<std::string, Workbook> workbooks;

  std::optional<Core::MachineConfig> GetVertTableData(const std::string& workbook,
                                                      const std::string& sheet) override {
    auto book = workbooks.find(workbook);
    if (book == workbooks.end()) return std::nullopt;
    auto found = book->second.vertSheets.find(sheet);
    if (found == book->second.vertSheets.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::vector<Core::PayLineRow>> GetPayLineRows(const std::string& workbook) override {
    auto book = workbooks.find(workbook);
    return book == workbooks.end() ? std::nullopt : book->second.payLines;
  }
  std::optional<std::vector<Core::LineWinRow>> GetLineWinRows(const std::string& workbook) override {
    auto book = workbooks.find(workbook);
    return book == workbooks.end() ? std::nullopt : book->second.lineWins;
  }
};

}  // namespace SlotsGame::Commom
