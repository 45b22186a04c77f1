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
  // A copy shows the same symbol as a plain symbol of its own.
  MatchItem(const MatchItem& other)
      : id_(other.Id()), reelIndex_(other.reelIndex_), rowIndex_(other.rowIndex_) {}
  MatchItem& operator=(const MatchItem& other) {
    if (this != &other) {
      SetId(other.Id());
      SetPos(other.reelIndex_, other.rowIndex_);
    }
    return *this;
  }

  // The symbol shown; none until the machine first sets one.
  const SymbolPtr<RI>& Id() const { return *shown_; }
  int ReelIndex() const { return reelIndex_; }
  int RowIndex() const { return rowIndex_; }

  void SetPos(int reelIndex, int rowIndex) {
    reelIndex_ = reelIndex;
    rowIndex_ = rowIndex;
  }
  void SetId(SymbolPtr<RI> id) {
    id_ = std::move(id);
    shown_ = &id_;
    if (keeper_) keeper_.reset();
  }
  // Shows a symbol that stays in a table of its owner's (a machine's symbols by id) instead of
  // a count of its own: a draw rewrites every cell, and taking and dropping a count is an
  // atomic operation each. keeper (the table's owner, never null) keeps that table alive for
  // as long as the cell refers to it; a later SetId makes the cell hold its symbol itself again.
  void ShowKept(const SymbolPtr<RI>& symbol, const std::shared_ptr<const void>& keeper) {
    if (keeper_ != keeper) [[unlikely]] {  // also after a SetId, which drops the keeper
      keeper_ = keeper;
      id_.reset();
    }
    shown_ = &symbol;
  }
  bool PosIsSame(const MatchItem* other) const {
    return other && other->reelIndex_ == reelIndex_ && other->rowIndex_ == rowIndex_;
  }
  // A new cell at the same place showing the same (shared) symbol.
  CellPtr<RI> MyClone() const { return std::make_shared<MatchItem>(reelIndex_, rowIndex_, Id()); }

 private:
  SymbolPtr<RI> id_;
  const SymbolPtr<RI>* shown_ = &id_;  // id_, or a symbol in keeper_'s table
  std::shared_ptr<const void> keeper_;  // set exactly while shown_ is not &id_
  int reelIndex_ = 0;
  int rowIndex_ = 0;
};

}  // namespace SlotsGame::Core
