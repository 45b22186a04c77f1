/*
 * Checks how a payline is turned into a win: the run of matching cells from reel 0 is measured,
 * and its length and symbol are looked up in the match types of the engine. The engine needs its
 * match types and paylines before a matcher runs, since the lines take their cells from it.
 * GetWinLine prices one line and gives null for no win, while DoMatch goes through the lines of
 * the engine and returns the wins.
 */
#include "slots/core/LineMatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "slots/core/MatchTypes.h"
#include "slots/core/SlotsPayLine.h"

using slots_test::Board;
using slots_test::Keys;
using slots_test::Sym;
using SlotsGame::Core::LineMatcher;
using SlotsGame::Core::LineMatchResult;
using SlotsGame::Core::LineMatchType;
using SlotsGame::Core::MatchTypePtr;
using SlotsGame::Core::PayLinePtr;
using SlotsGame::Core::ReelItem;
using SlotsGame::Core::SlotsPayLine;

namespace {

// Builds match types from keys written as count, underscore, symbol: "3_A" splits at the first
// underscore into a run of 3 and the symbol A.
std::vector<MatchTypePtr> PayTable(const std::vector<std::pair<std::string, double>>& keys) {
  std::vector<MatchTypePtr> out;
  for (const auto& [key, pay] : keys) {
    auto split = key.find('_');
    out.push_back(std::make_shared<LineMatchType<ReelItem>>(Sym(key.substr(split + 1)),
                                                            std::stoi(key.substr(0, split)), pay));
  }
  return out;
}

TEST(LineMatcher, PricesTheWholeRunFromReelZero) {
  struct Case {
    std::vector<std::string> line;
    std::vector<std::pair<std::string, double>> payTable;
    std::string run;  // "" for no win
    double pay;
  };
  // Wilds take the symbol that the run settles on, so Wild-Wild-A is priced as 3_A; a line of
  // wilds alone counts as its own symbol, 3_Wild.
  const Case cases[] = {
      {{"A", "A", "A"}, {{"2_A", 5}, {"3_A", 20}}, "A,A,A", 20},
      {{"B", "A", "A"}, {{"2_A", 5}}, "", 0},
      {{"A", "A", "A"}, {{"2_A", 5}}, "", 0},  // only the whole run is priced
      {{"Wild", "A", "B"}, {{"2_A", 5}}, "Wild,A", 5},
      {{"A", "Wild", "B"}, {{"2_A", 5}}, "A,Wild", 5},
      {{"Wild", "Wild", "A"}, {{"3_A", 20}}, "Wild,Wild,A", 20},
      {{"Wild", "Wild", "Wild"}, {{"3_Wild", 99}}, "Wild,Wild,Wild", 99},
      {{"A", "B", "A"}, {{"1_A", 1}}, "A", 1},
      {{"A", "-", "A"}, {{"1_A", 1}, {"3_A", 20}}, "A", 1},  // a cell without a symbol ends the run
      {{"-", "A", "A"}, {{"2_A", 5}}, "", 0},
  };
  for (const auto& c : cases) {
    auto engine = Board({{c.line[0]}, {c.line[1]}, {c.line[2]}});
    engine->AddMatchTypes(PayTable(c.payTable));
    PayLinePtr<ReelItem> line = std::make_shared<SlotsPayLine<ReelItem>>(0, std::vector<int>{0, 0, 0});
    // The line is built from row numbers alone, so it has to join the engine before its Items are
    // read below.
    engine->AddPayLines({line});
    LineMatcher<ReelItem> matcher;
    auto win = matcher.GetWinLine(engine.get(), line->Items(), line);
    std::string name = Keys(line->Items());
    if (c.run.empty()) {
      EXPECT_EQ(win, nullptr) << name;
      continue;
    }
    ASSERT_NE(win, nullptr) << name;
    EXPECT_EQ(Keys(win->Items()), c.run) << name;
    EXPECT_DOUBLE_EQ(win->PayOut(), c.pay) << name;
    EXPECT_EQ(win->PayLine(), line) << name;
    ASSERT_NE(win->MatchType(), nullptr);
    EXPECT_EQ(win->Key(), "") << "the key of a result is empty unless set";
  }
}

TEST(LineMatcher, EveryLineInEngineOrderWithLiveCells) {
  auto engine = Board({{"A", "B", "C"}, {"A", "B", "K"}, {"A", "J", "C"}});
  engine->AddMatchTypes(PayTable({{"3_A", 30}, {"2_B", 4}, {"1_C", 1}}));
  engine->AddPayLines({std::make_shared<SlotsPayLine<ReelItem>>(3, std::vector<int>{2, 2, 2}),
                       std::make_shared<SlotsPayLine<ReelItem>>(1, std::vector<int>{0, 0, 0}),
                       std::make_shared<SlotsPayLine<ReelItem>>(2, std::vector<int>{1, 1, 1})});
  LineMatcher<ReelItem> matcher;
  EXPECT_EQ(matcher.Key(), "LineMatcher");
  auto wins = matcher.DoMatch(engine.get(), nullptr);
  ASSERT_EQ(wins.size(), 3u);
  std::vector<int> ids;
  for (const auto& w : wins)
    ids.push_back(std::static_pointer_cast<LineMatchResult<ReelItem>>(w)->PayLine()->Id());
  EXPECT_EQ(ids, (std::vector<int>{3, 1, 2}));
  EXPECT_DOUBLE_EQ(wins[0]->PayOut(), 1);
  EXPECT_DOUBLE_EQ(wins[1]->PayOut(), 30);
  EXPECT_DOUBLE_EQ(wins[2]->PayOut(), 4);
  // The result holds the board's cells, not copies.
  EXPECT_EQ(wins[1]->Items()[0].get(), engine->GetItem(0, 0).get());

  EXPECT_TRUE(matcher.DoMatch(nullptr, nullptr).empty());
}

// Built from a line and a pay, a result takes all cells of the line, even A-B-C, which is no run,
// and has no match type.
TEST(LineMatchResult, LineFormUsesTheLinesOwnCells) {
  auto engine = Board({{"A"}, {"B"}, {"C"}});
  PayLinePtr<ReelItem> line = std::make_shared<SlotsPayLine<ReelItem>>(0, std::vector<int>{0, 0, 0});
  engine->AddPayLines({line});
  LineMatchResult<ReelItem> result(line, 12.5);
  EXPECT_EQ(result.MatchType(), nullptr);
  EXPECT_DOUBLE_EQ(result.PayOut(), 12.5);
  EXPECT_EQ(Keys(result.Items()), "A,B,C");
  EXPECT_EQ(result.Items()[2].get(), engine->GetItem(2, 0).get());
  result.SetKey("line");
  EXPECT_EQ(result.Key(), "line");
}

}  // namespace
