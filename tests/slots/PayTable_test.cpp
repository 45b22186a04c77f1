// The pay-table list of every theme against the machine itself: for each row a window that
// makes the row's combination is priced by the machine's own evaluation, and what the line
// wins must be the amount the row shows, at several line bets; the symbols of that window
// must be the ones the row names.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/PayTable.h"
#include "vantor/core/Debug.h"

namespace {

using SlotsGame::Quillmoor::BuildPayTable;
using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::LinePay;
using SlotsGame::Quillmoor::PaysText;
using SlotsGame::Quillmoor::PayTableList;
using SlotsGame::Quillmoor::PayTableRow;
using SlotsGame::Quillmoor::ThemeName;
using Theme = Game::Theme;
using Symbols = std::array<int, 3>;

// Names that cannot be confused with one another or with the words around them.
std::string TestName(int id) {
  // The closing bracket matters when a row's text is searched: a bare "3" would also be found
  // inside "30", while "<3>" is not found inside "<30>".
  return "<" + std::to_string(id) + ">";
}

// A window that makes pay-table entry k of its theme: the symbols on the middle row (line 0)
// and, where the combination counts symbols off the line, the row above it.
struct Example {
  Theme theme;
  int k;
  // Symbol ids in reel order, left to right; 0 is a blank.
  Symbols line;
  // Without a value the row above is all blanks. Entries 1 and 7 of wildcherry are the ones that
  // set it.
  std::optional<Symbols> above = std::nullopt;
};

const std::vector<Example>& Examples() {
  using T = Theme;
  static const std::vector<Example> examples = [] {
    std::vector<Example> e;
    for (T t : {T::triple, T::triplex4}) {
      // Zeros fill the reels a combination leaves open, so that no longer combination is made by
      // accident: entry 7 has two 6s and entry 8 one, while a third 6 would make entry 5.
      e.insert(e.end(), {{t, 0, {1, 1, 1}}, {t, 1, {2, 2, 2}}, {t, 2, {3, 3, 3}}, {t, 3, {4, 4, 4}},
                         {t, 4, {5, 5, 5}}, {t, 5, {6, 6, 6}}, {t, 6, {3, 4, 5}}, {t, 7, {6, 6, 0}},
                         {t, 8, {0, 6, 0}}});
    }
    for (T t : {T::deluxe, T::x10}) {
      // The ids 30, 40 and 50 take the place of 3, 4 and 5 here. The mixed entry 6 is written
      // 50-30-40, so it has to pay in an order that is not ascending.
      e.insert(e.end(), {{t, 0, {1, 1, 1}}, {t, 1, {2, 2, 2}}, {t, 2, {30, 30, 30}}, {t, 3, {40, 40, 40}},
                         {t, 4, {50, 50, 50}}, {t, 5, {6, 6, 6}}, {t, 6, {50, 30, 40}}, {t, 7, {0, 6, 6}},
                         {t, 8, {6, 0, 0}}});
    }
    // The mixed windows (entries 1, 4 and 9) also test the row's text, since each symbol in the
    // window has to be named there: entry 9 must mention 5, 6 and 7.
    e.insert(e.end(), {{T::tripledouble, 0, {1, 1, 1}}, {T::tripledouble, 1, {2, 2, 1}},
                       {T::tripledouble, 2, {3, 3, 3}}, {T::tripledouble, 3, {4, 4, 4}},
                       {T::tripledouble, 4, {3, 4, 3}}, {T::tripledouble, 5, {5, 5, 5}},
                       {T::tripledouble, 6, {6, 6, 6}}, {T::tripledouble, 7, {7, 7, 7}},
                       {T::tripledouble, 8, {8, 8, 8}}, {T::tripledouble, 9, {5, 6, 7}},
                       {T::tripledouble, 10, {8, 8, 0}}, {T::tripledouble, 11, {8, 0, 0}}});
    e.insert(e.end(), {{T::bigbonus, 0, {1, 1, 1}}, {T::bigbonus, 1, {2, 2, 2}}, {T::bigbonus, 2, {3, 3, 3}},
                       {T::bigbonus, 3, {2, 3, 2}}, {T::bigbonus, 4, {4, 4, 4}}, {T::bigbonus, 5, {5, 5, 5}},
                       {T::bigbonus, 6, {6, 6, 6}}, {T::bigbonus, 7, {7, 7, 7}}, {T::bigbonus, 8, {3, 4, 5}},
                       {T::bigbonus, 9, {7, 7, 0}}, {T::bigbonus, 10, {7, 0, 0}}});
    // Entries 1 and 7 count symbol 1 across the window. Entry 1 has it on reels 0 and 2 of the
    // line and on reel 1 one row up: three in the window but two on the line, which keeps it apart
    // from entry 0. Entry 7 has one on the line and one above, and entry 8 a single one.
    e.insert(e.end(), {{T::wildcherry, 0, {1, 1, 1}}, {T::wildcherry, 1, {1, 0, 1}, Symbols{0, 1, 0}},
                       {T::wildcherry, 2, {2, 2, 2}}, {T::wildcherry, 3, {3, 3, 3}},
                       {T::wildcherry, 4, {4, 4, 4}}, {T::wildcherry, 5, {5, 5, 5}},
                       {T::wildcherry, 6, {3, 4, 5}}, {T::wildcherry, 7, {1, 0, 0}, Symbols{0, 1, 0}},
                       {T::wildcherry, 8, {0, 1, 0}}});
    e.insert(e.end(), {{T::triple9, 0, {1, 1, 1}}, {T::triple9, 1, {2, 2, 2}}, {T::triple9, 2, {3, 3, 3}},
                       {T::triple9, 3, {4, 4, 4}}, {T::triple9, 4, {5, 5, 5}}, {T::triple9, 5, {1, 0, 1}},
                       {T::triple9, 6, {5, 3, 4}}});
    e.insert(e.end(), {{T::x5, 0, {1, 1, 1}}, {T::x5, 1, {2, 2, 2}}, {T::x5, 2, {3, 3, 3}}, {T::x5, 3, {2, 3, 2}},
                       {T::x5, 4, {4, 4, 4}}, {T::x5, 5, {1, 1, 0}}, {T::x5, 6, {5, 5, 5}}, {T::x5, 7, {6, 6, 6}},
                       {T::x5, 8, {7, 7, 7}}, {T::x5, 9, {3, 4, 5}}, {T::x5, 10, {7, 7, 0}},
                       {T::x5, 11, {7, 0, 0}}});
    // Symbols 1, 2 and 3 stand on the middle reel wherever they occur, with 4s or blanks around
    // them. The same symbol thus gives several entries: 4-1-4 is entry 0, 4-1-0 entry 8 and 0-1-0
    // entry 14.
    e.insert(e.end(), {{T::x2345, 0, {4, 1, 4}},  {T::x2345, 1, {4, 2, 4}},  {T::x2345, 2, {4, 3, 4}},
                       {T::x2345, 3, {4, 4, 4}},  {T::x2345, 4, {5, 5, 5}},  {T::x2345, 5, {6, 6, 6}},
                       {T::x2345, 6, {7, 7, 7}},  {T::x2345, 7, {5, 6, 5}},  {T::x2345, 8, {4, 1, 0}},
                       {T::x2345, 9, {8, 8, 8}},  {T::x2345, 10, {0, 2, 4}}, {T::x2345, 11, {4, 3, 0}},
                       {T::x2345, 12, {9, 9, 9}}, {T::x2345, 13, {4, 0, 4}}, {T::x2345, 14, {0, 1, 0}},
                       {T::x2345, 15, {6, 7, 8}}, {T::x2345, 16, {0, 2, 0}}, {T::x2345, 17, {0, 3, 0}},
                       {T::x2345, 18, {0, 0, 4}}});
    for (T t : {T::x50, T::x100}) {
      e.insert(e.end(), {{t, 0, {2, 2, 1}}, {t, 1, {2, 2, 2}}, {t, 2, {3, 3, 3}}, {t, 3, {4, 4, 4}},
                         {t, 4, {3, 4, 3}}, {t, 5, {5, 5, 5}}, {t, 6, {6, 6, 6}}, {t, 7, {7, 7, 7}},
                         {t, 8, {8, 8, 8}}, {t, 9, {5, 6, 7}}, {t, 10, {8, 2, 0}}, {t, 11, {0, 0, 8}},
                         {t, 12, {3, 4, 5}}});
    }
    // Order counts in this theme: 1-2-3 is entry 0 but 2-1-3 is entry 4, and 6-5-4 is entry 5 but
    // 4-5-6 is entry 10. Sorting a window's symbols would therefore test the wrong row. Three
    // blanks are a paying entry too.
    e.insert(e.end(), {{T::rwb, 0, {1, 2, 3}},  {T::rwb, 1, {1, 1, 1}},  {T::rwb, 2, {2, 2, 2}},
                       {T::rwb, 3, {3, 3, 3}},  {T::rwb, 4, {2, 1, 3}},  {T::rwb, 5, {6, 5, 4}},
                       {T::rwb, 6, {4, 4, 4}},  {T::rwb, 7, {5, 5, 5}},  {T::rwb, 8, {1, 5, 4}},
                       {T::rwb, 9, {6, 6, 6}},  {T::rwb, 10, {4, 5, 6}}, {T::rwb, 11, {6, 6, 1}},
                       {T::rwb, 12, {5, 2, 5}}, {T::rwb, 13, {4, 3, 4}}, {T::rwb, 14, {0, 0, 0}}});
    // Order counts here as well: 2-3-4 is entry 1 and 3-2-4 entry 6, 70-60-50 is entry 5 and
    // 50-70-60 entry 11. The last three entries go down from two 1s to one and then to three
    // blanks.
    e.insert(e.end(), {{T::american, 0, {1, 1, 1}},     {T::american, 1, {2, 3, 4}},
                       {T::american, 2, {2, 2, 2}},     {T::american, 3, {3, 3, 3}},
                       {T::american, 4, {4, 4, 4}},     {T::american, 5, {70, 60, 50}},
                       {T::american, 6, {3, 2, 4}},     {T::american, 7, {50, 50, 50}},
                       {T::american, 8, {60, 60, 60}},  {T::american, 9, {2, 60, 50}},
                       {T::american, 10, {70, 70, 70}}, {T::american, 11, {50, 70, 60}},
                       {T::american, 12, {2, 70, 2}},   {T::american, 13, {3, 60, 60}},
                       {T::american, 14, {50, 4, 4}},   {T::american, 15, {0, 1, 1}},
                       {T::american, 16, {0, 0, 1}},    {T::american, 17, {0, 0, 0}}});
    return e;
  }();
  return examples;
}

// Finds a row by its pay index and not by its position, so the tests do not depend on the order in
// which the list shows its rows. The pointer leads into the list, which must outlive it; null
// means that no row has this index.
const PayTableRow* RowOf(const PayTableList& list, int k) {
  for (const PayTableRow& row : list.rows) {
    if (row.payIndex == k) return &row;
  }
  return nullptr;
}

// What line 0 (the middle row) wins with this window, through the machine's evaluation.
std::int64_t MachinePays(const Example& e, std::int64_t lineBet) {
  Game game(e.theme, nullptr, {});
  for (int r = 0; r < 3; ++r) {
    // The inner index is the window row counted from the bottom: 0 is left blank, 1 is the line
    // being priced and 2 is the row above it.
    game.reel_item[0][r] = {0, e.line[r], e.above ? (*e.above)[r] : 0};
    // No adjustment on the reel, so the window is priced as written.
    game.reel_adjust[0][r] = 0;
  }
  // The game takes its bet as an index into BET, so lineBet must be one of the listed amounts; for
  // another one find would return end and the index would lie one past the last bet.
  auto bet = std::find(Game::BET.begin(), Game::BET.end(), lineBet);
  game._bet_index = static_cast<int>(bet - Game::BET.begin());
  game.GetWin(0);
  // Tells a window that makes no combination apart from one that pays a wrong amount. The check
  // does not stop the function, so the caller still compares the win.
  EXPECT_NE(game.win_type[0][0], Game::Types::none);
  return game.win_payline[0][0];
}

class PayTableTest : public ::testing::Test {
 protected:
  // american logs every line it prices; keep the output readable.
  void SetUp() override {
    // The echo setting is shared beyond this fixture, so the old value is kept and put back after
    // each test.
    echo_ = vantor::Debug::EchoToStderr();
    vantor::Debug::SetEchoToStderr(false);
  }
  void TearDown() override { vantor::Debug::SetEchoToStderr(echo_); }
  bool echo_ = false;
};

TEST_F(PayTableTest, EveryThemeListsEachEntryOfItsPayTableOnce) {
  for (Theme theme : Game::THEME) {
    SCOPED_TRACE(ThemeName(theme));
    Game game(theme, nullptr, {});
    const PayTableList list = BuildPayTable(theme, 100, TestName);
    // Equal sizes, no index seen twice and at() refusing an index outside the table together prove
    // that the list holds each pay entry exactly once.
    ASSERT_EQ(list.rows.size(), game.PAYOUT.size());
    std::set<int> seen;
    for (const PayTableRow& row : list.rows) {
      EXPECT_TRUE(seen.insert(row.payIndex).second) << "entry " << row.payIndex << " twice";
      EXPECT_EQ(row.multiple, game.PAYOUT.at(static_cast<size_t>(row.payIndex)));
      EXPECT_FALSE(row.combination.empty());
      // A brace left in the text would be a placeholder that no symbol name replaced.
      EXPECT_EQ(row.combination.find('{'), std::string::npos) << row.combination;
    }
    // Every theme explains its lines and at least one rule of its own.
    ASSERT_GE(list.rules.size(), 3u);
    EXPECT_NE(list.rules.front().find("pay line"), std::string::npos) << list.rules.front();
  }
}

TEST_F(PayTableTest, EachRowPaysWhatTheMachinePaysForItsCombination) {
  std::map<Theme, std::set<int>> covered;
  for (const Example& e : Examples()) {
    SCOPED_TRACE(ThemeName(e.theme) + " entry " + std::to_string(e.k) + ": " + std::to_string(e.line[0]) + "-" +
                 std::to_string(e.line[1]) + "-" + std::to_string(e.line[2]));
    // A set, so a second window for the same entry would not raise the count compared with the pay
    // table at the end.
    covered[e.theme].insert(e.k);
    for (std::int64_t lineBet : {50, 250, 1000, 100000}) {
      // The list is built anew for each bet because a row's amount is worked out for the bet
      // passed in.
      const PayTableList list = BuildPayTable(e.theme, lineBet, TestName);
      const PayTableRow* row = RowOf(list, e.k);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->amount, MachinePays(e, lineBet)) << "line bet " << lineBet << ", row " << row->combination;
    }
    // The row names the symbols that make it (blanks aside).
    const PayTableList named = BuildPayTable(e.theme, 50, TestName);
    const PayTableRow* row = RowOf(named, e.k);
    ASSERT_NE(row, nullptr);
    for (int id : e.line) {
      if (id != 0) {
        EXPECT_NE(row->combination.find(TestName(id)), std::string::npos) << row->combination;
      }
    }
  }
  // Every row of every theme has its window above.
  for (Theme theme : Game::THEME) {
    Game game(theme, nullptr, {});
    // Fails when a pay entry is added without a window in Examples. A theme with no windows at all
    // gets an empty set here and fails too.
    EXPECT_EQ(covered[theme].size(), game.PAYOUT.size()) << ThemeName(theme);
  }
}

TEST_F(PayTableTest, TheTopAwardOfFiveTimesPayGrowsWithTheLineAsItsRuleSays) {
  const PayTableList list = BuildPayTable(Theme::x5, 1000, TestName);
  const PayTableRow* top = RowOf(list, 0);
  ASSERT_NE(top, nullptr);
  EXPECT_NE(top->combination.find("line 1"), std::string::npos) << top->combination;
  Game game(Theme::x5, nullptr, {});
  for (int line = 0; line < 5; ++line) {
    for (int r = 0; r < 3; ++r) {
      game.reel_item[0][r] = {0, 0, 0};
      // A 1 goes only where this line crosses the reel, on a window just cleared, so the line
      // under test is the one completed.
      game.reel_item[0][r][game.paylines[line][r]] = 1;
    }
    game._bet_index = 4;  // 1000
    game.GetWin(0);
    EXPECT_EQ(game.win_payline[0][line], top->amount * (line + 1)) << "line " << line + 1;
  }
  const bool named = std::any_of(list.rules.begin(), list.rules.end(), [](const std::string& rule) {
    return rule.find("five times on line 5") != std::string::npos;
  });
  EXPECT_TRUE(named);
}

TEST_F(PayTableTest, RulesNameTheThemesOwnWildsAndMultipliers) {
  struct Case {
    Theme theme;
    std::string words;
  };
  // The words include symbol ids in the test's brackets, so a rule that names the wrong symbol
  // fails as well as one with the wrong factor.
  const std::vector<Case> cases = {
      {Theme::triple, "<1> stands in for any symbol and triples the pay"},
      {Theme::deluxe, "<1> stands in for any symbol and doubles the pay"},
      {Theme::x10, "multiplies the pay by 10"},
      {Theme::deluxe, "tall bar"},
      {Theme::american, "<1> stands in for any symbol; it does not multiply"},
      {Theme::bigbonus, "bonus multiplier (x2 to x10)"},
      {Theme::wildcherry, "<1> also pays wherever it shows"},
      {Theme::wildcherry, "Three <1> on the line pay as shown, without the multiplier"},
      {Theme::x50, "multiplies the pay by 50"},
      {Theme::x100, "multiplies the pay by 100"},
      {Theme::x2345, "multiply the pay by 5, 4, 3 and 2"},
      {Theme::triple9, "9 pay lines"},
      {Theme::x5, "5 pay lines"},
      {Theme::triplex4, "Four machines"},
      {Theme::rwb, "No wilds"},
      {Theme::tripledouble, "<2> stands in and doubles it"},
  };
  for (const Case& c : cases) {
    const PayTableList list = BuildPayTable(c.theme, 50, TestName);
    const bool found = std::any_of(list.rules.begin(), list.rules.end(),
                                   [&](const std::string& rule) { return rule.find(c.words) != std::string::npos; });
    EXPECT_TRUE(found) << ThemeName(c.theme) << ": " << c.words;
  }
}

TEST_F(PayTableTest, AmountsReadAsCoinsOrAsLineBetsWithoutABet) {
  const PayTableList atBet = BuildPayTable(Theme::x2345, 50, TestName);
  const PayTableRow* smallest = RowOf(atBet, 18);  // 0.2 line bets
  ASSERT_NE(smallest, nullptr);
  // 0.2 x 50 = 10 coins. Entry 0 below reads 15,000, which is 300 line bets and also shows the
  // thousands separator.
  EXPECT_EQ(PaysText(*smallest, 50), "pays 10");
  EXPECT_EQ(PaysText(*RowOf(atBet, 0), 50), "pays 15,000");
  // A bet of 0 keeps all the rows but has them read as multiples of the line bet.
  const PayTableList noBet = BuildPayTable(Theme::x2345, 0, TestName);
  EXPECT_EQ(noBet.rows.size(), atBet.rows.size());
  EXPECT_EQ(PaysText(*RowOf(noBet, 18), 0), "pays 0.2 x line bet");
  EXPECT_EQ(PaysText(*RowOf(noBet, 7), 0), "pays 2.5 x line bet");
  EXPECT_EQ(LinePay(0.4f, 50), 20);
  // A negative bet pays 0, not a negative amount.
  EXPECT_EQ(LinePay(0.4f, -50), 0);
  // A value that names no theme lists nothing rather than failing.
  const PayTableList none = BuildPayTable(static_cast<Theme>(0), 50, TestName);
  EXPECT_TRUE(none.rows.empty());
  EXPECT_TRUE(none.rules.empty());
  // Names missing from the pictures still read as something.
  const PayTableList unnamed = BuildPayTable(Theme::rwb, 50, [](int) { return std::string(); });
  // With an empty name, id 0 reads "Blank" and another id "symbol" with its number.
  EXPECT_EQ(RowOf(unnamed, 14)->combination, "Blank · Blank · Blank");
  EXPECT_EQ(RowOf(unnamed, 1)->combination, "symbol 1 · symbol 1 · symbol 1");
}

}  // namespace
