// Stop selection of the Quillmoor themes: every random draw of a spin is scripted, so each
// test pins both the order of the draws and what the spin makes of them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "slots/quillmoor/Game.h"

namespace {

using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::ISpinCountStore;
using SlotsGame::Quillmoor::ThemeName;
using Theme = Game::Theme;
using Types = Game::Types;
using Call = std::pair<int, int>;
using Stops = std::array<int, 3>;

constexpr std::int64_t kRich = 1000000;  // coins far above every lucky band
constexpr int kNoStreak = 999;           // a lucky draw that starts no streak in any band

class CounterMemory : public ISpinCountStore {
 public:
  std::optional<std::int64_t> GetCount(const std::string& key) override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void SetCount(const std::string& key, int value) override {
    values[key] = value;
    writes.emplace_back(key, value);
  }
  std::map<std::string, std::int64_t> values;
  std::vector<std::pair<std::string, int>> writes;
};

// Answers the spin's draws from a list, in order, and records every call; past the list it
// answers the low end. A scripted value outside its call's range is a fault of the test.
class Script {
 public:
  void Push(std::initializer_list<int> more) { values.insert(values.end(), more); }
  Game::RandomRange Range() {
    return [this](int min, int max) {
      calls.emplace_back(min, max);
      if (next >= values.size()) return min;
      const int v = values[next++];
      EXPECT_TRUE(v >= min && v < std::max(max, min + 1))
          << "scripted " << v << " for R(" << min << ", " << max << ")";
      return v;
    };
  }
  bool Used() const { return next == values.size(); }
  std::vector<int> values;
  std::vector<Call> calls;
  std::size_t next = 0;
};

struct Fixture {
  explicit Fixture(Theme theme, int spinCount = 1000, int themeCount = 1000) {
    store->values[Game::SpinCountKey] = spinCount;
    store->values[std::string(Game::SpinCountKey) + "_" + ThemeName(theme)] = themeCount;
    game = std::make_unique<Game>(theme, store, script.Range());
  }
  std::shared_ptr<CounterMemory> store = std::make_shared<CounterMemory>();
  Script script;
  std::unique_ptr<Game> game;
  // Stops of machine 0.
  Stops stops() const { return {game->reel_index[0][0], game->reel_index[0][1], game->reel_index[0][2]}; }
  Stops middle() const {
    Stops m;
    for (int r = 0; r < 3; ++r) m[r] = game->reel_item[0][r][1];
    return m;
  }
};

std::vector<Call> Lengths(const Game& game) {
  return {{0, static_cast<int>(game.REEL[0].size())},
          {0, static_cast<int>(game.REEL[1].size())},
          {0, static_cast<int>(game.REEL[2].size())}};
}

std::vector<Call> Concat(std::vector<Call> a, const std::vector<Call>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// --- the lucky streak -----------------------------------------------------------------------

TEST(QuillmoorSpin, LuckyStreakStartsByTheRulesInTheirOrder) {
  // triple: its first theme draw R(0, 100) = 50 is below c only in a streak (c = 65, not 40),
  // so the draw after it shows which chance the spin had: R(0, 30) lucky, R(2, 29) not.
  struct Case {
    const char* name;
    int spinCount;
    std::int64_t coins;
    int lineBet;
    std::vector<int> decision;        // the scripted lucky draws
    std::vector<Call> decisionCalls;  // the calls they answer
    bool streak;
  };
  const std::vector<Case> cases{
      {"first spin on the account", 0, kRich, 50, {7}, {{5, 10}}, true},
      {"first spin beats every band", 0, 400, 50, {9}, {{5, 10}}, true},
      {"400 coins below 10 line bets", 100, 400, 50, {5}, {{5, 10}}, true},
      {"499 coins below 10 line bets", 100, 499, 50, {5}, {{5, 10}}, true},
      {"500 coins: band of 999, late account, 5 misses", 100, 500, 50, {5}, {{0, 1000}}, false},
      {"500 coins: band of 999, late account, 4 hits", 100, 500, 50, {4, 6}, {{0, 1000}, {5, 10}}, true},
      {"999 coins, spin_count 49: 19 hits", 49, 999, 50, {19, 5}, {{0, 100}, {5, 10}}, true},
      {"999 coins, spin_count 49: 20 falls to the 5 in 1000",
       49,
       999,
       50,
       {20, 4, 5},
       {{0, 100}, {0, 1000}, {5, 10}},
       true},
      {"999 coins, spin_count 49: both miss", 49, 999, 50, {20, 5}, {{0, 100}, {0, 1000}}, false},
      {"999 coins, spin_count 50: only the 5 in 1000", 50, 999, 50, {4, 5}, {{0, 1000}, {5, 10}}, true},
      {"1000 coins: 3 hits", 100, 1000, 50, {3, 5}, {{0, 1000}, {5, 10}}, true},
      {"4999 coins: 4 misses", 100, 4999, 50, {4}, {{0, 1000}}, false},
      {"5000 coins: 2 hits", 100, 5000, 50, {2, 8}, {{0, 1000}, {5, 10}}, true},
      {"5000 coins: 3 misses", 100, 5000, 50, {3}, {{0, 1000}}, false},
      {"coins beyond 32 bits", 100, std::int64_t{1} << 40, 100000, {3}, {{0, 1000}}, false},
      {"9999 coins below 10 x 1000", 100, 9999, 1000, {5}, {{5, 10}}, true},
      {"10000 coins at 10 x 1000", 100, 10000, 1000, {2, 5}, {{0, 1000}, {5, 10}}, true},
      {"a negative balance", 100, -5, 50, {5}, {{5, 10}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(Theme::triple, c.spinCount);
    f.script.values = c.decision;
    f.script.Push({0, 0, 0, 50, 3});
    f.game->StartSpin(c.lineBet, c.coins);
    std::vector<Call> expected = Concat(c.decisionCalls, Lengths(*f.game));
    expected.push_back({0, 100});
    expected.push_back(c.streak ? Call{0, 30} : Call{2, 29});
    ASSERT_GE(f.script.calls.size(), expected.size());
    EXPECT_EQ(std::vector<Call>(f.script.calls.begin(), f.script.calls.begin() + expected.size()), expected);
    // The streak's length is drawn and its first spin taken at once.
    EXPECT_EQ(f.game->lucky_timer, c.streak ? c.decision.back() - 1 : 0);
  }
}

TEST(QuillmoorSpin, StreaksLastFiveToNineSpinsThenDecideAfresh) {
  for (int length = 5; length <= 9; ++length) {
    SCOPED_TRACE(length);
    Fixture f(Theme::triple, 0);
    f.script.Push({length});
    std::vector<int> timers;
    for (int spin = 0; spin < length; ++spin) {
      // Every spin of the streak is lucky: 50 < 65 takes the lucky branch on each reel.
      const std::size_t before = f.script.calls.size();
      f.script.Push({1, 1, 1, 50, 4, 50, 4, 50, 4});
      f.game->StartSpin(100, kRich);
      const std::size_t skip = spin == 0 ? 1 : 0;  // the first spin draws the length first
      EXPECT_EQ(f.script.calls[before + skip + 3], (Call{0, 100}));
      EXPECT_EQ(f.script.calls[before + skip + 4], (Call{0, 30}));
      timers.push_back(f.game->lucky_timer);
    }
    std::vector<int> expected;
    for (int left = length - 1; left >= 0; --left) expected.push_back(left);
    EXPECT_EQ(timers, expected);

    // The spin after the one that left 0 decides again (5000+ coins: 3 in 1000).
    const std::size_t before = f.script.calls.size();
    f.script.Push({kNoStreak, 1, 1, 1, 50, 4});
    f.game->StartSpin(100, kRich);
    EXPECT_EQ(f.script.calls[before], (Call{0, 1000}));
    EXPECT_EQ(f.script.calls[before + 5], (Call{2, 29}));
    EXPECT_EQ(f.game->lucky_timer, 0);
  }
}

// --- each theme's draws ---------------------------------------------------------------------

TEST(QuillmoorSpin, ThemeDrawsReplaceTheBaseDrawsAsEachThemeSays) {
  struct Case {
    const char* name;
    Theme theme;
    std::vector<int> draws;  // after the lucky decision (no streak) and the three base draws
    std::vector<Call> calls;
    Stops stops;
  };
  const std::vector<Case> cases{
      {"triple: lucky anywhere, else inside",
       Theme::triple,
       {39, 0, 40, 2, 99, 28},
       {{0, 100}, {0, 30}, {0, 100}, {2, 29}, {0, 100}, {2, 29}},
       {0, 2, 28}},
      {"deluxe: as triple",
       Theme::deluxe,
       {0, 29, 99, 27, 40, 5},
       {{0, 100}, {0, 30}, {0, 100}, {2, 29}, {0, 100}, {2, 29}},
       {29, 27, 5}},
      {"tripledouble: c is 35",
       Theme::tripledouble,
       {34, 1, 35, 2, 35, 3},
       {{0, 100}, {0, 30}, {0, 100}, {2, 29}, {0, 100}, {2, 29}},
       {1, 2, 3}},
      {"x5: wild of reel 0 redrawn once, then reel 2 kept off its wild",
       Theme::x5,
       {17, 17, 2, 5, 9, 16},
       {{0, 22}, {0, 22}, {0, 22}, {0, 22}, {0, 22}, {0, 19}},
       {17, 5, 19}},
      {"x5: wild of reel 1 stands after its redraw",
       Theme::x5,
       {3, 2, 2, 10, 15},
       {{0, 22}, {0, 22}, {0, 22}, {0, 22}, {0, 19}},
       {3, 2, 15}},
      {"x5: no wild, no restriction", Theme::x5, {5, 6, 17}, {{0, 22}, {0, 22}, {0, 22}}, {5, 6, 17}},
      {"x5: reel 0 at 16 restricts too",
       Theme::x5,
       {16, 16, 0, 18, 0},
       {{0, 22}, {0, 22}, {0, 22}, {0, 22}, {0, 19}},
       {16, 0, 0}},
      {"x2345: lucky reel 0, inner reel 1, parity step on reel 2",
       Theme::x2345,
       {19, 9, 10, 4, 20, 3, 69},
       {{0, 100}, {0, 22}, {0, 100}, {0, 18}, {0, 100}, {0, 19}, {0, 100}},
       {9, 7, 6}},
      {"x2345: both skips of reel 1, parity moves reel 2",
       Theme::x2345,
       {20, 9, 99, 9, 99, 2, 69},
       {{0, 100}, {0, 19}, {0, 100}, {0, 18}, {0, 100}, {0, 19}, {0, 100}},
       {12, 15, 3}},
      {"x2345: parity step wraps to place 0",
       Theme::x2345,
       {0, 1, 0, 0, 99, 18, 0},
       {{0, 100}, {0, 22}, {0, 100}, {0, 24}, {0, 100}, {0, 19}, {0, 100}},
       {1, 0, 0}},
      {"x2345: 70 leaves reel 2 as drawn",
       Theme::x2345,
       {99, 8, 99, 3, 99, 8, 70},
       {{0, 100}, {0, 19}, {0, 100}, {0, 18}, {0, 100}, {0, 19}, {0, 100}},
       {8, 3, 11}},
      {"x2345: a lucky reel 2 has no parity step",
       Theme::x2345,
       {99, 0, 99, 0, 19, 21},
       {{0, 100}, {0, 19}, {0, 100}, {0, 18}, {0, 100}, {0, 22}},
       {0, 0, 21}},
      {"wildcherry: lucky, then the 40/60 split",
       Theme::wildcherry,
       {29, 0, 30, 39, 2, 30, 40, 1},
       {{0, 100}, {0, 26}, {0, 100}, {0, 100}, {2, 25}, {0, 100}, {0, 100}, {1, 26}},
       {0, 2, 1}},
      {"rwb: lucky stops, a quarter moved to even",
       Theme::rwb,
       {19, 5, 24, 19, 5, 25, 20, 30},
       {{0, 100}, {0, 32}, {0, 100}, {0, 100}, {0, 32}, {0, 100}, {0, 100}, {2, 31}},
       {4, 5, 30}},
      {"x50: place 8 skipped unless lucky",
       Theme::x50,
       {34, 7, 24, 35, 8, 35, 7},
       {{0, 100}, {0, 38}, {0, 100}, {0, 100}, {0, 37}, {0, 100}, {0, 37}},
       {6, 9, 7}},
      {"x100: 15 in 100 moved to even",
       Theme::x100,
       {29, 7, 14, 29, 7, 15, 30, 36},
       {{0, 100}, {0, 38}, {0, 100}, {0, 100}, {0, 38}, {0, 100}, {0, 100}, {0, 37}},
       {6, 7, 37}},
      {"triple9: parity step with a negative remainder",
       Theme::triple9,
       {34, 8, 35, 2, 35, 4, 4},
       {{0, 100}, {0, 26}, {0, 100}, {2, 25}, {0, 100}, {2, 25}, {0, 100}},
       {8, 2, 3}},
      {"triple9: 5 leaves reel 2",
       Theme::triple9,
       {34, 8, 35, 2, 35, 4, 5},
       {{0, 100}, {0, 26}, {0, 100}, {2, 25}, {0, 100}, {2, 25}, {0, 100}},
       {8, 2, 4}},
      {"triple9: positive remainder",
       Theme::triple9,
       {34, 2, 35, 2, 35, 4, 0},
       {{0, 100}, {0, 26}, {0, 100}, {2, 25}, {0, 100}, {2, 25}, {0, 100}},
       {2, 2, 5}},
      {"triplex4 keeps the base draws", Theme::triplex4, {}, {}, {11, 12, 13}},
      {"x10 keeps the base draws", Theme::x10, {}, {}, {11, 12, 13}},
      {"american keeps the base draws", Theme::american, {}, {}, {11, 12, 13}},
  };
  vantor::testing::LogCapture log;  // american logs every line it prices
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.theme);
    f.script.Push({kNoStreak, 11, 12, 13});
    f.script.values.insert(f.script.values.end(), c.draws.begin(), c.draws.end());
    f.game->StartSpin(1000, kRich);
    EXPECT_TRUE(f.script.Used());
    EXPECT_EQ(f.script.calls, Concat(Concat({{0, 1000}}, Lengths(*f.game)), c.calls));
    EXPECT_EQ(f.stops(), c.stops);
  }
}

TEST(QuillmoorSpin, Triple9ParityStepOnlyOutsideAStreak) {
  // In a streak c is 65, above 50: the inner reel-2 stop stands without a further draw.
  Fixture f(Theme::triple9, 0);
  f.script.Push({5, 0, 0, 0, 99, 3, 99, 3, 99, 4});
  f.game->StartSpin(1000, kRich);
  EXPECT_TRUE(f.script.Used());
  EXPECT_EQ(f.script.calls.size(), 10u);
  EXPECT_EQ(f.stops(), (Stops{3, 3, 4}));
}

TEST(QuillmoorSpin, X5NeverDrawsThreeWilds) {
  // Seeded run: whenever reel 0 shows its wild (place 17) anywhere or reel 1 has its wild
  // (place 2) on the middle row, reel 2 keeps place 17 out of its window, so no pay line
  // ever shows three wilds.
  std::uint64_t state = 12345;
  Game game(Theme::x5, nullptr, [&state](int min, int max) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return min + static_cast<int>((state >> 33) % static_cast<std::uint64_t>(max - min));
  });
  int restricted = 0;
  for (int i = 0; i < 20000; ++i) {
    game.StartSpin(50, kRich);
    const auto& s = game.reel_index[0];
    const bool reel0Wild = s[0] >= 16 && s[0] <= 18;
    if (reel0Wild || s[1] == 2) {
      ++restricted;
      EXPECT_FALSE(s[2] >= 16 && s[2] <= 18) << s[0] << " " << s[1] << " " << s[2];
    }
    for (const auto& line : game.GetPayLines()) {
      int wilds = 0;
      for (int r = 0; r < 3; ++r) wilds += game.reel_item[0][r][line[r]] == 1;
      EXPECT_LT(wilds, 3);
    }
  }
  EXPECT_GT(restricted, 300);  // about 2 in 100: both wilds are redrawn once
}

TEST(QuillmoorSpin, BigbonusDrawsAfterTheFirstSpin) {
  struct Case {
    const char* name;
    std::vector<int> draws;
    std::vector<Call> calls;
    Stops stops;
    int bonusIndex;
  };
  const std::vector<Case> cases{
      {"lucky reels on even places, reel 1 redrawn off a second symbol",
       {4, 3, 4, 5, 0, 4, 1, 1, 0},
       {{0, 100}, {0, 16}, {0, 100}, {0, 16}, {0, 16}, {0, 100}, {0, 16}, {0, 7}, {0, 7}},
       {6, 0, 2},
       0},
      {"plain reels: place 0 redrawn once on reels 0 and 1, not on reel 2",
       {5, 0, 0, 5, 7, 5, 0, 2},
       {{0, 100}, {0, 32}, {0, 32}, {0, 100}, {0, 32}, {0, 100}, {0, 32}, {0, 7}},
       {0, 7, 0},
       2},
      {"reel 1's redraw of place 0 stands",
       {5, 9, 5, 0, 0, 99, 31, 6},
       {{0, 100}, {0, 32}, {0, 100}, {0, 32}, {0, 32}, {0, 100}, {0, 32}, {0, 7}},
       {9, 0, 31},
       6},
      {"lucky reel 2 redrawn when no reel is on the wild",
       {4, 1, 4, 1, 1, 4, 2, 3, 4},
       {{0, 100}, {0, 16}, {0, 100}, {0, 16}, {0, 16}, {0, 100}, {0, 16}, {0, 16}, {0, 7}},
       {2, 2, 6},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(Theme::bigbonus);
    f.script.Push({kNoStreak, 0, 0, 0});
    f.script.values.insert(f.script.values.end(), c.draws.begin(), c.draws.end());
    f.game->StartSpin(1000, kRich);
    EXPECT_TRUE(f.script.Used());
    EXPECT_EQ(f.script.calls, Concat({{0, 1000}, {0, 32}, {0, 32}, {0, 32}}, c.calls));
    EXPECT_EQ(f.stops(), c.stops);
    EXPECT_EQ(f.game->bonus_index, c.bonusIndex);
    EXPECT_EQ(f.game->MULTIPLE, f.game->BONUS[c.bonusIndex]);
  }
}

TEST(QuillmoorSpin, BigbonusFirstSpinAlwaysShowsExactlyOneWild) {
  // Every answer of the first spin's draws: R(0, 6), R(a, 5), and R(1, 5) when drawn.
  int outcomes = 0;
  std::set<Stops> seen;
  for (int v0 = 0; v0 < 6; ++v0) {
    for (int v1 = (v0 == 0 ? 1 : 0); v1 < 5; ++v1) {
      for (int v2 = 1; v2 < 5; ++v2) {
        Fixture f(Theme::bigbonus, 1000, 0);
        f.script.Push({kNoStreak, 0, 0, 0, v0, v1, v2, 0});
        f.game->StartSpin(1000, kRich);
        const Stops s = f.stops();
        const bool drewReel2 = f.script.calls[6] == Call{1, 5};
        if (!drewReel2 && v2 > 1) continue;  // reel 2 was not drawn: one outcome only
        ++outcomes;
        seen.insert(s);
        int wildsInWindow = 0;
        for (int r = 0; r < 3; ++r) {
          for (int row = 0; row < 3; ++row) wildsInWindow += f.game->reel_item[0][r][row] == 1;
        }
        const Stops mid = f.middle();
        EXPECT_EQ((mid[0] == 1) + (mid[1] == 1) + (mid[2] == 1), 1) << s[0] << " " << s[1] << " " << s[2];
        EXPECT_EQ(wildsInWindow, 1);
        EXPECT_EQ(f.game->theme_spin_count, 1);
      }
    }
  }
  EXPECT_EQ(outcomes, static_cast<int>(seen.size()));
  EXPECT_EQ(outcomes, 56);

  // The second spin draws the ordinary way.
  Fixture f(Theme::bigbonus, 1000, 0);
  f.script.Push({kNoStreak, 0, 0, 0, 0, 1, 1});
  f.game->StartSpin(1000, kRich);
  f.script.calls.clear();
  f.script.Push({kNoStreak, 0, 0, 0});
  f.game->StartSpin(1000, kRich);
  EXPECT_EQ(f.script.calls[4], (Call{0, 100}));
}

TEST(QuillmoorSpin, BonusMultiplierTakesTheLargeValuesAtAThirdOfTheRate) {
  // Exact shares from every answer of the two index draws: 10/49 for each value up to 5,
  // 3/49 for each value above it.
  std::map<int, int> weight;  // value -> weight in 49ths
  for (int first = 0; first < 7; ++first) {
    for (int second = 0; second < 7; ++second) {
      Fixture f(Theme::bigbonus);
      f.script.Push({kNoStreak, 0, 0, 0, 99, 5, 99, 5, 99, 5, first, second});
      f.game->StartSpin(1000, kRich);
      const bool redrawn = f.script.calls.size() == 12;
      if (!redrawn && second > 0) continue;
      weight[f.game->MULTIPLE] += redrawn ? 1 : 7;
    }
  }
  EXPECT_EQ(weight, (std::map<int, int>{{2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 3}, {8, 3}, {10, 3}}));
}

TEST(QuillmoorSpin, BigbonusOffersTheBonusReelForAWildWin) {
  struct Case {
    const char* name;
    std::vector<int> halves;  // stop / 2 of each lucky reel
    bool available;
  };
  const std::vector<Case> cases{
      {"1-2-2 wins with the wild", {0, 4, 3}, true},
      {"1-1-1 is the jackpot, not a bonus", {0, 0, 0}, false},
      {"1-2-6 does not win", {0, 4, 1}, false},
      {"2-2-2 wins without a wild", {2, 4, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(Theme::bigbonus);
    f.script.Push({kNoStreak, 0, 0, 0});
    for (int r = 0; r < 3; ++r) {
      f.script.Push({4, c.halves[r]});
      // A lucky reel off place 0 is drawn again while no earlier reel is on it.
      bool redraw = c.halves[r] != 0;
      for (int e = 0; e < r; ++e) redraw = redraw && c.halves[e] != 0;
      if (r > 0 && redraw) f.script.Push({c.halves[r]});
    }
    f.script.Push({4});               // BONUS[4] = 2
    f.game->isBonusAvailable = true;  // reset by the spin
    f.game->StartSpin(1000, kRich);
    EXPECT_TRUE(f.script.Used());
    EXPECT_EQ(f.game->isBonusAvailable, c.available);
    EXPECT_EQ(f.game->MULTIPLE, 2);
  }
}

// --- corrections ----------------------------------------------------------------------------

TEST(QuillmoorSpin, DeluxeBreaksUpThreeFamilySymbols) {
  struct Case {
    const char* name;
    int spinCount;  // 0 starts a streak (c = 60)
    Stops drawn;    // inner stops (R(2, 29) answers)
    int chance;     // the R(0, 100) of the correction
    int k;          // the reel it picks, when it fires
    bool fires;
    Stops after;
    Stops nudges;
  };
  const std::vector<Case> cases{
      {"no nudge, middle ends in 0: back one", 1000, {6, 4, 8}, 69, 1, true, {6, 3, 8}, {0, 1, 0}},
      {"no nudge, middle ends in 1: on one", 1000, {6, 14, 8}, 0, 1, true, {6, 15, 8}, {0, 0, 0}},
      {"nudge +1 on the picked reel: back two", 1000, {9, 4, 8}, 10, 0, true, {7, 4, 8}, {0, 0, 0}},
      {"nudge -1 on the picked reel: on two", 1000, {6, 4, 21}, 10, 2, true, {6, 4, 23}, {0, 0, 0}},
      {"70 in 100 keeps them (c = 30)", 1000, {6, 4, 8}, 70, 0, false, {6, 4, 8}, {0, 0, 0}},
      {"in a streak only 40 in 100: 39 breaks", 0, {6, 4, 8}, 39, 2, true, {6, 4, 7}, {0, 0, 0}},
      {"in a streak only 40 in 100: 40 keeps", 0, {6, 4, 8}, 40, 2, false, {6, 4, 8}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vantor::testing::LogCapture log;
    Fixture f(Theme::deluxe, c.spinCount);
    f.script.Push({c.spinCount == 0 ? 5 : kNoStreak, 0, 0, 0});
    for (int r = 0; r < 3; ++r) f.script.Push({99, c.drawn[r]});
    f.script.Push({c.chance});
    if (c.fires) f.script.Push({c.k});
    f.game->StartSpin(1000, kRich);
    EXPECT_TRUE(f.script.Used());
    EXPECT_EQ(f.script.calls.back(), (c.fires ? Call{0, 3} : Call{0, 100}));
    EXPECT_EQ(f.stops(), c.after);
    EXPECT_EQ((Stops{f.game->reel_adjust[0][0], f.game->reel_adjust[0][1], f.game->reel_adjust[0][2]}),
              c.nudges);
    std::vector<std::string> changes;
    for (const auto& line : log.lines) {
      if (line.message.rfind("Change", 0) == 0) changes.push_back(line.message);
    }
    if (c.fires) {
      EXPECT_EQ(changes, (std::vector<std::string>{"Change " + std::to_string(c.k + 1) + "th reel"}));
    } else {
      EXPECT_TRUE(changes.empty());
    }
  }
}

TEST(QuillmoorSpin, DeluxeMovesOneOfThreeMiddleTwos) {
  for (int chance : {69, 70}) {
    SCOPED_TRACE(chance);
    vantor::testing::LogCapture log;
    Fixture f(Theme::deluxe);
    f.script.Push({kNoStreak, 0, 0, 0, 99, 10, 99, 8, 99, 4, chance, 2});
    f.game->StartSpin(1000, kRich);
    EXPECT_EQ(f.stops(), chance < 70 ? (Stops{10, 8, 5}) : (Stops{10, 8, 4}));
    EXPECT_EQ(log.lines.size(), chance < 70 ? 1u : 0u);
    if (chance < 70) {
      EXPECT_EQ(log.lines[0].message, "Change 3th reel");
    }
  }
  // A window without three family symbols or three twos draws nothing more.
  Fixture f(Theme::deluxe);
  f.script.Push({kNoStreak, 0, 0, 0, 99, 10, 99, 8, 99, 6});
  f.game->StartSpin(1000, kRich);
  EXPECT_EQ(f.script.calls.size(), 10u);
}

TEST(QuillmoorSpin, X10RedrawsWildStopsBelowItsThreshold) {
  struct Case {
    const char* name;
    int spinCount;
    Stops base;
    int chance;
    bool redraws;
  };
  const std::vector<Case> cases{
      {"c 30: 77 is below 77.5", 1000, {0, 0, 0}, 77, true},
      {"c 30: 78 is not", 1000, {0, 0, 0}, 78, false},
      {"c 60: 54 is below 55", 0, {0, 0, 0}, 54, true},
      {"c 60: 55 is not", 0, {0, 0, 0}, 55, false},
      {"one wild reel among others", 1000, {0, 10, 6}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(Theme::x10, c.spinCount);
    f.script.Push({c.spinCount == 0 ? 5 : kNoStreak, c.base[0], c.base[1], c.base[2], c.chance});
    const std::vector<int> redraw{13, 14, 15};
    int wildReels = 0;
    for (int r = 0; r < 3; ++r) {
      if (c.base[r] == 0) f.script.Push({redraw[wildReels++]});
    }
    f.game->StartSpin(1000, kRich);
    EXPECT_EQ(f.script.calls[4], (Call{0, 100}));
    Stops expected = c.base;
    if (c.redraws) {
      int next = 0;
      for (int r = 0; r < 3; ++r) {
        if (c.base[r] == 0) expected[r] = redraw[next++];
      }
      EXPECT_EQ(f.script.calls.size(), 5u + static_cast<std::size_t>(wildReels));
      // The window is priced again: superx10 was met, the redrawn window pays what it pays.
      EXPECT_EQ(f.game->win_type_name, c.base[1] == 0 ? Types::superx10 : Types::trivial);
    } else {
      EXPECT_EQ(f.script.calls.size(), 5u);
      EXPECT_EQ(f.game->win_type[0][0], Types::superx10);
    }
    EXPECT_EQ(f.stops(), expected);
  }
  // No win, or a win without a reel on place 0: no draw.
  for (const Stops& base : {Stops{1, 1, 1}, Stops{2, 10, 6}}) {
    Fixture f(Theme::x10);
    f.script.Push({kNoStreak, base[0], base[1], base[2]});
    f.game->StartSpin(1000, kRich);
    EXPECT_EQ(f.script.calls.size(), 4u);
  }
}

TEST(QuillmoorSpin, AmericanMovesOneReelOfABigWin) {
  struct Case {
    const char* name;
    Stops base;
    int k;
    Stops after;
  };
  // Winning windows above 10 line bets: 1-1-1 (2000) and 63-62-61 (awesome, 25), the latter
  // also with nudged reels.
  const std::vector<Case> cases{
      {"the wild is no family: back one", {0, 0, 0}, 0, {21, 0, 0}},
      {"63 without nudge: on two", {12, 10, 14}, 0, {14, 10, 14}},
      {"62 without nudge: on two (its digit)", {12, 10, 14}, 1, {12, 12, 14}},
      {"61 without nudge: on one (its digit)", {12, 10, 14}, 2, {12, 10, 15}},
      {"63 nudged +1: on one (the nudge)", {13, 10, 14}, 0, {14, 10, 14}},
      {"63 nudged -1: back one (the nudge)", {11, 10, 14}, 0, {10, 10, 14}},
      {"62 nudged +1: back two", {12, 11, 14}, 1, {12, 9, 14}},
      {"61 nudged -1: on two", {12, 10, 13}, 2, {12, 10, 15}},
  };
  vantor::testing::LogCapture log;  // american logs every line it prices
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(Theme::american);
    f.script.Push({kNoStreak, c.base[0], c.base[1], c.base[2], 69, c.k});
    f.game->StartSpin(100, kRich);
    EXPECT_TRUE(f.script.Used());
    EXPECT_EQ(f.script.calls.size(), 6u);
    EXPECT_EQ(f.stops(), c.after);
    // Priced again after the move; the best kind of both prices is kept.
    const Types first = (c.base == Stops{0, 0, 0}) ? Types::triple_wild : Types::awesome;
    EXPECT_EQ(f.game->win_type_name, first);
    EXPECT_LT(f.game->win_machine[0], (c.base == Stops{0, 0, 0} ? 200000 : 2500));
  }
  // The wild 1-1-1 moved to 4, 1, 1 on reel 0 ... after the move the line is 0-1-1: two wilds.
  {
    Fixture f(Theme::american);
    f.script.Push({kNoStreak, 0, 0, 0, 69, 0});
    f.game->StartSpin(100, kRich);
    EXPECT_EQ(f.game->win_type[0][0], Types::trivial);
    EXPECT_EQ(f.game->win_machine[0], 500);
    EXPECT_EQ(f.game->_win, 500);
  }
  struct Quiet {
    const char* name;
    int spinCount;
    Stops base;
    std::vector<int> more;
    std::size_t calls;
  };
  const std::vector<Quiet> quiet{
      {"70 in 100 keeps the win", 1000, {0, 0, 0}, {70}, 5},
      {"exactly 10 line bets: no draw", 1000, {18, 14, 20}, {}, 4},
      {"in a streak (c = 80): no draw", 0, {0, 0, 0}, {}, 4},
  };
  for (const Quiet& q : quiet) {
    SCOPED_TRACE(q.name);
    Fixture f(Theme::american, q.spinCount);
    f.script.Push({q.spinCount == 0 ? 5 : kNoStreak, q.base[0], q.base[1], q.base[2]});
    f.script.values.insert(f.script.values.end(), q.more.begin(), q.more.end());
    f.game->StartSpin(100, kRich);
    EXPECT_EQ(f.script.calls.size(), q.calls);
    EXPECT_EQ(f.stops(), q.base);
  }
}

// --- the request, the counters --------------------------------------------------------------

TEST(QuillmoorSpin, ResetsTheSpinAndSumsTheWin) {
  Fixture f(Theme::triple);
  f.script.Push({kNoStreak, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // lucky 0-0-0: three wilds
  f.game->StartSpin(1000, kRich);
  EXPECT_EQ(f.game->_bet_index, 4);
  EXPECT_EQ(f.game->win_type_name, Types::super_triple__diamond);
  EXPECT_EQ(f.game->_win, 1000000);
  EXPECT_EQ(f.game->_win, f.game->win_machine[0]);
  f.script.Push({kNoStreak, 0, 0, 0, 99, 3, 99, 3, 99, 3});  // 0-0-0 on the middle row
  f.game->StartSpin(50, kRich);
  EXPECT_EQ(f.game->_bet_index, 0);
  EXPECT_EQ(f.game->win_type_name, Types::none);
  EXPECT_EQ(f.game->_win, 0);
  EXPECT_TRUE(f.game->identicals.empty());
}

TEST(QuillmoorSpin, ABetOutsideBetFailsBeforeAnythingMoves) {
  for (std::int64_t bet :
       {std::int64_t{0}, std::int64_t{75}, std::int64_t{-50}, (std::int64_t{1} << 32) + 50}) {
    SCOPED_TRACE(bet);
    Fixture f(Theme::triple, 0);
    EXPECT_THROW(f.game->StartSpin(bet, kRich), std::out_of_range);
    EXPECT_TRUE(f.script.calls.empty());
    EXPECT_EQ(f.game->spin_count, 0);
    EXPECT_EQ(f.game->lucky_timer, 0);
    EXPECT_TRUE(f.store->writes.empty());
  }
}

TEST(QuillmoorSpin, CountersAreSavedAfterEverySpin) {
  auto store = std::make_shared<CounterMemory>();
  store->values["QuillmoorSpinCountKey"] = 1000;
  store->values["QuillmoorSpinCountKey_bigbonus"] = 7;
  Script script;
  Game game(Theme::bigbonus, store, script.Range());
  for (int i = 0; i < 25; ++i) game.StartSpin(250, kRich);
  EXPECT_EQ(game.spin_count, 1025);
  EXPECT_EQ(game.theme_spin_count, 32);
  EXPECT_EQ(store->values["QuillmoorSpinCountKey"], 1025);
  EXPECT_EQ(store->values["QuillmoorSpinCountKey_bigbonus"], 32);
  ASSERT_EQ(store->writes.size(), 50u);
  EXPECT_EQ(store->writes[0], (std::pair<std::string, int>{"QuillmoorSpinCountKey", 1001}));
  EXPECT_EQ(store->writes[1], (std::pair<std::string, int>{"QuillmoorSpinCountKey_bigbonus", 8}));

  // SaveData on its own writes both, and a machine without a store keeps its own counts.
  store->writes.clear();
  game.SaveData();
  EXPECT_EQ(store->writes.size(), 2u);
  Game alone(Theme::triple, nullptr, script.Range());
  alone.StartSpin(50, kRich);
  EXPECT_EQ(alone.spin_count, 1);

  // A counter at the top of its range wraps like the 32-bit counter it is.
  Game top(Theme::triple, nullptr, script.Range());
  top.spin_count = 2147483647;
  top.StartSpin(50, kRich);
  EXPECT_EQ(top.spin_count, -2147483647 - 1);
}

TEST(QuillmoorSpin, FourMachinesEachCountAndSaveTheirOwnCopies) {
  auto store = std::make_shared<CounterMemory>();
  store->values["QuillmoorSpinCountKey"] = 1000;
  store->values["QuillmoorSpinCountKey_triplex4"] = 10;
  Script script;
  std::vector<std::unique_ptr<Game>> machines;
  for (int i = 0; i < 4; ++i)
    machines.push_back(std::make_unique<Game>(Theme::triplex4, store, script.Range()));
  for (int spin = 0; spin < 3; ++spin) {
    for (auto& m : machines) m->StartSpin(100, kRich);
  }
  for (auto& m : machines) {
    EXPECT_EQ(m->spin_count, 1003);
    EXPECT_EQ(m->theme_spin_count, 13);
  }
  // Each writes the same keys with its own copy, one after another.
  EXPECT_EQ(store->values["QuillmoorSpinCountKey"], 1003);
  EXPECT_EQ(store->writes.size(), 24u);
}

TEST(QuillmoorSpin, EqualWinsOfSeveralMachinesArePaidPerMachineOfTheGroup) {
  // One instance never holds more than one machine in the product; the grouping is still
  // the documented rule for one that does.
  vantor::testing::LogCapture log;
  Script script;
  Game game(Theme::triple, nullptr, script.Range());
  game.MACHINE = 3;
  game.reel_index.assign(3, {0, 0, 0});
  game.reel_item.assign(3, std::vector<std::vector<int>>(3, std::vector<int>(3, 0)));
  game.reel_adjust.assign(3, {0, 0, 0});
  game.win_type.assign(3, {});
  game.win_position.assign(3, {});
  game.win_payline.assign(3, {});
  game.win_machine.assign(3, 0);
  game.spin_count = 1;
  // Lucky stops: machines 0 and 2 land 2-2-2 (places 10, 8 and 4), machine 1 lands 1-1-1.
  script.Push({kNoStreak});
  for (const Stops& s : {Stops{10, 8, 4}, Stops{0, 0, 0}, Stops{10, 8, 4}}) {
    script.Push({0, 0, 0});
    for (int r = 0; r < 3; ++r) script.Push({0, s[r]});
  }
  game.StartSpin(100, kRich);
  // 2-2-2 pays 80 line bets, doubled for the group of two; 1-1-1 pays alone.
  EXPECT_EQ(game.win_machine, (std::vector<std::int64_t>{16000, 100000, 16000}));
  EXPECT_EQ(game._win, 132000);
  EXPECT_EQ(game.identicals, (std::vector<std::vector<int>>{{0, 2}}));
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].message, "Machine #0 Win = 16000");
  EXPECT_EQ(log.lines[1].message, "Machine #2 Win = 16000");
}

// --- remembered line outcomes --------------------------------------------------------------

TEST(QuillmoorSpin, RememberedLineOutcomesFollowTheLineTheMultiplierAndTheTheme) {
  // The themes of several lines remember each line's outcome by its symbols; what they
  // remember must not outlive a change of what the rules read.
  auto price = [](Game& game, int row, std::array<int, 3> symbols) {
    for (int r = 0; r < 3; ++r) {
      game.reel_item[0][r] = {0, 0, 0};
      game.reel_item[0][r][row] = symbols[r];
      game.reel_adjust[0][r] = 0;
    }
    game._bet_index = 4;  // 1000
    game.GetWin(0);
    return game.win_machine[0];
  };
  Game game(Theme::x5, nullptr, {});
  EXPECT_EQ(price(game, 1, {1, 5, 5}), 20000);  // line 0
  EXPECT_EQ(price(game, 2, {1, 5, 5}), 20000);  // line 1, remembered
  EXPECT_EQ(price(game, 1, {1, 1, 1}), 400000);
  EXPECT_EQ(price(game, 2, {1, 1, 1}), 800000);  // the top award scales with the line
  game.MULTIPLE = 7;
  EXPECT_EQ(price(game, 1, {1, 5, 5}), 28000);
  EXPECT_EQ(price(game, 1, {1, 9, 5}), 0);  // a symbol off the strips is priced directly

  // Another theme's rules on windows this one has priced, as a machine of that theme does.
  Game other(Theme::x2345, nullptr, {});
  game.MULTIPLE = other.MULTIPLE;
  price(game, 1, {4, 1, 4});
  price(game, 1, {5, 5, 5});
  game._theme = Theme::x2345;
  game.PAYOUT = other.PAYOUT;
  for (const auto& symbols : {std::array<int, 3>{4, 1, 4}, std::array<int, 3>{5, 5, 5}}) {
    game._payline = 9;
    game.paylines = other.paylines;
    EXPECT_EQ(price(game, 1, symbols), price(other, 1, symbols));
  }
}

// --- stop marginals against their exact values ----------------------------------------------

class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  int Range(int min, int max) {
    if (max <= min) return min;
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return min + static_cast<int>(z % static_cast<std::uint64_t>(max - min));
  }

 private:
  std::uint64_t state_;
};

// Chi-square quantile by the Wilson-Hilferty approximation, here at 1 - 1e-4.
double ChiSquareLimit(int df) {
  const double z = 3.719;
  const double a = 2.0 / (9.0 * df);
  return df * std::pow(1.0 - a + z * std::sqrt(a), 3.0);
}

struct MarginalCase {
  Theme theme;
  // P(stop = s) on a reel of length L, given the spin's lucky chance c (percent).
  double (*probability)(int s, int L, int c);
};

double WildcherryStop(int s, int L, int c) {
  const double lucky = c / 100.0;
  const double inner = (s >= 2 && s <= L - 2) ? 1.0 / (L - 3) : 0.0;
  const double offZero = s >= 1 ? 1.0 / (L - 1) : 0.0;
  return lucky / L + (1.0 - lucky) * (0.4 * inner + 0.6 * offZero);
}

double RwbStop(int s, int L, int c) {
  const double lucky = c / 100.0;
  // Lucky: uniform, then a quarter of them rounded down to even.
  double luckyP = 0.75 / L;
  if (s % 2 == 0) luckyP += 0.25 * 2.0 / L;
  const double inner = (s >= 2 && s <= L - 2) ? 1.0 / (L - 3) : 0.0;
  return lucky * luckyP + (1.0 - lucky) * inner;
}

TEST(QuillmoorSpin, StopMarginalsMatchTheirExactValues) {
  const std::vector<MarginalCase> cases{{Theme::wildcherry, WildcherryStop}, {Theme::rwb, RwbStop}};
  for (const MarginalCase& mc : cases) {
    SCOPED_TRACE(ThemeName(mc.theme));
    auto generator = std::make_shared<SplitMix>(20240611);
    Game game(mc.theme, nullptr, [generator](int min, int max) { return generator->Range(min, max); });
    game.spin_count = 1000;
    const int L = static_cast<int>(game.REEL[0].size());
    std::vector<std::vector<double>> expected(3, std::vector<double>(L, 0.0));
    std::vector<std::vector<int>> observed(3, std::vector<int>(L, 0));
    const int spins = 200000;
    int luckySpins = 0;
    for (int i = 0; i < spins; ++i) {
      const int before = game.lucky_timer;
      game.StartSpin(100, 2000);  // 1000 to 4999 coins: 4 in 1000 start a streak
      const bool lucky = before >= 1 || game.lucky_timer >= 1;
      luckySpins += lucky;
      const int c = game.LUCKY_BASE + (lucky ? game.LUCKY_BONUS : 0);
      for (int r = 0; r < 3; ++r) {
        ++observed[r][game.reel_index[0][r]];
        for (int s = 0; s < L; ++s) expected[r][s] += mc.probability(s, L, c);
      }
    }
    EXPECT_GT(luckySpins, 3000);  // streaks took place (about 2.7 % of spins)
    double chi = 0.0;
    int df = 0;
    for (int r = 0; r < 3; ++r) {
      double total = 0.0;
      for (int s = 0; s < L; ++s) {
        total += expected[r][s];
        if (expected[r][s] == 0.0) {
          EXPECT_EQ(observed[r][s], 0) << "reel " << r << " stop " << s;
          continue;
        }
        const double d = observed[r][s] - expected[r][s];
        chi += d * d / expected[r][s];
        ++df;
      }
      EXPECT_NEAR(total, spins, 1e-6 * spins);
      --df;
    }
    EXPECT_LT(chi, ChiSquareLimit(df)) << "df " << df;
  }
}

}  // namespace
