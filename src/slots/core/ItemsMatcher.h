#pragma once
// Collects the board cells that fit a set of patterns (a symbol on any reel, a given reel, or a
// given row) and pays a fixed amount when a test over them holds: the shape of a scatter pay.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "slots/core/MatchResults.h"
#include "slots/core/MatchTypes.h"
#include "slots/core/SlotsCoreTools.h"
#include "slots/core/SlotsEngine.h"

namespace SlotsGame::Core {

template <class RI>
class ItemsMatcher : public IMatcher<RI> {
 public:
  // Decides from MatcheHit (and anything else of the matcher) whether the win is there.
  using MatchTest = std::function<bool(const ItemsMatcher&)>;
  // Pattern reel or row index meaning "any".
  static constexpr int kAny = -1;

  ItemsMatcher(std::string key, double payOut, CellList<RI> needMatchs, MatchTest isMatchOk)
      : payOut(payOut),
        NeedMatchs(std::move(needMatchs)),
        isMatchOk(std::move(isMatchOk)),
        key_(std::move(key)) {}

  std::string Key() const override { return key_; }
  virtual void SetKey(std::string key) { key_ = std::move(key); }

  // Every board cell is tried against every pattern in order and listed once per pattern it
  // fits; one win with those cells when the test holds.
  MatchResultList<RI> DoMatch(ISlotsEngine<RI>* engine, SpinResult<RI>* /*spinResult*/) override {
    MatcheHit.clear();
    SlotsCoreTools::Foreach<RI>(engine, [&](int reel, int row, const CellPtr<RI>& cell) {
      if (!cell) return;
      for (const auto& pattern : NeedMatchs) {
        if (Fits(pattern, reel, row, cell)) MatcheHit.push_back(cell);
      }
    });
    MatchResultList<RI> out;
    if (isMatchOk && isMatchOk(*this)) {
      out.push_back(std::make_shared<ItemMatchResult<RI>>(key_, payOut, CellList<RI>(MatcheHit)));
    }
    return out;
  }

  double payOut;
  CellList<RI> NeedMatchs;
  CellList<RI> MatcheHit;
  MatchTest isMatchOk;

 private:
  static bool Fits(const CellPtr<RI>& pattern, int reel, int row, const CellPtr<RI>& cell) {
    if (!pattern || !pattern->Id() || !pattern->Id()->Matches(cell->Id().get())) return false;
    return (pattern->ReelIndex() == kAny || pattern->ReelIndex() == reel) &&
           (pattern->RowIndex() == kAny || pattern->RowIndex() == row);
  }

  std::string key_;
};

}  // namespace SlotsGame::Core
