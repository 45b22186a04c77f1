// The Quillmoor machine behind the framework: its board, symbol cache and pay lines, what a
// spin leaves in the engine and in the spin result, the nudge rebuild, and the load checks.
#include "slots/quillmoor/QuillmoorMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "foundation/tables/TableDataMannager.h"
#include "shell/StartMainTables.h"
#include "slots/common/MemoryMachineConfigSource.h"
#include "slots/core/MatchResults.h"
#include "slots/quillmoor/MemorySpinCountStore.h"
#include "slots/quillmoor/SlotsLevelConfig.h"

namespace {

using ExcelReadCode::SlotsLevelConfig;
using SlotsGame::Commom::MemoryMachineConfigSource;
using SlotsGame::Core::ItemMatchResult;
using SlotsGame::Core::LineMatchResult;
using SlotsGame::Core::ReelItemType;
using SlotsGame::Core::SlotSpinType;
using SlotsGame::Core::SpinInput;
using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::MemorySpinCountStore;
using SlotsGame::Quillmoor::QLMReelItem;
using SlotsGame::Quillmoor::QLMSpinInput;
using SlotsGame::Quillmoor::QuillmoorMachine;
using Theme = Game::Theme;
using Types = Game::Types;

std::shared_ptr<MemoryMachineConfigSource> Workbook(const std::string& reels = "[3,3,3]",
                                                    const std::string& bets = "[50,100,1000]") {
  auto source = std::make_shared<MemoryMachineConfigSource>();
  source->workbooks["SlotLevelConfig_QLM"].vertSheets["MachineConfig"] = {{"Reels", reels},
                                                                          {"BetList", bets}};
  return source;
}

// Answers the draws from a list in order (the low end past it).
struct MachineScript {
  std::vector<int> values;
  std::size_t next = 0;
  Game::RandomRange Range() {
    return [this](int min, int) { return next < values.size() ? values[next++] : min; };
  }
};

struct Rig {
  explicit Rig(Theme theme, std::shared_ptr<MemoryMachineConfigSource> source = Workbook()) {
    counters->SetCount(Game::SpinCountKey, 1000);
    SlotsLevelConfig row;
    row.Id = 7;
    row.Level = 7;
    row.MachineId = "m7";
    row.GameType = theme;
    machine = std::make_unique<QuillmoorMachine>(row, std::move(source), counters, script.Range());
    machine->InitMachine();
  }
  // One paid spin whose draws, after the lucky decision (none), are `draws`.
  QuillmoorMachine::Result Spin(std::vector<int> draws, std::int64_t lineBet = 100) {
    script.values = {999};
    script.values.insert(script.values.end(), draws.begin(), draws.end());
    script.next = 0;
    auto request = std::make_shared<QLMSpinInput>(SlotSpinType::Cost, lineBet);
    request->CoinCount = 1000000;
    return machine->Spin(request);
  }
  int Shown(int reel, int row) const {
    auto cell = machine->Engine()->GetItem(reel, row);
    return cell && cell->Id() ? cell->Id()->QLMID() : -1;
  }
  std::vector<int> Reel(int reel) const { return {Shown(reel, 0), Shown(reel, 1), Shown(reel, 2)}; }

  std::shared_ptr<MemorySpinCountStore> counters = std::make_shared<MemorySpinCountStore>();
  MachineScript script;
  std::unique_ptr<QuillmoorMachine> machine;
};

// Lucky stops for the themes whose reels draw R(0, 100) < c then R(0, L): a stop per reel.
std::vector<int> LuckyStops(int s0, int s1, int s2) {
  return {0, 0, 0, 0, s0, 0, s1, 0, s2};
}

std::vector<int> Ids(const SlotsGame::Core::CellList<QLMReelItem>& cells) {
  std::vector<int> ids;
  for (const auto& c : cells) ids.push_back(c && c->Id() ? c->Id()->QLMID() : -1);
  return ids;
}

TEST(QuillmoorMachine, ANewMachineShowsItsStartWindowAndGameLines) {
  Rig rig(Theme::x5);
  QuillmoorMachine& m = *rig.machine;
  EXPECT_EQ(m.configFile(), "SlotLevelConfig_QLM");
  EXPECT_EQ(m.Id(), "m7");
  EXPECT_FALSE(m.IsMultiLine());
  EXPECT_EQ(m.BetMultipler(), 1);
  EXPECT_EQ(m.LevelConfig().GameType, Theme::x5);
  EXPECT_TRUE(m.HasValidBetList());
  ASSERT_EQ(m.Engine()->Reels().size(), 3u);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(m.Engine()->Reels()[r]->ResultCount(), 3);
    EXPECT_EQ(rig.Reel(r), m.QLMGame().GetReelResultItems()[r]);
    EXPECT_EQ(rig.Shown(r, 1), 1);  // x5 starts on its wilds
  }
  // The symbols of the strips, one per id, in the order they first appear; plain `Other`s.
  std::vector<std::string> keys;
  for (const auto& [key, symbol] : m.ItemCaches()) {
    keys.push_back(key);
    EXPECT_EQ(symbol->Id(), ReelItemType::Other);
    EXPECT_FALSE(symbol->IsWild());
    EXPECT_EQ(key, std::to_string(symbol->QLMID()));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"5", "0", "4", "6", "2", "7", "3", "1"}));
  EXPECT_TRUE(m.GetReelItem("0")->IsBlanck());
  // Each engine reel's strip is the theme's strip, made of the cached objects.
  for (int r = 0; r < 3; ++r) {
    const auto& strip = m.Engine()->Reels()[r]->ReelItems();
    ASSERT_EQ(strip.size(), m.QLMGame().REEL[r].size());
    for (std::size_t i = 0; i < strip.size(); ++i) {
      EXPECT_EQ(strip[i], m.GetReelItem(std::to_string(m.QLMGame().REEL[r][i])));
    }
  }
  // Pay lines 0 .. 4 in order, crossing the rows the mathematics reads.
  std::vector<std::vector<int>> lines;
  for (const auto& [id, line] : m.Engine()->PayLines()) {
    EXPECT_EQ(id, static_cast<int>(lines.size()));
    lines.push_back(line->Line());
    for (int r = 0; r < 3; ++r) EXPECT_EQ(line->Items()[r], m.Engine()->GetItem(r, line->Line()[r]));
  }
  EXPECT_EQ(lines, (std::vector<std::vector<int>>{{1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {2, 1, 0}, {0, 1, 2}}));
}

TEST(QuillmoorMachine, BigbonusCachesItsBonusValues) {
  Rig rig(Theme::bigbonus);
  for (int value : {4, 8, 3, 6, 2, 10, 5}) {
    auto symbol = rig.machine->GetBounsReelItem(value);
    ASSERT_TRUE(symbol) << value;
    EXPECT_EQ(symbol->QLMID(), value + 1000);
    EXPECT_EQ(symbol, rig.machine->GetReelItem(std::to_string(value + 1000)));
  }
  EXPECT_FALSE(rig.machine->GetBounsReelItem(7));
  EXPECT_EQ(rig.machine->ItemCaches().size(), 8u + 7u);  // 0 .. 7 and the bonus values
  // Only one line: the middle row.
  ASSERT_EQ(rig.machine->Engine()->PayLines().size(), 1u);
  EXPECT_EQ(rig.machine->Engine()->PayLines().begin()->second->Line(), (std::vector<int>{1, 1, 1}));
}

TEST(QuillmoorMachine, ResultsHoldTheCellsOfThePaidSymbols) {
  // triple9 stops 25, 25, 23: 1-1-2 on row 2 (line 1) and 4-5-4 on row 0 (line 2) pay.
  Rig rig(Theme::triple9);
  auto result = rig.Spin(LuckyStops(25, 25, 23));
  const Game& game = rig.machine->QLMGame();
  ASSERT_EQ(result->AllMatch().size(), 2u);
  auto first = std::dynamic_pointer_cast<LineMatchResult<QLMReelItem>>(result->AllMatch()[0]);
  auto second = std::dynamic_pointer_cast<LineMatchResult<QLMReelItem>>(result->AllMatch()[1]);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->PayLine()->Id(), 1);
  EXPECT_EQ(second->PayLine()->Id(), 2);
  EXPECT_EQ(first->PayOut(), 9000.0);
  EXPECT_EQ(second->PayOut(), 50.0);
  EXPECT_EQ(result->PayOutSum(), static_cast<double>(game.win_machine[0]));
  EXPECT_EQ(result->PayOutSum(), 9050.0);
  // The highlighted cells show exactly what the mathematics paid, off the middle row too.
  EXPECT_EQ(Ids(first->Items()), (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(Ids(second->Items()), (std::vector<int>{4, 5, 4}));
  for (const auto& cell : second->Items()) EXPECT_EQ(cell->RowIndex(), 0);
  // The board is the drawn window, engine row i = window row i.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(rig.Reel(r), game.GetReelResultItems()[r]);
}

TEST(QuillmoorMachine, WildcherryReportsItsCherriesWhereverTheyStand) {
  Rig rig(Theme::wildcherry);
  // Reel 0 on stop 1 (the cherry on window row 0), reels 1 and 2 without a cherry.
  auto result = rig.Spin({0, 0, 0, 99, 99, 1, 99, 0, 5, 99, 0, 5});
  ASSERT_EQ(rig.machine->QLMGame().reel_index[0], (std::vector<int>{1, 5, 5}));
  ASSERT_EQ(result->AllMatch().size(), 1u);
  auto cherry = std::dynamic_pointer_cast<ItemMatchResult<QLMReelItem>>(result->AllMatch()[0]);
  ASSERT_TRUE(cherry);
  EXPECT_EQ(cherry->Key(), "");
  EXPECT_EQ(cherry->PayOut(), 200.0);  // two line bets
  ASSERT_EQ(cherry->Items().size(), 1u);
  EXPECT_EQ(cherry->Items()[0], rig.machine->Engine()->GetItem(0, 0));
  EXPECT_EQ(cherry->Items()[0]->Id()->QLMID(), 1);
  EXPECT_EQ(result->PayOutSum(), 200.0);

  // Three cherries on three different rows: one result with the three cherry cells.
  result = rig.Spin(LuckyStops(1, 0, 25));
  ASSERT_EQ(result->AllMatch().size(), 1u);
  const auto& cells = result->AllMatch()[0]->Items();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(Ids(cells), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(cells[0]->RowIndex(), 0);
  EXPECT_EQ(cells[1]->RowIndex(), 1);
  EXPECT_EQ(cells[2]->RowIndex(), 2);

  // No cherry, no win: nothing.
  result = rig.Spin(LuckyStops(3, 3, 3));
  EXPECT_TRUE(result->AllMatch().empty());
  EXPECT_EQ(result->PayOutSum(), 0.0);
}

TEST(QuillmoorMachine, SpinsKeepThePreviousResultAndTheBestKind) {
  Rig rig(Theme::triple);
  auto first = rig.Spin(LuckyStops(0, 0, 0));  // 1-1-1
  EXPECT_EQ(rig.machine->NowResult(), first);
  EXPECT_EQ(rig.machine->GetMaxWinType(), Types::super_triple__diamond);
  EXPECT_EQ(first->PayOutSum(), 100000.0);
  auto second = rig.Spin(LuckyStops(3, 3, 3));  // blanks
  EXPECT_EQ(rig.machine->PrevResult(), first);
  EXPECT_EQ(rig.machine->NowResult(), second);
  EXPECT_EQ(rig.machine->GetMaxWinType(), Types::none);
  EXPECT_TRUE(second->AllMatch().empty());
  EXPECT_EQ(second->SpinInput()->BetCount(), 100);
}

TEST(QuillmoorMachine, RebuildAdjustResultShowsTheNudgedWindow) {
  // deluxe reel 0 on stop 9 shows 32 on row 0, which nudges up by one.
  Rig rig(Theme::deluxe);
  rig.Spin({0, 0, 0, 99, 9, 99, 9, 99, 7});
  const auto& strip = rig.machine->QLMGame().REEL[0];
  ASSERT_EQ(rig.machine->QLMGame().Adjusts()[0], 1);
  EXPECT_EQ(rig.Reel(0), (std::vector<int>{strip[8], strip[9], strip[10]}));  // before the nudge
  rig.machine->RebuildAdjustResult();
  EXPECT_EQ(rig.Reel(0), (std::vector<int>{strip[7], strip[8], strip[9]}));
  EXPECT_EQ(rig.Shown(0, 1), 32);
  EXPECT_EQ(rig.Reel(1), rig.machine->QLMGame().GetReelResultItems()[1]);  // no nudge there
}

TEST(QuillmoorMachine, SetEngineReelResultItemsTakesCachedSymbols) {
  Rig rig(Theme::x5);
  rig.machine->SetEngineReelResultItems({});
  EXPECT_EQ(rig.Shown(0, 1), 1);  // nothing changed
  rig.machine->SetEngineReelResultItems({{5, 0, 4}, {6, 99, 2}, {7}});
  EXPECT_EQ(rig.Reel(0), (std::vector<int>{5, 0, 4}));
  EXPECT_EQ(rig.machine->Engine()->GetItem(0, 0)->Id(), rig.machine->GetReelItem("5"));
  EXPECT_EQ(rig.Shown(1, 1), -1);  // an id without a symbol leaves the cell without one
  EXPECT_EQ(rig.Shown(2, 0), 7);
  EXPECT_EQ(rig.Shown(2, 1), 1);  // a short reel list leaves the other rows
}

TEST(QuillmoorMachine, ASpinNeedsAModuleRequest) {
  Rig rig(Theme::triple);
  EXPECT_THROW(rig.machine->Spin(std::make_shared<SpinInput>(SlotSpinType::Cost, 100)),
               std::invalid_argument);
  EXPECT_THROW(rig.machine->Spin(nullptr), std::invalid_argument);
  EXPECT_EQ(rig.machine->QLMGame().spin_count, 1000);  // nothing was drawn or counted
  EXPECT_THROW(rig.machine->QLMGame().StartSpin(static_cast<const QLMSpinInput*>(nullptr)),
               std::invalid_argument);
}

TEST(QuillmoorMachine, LoadChecksReportAFaultyWorkbookOrRow) {
  slots_test::LogCapture log;
  {
    Rig rig(Theme::triple, Workbook("[3,3,3]", "[50,75]"));
    EXPECT_FALSE(rig.machine->HasValidBetList());
    EXPECT_TRUE(log.Has(vantor::LogType::Error, "75"));
  }
  {
    // A bet that agrees with BET only in its low 32 bits is still refused.
    Rig rig(Theme::triple, Workbook("[3,3,3]", "[4294967346]"));
    EXPECT_FALSE(rig.machine->HasValidBetList());
  }
  {
    Rig rig(Theme::triple, Workbook("[3,3,3]", "[]"));
    EXPECT_FALSE(rig.machine->HasValidBetList());
  }
  const int errors = log.Count(vantor::LogType::Error);
  {
    Rig rig(Theme::triple, Workbook("[3,3]"));
    EXPECT_TRUE(log.Has(vantor::LogType::Error, "\"Reels\" must be three reels of three rows"));
    EXPECT_EQ(log.Count(vantor::LogType::Error), errors + 1);
    EXPECT_EQ(rig.machine->Engine()->Reels().size(), 2u);  // the cells it has still show the window
    EXPECT_EQ(rig.Shown(1, 1), 1);
  }
  SlotsLevelConfig row;
  row.MachineId = "bad";
  row.GameType = static_cast<Theme>(15);
  try {
    QuillmoorMachine machine(row, Workbook(), nullptr, {});
    FAIL() << "a row without a theme made a machine";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("bad"), std::string::npos);
  }
}

TEST(QuillmoorMachine, EveryShippedLevelMakesAMachineThatSpins) {
  ASSERT_TRUE(StartMainTables::InitTableDataManager());
  auto rows = ExcelReader::TableDataMannager::I().GetTableRowDatas<SlotsLevelConfig>();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 14u);
  slots_test::LogCapture log;  // american logs every line it prices
  for (const auto& row : *rows) {
    SCOPED_TRACE(row->MachineId);
    // The game's own sources: the table manager's workbook, the process-wide counters and range.
    QuillmoorMachine machine(*row);
    machine.InitMachine();
    EXPECT_TRUE(machine.HasValidBetList());
    EXPECT_EQ(machine.QLMGame()._theme, row->GameType);
    ASSERT_EQ(machine.Engine()->Reels().size(), 3u);
    EXPECT_EQ(machine.Engine()->PayLines().size(), machine.QLMGame().GetPayLines().size());
    EXPECT_TRUE(machine.Engine()->MatchTypes().empty());
    auto bets = machine.GetBetList();
    ASSERT_TRUE(bets && !bets->empty());
    auto request = std::make_shared<QLMSpinInput>(SlotSpinType::Cost, bets->front());
    request->CoinCount = 1000000;
    auto result = machine.Spin(request);
    EXPECT_EQ(result->PayOutSum(), static_cast<double>(machine.QLMGame()._win));
  }
  EXPECT_EQ(log.Count(vantor::LogType::Error), 0);
}

TEST(QuillmoorMachine, PrintResltWritesTheWindowRowByRow) {
  slots_test::LogCapture log;
  QuillmoorMachine::PrintReslt("Spin", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, "Spin:\r\n1,4,7,\r\n2,5,8,\r\n3,6,9,\r\n");
}

}  // namespace
