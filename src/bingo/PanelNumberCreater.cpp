/*
 * Deals numbers to a card in two passes. The first settles a target for how many cells carry a
 * called number and marks random ordinary cells as maybe-call to reach it. The second goes column
 * by column, splits the column's range into called and free numbers, and deals from one or the
 * other by the cell's marks. The target is shared by all columns and falls with each called number
 * placed. Cells that already have a number keep it.
 */
#include "bingo/PanelNumberCreater.h"

#include <algorithm>
#include <cmath>

#include "bingo/BingoEngine.h"
#include "foundation/RandomHelper.h"

namespace Bingo::Core {

using ClientServerLib::CTuple;
using ClientServerLib::RandomHelper;

namespace {
// Single-precision product, rounded to nearest with halves to even (25 x 0.7 = 17.5 -> 18).
int32_t RoundShare(int32_t cells, float share) {
  // The float matters: 0.7f lies slightly below 0.7, so the exact product for 25 cells is just
  // under 17.5 and would round to 17, while the float product is 17.5 and gives 18.
  const float product = static_cast<float>(cells) * share;
  return static_cast<int32_t>(std::nearbyintf(product));
}

bool Contains(const std::vector<int32_t>& list, int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void Remove(std::vector<int32_t>& list, int32_t value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

int32_t PopBack(std::vector<int32_t>& list) {
  const int32_t v = list.back();
  list.pop_back();
  return v;
}
}  // namespace

std::shared_ptr<CTuple<int32_t, int32_t>> PanelNumberCreater::GetWillCallCountRange(
    const BingoPanel* card, int32_t systemCallCount) const {
  // A card of 25 cells gives (10, 18) with 30 called numbers and (10, 12) with 12. Without a card
  // both ends are 0.
  const int32_t cells = card ? card->HoriCount * card->VertCount : 0;
  const int32_t low = std::min(systemCallCount, RoundShare(cells, 0.4f));
  const int32_t high = std::min(systemCallCount, RoundShare(cells, 0.7f));
  return CTuple<>::Create(low, high);
}

PanelNumbers PanelNumberCreater::CreatePanelNumbers(BingoPanel* card,
                                                    const std::vector<int32_t>& systemCallNumber,
                                                    bool isOnlySpecil) const {
  PanelNumbers triples;
  if (!card || !card->ShapeManager) return triples;
  BingoShape& shape = *card->ShapeManager;

  int32_t mustCount = 0;
  for (const ShapeNodePtr& node : shape.AllNodes) mustCount += node->IsMustCallNode ? 1 : 0;

  int32_t target = mustCount;
  if (!isOnlySpecil) {
    auto range = GetWillCallCountRange(card, static_cast<int32_t>(systemCallNumber.size()));
    target = RandomHelper::Random(range->A, range->B);
  }

  // Zero for a special card, and negative when the must-call cells alone exceed the target; no
  // cell is marked then.
  const int32_t extra = target - mustCount;
  if (extra > 0) {
    std::vector<ShapeNodePtr> candidates;
    for (const ShapeNodePtr& node : shape.AllNodes) {
      if (!node->IsMustCallNode && !node->IsAvoidCallNode && !node->IsClassKeyNode)
        candidates.push_back(node);
    }
    RandomHelper::Confuse(candidates, 0);
    for (size_t i = 0; i < candidates.size() && i < static_cast<size_t>(extra); ++i)
      candidates[i]->IsMaybeCallNode = true;
  }

  for (int32_t c = 0; c < card->HoriCount; ++c) {
    const int32_t first = kColumnRange * c + 1;
    std::vector<int32_t> columnNumbers =
        BCCDAF::RandomCreateNumbers(first, first + kColumnRange, kColumnRange)
            .value_or(std::vector<int32_t>{});
    std::vector<int32_t> called, free;
    for (int32_t n : systemCallNumber) {
      // Repeats in the called set are dropped, since each entry of this list can be dealt once and
      // would put the same number on the card twice.
      if (Contains(columnNumbers, n) && !Contains(called, n)) called.push_back(n);
    }
    for (int32_t n : columnNumbers) {
      if (!Contains(called, n)) free.push_back(n);
    }
    // Numbers already on the card leave both lists before dealing starts, so a cell in an upper
    // row cannot take one that a lower row holds.
    for (int32_t r = 0; r < card->VertCount; ++r) {
      if (NodePtr node = card->GetNode(c, r); node && node->Number != -1) {
        Remove(called, node->Number);
        Remove(free, node->Number);
      }
    }
    RandomHelper::Confuse(called, 0);
    RandomHelper::Confuse(free, 0);

    for (int32_t r = 0; r < card->VertCount; ++r) {
      NodePtr node = card->GetNode(c, r);
      int32_t number = -1;
      if (node && node->Number != -1) {
        number = node->Number;
        // A kept number from the called set uses up the target like a dealt one.
        if (Contains(systemCallNumber, number)) --target;
      } else {
        const BingoShapeNode* cell = shape(c, r);
        const bool must = cell && cell->IsMustCallNode;
        // Must-call cells ignore the target; maybe-call cells stop taking called numbers once it
        // reaches 0.
        const bool wants = must || (cell && cell->IsMaybeCallNode && target > 0 && !cell->IsAvoidCallNode &&
                                    !cell->IsClassKeyNode);
        bool fromCalled = false;
        if (wants && !called.empty()) {
          fromCalled = true;
        } else if (!wants && !free.empty()) {
          fromCalled = false;
        } else {
          // The preferred list is empty here, so the cell falls back on the other: a cell wanting
          // a called number takes a free one, and the reverse.
          fromCalled = free.empty();
        }
        if (fromCalled && !called.empty()) {
          number = PopBack(called);
          --target;
        } else if (!fromCalled && !free.empty()) {
          number = PopBack(free);
        }
        // Both lists used up (a card of more than 15 rows): the cell stays without a number.
      }
      triples.push_back(CTuple<>::Create(c, r, number));
    }
  }
  return triples;
}

}  // namespace Bingo::Core
