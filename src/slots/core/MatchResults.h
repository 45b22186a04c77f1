#pragma once
// The two kinds of win: on a pay line, and on arbitrary cells. Both hold the board's live cells,
// so a result shows the latest draw of its engine; read it right after the draw that made it.
#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "slots/core/MatchTypes.h"
#include "slots/core/SlotsCoreTypes.h"
#include "slots/core/SlotsPayLine.h"

namespace SlotsGame::Core {

template <class RI>
class LineMatchResult final : public IMatchResult<RI> {
 public:
  // A win priced by a pay-table entry over a run of the line's cells.
  LineMatchResult(MatchTypePtr entry, CellList<RI> cells, PayLinePtr<RI> line)
      : matchType_(std::move(entry)),
        payOut_(matchType_ ? matchType_->PayOut() : 0),
        items_(std::move(cells)),
        payLine_(std::move(line)) {}
  // A win of a whole line with a payout decided elsewhere; the cells are the line's own.
  LineMatchResult(PayLinePtr<RI> line, double payOut)
      : payOut_(payOut), items_(line ? line->Items() : CellList<RI>{}), payLine_(std::move(line)) {}

  std::string Key() const override { return key_; }
  virtual void SetKey(std::string key) { key_ = std::move(key); }
  MatchTypePtr MatchType() const override { return matchType_; }
  double PayOut() const override { return payOut_; }
  virtual void SetPayOut(double payOut) { payOut_ = payOut; }
  const CellList<RI>& Items() const override { return items_; }
  const PayLinePtr<RI>& PayLine() const { return payLine_; }

 private:
  std::string key_;
  MatchTypePtr matchType_;
  double payOut_ = 0;
  CellList<RI> items_;
  PayLinePtr<RI> payLine_;
};

template <class RI>
class ItemMatchResult : public IMatchResult<RI> {
 public:
  ItemMatchResult(std::string key, double payOut, CellList<RI> cells)
      : key_(std::move(key)), payOut_(payOut), items_(std::move(cells)) {}
  ItemMatchResult(MatchTypePtr entry, CellList<RI> cells)
      : matchType_(std::move(entry)),
        payOut_(matchType_ ? matchType_->PayOut() : 0),
        items_(std::move(cells)) {}

  std::string Key() const override { return key_; }
  virtual void SetKey(std::string key) { key_ = std::move(key); }
  MatchTypePtr MatchType() const override { return matchType_; }
  double PayOut() const override { return payOut_; }
  virtual void SetPayOut(double payOut) { payOut_ = payOut; }
  const CellList<RI>& Items() const override { return items_; }
  // The cells become those of `cells` (moved from it), in order; the list keeps its storage,
  // for an owner that reuses a result nobody else holds.
  void TakeItems(std::span<CellPtr<RI>> cells) {
    items_.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) items_[i] = std::move(cells[i]);
  }

 private:
  std::string key_;
  MatchTypePtr matchType_;
  double payOut_ = 0;
  CellList<RI> items_;
};

}  // namespace SlotsGame::Core
