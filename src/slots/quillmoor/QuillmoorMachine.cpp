#include "slots/quillmoor/QuillmoorMachine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "framework/Util.h"
#include "slots/common/MachineConfigReader.h"
#include "slots/core/MatchResults.h"
#include "slots/core/SlotsPayLine.h"
#include "vantor/core/Debug.h"

namespace SlotsGame::Quillmoor {
namespace {

std::unique_ptr<Game> MakeGame(const ExcelReadCode::SlotsLevelConfig& row,
                               std::shared_ptr<ISpinCountStore> store, Game::RandomRange range,
                               bool processDefaults) {
  try {
    if (processDefaults) return std::make_unique<Game>(row.GameType);
    return std::make_unique<Game>(row.GameType, std::move(store), std::move(range));
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument("QuillmoorMachine " + row.MachineId + ": " + e.what());
  }
}

}  // namespace

QuillmoorMachine::QuillmoorMachine(const ExcelReadCode::SlotsLevelConfig& row,
                                   std::shared_ptr<Commom::IMachineConfigSource> source)
    : Commom::BaseSlotsMachine<QLMReelItem>(row.MachineId, std::move(source)),
      levelConfig_(row),
      game_(MakeGame(row, nullptr, {}, true)) {}

QuillmoorMachine::QuillmoorMachine(const ExcelReadCode::SlotsLevelConfig& row,
                                   std::shared_ptr<Commom::IMachineConfigSource> source,
                                   std::shared_ptr<ISpinCountStore> counterStore, Game::RandomRange range)
    : Commom::BaseSlotsMachine<QLMReelItem>(row.MachineId, std::move(source)),
      levelConfig_(row),
      game_(MakeGame(row, std::move(counterStore), std::move(range), false)) {}

std::vector<int64_t> QuillmoorMachine::KnownLineBets() {
  return {Game::BET.begin(), Game::BET.end()};
}

std::optional<std::string> QuillmoorMachine::BetListFault(Commom::IMachineConfigSource& source) {
  std::string error;
  auto bets = Commom::MachineConfigReader::GetBetList(
      source.GetVertTableData(kConfigWorkbook, "MachineConfig"), &error);
  if (!bets) return error.empty() ? std::string("no \"BetList\"") : error;
  if (auto fault = Commom::MachineConfigReader::CheckBetList(*bets, KnownLineBets()))
    return "\"BetList\": " + *fault;
  return std::nullopt;
}

void QuillmoorMachine::InitEngine() {
  Commom::BaseSlotsMachine<QLMReelItem>::InitEngine();
  auto reels = Commom::MachineConfigReader::GetReels(MachineConfigs());
  if (!reels || *reels != std::vector<int>{3, 3, 3}) {
    CFramework::Util::LogError(configFile() + ": \"Reels\" must be three reels of three rows");
  }
}

void QuillmoorMachine::CacheReelItems() {
  auto& cache = MutableItemCaches();
  int largest = 0;
  auto add = [&](int id) {
    largest = std::max(largest, id);
    std::string key = SymbolKey(id);
    if (!cache.ContainsKey(key)) cache.TryAdd(std::move(key), std::make_shared<QLMReelItem>(id));
  };
  for (const std::vector<int>& strip : game_->REEL) {
    for (int id : strip) add(id);
  }
  for (int value : game_->BONUS) add(value + kBonusKeyOffset);
  RebuildRandomList();

  // The same symbols by id, so a draw does not look its nine cells up by text.
  auto table = std::make_shared<std::vector<Symbol>>(static_cast<std::size_t>(largest) + 2, nullptr);
  for (const auto& [key, symbol] : cache) {
    if (symbol && symbol->QLMID() >= 0 && symbol->QLMID() <= largest) (*table)[symbol->QLMID()] = symbol;
  }
  symbolTable_ = table;
  symbolTableKeeper_ = table;

  const auto& engine = Engine();
  SetEngineReelResultItems(game_->GetReelResultItems());
  if (!engine) return;
  const auto& reels = engine->Reels();
  for (std::size_t i = 0; i < reels.size() && i < game_->REEL.size(); ++i) {
    if (!reels[i]) continue;
    std::vector<Symbol> strip;
    strip.reserve(game_->REEL[i].size());
    for (int id : game_->REEL[i]) strip.push_back(GetReelItem(SymbolKey(id)));
    reels[i]->SetReelItems(std::move(strip));
  }
}

void QuillmoorMachine::AddPayLines() {
  const auto& engine = Engine();
  if (!engine) return;
  std::vector<Core::PayLinePtr<QLMReelItem>> lines;
  const auto gameLines = game_->GetPayLines();
  for (std::size_t i = 0; i < gameLines.size(); ++i) {
    const auto& rows = gameLines[i];
    // Engine row r holds window row r: the line crosses the rows `Game` reads.
    lines.push_back(std::make_shared<Core::SlotsPayLine<QLMReelItem>>(
        static_cast<int>(i), std::vector<int>{rows[0], rows[1], rows[2]}));
  }
  engine->AddPayLines(lines);
}

void QuillmoorMachine::InitFnish() {
  betListValid_ = ValidateBetList(KnownLineBets());
}

void QuillmoorMachine::SetEngineReelResultItems(const std::vector<std::vector<int>>& reelItems) {
  const auto& engine = Engine();
  if (reelItems.empty() || !engine) return;
  const auto& reels = engine->Reels();
  // Read once: the cells' stores could alias these for all the compiler knows.
  const Symbol* const table = symbolTable_->data();
  const std::size_t last = symbolTable_->size() - 1;  // the empty entry, for ids without a symbol
  const std::shared_ptr<const void>& keeper = symbolTableKeeper_;
  // The lists and their ends are read before the cells are written, which the compiler cannot
  // tell apart from them.
  const std::size_t reelCount = std::min(reels.size(), reelItems.size());
  for (std::size_t r = 0; r < reelCount; ++r) {
    Core::Reel<QLMReelItem>* reel = reels[r].get();
    if (!reel) continue;
    Core::CellList<QLMReelItem>& cellList = reel->ResultItems();
    const Core::CellPtr<QLMReelItem>* cells = cellList.data();
    const int* ids = reelItems[r].data();
    const std::size_t count = std::min(cellList.size(), reelItems[r].size());
    for (std::size_t i = 0; i < count; ++i) {
      Core::MatchItem<QLMReelItem>* cell = cells[i].get();
      if (!cell) continue;
      const auto key = static_cast<std::size_t>(ids[i]);  // a negative id is far out of range
      cell->ShowKept(table[key < last ? key : last], keeper);
    }
  }
}

Core::SpinResultPtr<QLMReelItem> QuillmoorMachine::Spin(const Core::SpinInputPtr& input) {
  // The flow sends the same request again and again; it is checked once.
  const QLMSpinInput* request = nullptr;
  if (input && input == checkedRequest_) {
    request = static_cast<const QLMSpinInput*>(input.get());
  } else {
    request = dynamic_cast<const QLMSpinInput*>(input.get());
    if (!request)
      throw std::invalid_argument("QuillmoorMachine " + Id() + ": the spin request is not a QLMSpinInput");
    checkedRequest_ = input;
  }
  game_->StartSpin(request);
  SetEngineReelResultItems(game_->reel_item.at(0));
  // The result before the last one is reused when nobody else holds it any more.
  Result recycled = std::move(prevResult_);
  prevResult_ = std::move(nowResult_);
  if (recycled && recycled.use_count() == 1) {
    recycled->Reset(input);
    nowResult_ = std::move(recycled);
  } else {
    recycled.reset();
    nowResult_ = std::make_shared<Core::SpinResult<QLMReelItem>>(input);
  }
  BuildResult();
  return nowResult_;
}

Core::MatchResultPtr<QLMReelItem> QuillmoorMachine::LineResult(const Core::PayLinePtr<QLMReelItem>& line,
                                                               int id, double win) {
  constexpr std::size_t kKept = 4;  // the last, the one before it, and a few held elsewhere
  if (static_cast<std::size_t>(id) >= lineResults_.size())
    lineResults_.resize(static_cast<std::size_t>(id) + 1);
  auto& kept = lineResults_[static_cast<std::size_t>(id)];
  for (auto& result : kept) {
    // Free: no spin result and nobody else holds it; still the same line with the same cells.
    if (result.use_count() == 1 && result->PayLine() == line && result->Items() == line->Items()) {
      result->SetPayOut(win);
      return result;
    }
  }
  auto result = std::make_shared<Core::LineMatchResult<QLMReelItem>>(line, win);
  if (kept.size() < kKept) {
    kept.push_back(result);
  }
  return result;
}

Core::MatchResultPtr<QLMReelItem> QuillmoorMachine::CherryResult(std::span<Core::CellPtr<QLMReelItem>> cells,
                                                                 double win) {
  constexpr std::size_t kKept = 4;  // the last, the one before it, and a few held elsewhere
  for (auto& result : cherryResults_) {
    // Free, and nobody gave it a key or a pay-table entry while holding it.
    if (result.use_count() == 1 && result->Key().empty() && !result->MatchType()) {
      result->SetPayOut(win);
      result->TakeItems(cells);
      return result;
    }
  }
  auto result = std::make_shared<Core::ItemMatchResult<QLMReelItem>>(
      std::string(), win, Core::CellList<QLMReelItem>(cells.begin(), cells.end()));
  if (cherryResults_.size() < kKept) cherryResults_.push_back(result);
  return result;
}

void QuillmoorMachine::BuildResult() {
  const auto& engine = Engine();
  if (!engine || !nowResult_) return;
  if (levelConfig_.GameType == Game::Theme::wildcherry) {
    // The cherries count anywhere in the window: the markers of line 0 are their rows.
    const auto& markers = game_->win_position.at(0);
    if (markers.empty() || markers[0].size() < 3) return;
    std::array<Core::CellPtr<QLMReelItem>, 3> cells;
    std::size_t found = 0;
    for (int i = 0; i < 3; ++i) {
      const int row = markers[0][i];
      if (row == -1) continue;
      if (auto cell = engine->GetItem(i, row)) cells[found++] = std::move(cell);
    }
    if (found != 0) {
      nowResult_->AddMatch(CherryResult(std::span(cells.data(), found),
                                        static_cast<double>(game_->win_payline.at(0).at(0))));
    }
    return;
  }
  const auto& lineWins = game_->win_payline.at(0);
  const auto& lineMarkers = game_->win_position.at(0);
  const auto& lines = engine->PayLines();
  // Of several lines most do not pay: the paying ones are found first without a branch per
  // line (whether a line pays is a coin toss per draw), then only they are walked. The walk by
  // id is the walk in the engine's table order when each paying line's id is its place in the
  // table, as the lines of `Game` are filed; any other table is walked entry by entry, as is
  // a single line.
  const std::size_t known = std::min(lineWins.size(), lineMarkers.size());
  if (known > 1 && known <= 64) {
    // The wins first (one array), then the few winning lines' markers.
    const std::int64_t* wins = lineWins.data();
    std::uint64_t paying = 0;
    for (std::size_t id = 0; id < known; ++id) paying |= static_cast<std::uint64_t>(wins[id] > 0) << id;
    for (std::uint64_t rest = paying; rest != 0; rest &= rest - 1) {
      const auto id = static_cast<std::size_t>(std::countr_zero(rest));
      if (lineMarkers[id].empty()) paying &= ~(std::uint64_t{1} << id);
    }
    bool inPlace = true;
    for (std::uint64_t rest = paying; rest != 0; rest &= rest - 1) {
      const auto id = static_cast<std::size_t>(std::countr_zero(rest));
      inPlace = inPlace && id < lines.size() && (lines.begin() + static_cast<std::ptrdiff_t>(id))->first ==
                                                       static_cast<int>(id);
    }
    if (inPlace) {
      for (; paying != 0; paying &= paying - 1) {
        const auto id = static_cast<int>(std::countr_zero(paying));
        const auto& line = (lines.begin() + id)->second;
        if (line) nowResult_->AddMatch(LineResult(line, id, static_cast<double>(lineWins[id])));
      }
      return;
    }
  }
  for (const auto& [id, line] : lines) {
    if (!line || id < 0 || static_cast<std::size_t>(id) >= lineWins.size()) continue;
    if (static_cast<std::size_t>(id) >= lineMarkers.size() || lineMarkers[id].empty()) continue;
    if (lineWins[id] <= 0) continue;
    nowResult_->AddMatch(LineResult(line, id, static_cast<double>(lineWins[id])));
  }
}

void QuillmoorMachine::RebuildAdjustResult() {
  SetEngineReelResultItems(game_->GetReelAdjustResultItems());
}

Game::Types QuillmoorMachine::GetMaxWinType() const {
  const auto& kinds = game_->win_type.at(0);
  if (kinds.empty()) return Game::Types::none;
  Game::Types best = kinds.front();
  for (Game::Types kind : kinds) {
    if (kind < best) best = kind;
  }
  return best;
}

QuillmoorMachine::Symbol QuillmoorMachine::GetBounsReelItem(int id) const {
  return GetReelItem(SymbolKey(id + kBonusKeyOffset));
}

void QuillmoorMachine::PrintReslt(const std::string& tag, const std::vector<std::vector<int>>& reslut) {
  std::string text = tag + ":\r\n";
  if (!reslut.empty()) {
    for (std::size_t row = 0; row < reslut[0].size(); ++row) {
      for (const auto& reel : reslut) {
        if (row < reel.size()) text += std::to_string(reel[row]);
        text += ",";
      }
      text += "\r\n";
    }
  }
  vantor::Debug::Log(text);
}

}  // namespace SlotsGame::Quillmoor
