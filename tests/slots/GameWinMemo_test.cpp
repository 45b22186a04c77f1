// What the pricing remembers (line outcomes, their prices, whole windows of several lines) must
// never outlive a change of what a price reads: the line bet, the multiple, a pay-table entry,
// the pay lines and their number. A game that has priced many windows is changed and compared,
// window by window, with a fresh game changed the same way.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/GameRandom.h"
#include "slots/quillmoor/MemorySpinCountStore.h"
#include "vantor/core/Debug.h"

namespace {

using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::GameRandom;
using SlotsGame::Quillmoor::MemorySpinCountStore;
using SlotsGame::Quillmoor::ThemeName;
using Theme = Game::Theme;
using Types = Game::Types;

struct Priced {
  std::vector<std::int64_t> lines;
  std::vector<Types> kinds;
  std::vector<std::vector<int>> markers;
  std::int64_t win;
  Types best;
  bool operator==(const Priced&) const = default;
};

// Prices the window of every stop triple on a grid of the strips (a few hundred windows).
std::vector<Priced> PriceGrid(Game& game) {
  std::vector<Priced> out;
  const int l0 = static_cast<int>(game.REEL[0].size()), l1 = static_cast<int>(game.REEL[1].size()),
            l2 = static_cast<int>(game.REEL[2].size());
  for (int s0 = 0; s0 < l0; s0 += 3) {
    for (int s1 = 0; s1 < l1; s1 += 2) {
      for (int s2 = 0; s2 < l2; ++s2) {
        game.reel_index[0] = {s0, s1, s2};
        for (int r = 0; r < 3; ++r) game.GetItem(0, r);
        game.win_type_name = Types::none;
        game.GetWin(0);
        out.push_back({game.win_payline[0], game.win_type[0], game.win_position[0], game.win_machine[0],
                       game.win_type_name});
      }
    }
  }
  return out;
}

struct Change {
  const char* what;
  std::function<void(Game&)> apply;
};

TEST(QuillmoorWinMemo, RememberedPricesFollowEveryInputOfThePrice) {
  const bool echo = vantor::Debug::EchoToStderr();
  vantor::Debug::SetEchoToStderr(false);  // american logs every line it prices
  const std::vector<Change> changes{
      {"line bet", [](Game& g) { g._bet_index = 9; }},
      {"multiple", [](Game& g) { g.MULTIPLE = 7; }},
      {"every pay-table entry",
       [](Game& g) {
         for (float& pay : g.PAYOUT) pay = pay * 3.0f + 0.5f;
       }},
      {"one pay-table entry", [](Game& g) { g.PAYOUT[1] = 77.0f; }},
      {"the pay lines", [](Game& g) { std::swap(g.paylines[0], g.paylines[g._payline > 1 ? 1 : 2]); }},
      {"the number of lines", [](Game& g) { g._payline = g._payline > 1 ? 2 : 3; }},
  };
  for (Theme theme : {Theme::x5, Theme::x2345, Theme::triple9, Theme::triple, Theme::bigbonus,
                      Theme::wildcherry, Theme::american}) {
    for (const Change& change : changes) {
      SCOPED_TRACE(ThemeName(theme) + ", " + change.what);
      Game warmed(theme, nullptr, {});
      warmed._bet_index = 4;
      PriceGrid(warmed);
      PriceGrid(warmed);  // everything the grid reads is remembered now
      change.apply(warmed);

      Game fresh(theme, nullptr, {});
      fresh._bet_index = 4;
      change.apply(fresh);
      const std::vector<Priced> expected = PriceGrid(fresh);
      const std::vector<Priced> got = PriceGrid(warmed);
      ASSERT_EQ(got.size(), expected.size());
      int differing = 0;
      for (std::size_t i = 0; i < got.size(); ++i) differing += got[i] == expected[i] ? 0 : 1;
      EXPECT_EQ(differing, 0);
    }
  }
  vantor::Debug::SetEchoToStderr(echo);
}

// A draw prices its window from what it remembers of windows drawn before (nudged ones too):
// after a change of what a price reads, every draw must still price exactly as the plain
// GetItem and GetWin of its stops do in a game changed the same way.
TEST(QuillmoorWinMemo, DrawnWindowsFollowEveryInputOfThePrice) {
  struct DrawChange {
    const char* what;
    std::int64_t lineBet;
    std::function<void(Game&)> apply;
  };
  const std::vector<DrawChange> changes{
      {"nothing", 1000, [](Game&) {}},
      {"line bet", Game::BET[9], [](Game&) {}},
      {"multiple", 1000, [](Game& g) { g.MULTIPLE = 7; }},
      {"one pay-table entry", 1000, [](Game& g) { g.PAYOUT[1] = 77.0f; }},
      {"the pay lines", 1000, [](Game& g) { std::swap(g.paylines[0], g.paylines[g._payline > 1 ? 1 : 2]); }},
      {"the number of lines", 1000, [](Game& g) { g._payline = g._payline > 1 ? 2 : 3; }},
  };
  // The themes whose draw ends with its price (no reel moved after it).
  for (Theme theme : {Theme::x5, Theme::x2345, Theme::triple9, Theme::triple, Theme::wildcherry, Theme::bigbonus,
                      Theme::rwb, Theme::x50}) {
    for (const DrawChange& change : changes) {
      SCOPED_TRACE(ThemeName(theme) + ", " + change.what);
      Game drawn(theme, nullptr, {});
      drawn.SetRandomSource(std::make_shared<GameRandom>(0x5EEDULL + static_cast<std::uint64_t>(theme)));
      for (int spin = 0; spin < 20000; ++spin) drawn.StartSpin(1000, 1000000000);  // most windows remembered
      change.apply(drawn);
      Game plain(theme, nullptr, {});
      change.apply(plain);
      int differing = 0;
      int wins = 0;
      for (int spin = 0; spin < 2000; ++spin) {
        drawn.StartSpin(change.lineBet, 1000000000);
        plain.reel_index[0] = drawn.reel_index[0];
        plain.MULTIPLE = drawn.MULTIPLE;  // bigbonus draws its own each spin
        plain._bet_index = drawn._bet_index;
        for (int r = 0; r < 3; ++r) plain.GetItem(0, r);
        plain.win_type_name = Types::none;
        plain.GetWin(0);
        const Priced got{drawn.win_payline[0], drawn.win_type[0], drawn.win_position[0], drawn.win_machine[0],
                         drawn.win_type_name};
        const Priced expected{plain.win_payline[0], plain.win_type[0], plain.win_position[0], plain.win_machine[0],
                              plain.win_type_name};
        differing += got == expected && drawn.reel_item[0] == plain.reel_item[0] &&
                             drawn.reel_adjust[0] == plain.reel_adjust[0]
                         ? 0
                         : 1;
        wins += drawn.win_machine[0] > 0 ? 1 : 0;
      }
      EXPECT_EQ(differing, 0);
      EXPECT_GT(wins, 0);  // the comparison saw paying windows
    }
  }
}

TEST(QuillmoorWinMemo, AChangedMultipleEachDrawIsPricedWithTheDrawsMultiple) {
  // bigbonus draws its multiplier every spin: a wild line remembered under one multiplier must
  // be priced with the next one.
  Game game(Theme::bigbonus, nullptr, {});
  game._bet_index = 4;  // 1000
  auto price = [&](int multiple) {
    game.MULTIPLE = multiple;
    for (int r = 0; r < 3; ++r) {
      game.reel_item[0][r] = {0, 0, 0};
      game.reel_adjust[0][r] = 0;
    }
    game.reel_item[0][0][1] = 1;
    game.reel_item[0][1][1] = 2;
    game.reel_item[0][2][1] = 2;  // 1-2-2: 60 line bets times the wild's multiple
    game.GetWin(0);
    return game.win_machine[0];
  };
  for (int round = 0; round < 2; ++round) {
    for (int multiple : {2, 3, 4, 5, 6, 8, 10}) EXPECT_EQ(price(multiple), 60000 * multiple);
  }
}

TEST(QuillmoorWinMemo, CountersKeptBySlotReadBackAsWritten) {
  // Two machines of different themes on one store: each writes the global key with its own
  // copy and its own theme key, in turn, as the slot writes must.
  auto store = std::make_shared<MemorySpinCountStore>();
  store->SetCount("unrelated", 5);
  auto low = [](int min, int) { return min; };
  Game a(Theme::x5, store, low);
  for (int spin = 0; spin < 3; ++spin) a.StartSpin(1000, 1000000);
  // Keys added after a machine found its slots (a draw writes them in place) leave those in place.
  for (int k = 0; k < 100; ++k) store->SetCount("filler" + std::to_string(k), k);
  Game b(Theme::triple, store, low);  // reads 3
  for (int round = 1; round <= 3; ++round) {
    a.StartSpin(1000, 1000000);
    a.StartSpin(1000, 1000000);
    EXPECT_EQ(store->GetCount(Game::SpinCountKey), 3 + 2 * round);
    b.StartSpin(1000, 1000000);
    EXPECT_EQ(store->GetCount(Game::SpinCountKey), 3 + round);  // b's own copy
  }
  EXPECT_EQ(store->GetCount(a.ThemeSpinCountKey()), 9);
  EXPECT_EQ(store->GetCount(b.ThemeSpinCountKey()), 3);
  EXPECT_EQ(store->GetCount("unrelated"), 5);
  EXPECT_EQ(store->GetCount("filler99"), 99);
  EXPECT_EQ(store->FindSlot("missing"), -1);
  store->SetSlotCount(9999, "late", 4);  // a slot the store never gave: kept by key
  EXPECT_EQ(store->GetCount("late"), 4);
}

}  // namespace
