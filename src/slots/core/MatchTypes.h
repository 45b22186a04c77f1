#pragma once
// What decides which cells pay and how much: pay-table entries (IMatchType) under a key made of
// a run length and a symbol, the wins found on a board (IMatchResult) and the evaluators that
// find them (IMatcher).
#include <string>
#include <utility>

#include "slots/core/SlotsCoreTools.h"
#include "slots/core/SlotsCoreTypes.h"

namespace SlotsGame::Core {

// One entry of a machine's pay table.
class IMatchType {
 public:
  virtual ~IMatchType() = default;
  virtual std::string Key() const = 0;
  // The payout a win with this key reports, unchanged (no bet multiplies it here).
  virtual double PayOut() const = 0;
};

// The entry of a run of matchCount symbols itemID; its key follows the symbol's key.
template <class RI>
class LineMatchType : public IMatchType {
 public:
  LineMatchType(SymbolPtr<RI> symbol, int matchCount, double payOut)
      : itemID(std::move(symbol)), matchCount(matchCount), payOut_(payOut) {}

  double PayOut() const override { return payOut_; }
  virtual void SetPayOut(double payOut) { payOut_ = payOut; }
  std::string Key() const override { return SlotsCoreTools::GetLineMatchKey(itemID.get(), matchCount); }

  SymbolPtr<RI> itemID;
  int matchCount;

 private:
  double payOut_;
};

// An entry with a fixed key.
class BaseMatchType : public IMatchType {
 public:
  BaseMatchType(std::string key, double payOut) : key_(std::move(key)), payOut_(payOut) {}

  std::string Key() const override { return key_; }
  void SetKey(std::string key) { key_ = std::move(key); }
  double PayOut() const override { return payOut_; }
  void SetPayOut(double payOut) { payOut_ = payOut; }

 private:
  std::string key_;
  double payOut_;
};

// One win: the cells that make it (the board's live cells) and what it pays.
template <class RI>
class IMatchResult {
 public:
  virtual ~IMatchResult() = default;
  virtual std::string Key() const = 0;
  // The pay-table entry that pays, or null.
  virtual MatchTypePtr MatchType() const = 0;
  virtual double PayOut() const = 0;
  virtual const CellList<RI>& Items() const = 0;
};

// An evaluator of the board; its key is unique within an engine.
template <class RI>
class IMatcher {
 public:
  virtual ~IMatcher() = default;
  virtual std::string Key() const = 0;
  // The wins on the engine's current board; the result being built is passed for reference.
  virtual MatchResultList<RI> DoMatch(ISlotsEngine<RI>* engine, SpinResult<RI>* spinResult) = 0;
};

}  // namespace SlotsGame::Core
