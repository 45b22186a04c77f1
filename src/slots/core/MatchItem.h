#pragma once
// One cell of the board: the symbol it shows now at one reel and visible row. The engine's
// reels own the cells; pay lines, results and screens share them, and a draw changes the
// symbol in place (SetId) so every holder sees the new board.
#include <memory>
#include <utility>

#include "slots/core/SlotsCoreTypes.h"

namespace SlotsGame::Core {

template <class RI>
class MatchItem {
 public:
  MatchItem() = default;
  MatchItem(int reelIndex, int rowIndex) : reelIndex_(reelIndex), rowIndex_(rowIndex) {}
  MatchItem(int reelIndex, int rowIndex, SymbolPtr<RI> id)
      : id_(std::move(id)), reelIndex_(reelIndex), rowIndex_(rowIndex) {}

  // The symbol shown; none until the machine first sets one.
  const SymbolPtr<RI>& Id() const { return id_; }
  int ReelIndex() const { return reelIndex_; }
  int RowIndex() const { return rowIndex_; }

  void SetPos(int reelIndex, int rowIndex) {
    reelIndex_ = reelIndex;
    rowIndex_ = rowIndex;
  }
  void SetId(SymbolPtr<RI> id) { id_ = std::move(id); }
  // Shows id and hands back the symbol shown before, so a caller that keeps its own copies of
  // the symbols can move them in and out without touching their counts.
  SymbolPtr<RI> ExchangeId(SymbolPtr<RI> id) { return std::exchange(id_, std::move(id)); }
  bool PosIsSame(const MatchItem* other) const {
    return other && other->reelIndex_ == reelIndex_ && other->rowIndex_ == rowIndex_;
  }
  // A new cell at the same place showing the same (shared) symbol.
  CellPtr<RI> MyClone() const { return std::make_shared<MatchItem>(reelIndex_, rowIndex_, id_); }

 private:
  SymbolPtr<RI> id_;
  int reelIndex_ = 0;
  int rowIndex_ = 0;
};

}  // namespace SlotsGame::Core
