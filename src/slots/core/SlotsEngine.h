#pragma once
// The board of one slot machine: reels with their visible cells, pay lines, pay table, matchers
// and the lock map. It draws all reels and evaluates the board into a SpinResult, drawing again
// (up to 10 times) while its acceptance test rejects the draw.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/Util.h"
#include "slots/core/MatchItem.h"
#include "slots/core/MatchTypes.h"
#include "slots/core/OrderedMap.h"
#include "slots/core/Reel.h"
#include "slots/core/SlotsCoreTypes.h"
#include "slots/core/SlotsPayLine.h"
#include "slots/core/SpinInput.h"
#include "slots/core/SpinResult.h"

namespace SlotsGame::Core {

template <class RI>
class ISlotsEngine {
 public:
  using PayLineMap = OrderedMap<int, PayLinePtr<RI>>;
  using MatchTypeMap = OrderedMap<std::string, MatchTypePtr>;
  using MatcherMap = OrderedMap<std::string, MatcherPtr<RI>>;
  using ReelList = std::vector<ReelPtr<RI>>;

  virtual ~ISlotsEngine() = default;
  virtual const PayLineMap& PayLines() const = 0;
  virtual const MatchTypeMap& MatchTypes() const = 0;
  virtual const MatcherMap& Matchers() const = 0;
  virtual const ReelList& Reels() const = 0;
  virtual const LockMap<RI>& ItemLockMap() const = 0;
  virtual void SetItem(int reel, int row, CellPtr<RI> cell) = 0;
  virtual CellPtr<RI> GetItem(int reel, int row) const = 0;
  virtual void AddPayLines(const std::vector<PayLinePtr<RI>>& lines) = 0;
  virtual void RemoveLines(const std::vector<int>& ids) = 0;
  virtual void AddMatchTypes(const std::vector<MatchTypePtr>& entries) = 0;
  virtual bool TryGetMatchType(const std::string& key, MatchTypePtr& entry) const = 0;
  virtual void AddMatcher(MatcherPtr<RI> matcher) = 0;
  virtual void RemoveMatcher(const std::string& key) = 0;
  virtual void SetLockMap(bool flag, const std::vector<LockRequest<RI>>& items) = 0;
  virtual SpinResultPtr<RI> Spin(const SpinInputPtr& input) = 0;
};

template <class RI>
class SlotsEngine : public ISlotsEngine<RI> {
 public:
  using typename ISlotsEngine<RI>::PayLineMap;
  using typename ISlotsEngine<RI>::MatchTypeMap;
  using typename ISlotsEngine<RI>::MatcherMap;
  using typename ISlotsEngine<RI>::ReelList;
  using ReelMaker = std::function<ReelPtr<RI>(int reelIndex, int rowCount)>;

  static constexpr int kMaxSpinAttempts = 10;

  SlotsEngine() = default;
  // One reel per entry of rowsPerReel (its visible row count) and one unlocked lock entry per
  // row. Without a maker (or when it makes none) the reels are plain.
  explicit SlotsEngine(const std::vector<int>& rowsPerReel, ReelMaker reelMaker = nullptr) {
    for (size_t i = 0; i < rowsPerReel.size(); ++i) {
      const int index = static_cast<int>(i);
      const int rows = rowsPerReel[i] < 0 ? 0 : rowsPerReel[i];
      std::vector<LockEntry<RI>> locks;
      for (int r = 0; r < rows; ++r) locks.push_back(NewLockEntry());
      itemLockMap_.push_back(std::move(locks));
      ReelPtr<RI> reel = reelMaker ? reelMaker(index, rows) : nullptr;
      reels_.push_back(reel ? std::move(reel) : std::make_shared<Reel<RI>>(index, rows));
    }
  }

  const PayLineMap& PayLines() const override { return payLines_; }
  const MatchTypeMap& MatchTypes() const override { return matchTypes_; }
  const MatcherMap& Matchers() const override { return matchers_; }
  const ReelList& Reels() const override { return reels_; }
  const LockMap<RI>& ItemLockMap() const override { return itemLockMap_; }
  void SetPayLines(PayLineMap lines) { payLines_ = std::move(lines); }
  void SetMatchTypes(MatchTypeMap entries) { matchTypes_ = std::move(entries); }
  void SetMatchers(MatcherMap matchers) { matchers_ = std::move(matchers); }
  void SetReels(ReelList reels) { reels_ = std::move(reels); }
  void SetItemLockMap(LockMap<RI> lockMap) { itemLockMap_ = std::move(lockMap); }

  // Binds each line to this engine and files it under its id (a later line replaces an earlier
  // one with the same id, keeping its place).
  void AddPayLines(const std::vector<PayLinePtr<RI>>& lines) override {
    for (const auto& line : lines) {
      if (!line) continue;
      line->SetItems(this);
      payLines_.Set(line->Id(), line);
    }
  }
  void RemoveLines(const std::vector<int>& ids) override {
    for (int id : ids) payLines_.Remove(id);
  }
  // Files each entry under its key. Keys are unique per machine: a repeated key is a
  // configuration error, reported, and the first entry stays.
  void AddMatchTypes(const std::vector<MatchTypePtr>& entries) override {
    for (const auto& entry : entries) {
      if (!entry) continue;
      std::string key = entry->Key();
      if (!matchTypes_.TryAdd(key, entry))
        CFramework::Util::LogError("AddMatchTypes: repeated pay-table key " + key);
    }
  }
  bool TryGetMatchType(const std::string& key, MatchTypePtr& entry) const override {
    const MatchTypePtr* found = matchTypes_.TryGet(key);
    entry = found ? *found : nullptr;
    return found != nullptr;
  }
  void AddMatcher(MatcherPtr<RI> matcher) override {
    if (!matcher) return;
    std::string key = matcher->Key();
    if (!matchers_.TryAdd(key, std::move(matcher)))
      CFramework::Util::LogError("AddMatcher: repeated matcher key " + key);
  }
  void RemoveMatcher(const std::string& key) override { matchers_.Remove(key); }

  // Places the cell at (reel, row), which it learns; ignored outside the board.
  void SetItem(int reel, int row, CellPtr<RI> cell) override {
    if (!cell || !OnBoard(reel, row)) return;
    cell->SetPos(reel, row);
    (*reels_[static_cast<size_t>(reel)])[row] = std::move(cell);
  }
  CellPtr<RI> GetItem(int reel, int row) const override {
    if (!OnBoard(reel, row)) return nullptr;
    return reels_[static_cast<size_t>(reel)]->ResultItems()[static_cast<size_t>(row)];
  }

  // An empty list unlocks everything; otherwise each (reel, row, symbol) locks that entry and
  // the entries not named keep their state. The flag plays no part.
  void SetLockMap(bool /*flag*/, const std::vector<LockRequest<RI>>& items) override {
    if (items.empty()) {
      for (auto& rows : itemLockMap_) {
        for (auto& entry : rows) {
          if (!entry) entry = NewLockEntry();
          entry->A = false;
          entry->B = nullptr;
        }
      }
      return;
    }
    for (const auto& item : items) {
      if (!item) continue;
      if (item->A < 0 || static_cast<size_t>(item->A) >= itemLockMap_.size() || item->B < 0 ||
          static_cast<size_t>(item->B) >= itemLockMap_[static_cast<size_t>(item->A)].size()) {
        CFramework::Util::LogWarning("SetLockMap: no cell at reel " + std::to_string(item->A) + ", row " +
                                     std::to_string(item->B));
        continue;
      }
      auto& entry = itemLockMap_[static_cast<size_t>(item->A)][static_cast<size_t>(item->B)];
      if (!entry) entry = NewLockEntry();
      entry->A = true;
      entry->B = item->C;
    }
  }

  // Draws and evaluates until the acceptance test takes the result, at most 10 times (the last
  // result stands), then runs the finish hook.
  SpinResultPtr<RI> Spin(const SpinInputPtr& input) override {
    SpinResultPtr<RI> result;
    for (int attempt = 0; attempt < kMaxSpinAttempts; ++attempt) {
      DoSpinReel(input);
      result = CreateSpinResult(input);
      if (ResultEvaluate(input, result)) break;
    }
    OnSpinFinish(input, result);
    return result;
  }

  // The steps of Spin, which a subclass customises.
  // Every reel draws with the lock map and a random stop.
  virtual void DoSpinReel(const SpinInputPtr& /*input*/) {
    for (const auto& reel : reels_) {
      if (reel) reel->SpinReel(&itemLockMap_, -1);
    }
  }
  // A new result to which every matcher, in order, adds what it finds.
  virtual SpinResultPtr<RI> CreateSpinResult(const SpinInputPtr& input) {
    auto result = std::make_shared<SpinResult<RI>>(input);
    for (const auto& [key, matcher] : matchers_) {
      if (matcher) result->AddMatch(matcher->DoMatch(this, result.get()));
    }
    return result;
  }
  // The acceptance test of a draw.
  virtual bool ResultEvaluate(const SpinInputPtr& /*input*/, const SpinResultPtr<RI>& /*result*/) {
    return true;
  }
  virtual void OnSpinFinish(const SpinInputPtr& /*input*/, const SpinResultPtr<RI>& /*result*/) {}

 private:
  static LockEntry<RI> NewLockEntry() {
    return std::make_shared<ClientServerLib::CTuple<bool, SymbolPtr<RI>>>();
  }
  bool OnBoard(int reel, int row) const {
    return reel >= 0 && static_cast<size_t>(reel) < reels_.size() && reels_[static_cast<size_t>(reel)] &&
           row >= 0 && row < reels_[static_cast<size_t>(reel)]->ResultCount();
  }

  PayLineMap payLines_;
  MatchTypeMap matchTypes_;
  MatcherMap matchers_;
  ReelList reels_;
  LockMap<RI> itemLockMap_;
};

}  // namespace SlotsGame::Core
