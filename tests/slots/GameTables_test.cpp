// Theme tables, start windows, nudges and the seams of the Quillmoor mathematics.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "slots/QuillmoorSheet.h"
#include "slots/common/WinType.h"
#include "slots/quillmoor/Game.h"

namespace {

using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::ISpinCountStore;
using SlotsGame::Quillmoor::ParseTheme;
using SlotsGame::Quillmoor::ThemeName;
using SlotsGame::Quillmoor::TypesName;
using Theme = Game::Theme;

// An account store stand-in: values by key, plus keys holding something that is not a number.
class MemoryStore : public ISpinCountStore {
 public:
  // The key is logged before any lookup, so reads also holds keys that turn out to be missing or
  // not a number. Both of those cases come back as nullopt, and a key in notNumbers hides whatever
  // values still holds for it.
  std::optional<std::int64_t> GetCount(const std::string& key) override {
    reads.push_back(key);
    if (notNumbers.count(key)) return std::nullopt;
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  // Writes are not logged in reads and do not take the key out of notNumbers, so a key marked
  // there still reads as nullopt after a write.
  void SetCount(const std::string& key, int value) override { values[key] = value; }

  // Wider than the int that SetCount takes, so a test can plant a count here that does not fit in
  // an int.
  std::map<std::string, std::int64_t> values;
  std::set<std::string> notNumbers;
  std::vector<std::string> reads;
};

Game Make(Theme theme) {
  return Game(theme, nullptr, {});
}

// Relies on the theme values running from 1 to 14 without a gap; the constructor throws for 0 and
// 15.
std::vector<Theme> AllThemes() {
  std::vector<Theme> themes;
  for (int v = 1; v <= 14; ++v) themes.push_back(static_cast<Theme>(v));
  return themes;
}

TEST(QuillmoorTables, EnumerationsKeepTheirValuesAndNames) {
  for (const auto& c : quillmoor_sheet::kConstants) {
    auto theme = static_cast<Theme>(c.value);
    EXPECT_EQ(ThemeName(theme), c.theme);
    EXPECT_EQ(ParseTheme(c.theme), theme);
  }
  // A value without a name is printed as its number, while an unknown name parses to an empty
  // optional instead of throwing. Parsing is case-sensitive: "X5" is refused although x5 is a
  // theme.
  EXPECT_EQ(ThemeName(static_cast<Theme>(0)), "0");
  EXPECT_FALSE(ParseTheme("X5").has_value());
  EXPECT_FALSE(ParseTheme("").has_value());

  EXPECT_EQ(static_cast<int>(Game::Types::super_triple__diamond), 1);
  EXPECT_EQ(static_cast<int>(Game::Types::superx2), 10);
  EXPECT_EQ(static_cast<int>(Game::Types::triple_cherry), 17);
  EXPECT_EQ(static_cast<int>(Game::Types::none), 22);
  EXPECT_EQ(TypesName(Game::Types::super_triple__bonus), "super_triple__bonus");
  EXPECT_EQ(TypesName(Game::Types::red_white_blue), "red_white_blue");
  EXPECT_EQ(TypesName(Game::Types::none), "none");
  EXPECT_EQ(static_cast<int>(SlotsGame::Commom::WinType::Epic), 4);

  EXPECT_EQ(Game::BET.size(), 11u);
  EXPECT_EQ(Game::BET.front(), 50);
  EXPECT_EQ(Game::BET.back(), 100000);
  EXPECT_EQ(Game::THEME.front(), Theme::american);
  EXPECT_EQ(Game::THEME.size(), 14u);
  EXPECT_STREQ(Game::SpinCountKey, "QuillmoorSpinCountKey");
}

TEST(QuillmoorTables, StripsPayTablesAndConstantsMatchTheSheet) {
  for (const auto& c : quillmoor_sheet::kConstants) {
    SCOPED_TRACE(c.theme);
    Game game = Make(static_cast<Theme>(c.value));
    EXPECT_EQ(game.PAYLINES, c.paylines);
    EXPECT_EQ(game._payline, c.paylines);
    EXPECT_EQ(game.MULTIPLE, c.multiple);
    EXPECT_EQ(game.LUCKY_BASE, c.luckyBase);
    EXPECT_EQ(game.LUCKY_BONUS, c.luckyBonus);
    EXPECT_EQ(game.MACHINE, 1);
    EXPECT_EQ(game.REEL_SIZE, 3);
    ASSERT_EQ(game.REEL.size(), 3u);
    for (int r = 0; r < 3; ++r) {
      std::vector<int> sheet = quillmoor_sheet::Strip(c.theme, r);
      // The sheet is checked against its own count before the game is compared with it, so a badly
      // read strip is reported as a sheet problem. A failed ASSERT ends the whole test, and the
      // themes after it are not checked.
      ASSERT_EQ(static_cast<int>(sheet.size()), c.strips[r]) << "the sheet's own count, reel " << r;
      EXPECT_EQ(game.REEL[r], sheet) << "reel " << r;
    }
    // Pays come as whole tenths, so the expected value is exact until the one division: 11990
    // becomes 1199.0. The division is done in double and rounded once to float, which is why the
    // entries can be compared with EXPECT_EQ and no tolerance.
    std::vector<long long> tenths = quillmoor_sheet::PayTenths(c.theme);
    ASSERT_EQ(static_cast<int>(tenths.size()), c.pays);
    ASSERT_EQ(game.PAYOUT.size(), tenths.size());
    for (std::size_t k = 0; k < tenths.size(); ++k) {
      // Stored as the single-precision number nearest the sheet's decimal.
      EXPECT_EQ(game.PAYOUT[k], static_cast<float>(static_cast<double>(tenths[k]) / 10.0)) << "entry " << k;
    }
    if (static_cast<Theme>(c.value) == Theme::bigbonus) {
      EXPECT_EQ(game.BONUS, (std::vector<int>{4, 8, 3, 6, 2, 10, 5}));
    } else {
      EXPECT_TRUE(game.BONUS.empty());
    }
  }
  // The odd entry of rwb is kept as listed.
  EXPECT_EQ(Make(Theme::rwb).PAYOUT[1], 1199.0f);
}

TEST(QuillmoorTables, StartWindows) {
  struct Case {
    Theme theme;
    std::vector<int> stops;
    std::vector<std::vector<int>> window;  // reel by reel, rows 0 .. 2
  };
  // A stop names the strip position on the middle row; row 0 is the position before it and row 2
  // the one after. For x5, stop 17 on reel 0 shows positions 16, 17 and 18, which hold 0, 1, 0.
  const std::vector<Case> cases{
      {Theme::x5, {17, 2, 17}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
      {Theme::x2345, {10, 13, 4}, {{0, 4, 0}, {3, 2, 1}, {0, 4, 0}}},
      {Theme::tripledouble, {8, 14, 0}, {{0, 2, 0}, {0, 2, 0}, {0, 1, 0}}},
      {Theme::x50, {0, 0, 8}, {{0, 2, 0}, {0, 2, 0}, {0, 1, 0}}},
      {Theme::x100, {0, 0, 8}, {{0, 2, 0}, {0, 2, 0}, {0, 1, 0}}},
      // Only the first machine's stops are used, since a Game handles one machine.
      {Theme::triplex4, {2, 10, 6}, {{0, 6, 0}, {0, 6, 0}, {0, 6, 0}}},
      {Theme::rwb, {0, 0, 0}, {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}}},
      {Theme::triple, {0, 0, 0}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
      {Theme::bigbonus, {0, 0, 0}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
      {Theme::deluxe, {0, 0, 0}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
      {Theme::wildcherry, {0, 0, 0}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
      {Theme::x10, {0, 0, 0}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
      {Theme::triple9, {0, 0, 0}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
      {Theme::american, {0, 0, 0}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ThemeName(c.theme));
    Game game = Make(c.theme);
    EXPECT_EQ(game._theme, c.theme);
    EXPECT_EQ(game.reel_index[0], c.stops);
    EXPECT_EQ(game.GetReelResultItems(), c.window);
    // No start window holds a nudging symbol, so the nudged window is the same.
    EXPECT_EQ(game.Adjusts(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(game.GetReelAdjustResultItems(), c.window);
    // Before the first evaluation no line has markers or wins yet.
    ASSERT_EQ(game.win_position[0].size(), static_cast<std::size_t>(game.PAYLINES));
    EXPECT_TRUE(game.win_position[0][0].empty());
    // The prices are still an empty vector here, unlike the markers, which already have one entry
    // per line. Reading win_payline[0][0] is valid only after GetWin has run.
    EXPECT_TRUE(game.win_payline[0].empty());
    EXPECT_EQ(game.win_machine, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(game.win_type_name, Game::Types::none);
    EXPECT_EQ(game.status_reel[0], (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(game.identicals.empty());
    EXPECT_EQ(game._win, 0);
    EXPECT_EQ(game._bet_index, 0);
    EXPECT_EQ(game.lucky_timer, 0);
    EXPECT_FALSE(game.isBonusAvailable);
  }
}

TEST(QuillmoorTables, PayLines) {
  // Each line gives one row per reel, so {2, 1, 0} runs from row 2 on reel 0 to row 0 on reel 2.
  // The order matters, because a theme plays a prefix of this list: x5 takes the first five, the
  // three straight lines and the two diagonals.
  const std::vector<std::array<int, 3>> nine{{1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {2, 1, 0}, {0, 1, 2},
                                             {1, 2, 1}, {1, 0, 1}, {0, 1, 0}, {2, 1, 2}};
  for (Theme theme : AllThemes()) {
    SCOPED_TRACE(ThemeName(theme));
    Game game = Make(theme);
    // The full list of nine is held for each theme, even one that plays a single line; GetPayLines
    // does the cutting.
    EXPECT_EQ(game.paylines, nine);
    std::size_t expected = theme == Theme::x5                                   ? 5
                           : (theme == Theme::x2345 || theme == Theme::triple9) ? 9
                                                                                : 1;
    std::vector<std::array<int, 3>> played(nine.begin(),
                                           nine.begin() + static_cast<std::ptrdiff_t>(expected));
    EXPECT_EQ(game.GetPayLines(), played);
  }
  // The lines are copies.
  Game game = Make(Theme::x5);
  auto lines = game.GetPayLines();
  lines[0][0] = 2;
  EXPECT_EQ(game.paylines[0][0], 1);
}

TEST(QuillmoorTables, GetItemBuildsTheWindowWithWrapAroundAndNudges) {
  struct Case {
    Theme theme;
    int reel;
    int stop;
    std::vector<int> rows;
    // The sign says which neighbour moves to the middle row, which then shows position stop -
    // nudge. On deluxe reel 0, stop 9 with nudge 1 brings in position 8, and stop 3 with nudge -1
    // brings in position 4.
    int nudge;
  };
  // In the x5 rows, stop 0 takes its row 0 from position 21, the last one, and stop 21 takes its
  // row 2 from position 0, which holds the 5.
  const std::vector<Case> cases{
      // Wrap-around at both ends of the strip.
      {Theme::x5, 0, 0, {0, 5, 0}, 0},
      {Theme::x5, 0, 21, {4, 0, 5}, 0},
      {Theme::x2345, 1, 4, {0, 2, 3}, 0},
      // deluxe reel 0: 41 at 4 (from above), 32 at 8 (from below), 30 at 22 (never).
      {Theme::deluxe, 0, 5, {41, 0, 50}, 0},  // 41 in row 0 does not pull (last digit 1)
      {Theme::deluxe, 0, 3, {6, 0, 41}, -1},  // 41 in row 2 pulls down
      {Theme::deluxe, 0, 9, {32, 0, 2}, 1},   // 32 in row 0 pulls up
      {Theme::deluxe, 0, 7, {50, 0, 32}, 0},  // 32 in row 2 does not pull (last digit 2)
      {Theme::deluxe, 0, 23, {30, 0, 2}, 0},  // variant 0 never nudges
      {Theme::deluxe, 0, 4, {0, 41, 0}, 0},   // on the middle row it stays
      // american reel 0: 63 at 12 nudges from both sides; row 0 is checked first.
      {Theme::american, 0, 13, {63, 0, 50}, 1},
      {Theme::american, 0, 11, {4, 0, 63}, -1},
      {Theme::american, 0, 14, {0, 50, 0}, 0},
      {Theme::american, 0, 18, {0, 72, 0}, 0},
      {Theme::american, 0, 19, {72, 0, 4}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ThemeName(c.theme) + " reel " + std::to_string(c.reel) + " stop " + std::to_string(c.stop));
    Game game = Make(c.theme);
    // Setting a stop changes neither the window nor the nudge. GetItem must follow to rebuild both
    // for that reel.
    game.reel_index[0][c.reel] = c.stop;
    game.GetItem(0, c.reel);
    EXPECT_EQ(game.reel_item[0][c.reel], c.rows);
    EXPECT_EQ(game.reel_adjust[0][c.reel], c.nudge);
  }
}

TEST(QuillmoorTables, NudgedWindowShowsTheStripMovedByOnePlace) {
  Game game = Make(Theme::american);
  // The reference is taken before the stops change on purpose: the caller may hold on to it and
  // see later nudges through it, so GetItem has to write into this array and not replace it.
  std::vector<int>& adjusts = game.Adjusts();
  game.reel_index[0] = {13, 3, 11};  // reel 0 pulls 63 up, reel 1 pulls 71 down, reel 2 stays
  for (int r = 0; r < 3; ++r) game.GetItem(0, r);
  // The same array object, now holding the new nudges.
  EXPECT_EQ(&game.Adjusts(), &adjusts);
  const auto& strip0 = game.REEL[0];
  const auto& strip2 = game.REEL[2];
  auto adjusted = game.GetReelAdjustResultItems();
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const auto& strip = game.REEL[r];
    const int s = game.reel_index[0][r];
    const int a = adjusts[r];
    const int length = static_cast<int>(strip.size());
    // Adding length keeps the left side of % from going negative; at stop 0 with nudge 1, row 0
    // would otherwise be -2. For reel 0 here, stop 13 and nudge 1 give positions 11, 12 and 13,
    // with the 63 from position 12 in the middle.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(adjusted[r][j], strip[(s - a - 1 + j + length) % length]);
  }
  EXPECT_EQ(adjusts, (std::vector<int>{1, -1, 0}));
  EXPECT_EQ(adjusted[0], (std::vector<int>{strip0[11], strip0[12], strip0[13]}));
  EXPECT_EQ(adjusted[0][1], 63);
  // The unadjusted window is still the drawn one.
  EXPECT_EQ(game.GetReelResultItems()[0], (std::vector<int>{63, 0, 50}));
  EXPECT_EQ(adjusted[2], (std::vector<int>{strip2[10], strip2[11], strip2[12]}));
}

TEST(QuillmoorTables, BadStopsAndUnknownThemesAreRefused) {
  Game game = Make(Theme::x5);
  // This reel has 22 positions, so 22 is the first stop past the end. Only the neighbouring rows
  // wrap around; the stop itself must lie on the strip.
  game.reel_index[0][1] = 22;
  EXPECT_THROW(game.GetItem(0, 1), std::out_of_range);
  game.reel_index[0][1] = -1;
  EXPECT_THROW(game.GetItem(0, 1), std::out_of_range);
  // Reel 0 still has a good stop, so this throw comes from the machine index alone: a game has
  // only machine 0. The next call does the same for the reel index, where 2 is the last.
  EXPECT_THROW(game.GetItem(1, 0), std::out_of_range);
  EXPECT_THROW(game.GetItem(0, 3), std::out_of_range);

  EXPECT_THROW(Make(static_cast<Theme>(0)), std::invalid_argument);
  EXPECT_THROW(Make(static_cast<Theme>(15)), std::invalid_argument);

  // Refusing a theme on a live machine leaves it as it was.
  Game live = Make(Theme::x2345);
  // The theme has to be checked before any table is replaced, or the failed call would leave a mix
  // of old and new state.
  EXPECT_THROW(live.SetTheme(static_cast<Theme>(0)), std::invalid_argument);
  EXPECT_EQ(live._theme, Theme::x2345);
  EXPECT_EQ(live.PAYLINES, 9);
  EXPECT_EQ(live.reel_index[0], (std::vector<int>{10, 13, 4}));
}

TEST(QuillmoorTables, SetThemeSwitchesTablesAndRules) {
  Game game = Make(Theme::bigbonus);
  game.SetTheme(Theme::x5);
  EXPECT_EQ(game._theme, Theme::x5);
  EXPECT_EQ(game.PAYLINES, 5);
  EXPECT_TRUE(game.BONUS.empty());
  EXPECT_EQ(game.reel_index[0], (std::vector<int>{17, 2, 17}));
  game._bet_index = 4;
  // No GetItem is needed first, because SetTheme has already loaded the start window, with a 1 on
  // the middle row of each reel. Bet index 4 is a line bet of 1000, so the expected 400000 is 400
  // line bets.
  game.GetWin(0);
  EXPECT_EQ(game.win_payline[0][0], 400000);  // x5's three wilds on line 0
}

TEST(QuillmoorTables, CountersAreReadFromTheStoreByKey) {
  auto store = std::make_shared<MemoryStore>();
  store->values["QuillmoorSpinCountKey"] = 41;
  store->values["QuillmoorSpinCountKey_bigbonus"] = 7;
  // Belongs to another theme and must stay unread; the list of reads below would show it.
  store->values["QuillmoorSpinCountKey_x5"] = 99;
  Game game(Theme::bigbonus, store, {});
  EXPECT_EQ(game.spin_count, 41);
  EXPECT_EQ(game.theme_spin_count, 7);
  EXPECT_EQ(game.ThemeSpinCountKey(), "QuillmoorSpinCountKey_bigbonus");
  // Construction makes exactly these two reads, the global key first and then the same key with an
  // underscore and the theme name added.
  EXPECT_EQ(store->reads,
            (std::vector<std::string>{"QuillmoorSpinCountKey", "QuillmoorSpinCountKey_bigbonus"}));
  EXPECT_EQ(game.CounterStore(), store.get());

  // Missing, not a number, or too large for a counter: 0.
  store->values.erase("QuillmoorSpinCountKey_bigbonus");
  // The 41 stays in values, but the mark takes precedence, so the game sees no number.
  store->notNumbers.insert("QuillmoorSpinCountKey");
  Game second(Theme::bigbonus, store, {});
  EXPECT_EQ(second.spin_count, 0);
  EXPECT_EQ(second.theme_spin_count, 0);
  // The mark must go first, or it would hide the oversized count that is stored next.
  store->notNumbers.clear();
  store->values["QuillmoorSpinCountKey"] = 1LL << 40;
  store->values["QuillmoorSpinCountKey_triple9"] = 12;
  Game third(Theme::triple9, store, {});
  EXPECT_EQ(third.spin_count, 0);
  // The two counters are read independently: a global count that cannot be used does not stop the
  // theme's own count from loading.
  EXPECT_EQ(third.theme_spin_count, 12);

  // Without a store everything reads 0.
  Game alone(Theme::triple9, nullptr, {});
  EXPECT_EQ(alone.spin_count, 0);
  EXPECT_EQ(alone.CounterStore(), nullptr);
}

TEST(QuillmoorTables, ProcessWideStoreAndRandomDefaults) {
  auto store = std::make_shared<MemoryStore>();
  store->values["QuillmoorSpinCountKey"] = 5;
  Game::SetDefaultCounterStore(store);
  std::vector<std::pair<int, int>> calls;
  // The upper bound is exclusive, so max - 1 is the highest legal draw: 8 for the range 3 to 9.
  // The lambda holds a reference to the local calls, so this default has to be removed before the
  // test returns.
  Game::SetDefaultRandomRange([&calls](int min, int max) {
    calls.emplace_back(min, max);
    return max - 1;
  });
  Game game(Theme::x10);
  EXPECT_EQ(game.spin_count, 5);
  EXPECT_EQ(game.Range(3, 9), 8);
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{3, 9}}));

  // An instance's own range wins over the default.
  Game own(Theme::x10, nullptr, [](int min, int) { return min; });
  EXPECT_EQ(own.Range(3, 9), 3);
  // Still one call, so the instance's own range did not also go through the default.
  EXPECT_EQ(calls.size(), 1u);

  // Both defaults are shared by the whole process, and games built by later tests would pick them
  // up if they stayed set.
  Game::SetDefaultCounterStore(nullptr);
  Game::SetDefaultRandomRange({});
  EXPECT_EQ(Game(Theme::x10).spin_count, 0);
  // The built-in generator stays in range and treats an empty range as its lower end.
  for (int i = 0; i < 200; ++i) {
    int v = game.Range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
  }
  // This game was built while the recording default was set, and that lambda would return 3 here.
  // Getting 4 shows that the default is looked up at each draw and not copied at construction.
  EXPECT_EQ(game.Range(4, 4), 4);
}

}  // namespace
