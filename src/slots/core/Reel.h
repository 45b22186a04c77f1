#pragma once
// One reel: its strip of symbols and its visible cells. A draw picks a stop and shows
// strip[stop], strip[stop + 1], ... (wrapping) in the visible rows, except the rows the
// engine's lock map holds.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "slots/core/MatchItem.h"
#include "slots/core/SlotsCoreTypes.h"
#include "vantor/platform/Random.h"

namespace SlotsGame::Core {

template <class RI>
class Reel {
 public:
  Reel(int index, int count)
      : index_(index), resultCount_(count < 0 ? 0 : count), resultItems_(static_cast<size_t>(resultCount_)) {}
  virtual ~Reel() = default;

  bool IsActive() const { return isActive_; }
  void SetIsActive(bool active) { isActive_ = active; }
  int Index() const { return index_; }
  int ResultCount() const { return resultCount_; }
  // The visible cells, row 0 first; the slots stay empty until the machine fills them.
  CellList<RI>& ResultItems() { return resultItems_; }
  const CellList<RI>& ResultItems() const { return resultItems_; }
  int StopIndex() const { return stopIndex_; }
  const std::vector<SymbolPtr<RI>>& ReelItems() const { return reelItems_; }

  // The cell slot of a visible row; a row outside the window throws std::out_of_range.
  virtual CellPtr<RI>& operator[](int row) {
    if (row < 0 || row >= resultCount_) throw std::out_of_range("Reel row " + std::to_string(row));
    return resultItems_[static_cast<size_t>(row)];
  }

  virtual void SetReelItems(std::vector<SymbolPtr<RI>> items) { reelItems_ = std::move(items); }

  // strip[index modulo the strip length]; negative indexes count back from the end. None for
  // an empty strip.
  virtual SymbolPtr<RI> GetReelItem(int index) const {
    if (reelItems_.empty()) return nullptr;
    return reelItems_[Wrap(static_cast<long long>(index))];
  }

  // A uniformly drawn strip symbol, not removed; none for an empty strip.
  virtual SymbolPtr<RI> RandomGetItem() const {
    if (reelItems_.empty()) return nullptr;
    return reelItems_[static_cast<size_t>(vantor::Random::Range(0, static_cast<int>(reelItems_.size())))];
  }

  virtual void SpinReel(int stopIndex) { SpinReel(nullptr, stopIndex); }

  // Draws the reel: stop -1 is drawn uniformly over the strip. Rows locked in the map keep the
  // locked symbol; the others follow the strip from the stop. Only the cells' symbols change.
  virtual void SpinReel(const LockMap<RI>* lockMap, int stopIndex) {
    if (reelItems_.empty()) return;
    if (stopIndex == -1) stopIndex = vantor::Random::Range(0, static_cast<int>(reelItems_.size()));
    stopIndex_ = stopIndex;
    for (int i = 0; i < resultCount_; ++i) {
      CellPtr<RI>& cell = resultItems_[static_cast<size_t>(i)];
      if (!cell) continue;
      if (const LockEntry<RI>* lock = FindLock(lockMap, i); lock && (*lock)->A) {
        cell->SetId((*lock)->B);
      } else {
        cell->SetId(reelItems_[Wrap(static_cast<long long>(i) + stopIndex_)]);
      }
    }
  }

 private:
  size_t Wrap(long long index) const {
    long long n = static_cast<long long>(reelItems_.size());
    long long m = index % n;
    return static_cast<size_t>(m < 0 ? m + n : m);
  }
  // The lock entry of this reel's row, or null when the map has none for it.
  const LockEntry<RI>* FindLock(const LockMap<RI>* lockMap, int row) const {
    if (!lockMap || index_ < 0 || static_cast<size_t>(index_) >= lockMap->size()) return nullptr;
    const auto& rows = (*lockMap)[static_cast<size_t>(index_)];
    if (static_cast<size_t>(row) >= rows.size() || !rows[static_cast<size_t>(row)]) return nullptr;
    return &rows[static_cast<size_t>(row)];
  }

  bool isActive_ = true;
  int index_;
  int resultCount_;
  CellList<RI> resultItems_;
  int stopIndex_ = 0;
  std::vector<SymbolPtr<RI>> reelItems_;
};

}  // namespace SlotsGame::Core
