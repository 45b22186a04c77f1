// A machine reuses what nobody holds any more (the result before the last, paying-line
// results, copies of its symbols); what somebody still holds must never change under them.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "slots/common/MemoryMachineConfigSource.h"
#include "slots/core/MatchResults.h"
#include "slots/core/SlotsPayLine.h"
#include "slots/quillmoor/GameRandom.h"
#include "slots/quillmoor/MemorySpinCountStore.h"
#include "slots/quillmoor/QuillmoorMachine.h"
#include "slots/quillmoor/SlotsLevelConfig.h"
#include "vantor/core/Debug.h"

namespace {

using ExcelReadCode::SlotsLevelConfig;
using SlotsGame::Core::SlotSpinType;
using SlotsGame::Core::SpinInput;
using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::GameRandom;
using SlotsGame::Quillmoor::MemorySpinCountStore;
using SlotsGame::Quillmoor::QLMSpinInput;
using SlotsGame::Quillmoor::QuillmoorMachine;
using Theme = Game::Theme;

// Builds a machine on an in-memory workbook and counter store, so a test depends on no table files
// or saved counts. The fixed seed 11 starts the random source the same way on each run, and the
// only listed bet, 1000, is the line bet the tests spin with.
std::unique_ptr<QuillmoorMachine> MakeMachine(Theme theme) {
  auto source = std::make_shared<SlotsGame::Commom::MemoryMachineConfigSource>();
  source->workbooks["SlotLevelConfig_QLM"].vertSheets["MachineConfig"] = {{"Reels", "[3,3,3]"},
                                                                          {"BetList", "[1000]"}};
  auto counters = std::make_shared<MemorySpinCountStore>();
  counters->SetCount(Game::SpinCountKey, 1000);
  SlotsLevelConfig row;
  row.MachineId = "reuse";
  row.GameType = theme;
  auto machine = std::make_unique<QuillmoorMachine>(row, source, counters, Game::RandomRange{});
  machine->QLMGame().SetRandomSource(std::make_shared<GameRandom>(11));
  machine->InitMachine();
  return machine;
}

// A copy of what a result showed at one moment. The numbers are copied so that a later change in
// the result shows up as a difference; the addresses serve for comparison only and are not
// dereferenced.
struct Seen {
  double payOut;
  std::vector<double> lines;
  std::vector<const void*> matches;
};

// Fills both lists in the order of AllMatch, so entry i of each describes the same match and a
// reordering is noticed too.
Seen Look(const QuillmoorMachine::Result& result) {
  Seen seen{result->PayOutSum(), {}, {}};
  for (const auto& match : result->AllMatch()) {
    seen.lines.push_back(match->PayOut());
    seen.matches.push_back(match.get());
  }
  return seen;
}

TEST(QuillmoorMachineReuse, HeldResultsNeverChangeAndCellsShowTheCachedSymbols) {
  const bool echo = vantor::Debug::EchoToStderr();
  vantor::Debug::SetEchoToStderr(false);  // american logs every line it prices
  for (Theme theme : {Theme::x5, Theme::x2345, Theme::triple, Theme::wildcherry, Theme::american}) {
    SCOPED_TRACE(static_cast<int>(theme));
    auto machine = MakeMachine(theme);
    auto request = std::make_shared<QLMSpinInput>(SlotSpinType::Cost, 1000);
    request->CoinCount = 1000000000;
    // Holding the pointers here is what must keep the machine from reusing these results; the
    // other results are let go as the loop moves on.
    std::vector<QuillmoorMachine::Result> held;
    std::vector<Seen> seen;
    for (int spin = 0; spin < 400; ++spin) {
      auto result = machine->Spin(request);
      // The new result is none of the held ones, and neither are its paying-line results.
      for (const auto& old : held) {
        EXPECT_NE(result, old);
        for (const auto& match : result->AllMatch()) {
          for (const auto& oldMatch : old->AllMatch()) EXPECT_NE(match, oldMatch);
        }
      }
      // Its payout is the sum of its matches and the machine's win.
      double sum = 0;
      // Pay values are whole tenths of a line bet, so at 1000 each is a whole number of coins (0.4
      // gives 400) and the sums can be compared exactly.
      for (const auto& match : result->AllMatch()) sum += match->PayOut();
      EXPECT_EQ(result->PayOutSum(), sum);
      EXPECT_EQ(result->PayOutSum(), static_cast<double>(machine->QLMGame()._win));
      // Every cell shows the machine's own cached symbol of the id the window holds.
      const auto& window = machine->QLMGame().reel_item[0];
      for (int reel = 0; reel < 3; ++reel) {
        for (int row = 0; row < 3; ++row) {
          const auto cell = machine->Engine()->GetItem(reel, row);
          ASSERT_TRUE(cell && cell->Id());
          // Compares pointers, not ids: a second symbol object carrying the same id would fail
          // here.
          EXPECT_EQ(cell->Id(), machine->GetReelItem(QuillmoorMachine::SymbolKey(window[reel][row])));
        }
      }
      // Keep every tenth paying result for a while.
      if (spin % 10 == 0 && !result->AllMatch().empty() && held.size() < 8) {
        // Results without matches are skipped, as they have no line results to watch. The eighth
        // can be held on spin 70 at the earliest (0, 10, ... 70), which leaves up to 329 spins
        // that could still disturb it.
        held.push_back(result);
        seen.push_back(Look(result));
      }
    }
    // With nothing held, the comparisons here and in the loop would pass without testing anything.
    ASSERT_FALSE(held.empty());
    for (std::size_t i = 0; i < held.size(); ++i) {
      const Seen now = Look(held[i]);
      EXPECT_EQ(now.payOut, seen[i].payOut);
      EXPECT_EQ(now.lines, seen[i].lines);
      EXPECT_EQ(now.matches, seen[i].matches);
    }
  }
  vantor::Debug::SetEchoToStderr(echo);
}

// Good requests go first, so that a check made only on the first spin, or remembered from it,
// would be caught. The last spin shows that refused requests leave the machine usable.
TEST(QuillmoorMachineReuse, EveryNewRequestIsCheckedEvenAfterAGoodOne) {
  auto machine = MakeMachine(Theme::triple);
  auto good = std::make_shared<QLMSpinInput>(SlotSpinType::Cost, 1000);
  good->CoinCount = 1000000;
  machine->Spin(good);
  machine->Spin(good);
  // Same spin type and bet as the good request; only the class differs, so the refusal must come
  // from the type of the request.
  EXPECT_THROW(machine->Spin(std::make_shared<SpinInput>(SlotSpinType::Cost, 1000)), std::invalid_argument);
  EXPECT_THROW(machine->Spin(nullptr), std::invalid_argument);
  EXPECT_NO_THROW(machine->Spin(good));
}

TEST(QuillmoorMachineReuse, CellsSetElsewhereReplacedOrOutlivingTheMachineShowTheirSymbols) {
  auto machine = MakeMachine(Theme::triple);
  auto request = std::make_shared<QLMSpinInput>(SlotSpinType::Cost, 1000);
  request->CoinCount = 1000000;
  // Nothing reads this after machine.reset() below, since it may refer into the machine; the cells
  // needed later are copied out first.
  const auto& engine = machine->Engine();
  // Reads the window afresh at each call, so the same check serves after any spin. A missing cell
  // counts as a failure instead of being dereferenced.
  auto shows = [&](int reel, int row) {
    const auto cell = engine->GetItem(reel, row);
    const int id = machine->QLMGame().reel_item[0][reel][row];
    return cell && cell->Id() == machine->GetReelItem(QuillmoorMachine::SymbolKey(id));
  };
  machine->Spin(request);

  // A symbol someone else set stays until the next draw, which lets go of it.
  auto foreign = std::make_shared<SlotsGame::Quillmoor::QLMReelItem>(77);
  engine->GetItem(0, 0)->SetId(foreign);
  EXPECT_EQ(engine->GetItem(0, 0)->Id(), foreign);
  // A cell put in place of the engine's is written by the next draw.
  engine->SetItem(2, 1, std::make_shared<SlotsGame::Core::MatchItem<SlotsGame::Quillmoor::QLMReelItem>>());
  machine->Spin(request);
  // One owner left means the test's own pointer: the cell, and anything else that shared the
  // symbol, has dropped it.
  EXPECT_EQ(foreign.use_count(), 1);
  for (int reel = 0; reel < 3; ++reel) {
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(shows(reel, row)) << reel << "," << row;
  }

  // Ids without a symbol show none; the next window shows symbols again.
  machine->SetEngineReelResultItems({{-5, 9999, 1}, {0, 0, 0}, {0, 0, 0}});
  // The first inner list holds the rows of reel 0. Ids -5 and 9999 have no cached symbol, so rows
  // 0 and 1 must lose the symbols they had, while row 2 gets the cached symbol of id 1.
  EXPECT_EQ(engine->GetItem(0, 0)->Id(), nullptr);
  EXPECT_EQ(engine->GetItem(0, 1)->Id(), nullptr);
  EXPECT_EQ(engine->GetItem(0, 2)->Id(), machine->GetReelItem("1"));
  machine->Spin(request);
  EXPECT_TRUE(shows(0, 0) && shows(0, 1));

  // Cells and results held past the machine's end still show the last window.
  std::vector<std::shared_ptr<SlotsGame::Core::MatchItem<SlotsGame::Quillmoor::QLMReelItem>>> cells;
  // Plain copies of the ids, because the window itself goes away with the machine.
  std::vector<int> ids;
  for (int reel = 0; reel < 3; ++reel) {
    for (int row = 0; row < 3; ++row) {
      cells.push_back(engine->GetItem(reel, row));
      ids.push_back(machine->QLMGame().reel_item[0][reel][row]);
    }
  }
  machine.reset();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    ASSERT_TRUE(cells[i]->Id()) << i;
    // The cache is gone by now, so ids are compared here instead of symbol pointers.
    EXPECT_EQ(cells[i]->Id()->QLMID(), ids[i]) << i;
  }
}

// The cells of a result, as the engine's cells they are.
std::vector<const void*> CellsOf(const SlotsGame::Core::IMatchResult<SlotsGame::Quillmoor::QLMReelItem>& match) {
  std::vector<const void*> cells;
  for (const auto& cell : match.Items()) cells.push_back(cell.get());
  return cells;
}

TEST(QuillmoorMachineReuse, CherryResultsShowTheCherriesOfTheirOwnDraw) {
  auto machine = MakeMachine(Theme::wildcherry);
  auto request = std::make_shared<QLMSpinInput>(SlotSpinType::Cost, 1000);
  request->CoinCount = 1000000000;
  std::vector<QuillmoorMachine::Result> held;
  std::vector<std::vector<const void*>> heldCells;
  int paid = 0;
  for (int spin = 0; spin < 400; ++spin) {
    auto result = machine->Spin(request);
    // One entry per reel: the row of its cherry, or -1 for none. Markers {0, -1, 2} would expect
    // the cells (0, 0) and (2, 2), in reel order.
    const auto& markers = machine->QLMGame().win_position[0][0];
    std::vector<const void*> expected;
    for (int reel = 0; reel < 3; ++reel) {
      if (markers[reel] != -1) expected.push_back(machine->Engine()->GetItem(reel, markers[reel]).get());
    }
    if (expected.empty()) {
      EXPECT_TRUE(result->AllMatch().empty());
      continue;
    }
    ++paid;
    // However many cherries are shown, they make a single match that lists their cells.
    ASSERT_EQ(result->AllMatch().size(), 1u);
    EXPECT_EQ(CellsOf(*result->AllMatch()[0]), expected) << spin;
    EXPECT_EQ(result->PayOutSum(), static_cast<double>(machine->QLMGame().win_payline[0][0]));
    if (spin % 7 == 0 && held.size() < 6) {
      held.push_back(result);
      heldCells.push_back(expected);
    }
  }
  // Guards against a run with hardly any cherries, in which the checks above would prove little.
  EXPECT_GT(paid, 20);
  ASSERT_FALSE(held.empty());
  // Checks which cells each held result lists, not the symbols in them: the cells are the engine's
  // own, and later draws write to them.
  for (std::size_t i = 0; i < held.size(); ++i) EXPECT_EQ(CellsOf(*held[i]->AllMatch()[0]), heldCells[i]);
}

TEST(QuillmoorMachineReuse, LineResultsFollowTheEngineTableOrder) {
  auto machine = MakeMachine(Theme::x5);
  auto request = std::make_shared<QLMSpinInput>(SlotSpinType::Cost, 1000);
  request->CoinCount = 1000000000;
  const auto& engine = machine->Engine();
  // Line 0 filed again after the others: the table walks 1, 2, 3, 4, 0.
  const auto line0 = *engine->PayLines().TryGet(0);
  // line0 is a copy of the table's pointer, so its rows can still be read for the new line after
  // the removal.
  engine->RemoveLines({0});
  engine->AddPayLines({std::make_shared<SlotsGame::Core::SlotsPayLine<SlotsGame::Quillmoor::QLMReelItem>>(
      0, line0->Line())});
  std::vector<int> order;
  for (const auto& [id, line] : engine->PayLines()) order.push_back(id);
  ASSERT_EQ(order, (std::vector<int>{1, 2, 3, 4, 0}));
  int withLine0AndAnother = 0;
  for (int spin = 0; spin < 2000; ++spin) {
    auto result = machine->Spin(request);
    std::vector<int> paying;
    for (int id : order) {
      if (machine->QLMGame().win_payline[0][static_cast<std::size_t>(id)] > 0) paying.push_back(id);
    }
    std::vector<int> got;
    for (const auto& match : result->AllMatch()) {
      const auto* lineResult = dynamic_cast<const SlotsGame::Core::LineMatchResult<SlotsGame::Quillmoor::QLMReelItem>*>(match.get());
      ASSERT_NE(lineResult, nullptr);
      got.push_back(lineResult->PayLine()->Id());
    }
    ASSERT_EQ(got, paying) << spin;
    if (paying.size() > 1 && paying.back() == 0) ++withLine0AndAnother;
  }
  EXPECT_GT(withLine0AndAnother, 0);
}

}  // namespace
