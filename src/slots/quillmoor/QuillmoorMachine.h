#pragma once
// A Quillmoor machine behind the framework's machine interface: its engine's cells carry the
// window that `Game` drew, its pay lines are `Game`'s, and its spin result holds one match
// result per paying line. The engine itself never draws or prices anything for it.
//
// Rows: engine row i holds window row i (row 0 is the bottom row on screen), and the pay lines
// and the cells of a result name the engine rows of the symbols `Game` paid, so the cells a
// screen highlights are the symbols that paid.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/tables/ExcelReadCode.h"
#include "slots/quillmoor/SlotsLevelConfig.h"
#include "slots/common/BaseSlotsMachine.h"
#include "slots/core/MatchResults.h"
#include "slots/core/SpinResult.h"
#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/QLMReelItem.h"

namespace SlotsGame::Quillmoor {

class QuillmoorMachine final : public Commom::BaseSlotsMachine<QLMReelItem> {
 public:
  using Symbol = Core::SymbolPtr<QLMReelItem>;
  using Result = Core::SpinResultPtr<QLMReelItem>;

  static constexpr int kBonusKeyOffset = 1000;

  // The machine of a level row, with the process-wide counter store and random range of
  // `Game`. A row whose theme is none of the fourteen throws std::invalid_argument.
  explicit QuillmoorMachine(const ExcelReadCode::SlotsLevelConfig& row,
                            std::shared_ptr<Commom::IMachineConfigSource> source = nullptr);
  // The same with the mathematics' own counter store and random range (headless runs, tests).
  QuillmoorMachine(const ExcelReadCode::SlotsLevelConfig& row,
                   std::shared_ptr<Commom::IMachineConfigSource> source,
                   std::shared_ptr<ISpinCountStore> counterStore, Game::RandomRange range);

  // One workbook for every machine of the module.
  std::string configFile() const override { return ConfigPrefix() + "QLM"; }

  // The base engine, and an error when "Reels" is not three reels of three rows.
  void InitEngine() override;
  // The symbols of the strips (and the bonus values) instead of "ReeItems"; the start window.
  void CacheReelItems() override;
  // No pay table: the engine's matchers never price a Quillmoor window (`Game` does), and the
  // module workbook's "LineWinConfigs" names symbols of the generic machine base.
  void AddMatchTypes() override {}
  // `Game`'s pay lines in place of the workbook's.
  void AddPayLines() override;
  // Checks "BetList" against the bets the mathematics knows.
  void InitFnish() override;

  // `Game` draws and prices; the engine's cells show the window before any nudge. A request
  // that is not a QLMSpinInput throws std::invalid_argument.
  Core::SpinResultPtr<QLMReelItem> Spin(const Core::SpinInputPtr& input) override;
  // The cells show the window after the nudge (the screen calls it before it nudges).
  void RebuildAdjustResult();
  // Every engine cell (reel r, row i) takes the cached symbol of reelItems[r][i].
  void SetEngineReelResultItems(const std::vector<std::vector<int>>& reelItems);

  // The best (lowest) kind among machine 0's line kinds of the last draw.
  Game::Types GetMaxWinType() const;
  // The symbol the bonus multiplier reel shows for a bonus value.
  Symbol GetBounsReelItem(int id) const;
  // Debug log of a window, row by row.
  static void PrintReslt(const std::string& tag, const std::vector<std::vector<int>>& reslut);

  bool IsMultiLine() const { return isMultiLine_; }
  int BetMultipler() const { return betMultipler_; }
  Game& QLMGame() { return *game_; }
  const Game& QLMGame() const { return *game_; }
  const ExcelReadCode::SlotsLevelConfig& LevelConfig() const { return levelConfig_; }
  const Result& PrevResult() const { return prevResult_; }
  const Result& NowResult() const { return nowResult_; }
  // False when "BetList" is missing or holds a bet the mathematics cannot price; the flow
  // must not offer such a machine.
  bool HasValidBetList() const { return betListValid_; }

  // The line bets of BET as the bet-list check wants them.
  static std::vector<int64_t> KnownLineBets();
  // The module's one machine workbook.
  static constexpr const char* kConfigWorkbook = "SlotLevelConfig_QLM";
  // Why the "BetList" of the module's workbook in `source` cannot be offered (missing,
  // malformed, empty or holding a bet the mathematics does not know); none when it can.
  static std::optional<std::string> BetListFault(Commom::IMachineConfigSource& source);
  // The cache key of a symbol id.
  static std::string SymbolKey(int id) { return std::to_string(id); }

 private:
  void BuildResult();
  // A result for a paying line: a free one of an earlier draw, or a new one.
  Core::MatchResultPtr<QLMReelItem> LineResult(const Core::PayLinePtr<QLMReelItem>& line, int id, double win);
  // The cherries' result over cells: a free one of an earlier draw, or a new one.
  Core::MatchResultPtr<QLMReelItem> CherryResult(std::span<Core::CellPtr<QLMReelItem>> cells, double win);

  bool isMultiLine_ = false;
  int betMultipler_ = 1;
  ExcelReadCode::SlotsLevelConfig levelConfig_;
  std::unique_ptr<Game> game_;
  Result prevResult_;
  Result nowResult_;
  bool betListValid_ = false;
  // The cached symbols by id (ids 0 .. kBonusKeyOffset + the largest bonus value), then one
  // empty entry for every other id. The engine's cells show the entries of this table rather
  // than counted copies of their own (Core::MatchItem::ShowKept), so rewriting the nine cells
  // costs no reference counting; the table never changes once made, and every cell that
  // refers to it keeps it alive.
  // Until the symbols are cached, every id shows none.
  std::shared_ptr<const std::vector<Symbol>> symbolTable_ = std::make_shared<const std::vector<Symbol>>(1);
  std::shared_ptr<const void> symbolTableKeeper_ = symbolTable_;
  // The paying-line results of earlier draws by line id; one that no result holds any more
  // is priced anew instead of allocating another.
  std::vector<std::vector<std::shared_ptr<Core::LineMatchResult<QLMReelItem>>>> lineResults_;
  // The cherries' results of earlier draws (wildcherry); one that no result holds any more is
  // priced anew instead of allocating another.
  std::vector<std::shared_ptr<Core::ItemMatchResult<QLMReelItem>>> cherryResults_;
  // The last request that was checked to be a QLMSpinInput (kept so the check is not repeated).
  Core::SpinInputPtr checkedRequest_;
};

}  // namespace SlotsGame::Quillmoor
