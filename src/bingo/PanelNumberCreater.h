#pragma once
// Gives a card its numbers: column c draws from 15c + 1 ... 15c + 15, and the filler steers how
// many cells carry a number of the game's called set (40 % to 70 % of the cells, or for a
// special card exactly the must-call cells). Key cells take numbers outside the called set
// unless they are must-call or their column has no other numbers left, so together with the
// must-call marks the filler decides which patterns daubing can complete.
//
//   auto numbers = PanelNumberCreater().CreatePanelNumbers(card, engine.GetWillCallNumbers(), false);
//
// Marks the maybe-call cells on the card's pattern grid; keeps nothing between calls.
#include <cstdint>
#include <memory>
#include <vector>

#include "bingo/BingoPanel.h"
#include "foundation/CTuple.h"

namespace Bingo::Core {

class PanelNumberCreater {
 public:
  // Numbers per column range.
  static constexpr int32_t kColumnRange = 15;

  // (low, high): the smaller of systemCallCount and the cell count times 0.4, resp. 0.7,
  // rounded in single precision with halves to even.
  std::shared_ptr<ClientServerLib::CTuple<int32_t, int32_t>> GetWillCallCountRange(
      const BingoPanel* card, int32_t systemCallCount) const;
  // (column, row, number) for every cell, column by column, each column from row 0. A card of
  // more than 15 rows leaves the cells past its column's 15 numbers at -1. No card: nothing.
  PanelNumbers CreatePanelNumbers(BingoPanel* card, const std::vector<int32_t>& systemCallNumber,
                                  bool isOnlySpecil) const;
};

}  // namespace Bingo::Core
