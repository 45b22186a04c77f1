// Win evaluation of the Quillmoor themes on chosen windows: the common walk and arithmetic,
// then one table of line cases per family of themes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "slots/quillmoor/Game.h"
#include "vantor/core/Debug.h"

namespace {

using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::ThemeName;
using SlotsGame::Quillmoor::TypesName;
using Theme = Game::Theme;
using Types = Game::Types;
using Markers = std::array<int, 3>;

// Turns a line bet into its position in Game::BET, because the game keeps the bet as an index and
// not as an amount. An unlisted amount becomes -1, and GetWin throws std::out_of_range for that
// index once a line wins.
int BetIndex(int lineBet) {
  auto it = std::find(Game::BET.begin(), Game::BET.end(), lineBet);
  return it == Game::BET.end() ? -1 : static_cast<int>(it - Game::BET.begin());
}

// Every cell blank, nudges cleared.
void ClearWindow(Game& game) {
  // The nudges go back to 0 together with the symbols because GetWin reads lines after the nudge;
  // a value left by GetItem would shift the symbols a test has placed.
  for (int r = 0; r < 3; ++r) {
    game.reel_item[0][r] = {0, 0, 0};
    game.reel_adjust[0][r] = 0;
  }
}

// rows[row][reel], as a window is read from the bottom up.
void SetWindow(Game& game, const std::array<std::array<int, 3>, 3>& rows) {
  ClearWindow(game);
  for (int row = 0; row < 3; ++row) {
    // The game stores a window as [reel][row], so the indices swap: rows[0][2] lands in
    // reel_item[0][2][0].
    for (int r = 0; r < 3; ++r) game.reel_item[0][r][row] = rows[row][r];
  }
}

// Writes three symbols along one payline, where paylines[line][r] is the row on reel r, and leaves
// the other six cells blank. Paylines share cells, so another line may win too; RunLineCases
// therefore checks the entry of the line it placed and not the machine total.
void PlaceLine(Game& game, int line, const std::array<int, 3>& symbols) {
  ClearWindow(game);
  for (int r = 0; r < 3; ++r) game.reel_item[0][r][game.paylines[line][r]] = symbols[r];
}

// Prices the window as a new spin. win_type_name is reset by hand because GetWin keeps the best
// kind found so far; without the reset a second call on the same game would still report the kind
// of the first. Tests that want the kept value call GetWin directly.
void Price(Game& game, int lineBet = 1000) {
  game._bet_index = BetIndex(lineBet);
  game.win_type_name = Types::none;
  game.GetWin(0);
}

// One line to price and what it must give. The win is in coins at the default line bet of Price,
// 1000, so 80000 means 80 times the bet. In the tables an empty {} for the markers leaves them
// unset, which is needed to reach the line and the multiple behind them.
struct LineCase {
  Theme theme;
  std::array<int, 3> symbols;
  std::int64_t win;
  Types kind;
  std::optional<Markers> markers = std::nullopt;  // 1, 1, 1 for a win, -1s otherwise, unless given
  int line = 0;
  int multiple = 0;  // 0: the theme's own
};

// Names the case in the failure trace, since all table rows run through the same EXPECT lines.
std::string Describe(const LineCase& c) {
  return ThemeName(c.theme) + " line " + std::to_string(c.line) + ": " + std::to_string(c.symbols[0]) + "-" +
         std::to_string(c.symbols[1]) + "-" + std::to_string(c.symbols[2]);
}

// Prices each case on a game of its own, so neither the best kind nor a changed MULTIPLE carries
// over to the next. Kinds are compared by name, which makes a failure readable.
void RunLineCases(const std::vector<LineCase>& cases) {
  // american logs every line it prices; keep the test output readable.
  const bool echo = vantor::Debug::EchoToStderr();
  vantor::Debug::SetEchoToStderr(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c));
    Game game(c.theme, nullptr, {});
    // The multiple has to be replaced before Price, as the factors are applied while the line is
    // priced.
    if (c.multiple != 0) game.MULTIPLE = c.multiple;
    PlaceLine(game, c.line, c.symbols);
    Price(game);
    EXPECT_EQ(game.win_payline[0][c.line], c.win);
    EXPECT_EQ(TypesName(game.win_type[0][c.line]), TypesName(c.kind));
    // Unset markers follow the win: 1, 1, 1 when it pays and -1 on each reel when it does not.
    // Awards that use a part of the line must state theirs.
    Markers expected = c.markers.value_or(c.win > 0 ? Markers{1, 1, 1} : Markers{-1, -1, -1});
    EXPECT_EQ(game.win_position[0][c.line], std::vector<int>(expected.begin(), expected.end()));
  }
  vantor::Debug::SetEchoToStderr(echo);
}

// --- the common walk ---

TEST(QuillmoorWin, NineLinesArePricedOneByOne) {
  Game game(Theme::x2345, nullptr, {});
  SetWindow(game, {{{5, 5, 5}, {6, 6, 6}, {7, 7, 7}}});
  Price(game);
  // The entries stand in payline order, and lines without an award keep a 0 so that the positions
  // stay aligned. They add up to the machine win: 4000 + 3000 + 5000 + 500 + 2500 + 2500 + 500 =
  // 18000.
  const std::vector<std::int64_t> lines{4000, 3000, 5000, 0, 0, 500, 2500, 2500, 500};
  EXPECT_EQ(game.win_payline[0], lines);
  EXPECT_EQ(game.win_machine[0], 18000);
  EXPECT_EQ(game.win_type_name, Types::triple_seven_red);
  EXPECT_EQ(game.win_type[0][3], Types::none);
  EXPECT_EQ(game.win_position[0][3], (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(game.win_type[0][2], Types::triple_seven_red);
  EXPECT_EQ(game.win_type[0][0], Types::triple_seven_any);
}

// The window is the one that pays 18000 under x2345, so the zeros below come from the theme value
// and not from the symbols. The theme is overwritten after construction, and the result lists must
// still hold nine entries each.
TEST(QuillmoorWin, AThemeOutsideTheListWinsNothing) {
  Game game(Theme::x2345, nullptr, {});
  SetWindow(game, {{{5, 5, 5}, {6, 6, 6}, {7, 7, 7}}});
  game._theme = static_cast<Theme>(0);
  Price(game);
  EXPECT_EQ(game.win_machine[0], 0);
  // ASSERT, because the loop below indexes nine entries and must not run on a shorter list.
  ASSERT_EQ(game.win_type[0].size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(game.win_type[0][i], Types::none);
    EXPECT_EQ(game.win_payline[0][i], 0);
  }
  EXPECT_EQ(game.win_type_name, Types::none);
}

// Separates what an evaluation replaces from what it keeps. The line kind and the machine win
// belong to the latest window, so the win drops to 5000 and is not added to the earlier 1000000,
// while win_type_name stays at the better kind of the first window.
TEST(QuillmoorWin, TheBestKindIsKeptAcrossEvaluationsUntilTheSpinResetsIt) {
  Game game(Theme::triple, nullptr, {});
  PlaceLine(game, 0, {1, 1, 1});
  Price(game);
  PlaceLine(game, 0, {0, 6, 6});
  game.GetWin(0);  // a re-pricing within the same spin
  EXPECT_EQ(game.win_type[0][0], Types::trivial);
  EXPECT_EQ(game.win_machine[0], 5000);
  EXPECT_EQ(game.win_type_name, Types::super_triple__diamond);
}

// Fills the window from reel positions through GetItem, which also sets the nudges, and then
// prices it. For the middle row, a nudge of 1 means that the symbol comes from row 1 - 1 = 0, and
// a nudge of -1 that it comes from row 1 + 1 = 2.
TEST(QuillmoorWin, LinesAreReadAfterTheNudge) {
  Game game(Theme::deluxe, nullptr, {});
  game._bet_index = BetIndex(1000);
  // Reels 0 and 1 have 32 just below the middle row and pull it up; reel 2 shows 30.
  game.reel_index[0] = {9, 17, 8};
  for (int r = 0; r < 3; ++r) game.GetItem(0, r);
  EXPECT_EQ(game.Adjusts(), (std::vector<int>{1, 1, 0}));
  // The stored window is not moved by the nudge: the middle cell of reel 0 is still blank. The win
  // below can therefore come about only if GetWin applies the nudge itself.
  EXPECT_EQ(game.reel_item[0][0][1], 0);
  game.GetWin(0);
  EXPECT_EQ(game.win_machine[0], 40000);  // 32-32-30, three of one kind
  EXPECT_EQ(game.win_type[0][0], Types::awesome);

  // A reel pulled down shows its row-2 symbol: 41 with a 41 and a 40.
  game.reel_index[0] = {3, 6, 12};
  for (int r = 0; r < 3; ++r) game.GetItem(0, r);
  EXPECT_EQ(game.Adjusts(), (std::vector<int>{-1, 0, 0}));
  // The bet index set at the top still applies, and the second window replaces the first win
  // instead of adding to it.
  game.GetWin(0);
  EXPECT_EQ(game.win_machine[0], 25000);  // 41-41-40
}

// Runs pays that are not whole multiples of the bet through the full bet list, to catch a coin
// lost to floating-point rounding. The factor is already included in the tenths: triple9 pays 5
// tenths for 3-4-5 and 15 for 1-4-5, where the 1 triples it.
TEST(QuillmoorWin, FractionalPaysTruncateToTheExpectedCoinsForEveryLineBet) {
  struct Pay {
    Theme theme;
    std::array<int, 3> symbols;
    int tenths;  // line-bet multiple in tenths, after factors
  };
  const std::vector<Pay> pays{
      {Theme::x2345, {0, 4, 0}, 2},  {Theme::x2345, {0, 3, 0}, 3},   {Theme::x2345, {0, 2, 0}, 4},
      {Theme::x2345, {0, 1, 0}, 5},  {Theme::x2345, {4, 3, 0}, 12},  {Theme::x2345, {4, 2, 0}, 16},
      {Theme::x2345, {5, 5, 6}, 25}, {Theme::x2345, {6, 1, 7}, 25},  {Theme::x5, {0, 0, 7}, 4},
      {Theme::x5, {0, 1, 7}, 20},    {Theme::triple9, {3, 4, 5}, 5}, {Theme::triple9, {1, 4, 5}, 15},
  };
  for (const auto& p : pays) {
    for (int bet : Game::BET) {
      SCOPED_TRACE(ThemeName(p.theme) + " bet " + std::to_string(bet) + " " + std::to_string(p.symbols[0]) +
                   "-" + std::to_string(p.symbols[1]) + "-" + std::to_string(p.symbols[2]));
      Game game(p.theme, nullptr, {});
      PlaceLine(game, 0, p.symbols);
      Price(game, bet);
      // Multiplies in 64 bits before dividing, so the fraction survives until the end: 25 tenths
      // of 1000 is 25000 / 10 = 2500, whereas 25 / 10 taken first would leave 2 and give 2000.
      EXPECT_EQ(game.win_payline[0][0], static_cast<std::int64_t>(bet) * p.tenths / 10);
    }
  }
}

// The bet is looked up when a line has an award to price, so a bad index goes unnoticed on a
// losing window. Both ends are tried: -1, and the list size, which is one past the last valid
// index.
TEST(QuillmoorWin, ALineBetOutsideTheListFailsOnlyWhenALineWins) {
  Game game(Theme::triple, nullptr, {});
  PlaceLine(game, 0, {2, 3, 4});
  game._bet_index = -1;
  EXPECT_NO_THROW(game.GetWin(0));
  EXPECT_EQ(game.win_machine[0], 0);
  PlaceLine(game, 0, {2, 2, 2});
  EXPECT_THROW(game.GetWin(0), std::out_of_range);
  game._bet_index = static_cast<int>(Game::BET.size());
  EXPECT_THROW(game.GetWin(0), std::out_of_range);
  // The bet index is valid again and the window still wins, so this throw can come only from the
  // argument 1.
  game._bet_index = 0;
  EXPECT_THROW(game.GetWin(1), std::out_of_range);
}

// Collects the log messages of three american evaluations and one rwb evaluation. Each american
// evaluation adds one message, even with a win of 0, and the winning rwb line adds none. The
// largest win, 2000 times 100000, is logged in exponent form as 2E+08.
TEST(QuillmoorWin, AmericanLogsEveryLineItPrices) {
  std::vector<std::string> lines;
  const bool echo = vantor::Debug::EchoToStderr();
  vantor::Debug::SetEchoToStderr(false);
  int token = vantor::Debug::AddListener([&lines](const std::string& message, const std::string&,
                                                  vantor::LogType) { lines.push_back(message); });

  Game game(Theme::american, nullptr, {});
  PlaceLine(game, 0, {0, 1, 3});
  Price(game, 50);
  PlaceLine(game, 0, {0, 2, 0});
  Price(game, 50);
  PlaceLine(game, 0, {1, 1, 1});
  Price(game, 100000);
  Game other(Theme::rwb, nullptr, {});
  PlaceLine(other, 0, {1, 2, 3});
  Price(other);

  // The listener holds a reference to the local list, so it has to be removed before the test
  // ends; a later message would otherwise write to a destroyed vector.
  vantor::Debug::RemoveListener(token);
  vantor::Debug::SetEchoToStderr(echo);
  EXPECT_EQ(lines, (std::vector<std::string>{"Result: (0,1,3) (-1,1,-1)  Win: 100",
                                             "Result: (0,2,0) (-1,-1,-1)  Win: 0",
                                             "Result: (1,1,1) (1,1,1)  Win: 2E+08"}));
}

// --- wild-symbol themes (line bet 1000) ---

TEST(QuillmoorWin, WildSymbolThemes) {
  // Symbol 1 stands in for others and multiplies the award once for each time it appears: in
  // triple, 2-2-2 pays 80000, 1-2-2 three times that and 1-1-2 nine times, 720000. Three wilds pay
  // a fixed award, which a multiple of 7 leaves at 1000000. In tripledouble symbol 2 is a second
  // wild that doubles, so 2-2-3 and 1-2-3 pay in the ratio 4 to 6. Awards for a part of the line
  // mark the reels that count: 0-1-6 pays 2000 times 3 and marks reels 1 and 2.
  RunLineCases({
      {Theme::triple, {2, 2, 2}, 80000, Types::triple_seven_red},
      {Theme::triple, {1, 2, 2}, 240000, Types::triple_seven_red},
      {Theme::triple, {1, 1, 2}, 720000, Types::triple_seven_red},
      {Theme::triple, {1, 1, 1}, 1000000, Types::super_triple__diamond},
      {Theme::triple, {1, 1, 1}, 1000000, Types::super_triple__diamond, {}, 0, 7},  // flat
      {Theme::triple, {3, 3, 1}, 120000, Types::awesome},
      {Theme::triple, {1, 4, 4}, 75000, Types::awesome},
      {Theme::triple, {5, 5, 5}, 10000, Types::awesome},
      {Theme::triple, {6, 6, 6}, 10000, Types::trivial},
      {Theme::triple, {3, 4, 5}, 5000, Types::trivial},
      {Theme::triple, {1, 3, 4}, 15000, Types::trivial},
      {Theme::triple, {0, 6, 6}, 5000, Types::trivial, Markers{-1, 1, 1}},
      {Theme::triple, {0, 1, 6}, 6000, Types::trivial, Markers{-1, 1, 1}},
      {Theme::triple, {6, 2, 0}, 2000, Types::trivial, Markers{1, -1, -1}},
      {Theme::triple, {1, 1, 6}, 90000, Types::trivial},
      {Theme::triple, {2, 3, 4}, 0, Types::none},
      {Theme::triple, {1, 1, 0}, 0, Types::none},
      {Theme::triplex4, {1, 2, 2}, 240000, Types::triple_seven_red},
      {Theme::triplex4, {0, 1, 6}, 6000, Types::trivial, Markers{-1, 1, 1}},
      {Theme::deluxe, {31, 30, 32}, 40000, Types::awesome},
      {Theme::deluxe, {30, 40, 50}, 5000, Types::trivial},
      {Theme::deluxe, {1, 1, 31}, 160000, Types::awesome},
      {Theme::deluxe, {1, 1, 1}, 1000000, Types::super_double},
      {Theme::deluxe, {6, 0, 1}, 4000, Types::trivial, Markers{1, -1, 1}},
      {Theme::x10, {1, 1, 2}, 5000000, Types::triple_seven_red},
      {Theme::x10, {1, 6, 0}, 20000, Types::trivial, Markers{1, 1, -1}},
      {Theme::x10, {1, 1, 1}, 5000000, Types::superx10},
      {Theme::x10, {30, 40, 50}, 5000, Types::trivial},
      {Theme::tripledouble, {2, 2, 1}, 800000, Types::triple_double},
      {Theme::tripledouble, {1, 2, 1}, 800000, Types::triple_double},
      {Theme::tripledouble, {1, 1, 1}, 1000000, Types::super_triple__diamond},
      {Theme::tripledouble, {2, 2, 3}, 320000, Types::triple_seven_red},
      {Theme::tripledouble, {1, 2, 3}, 480000, Types::triple_seven_red},
      {Theme::tripledouble, {3, 4, 2}, 80000, Types::triple_seven_any},
      {Theme::tripledouble, {2, 8, 0}, 4000, Types::trivial, Markers{-1, 1, -1}},
      {Theme::tripledouble, {1, 8, 8}, 30000, Types::trivial},
      {Theme::tripledouble, {2, 8, 5}, 4000, Types::trivial, Markers{-1, 1, -1}},
      {Theme::bigbonus, {1, 2, 2}, 600000, Types::triple_seven_red, {}, 0, 10},
      {Theme::bigbonus, {1, 1, 7}, 1000000, Types::trivial, {}, 0, 10},
      {Theme::bigbonus, {1, 1, 1}, 3000000, Types::super_triple__bonus, {}, 0, 10},
      {Theme::bigbonus, {2, 3, 3}, 40000, Types::triple_seven_any},
      {Theme::bigbonus, {0, 7, 1}, 6000, Types::trivial, Markers{-1, 1, 1}},
      {Theme::triple9, {1, 0, 1}, 1000, Types::trivial, Markers{1, -1, 1}},
      {Theme::triple9, {1, 1, 2}, 90000, Types::triple_seven_red},
      {Theme::triple9, {1, 1, 1}, 200000, Types::super_triple__diamond},
      {Theme::triple9, {0, 1, 0}, 0, Types::none},
      {Theme::triple9, {1, 1, 1}, 200000, Types::super_triple__diamond, {}, 8},
      {Theme::triple9, {3, 3, 5}, 500, Types::trivial, {}, 3},
  });
}

// Symbol 1 is both the cherry and the wild of this theme, so the cases pin which award goes first.
// Three wilds on the line pay 1000000 and not the 80000 for a cherry on each reel; that award goes
// before a mixed line, and a line award goes before the flat 5000 and 2000 for two cherries or
// one.
TEST(QuillmoorWin, WildcherryCountsCherriesAnywhereInTheWindow) {
  struct Case {
    const char* note;
    std::array<std::array<int, 3>, 3> rows;  // [row][reel]
    std::int64_t win;
    Types kind;
    // For cherry awards a marker is the row of the first cherry on that reel, counted from the
    // bottom, or -1 for a reel without one. In the first case the cherries lie in rows 0, 2 and 0.
    Markers markers;
  };
  const std::vector<Case> cases{
      {"a cherry on every reel beats the line",
       {{{1, 0, 1}, {3, 4, 5}, {0, 1, 0}}},
       80000,
       Types::triple_cherry,
       {0, 2, 0}},
      {"the first cherry of a reel is marked",
       {{{0, 1, 0}, {1, 1, 0}, {0, 0, 1}}},
       80000,
       Types::triple_cherry,
       {1, 0, 2}},
      {"three wilds on the line",
       {{{0, 0, 0}, {1, 1, 1}, {0, 0, 0}}},
       1000000,
       Types::triple_cherry,
       {1, 1, 1}},
      {"a line award before a lone cherry",
       {{{0, 0, 0}, {3, 3, 3}, {1, 0, 0}}},
       40000,
       Types::awesome,
       {1, 1, 1}},
      {"the wild doubles on the line",
       {{{0, 0, 0}, {1, 2, 2}, {0, 0, 0}}},
       120000,
       Types::triple_seven_red,
       {1, 1, 1}},
      {"two cherries pay flat", {{{0, 0, 0}, {0, 1, 1}, {0, 0, 0}}}, 5000, Types::trivial, {-1, 1, 1}},
      {"one cherry off the line", {{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 2000, Types::trivial, {0, -1, -1}},
      {"no cherry", {{{2, 0, 0}, {2, 3, 0}, {0, 0, 4}}}, 0, Types::none, {-1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    Game game(Theme::wildcherry, nullptr, {});
    // The whole window is set, not one line, because cherries off the payline count too.
    SetWindow(game, c.rows);
    Price(game);
    EXPECT_EQ(game.win_machine[0], c.win);
    EXPECT_EQ(TypesName(game.win_type[0][0]), TypesName(c.kind));
    EXPECT_EQ(game.win_position[0][0], std::vector<int>(c.markers.begin(), c.markers.end()));
  }
}

// --- multiplier-symbol themes (line bet 1000) ---

TEST(QuillmoorWin, MultiplierSymbolThemes) {
  // In x2345 the middle symbol carries the factor: 5-1-5 to 5-4-5 pay 25000, 20000, 15000 and
  // 10000, which is 5000 times 5, 4, 3 and 2. In x50 a 1 on reel 2 multiplies by 50, so 3-5-6 pays
  // 1000 and 3-5-1 pays 50000. Markers can differ between similar lines: x2345 marks the blank of
  // 0-1-4 with 0 but those of 0-1-0 with -1.
  std::vector<LineCase> cases{
      {Theme::x5, {1, 1, 1}, 400000, Types::superx5, {}, 0},
      {Theme::x5, {1, 1, 1}, 800000, Types::superx5, {}, 1},
      {Theme::x5, {1, 1, 1}, 2000000, Types::superx5, {}, 4},
      {Theme::x5, {0, 1, 1}, 5000, Types::trivial, Markers{-1, 1, 1}},
      {Theme::x5, {1, 1, 5}, 5000, Types::trivial, Markers{1, 1, -1}},
      {Theme::x5, {1, 1, 4}, 150000, Types::awesome},
      {Theme::x5, {1, 5, 5}, 20000, Types::awesome},
      {Theme::x5, {3, 2, 1}, 40000, Types::triple_seven_any},
      {Theme::x5, {3, 4, 6}, 1000, Types::trivial},
      {Theme::x5, {0, 1, 7}, 2000, Types::trivial, Markers{-1, 1, 1}},
      {Theme::x5, {7, 0, 7}, 1000, Types::trivial, Markers{1, -1, 1}},
      {Theme::x2345, {4, 1, 4}, 300000, Types::superx5},
      {Theme::x2345, {4, 2, 4}, 200000, Types::superx2},
      {Theme::x2345, {4, 3, 4}, 150000, Types::superx3},
      {Theme::x2345, {4, 4, 4}, 100000, Types::superx4},
      {Theme::x2345, {5, 1, 5}, 25000, Types::triple_seven_red},
      {Theme::x2345, {5, 2, 5}, 20000, Types::triple_seven_red},
      {Theme::x2345, {5, 3, 5}, 15000, Types::triple_seven_red},
      {Theme::x2345, {5, 4, 5}, 10000, Types::triple_seven_red},
      {Theme::x2345, {4, 5, 4}, 20000, Types::triple_seven_red},
      {Theme::x2345, {0, 1, 4}, 2000, Types::trivial, Markers{0, 1, 1}},
      {Theme::x2345, {4, 3, 0}, 1200, Types::trivial, Markers{1, 1, 0}},
      {Theme::x2345, {4, 0, 4}, 1000, Types::trivial, Markers{1, -1, 1}},
      {Theme::x2345, {0, 1, 0}, 500, Types::trivial, Markers{-1, 1, -1}},
      {Theme::x2345, {0, 4, 0}, 200, Types::trivial, Markers{-1, 1, -1}},
      {Theme::x2345, {6, 1, 7}, 2500, Types::trivial},
      {Theme::x2345, {8, 2, 8}, 8000, Types::awesome},
      {Theme::x2345, {9, 9, 9}, 1000, Types::awesome},
      {Theme::x2345, {6, 5, 6}, 2500, Types::triple_seven_any},
      {Theme::x50, {2, 2, 1}, 4000000, Types::superx50},
      {Theme::x50, {2, 2, 2}, 80000, Types::triple_wild},
      {Theme::x50, {3, 3, 1}, 3000000, Types::triple_seven_red},
      {Theme::x50, {2, 8, 1}, 500000, Types::trivial},
      {Theme::x50, {0, 2, 1}, 100000, Types::trivial, Markers{-1, 1, -1}},
      {Theme::x50, {3, 4, 2}, 40000, Types::triple_seven_any},
      {Theme::x50, {3, 5, 1}, 50000, Types::trivial},
      {Theme::x50, {3, 5, 6}, 1000, Types::trivial},
      {Theme::x50, {1, 3, 3}, 0, Types::none},  // the multiplier stands in on reel 2 only
      {Theme::x100, {2, 2, 1}, 5000000, Types::superx50},
      {Theme::x100, {2, 8, 1}, 400000, Types::trivial, Markers{1, 1, -1}},
      {Theme::x100, {8, 8, 8}, 8000, Types::trivial},
      {Theme::x100, {8, 8, 2}, 8000, Types::trivial},
      {Theme::x100, {3, 3, 1}, 3000000, Types::triple_seven_red},
  };
  for (int line = 0; line < 5; ++line)
    cases.push_back({Theme::x5, {1, 1, 2}, 300000, Types::triple_seven_red, {}, line});
  RunLineCases(cases);
}

// --- red, white and blue themes (line bet 1000) ---

TEST(QuillmoorWin, RedWhiteAndBlueThemes) {
  // Order matters here: in rwb 1-2-3 pays 2400000, but 2-1-3 only the 80000 for mixed sevens.
  // Colours cut across symbols, as 1 and 6 are red, 2 and 5 white, 3 and 4 blue; so 1-5-4 still
  // counts as red, white, blue and 6-6-1 as one colour. In american the 50s, 60s and 70s are three
  // groups, whatever the last digit, and 1 is a wild. Three blanks pay 1000 in both themes, with
  // all three reels marked.
  RunLineCases({
      {Theme::rwb, {1, 2, 3}, 2400000, Types::triple_seven_rwb},
      {Theme::rwb, {1, 1, 1}, 1199000, Types::triple_seven_red},
      {Theme::rwb, {2, 2, 2}, 200000, Types::triple_seven_white},
      {Theme::rwb, {3, 3, 3}, 150000, Types::triple_seven_blue},
      {Theme::rwb, {2, 1, 3}, 80000, Types::triple_seven_any},
      {Theme::rwb, {6, 5, 4}, 50000, Types::red_white_blue},
      {Theme::rwb, {4, 4, 4}, 40000, Types::awesome},
      {Theme::rwb, {1, 5, 4}, 20000, Types::red_white_blue},
      {Theme::rwb, {6, 6, 6}, 10000, Types::awesome},
      {Theme::rwb, {4, 6, 5}, 5000, Types::trivial},
      {Theme::rwb, {6, 6, 1}, 2000, Types::trivial},
      {Theme::rwb, {5, 2, 2}, 2000, Types::trivial},
      {Theme::rwb, {4, 3, 3}, 2000, Types::trivial},
      {Theme::rwb, {0, 0, 0}, 1000, Types::trivial},
      {Theme::rwb, {0, 1, 0}, 0, Types::none},
      {Theme::american, {1, 1, 1}, 2000000, Types::triple_wild},
      {Theme::american, {2, 3, 4}, 400000, Types::triple_seven_rwb},
      {Theme::american, {1, 1, 2}, 200000, Types::triple_seven_red},
      {Theme::american, {3, 1, 3}, 150000, Types::triple_seven_white},
      {Theme::american, {72, 62, 50}, 50000, Types::red_white_blue},
      {Theme::american, {4, 2, 3}, 50000, Types::triple_seven_any},
      {Theme::american, {2, 62, 52}, 20000, Types::red_white_blue},
      {Theme::american, {51, 53, 52}, 40000, Types::awesome},
      {Theme::american, {60, 1, 63}, 25000, Types::awesome},
      {Theme::american, {70, 71, 1}, 10000, Types::awesome},
      {Theme::american, {50, 61, 73}, 5000, Types::trivial},
      {Theme::american, {70, 2, 2}, 2000, Types::trivial},
      {Theme::american, {0, 1, 1}, 5000, Types::trivial, Markers{-1, 1, 1}},
      {Theme::american, {0, 0, 1}, 2000, Types::trivial, Markers{-1, -1, 1}},
      {Theme::american, {0, 0, 0}, 1000, Types::trivial},
      {Theme::american, {2, 3, 0}, 0, Types::none},
  });
}

}  // namespace
