#pragma once
// Small tools of the slot framework: the pay-table key of a run of symbols and the walk over
// every cell of an engine's board.
#include <string>
#include <type_traits>
#include <vector>

#include "slots/core/MatchItem.h"
#include "slots/core/Reel.h"
#include "slots/core/SlotsCoreTypes.h"

namespace SlotsGame::Core {

class SlotsCoreTools {
 public:
  // "{count}_{symbol key}", e.g. 3_A. Empty (no key) for a missing symbol.
  static std::string GetLineMatchKey(const ReelItem* symbol, int count);
  // The parts of a sheet cell's text between separators, empty parts kept.
  static std::vector<std::string> Split(const std::string& s, char sep);

  // The key of a run of cells: its length and its first non-wild symbol (the first cell's
  // symbol when all are wild). Empty for no cells or a run without a symbol to name it.
  template <class RI>
  static std::string GetLineMatchKey(const CellList<RI>& cells) {
    if (cells.empty()) return std::string();
    const RI* symbol = nullptr;
    for (const auto& cell : cells) {
      if (cell && cell->Id() && !cell->Id()->IsWild()) {
        symbol = cell->Id().get();
        break;
      }
    }
    if (!symbol && cells.front()) symbol = cells.front()->Id().get();
    return GetLineMatchKey(symbol, static_cast<int>(cells.size()));
  }

  // Visits every cell slot as (reel index, row index, cell): reels in order, rows from 0; empty
  // slots come as null cells. A visitor returning bool ends the walk at its first false.
  // Nothing happens for a missing engine.
  template <class RI, class Visitor>
  static void Foreach(ISlotsEngine<RI>* engine, Visitor&& visitor) {
    if (!engine) return;
    const auto& reels = engine->Reels();
    for (size_t r = 0; r < reels.size(); ++r) {
      if (!reels[r]) continue;
      const CellList<RI>& cells = reels[r]->ResultItems();
      for (size_t i = 0; i < cells.size(); ++i) {
        if constexpr (std::is_same_v<std::invoke_result_t<Visitor&, int, int, const CellPtr<RI>&>, bool>) {
          if (!visitor(static_cast<int>(r), static_cast<int>(i), cells[i])) return;
        } else {
          visitor(static_cast<int>(r), static_cast<int>(i), cells[i]);
        }
      }
    }
  }
};

}  // namespace SlotsGame::Core
