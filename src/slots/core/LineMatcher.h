#pragma once
// Prices the run of matching symbols on every pay line, from the leftmost reel. Only the whole
// run is priced: three A on a machine that pays only 2_A pay nothing.
#include <memory>
#include <string>
#include <utility>

#include "slots/core/MatchResults.h"
#include "slots/core/MatchTypes.h"
#include "slots/core/SlotsCoreTools.h"
#include "slots/core/SlotsEngine.h"

namespace SlotsGame::Core {

template <class RI>
class LineMatcher : public IMatcher<RI> {
 public:
  LineMatcher() = default;

  std::string Key() const override { return key_; }
  virtual void SetKey(std::string key) { key_ = std::move(key); }

  // The win of each pay line, in the engine's line order.
  MatchResultList<RI> DoMatch(ISlotsEngine<RI>* engine, SpinResult<RI>* /*spinResult*/) override {
    MatchResultList<RI> out;
    if (!engine) return out;
    for (const auto& [id, line] : engine->PayLines()) {
      if (!line) continue;
      if (auto win = GetWinLine(engine, line->Items(), line)) out.push_back(std::move(win));
    }
    return out;
  }

  // The run from reel 0, priced under its key; none when the pay table has no such key, or
  // the line starts without a symbol.
  virtual std::shared_ptr<LineMatchResult<RI>> GetWinLine(ISlotsEngine<RI>* engine, const CellList<RI>& cells,
                                                          const PayLinePtr<RI>& line) {
    if (!engine || cells.empty() || !cells.front() || !cells.front()->Id()) return nullptr;
    CellList<RI> run{cells.front()};
    GetMatchItems(cells, run, cells.front()->Id(), 1);
    MatchTypePtr entry;
    if (!engine->TryGetMatchType(SlotsCoreTools::GetLineMatchKey(run), entry)) return nullptr;
    return std::make_shared<LineMatchResult<RI>>(entry, std::move(run), line);
  }

  // Extends the run from cells[index]: a cell joins while its symbol matches the current one;
  // a plain symbol that joins becomes the current one, a wild leaves it.
  virtual void GetMatchItems(const CellList<RI>& cells, CellList<RI>& run, SymbolPtr<RI> current, int index) {
    for (size_t i = static_cast<size_t>(index); i < cells.size(); ++i) {
      const CellPtr<RI>& cell = cells[i];
      if (!cell || !cell->Id() || !cell->Id()->Matches(current.get())) return;
      run.push_back(cell);
      if (!cell->Id()->IsWild()) current = cell->Id();
    }
  }

 private:
  std::string key_ = "LineMatcher";
};

}  // namespace SlotsGame::Core
