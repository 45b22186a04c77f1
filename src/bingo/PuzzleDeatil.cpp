/*
 * Tracks which puzzle pieces are collected, picks free ones at random and marks them. Picking
 * changes nothing, so SetIsUsed must follow or the same pieces can be drawn again.
 */
#include "bingo/PuzzleDeatil.h"

#include <algorithm>

#include "foundation/RandomHelper.h"

namespace Bingo::Common {

PuzzleDeatil::PuzzleDeatil(int32_t count) : Detail(static_cast<size_t>(std::max(count, 0)), 0) {}

std::vector<int32_t> PuzzleDeatil::RandomGetUnUsePos(int32_t count) const {
  std::vector<int32_t> free;
  for (size_t k = 0; k < Detail.size(); ++k) {
    if (Detail[k] == 0) free.push_back(static_cast<int32_t>(k));
  }
  // Tested before the cast below, where -1 would turn into a huge size and return every free
  // piece.
  if (count < 0) return {};
  if (static_cast<size_t>(count) >= free.size()) return free;
  ClientServerLib::RandomHelper::Confuse(free, 0);
  return std::vector<int32_t>(free.begin(), free.begin() + count);
}

void PuzzleDeatil::SetIsUsed(const std::vector<int32_t>* posIndexs) {
  if (!posIndexs) return;
  for (int32_t index : *posIndexs) {
    if (index >= 0 && static_cast<size_t>(index) < Detail.size()) Detail[static_cast<size_t>(index)] = 1;
  }
}

void PuzzleDeatil::ResetGet(int32_t puzzleCount) {
  Detail.assign(static_cast<size_t>(std::max(puzzleCount, 0)), 0);
  GetCount = 0;
}

}  // namespace Bingo::Common
