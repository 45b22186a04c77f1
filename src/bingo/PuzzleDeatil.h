#pragma once
// The puzzle progress of one level: one entry per piece, 0 still free, 1 collected. As JSON
// {"IsReward":..,"IsFinish":..,"GetCount":..,"Detail":[0,1,..],"NowLevel":..}; the same text
// is the puzzle file exchanged with the resource server.
#include <cstdint>
#include <deque>
#include <vector>

#include "foundation/Reflection.h"

namespace Bingo::Common {

class PuzzleDeatil {
 public:
  PuzzleDeatil() = default;
  // count free pieces (a negative count is none), level 1.
  explicit PuzzleDeatil(int32_t count);

  // The indexes of the free pieces: all of them in ascending order when count reaches their
  // number, else count of them drawn at random. A negative count gives none.
  std::vector<int32_t> RandomGetUnUsePos(int32_t count) const;
  // Marks each index inside the list as collected; other indexes are ignored. GetCount stays.
  void SetIsUsed(const std::vector<int32_t>* posIndexs);
  // puzzleCount free pieces and no collected count; the flags and the level stay.
  void ResetGet(int32_t puzzleCount);

  bool IsReward = false;
  bool IsFinish = false;
  int32_t GetCount = 0;
  // A list of bytes kept as a JSON array of numbers (a plain byte vector would be base64).
  std::deque<uint8_t> Detail;
  int32_t NowLevel = 1;

  TW_REFLECT(PuzzleDeatil, "Bingo.Common.PuzzleDeatil", IsReward, IsFinish, GetCount, Detail, NowLevel)
};

}  // namespace Bingo::Common
