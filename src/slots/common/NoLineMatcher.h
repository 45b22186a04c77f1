#pragma once
// Ways to win: every chain of matching symbols through adjacent reels from reel 0, whatever the
// rows, priced by its own length. A chain that branches is recorded only through its
// continuations, so every recorded chain is maximal.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "slots/core/MatchResults.h"
#include "slots/core/MatchTypes.h"
#include "slots/core/ReelItem.h"
#include "slots/core/SlotsCoreTools.h"
#include "slots/core/SlotsEngine.h"

namespace SlotsGame::Commom {

template <class RI>
class NoLineMatcherOf : public Core::IMatcher<RI> {
 public:
  using Chain = Core::CellList<RI>;

  std::string Key() const override { return "NoLineMatcher"; }

  Core::MatchResultList<RI> DoMatch(Core::ISlotsEngine<RI>* engine,
                                    Core::SpinResult<RI>* /*spinResult*/) override {
    engine_ = engine;
    chains_.clear();
    Core::MatchResultList<RI> out;
    if (!engine || engine->Reels().empty() || !engine->Reels().front()) return out;
    for (const auto& cell : engine->Reels().front()->ResultItems()) {
      if (!cell || !cell->Id()) continue;
      Extend(Chain{cell}, cell->Id(), 0);
    }
    for (const Chain& chain : chains_) {
      Core::MatchTypePtr entry;
      if (engine->TryGetMatchType(Core::SlotsCoreTools::GetLineMatchKey(chain), entry))
        out.push_back(std::make_shared<Core::ItemMatchResult<RI>>(entry, chain));
    }
    return out;
  }

  // The engine and the chains of the last evaluation.
  Core::ISlotsEngine<RI>* Engine() const { return engine_; }
  const std::vector<Chain>& Chains() const { return chains_; }

 private:
  void Extend(const Chain& chain, const Core::SymbolPtr<RI>& current, size_t reel) {
    const auto& reels = engine_->Reels();
    if (reel + 1 >= reels.size() || !reels[reel + 1]) {
      chains_.push_back(chain);
      return;
    }
    bool continued = false;
    for (const auto& cell : reels[reel + 1]->ResultItems()) {
      if (!cell || !current->Matches(cell->Id().get())) continue;
      continued = true;
      Chain next = chain;
      next.push_back(cell);
      Extend(next, cell->Id()->IsWild() ? current : cell->Id(), reel + 1);
    }
    if (!continued) chains_.push_back(chain);
  }

  Core::ISlotsEngine<RI>* engine_ = nullptr;
  std::vector<Chain> chains_;
};

// The ways matcher of plain symbols.
using NoLineMatcher = NoLineMatcherOf<Core::ReelItem>;

}  // namespace SlotsGame::Commom
