// The return report: paid spins with the flow's win cap, counters in memory, and the report
// line. The draws are scripted per draw so every cap repeat is known.
#include "slots/quillmoor/ReturnReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "slots/quillmoor/MemorySpinCountStore.h"

namespace {

using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::MeasureThemeReturn;
using SlotsGame::Quillmoor::MemorySpinCountStore;
using SlotsGame::Quillmoor::ReturnReportSettings;
using SlotsGame::Quillmoor::ThemeReturn;
using Theme = Game::Theme;

// The draws of whole spins, queued draw by draw; past the queue every answer is the low end.
struct DrawQueue {
  std::vector<int> values;
  std::size_t next = 0;
  void Add(const std::vector<int>& draw) { values.insert(values.end(), draw.begin(), draw.end()); }
  Game::RandomRange Range() {
    return [this](int min, int) { return next < values.size() ? values[next++] : min; };
  }
};

// triple, no streak (999 of 1000), every reel lucky (0 < 40) on the given stop.
std::vector<int> TripleDraw(int s0, int s1, int s2) {
  return {999, 0, 0, 0, 0, s0, 0, s1, 0, s2};
}
const std::vector<int> kJackpot = TripleDraw(0, 0, 0);   // 1-1-1: 1000 line bets
const std::vector<int> kBlank = TripleDraw(3, 3, 3);     // 0-0-0: nothing
const std::vector<int> kReds = TripleDraw(10, 8, 4);     // 2-2-2: 80 line bets
const std::vector<int> kWildReds = TripleDraw(0, 8, 4);  // 1-2-2: 80 x 3 line bets

ReturnReportSettings Settings(std::int64_t spins) {
  ReturnReportSettings s;
  s.spins = spins;
  s.coins = 1000000000;
  s.lineBet = 100;
  return s;
}

std::shared_ptr<MemorySpinCountStore> Counters(int global) {
  auto store = std::make_shared<MemorySpinCountStore>();
  store->SetCount(Game::SpinCountKey, global);
  return store;
}

TEST(QuillmoorReturnReport, EveryCapRepeatIsAFullCountedDraw) {
  DrawQueue queue;
  // Spin 1: jackpot (over the cap), then a blank. Spin 2: blank. Spin 3: two jackpots, then
  // the reds, which pay 80 line bets and stand. N = 3 paid spins, r = 3 repeats.
  for (const auto* draw : {&kJackpot, &kBlank, &kBlank, &kJackpot, &kJackpot, &kReds}) queue.Add(*draw);
  auto counters = Counters(1000);
  ThemeReturn r = MeasureThemeReturn(Theme::triple, Settings(3), queue.Range(), counters);
  EXPECT_EQ(queue.next, queue.values.size());
  EXPECT_EQ(r.paidSpins, 3);
  EXPECT_EQ(r.draws, 6);
  EXPECT_EQ(r.unsettled, 0);
  EXPECT_EQ(r.staked, 300);
  EXPECT_EQ(r.credited, 8000);
  EXPECT_EQ(r.winningSpins, 1);
  EXPECT_DOUBLE_EQ(r.AcceptRate(), 0.5);
  EXPECT_DOUBLE_EQ(r.HitRate(), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(r.Rtp(), 8000.0 / 300.0);
  // start + N + r on both counters.
  EXPECT_EQ(counters->GetCount("QuillmoorSpinCountKey"), 1000 + 3 + 3);
  EXPECT_EQ(counters->GetCount("QuillmoorSpinCountKey_triple"), 0 + 3 + 3);
}

TEST(QuillmoorReturnReport, TheCapComparesWithTheTotalBetOfAllMachines) {
  // 1-2-2 pays 240 line bets: over the cap on one machine, under it on four (400).
  {
    DrawQueue queue;
    queue.Add(kWildReds);
    queue.Add(kBlank);
    ThemeReturn r = MeasureThemeReturn(Theme::triple, Settings(1), queue.Range(), Counters(1000));
    EXPECT_EQ(r.draws, 2);
    EXPECT_EQ(r.credited, 0);
  }
  {
    DrawQueue queue;
    // triplex4 keeps its base draws: machine 0 shows 1-2-2, the others blanks.
    queue.Add({999, 0, 8, 4});
    for (int m = 1; m < 4; ++m) queue.Add({999, 3, 3, 3});
    auto counters = Counters(1000);
    ThemeReturn r = MeasureThemeReturn(Theme::triplex4, Settings(1), queue.Range(), counters);
    EXPECT_EQ(r.machines, 4);
    EXPECT_EQ(r.draws, 1);
    EXPECT_EQ(r.staked, 400);
    EXPECT_EQ(r.credited, 24000);
    // Each of the four machines counted its draw on its own copy of the counters.
    EXPECT_EQ(counters->GetCount("QuillmoorSpinCountKey"), 1001);
    EXPECT_EQ(counters->GetCount("QuillmoorSpinCountKey_triplex4"), 1);
  }
}

TEST(QuillmoorReturnReport, ASpinStillOverTheCapAtTheBoundPaysNothing) {
  DrawQueue queue;
  for (int i = 0; i < 5; ++i) queue.Add(kJackpot);
  queue.Add(kReds);
  ReturnReportSettings settings = Settings(2);
  settings.maxDrawsPerSpin = 5;
  ThemeReturn r = MeasureThemeReturn(Theme::triple, settings, queue.Range(), Counters(1000));
  EXPECT_EQ(r.paidSpins, 2);
  EXPECT_EQ(r.draws, 6);
  EXPECT_EQ(r.unsettled, 1);
  EXPECT_EQ(r.credited, 8000);
  EXPECT_DOUBLE_EQ(r.AcceptRate(), 1.0 / 6.0);
}

TEST(QuillmoorReturnReport, SeededRunsRepeatAndCountEveryDraw) {
  ReturnReportSettings settings = Settings(3000);
  settings.seed = 77;
  settings.spinCount = 40;
  vantor::testing::LogCapture log;  // american logs every line it prices
  for (Theme theme : {Theme::x2345, Theme::triplex4, Theme::american}) {
    SCOPED_TRACE(static_cast<int>(theme));
    auto counters = Counters(settings.spinCount);
    ThemeReturn a = MeasureThemeReturn(theme, settings, {}, counters);
    ThemeReturn b = MeasureThemeReturn(theme, settings);
    EXPECT_EQ(a.credited, b.credited);
    EXPECT_EQ(a.draws, b.draws);
    EXPECT_EQ(a.winningSpins, b.winningSpins);
    EXPECT_GE(a.draws, a.paidSpins);
    EXPECT_GT(a.winningSpins, 0);
    EXPECT_EQ(counters->GetCount("QuillmoorSpinCountKey"), settings.spinCount + a.draws);
    settings.seed += 1;
    EXPECT_NE(MeasureThemeReturn(theme, settings).credited, a.credited);
    settings.seed -= 1;
  }
}

// The exact return of a theme whose reels draw independently and that corrects nothing,
// from every stop triple weighted by its chance. A lucky streak starts on 3 in 1000 of the
// deciding spins (5000 coins or more) and lasts 5 to 9 spins (7 on average), so a share
// 7p / (1 + 6p) of the spins is lucky; a draw paying 100 total bets or more is drawn again.
struct ExactReturn {
  double rtp = 0, hit = 0, rtpSd = 0;  // rtpSd: standard deviation of one spin's return
};

ExactReturn Exact(Theme theme, double (*stopChance)(int s, int L, int c), std::int64_t lineBet) {
  Game game(theme, nullptr, {});
  game._bet_index =
      static_cast<int>(std::find(Game::BET.begin(), Game::BET.end(), lineBet) - Game::BET.begin());
  const int L = static_cast<int>(game.REEL[0].size());
  const double p = 3.0 / 1000.0;
  const double luckyShare = 7.0 * p / (1.0 + 6.0 * p);
  ExactReturn out;
  double second = 0;
  for (int lucky = 0; lucky < 2; ++lucky) {
    const int c = game.LUCKY_BASE + (lucky ? game.LUCKY_BONUS : 0);
    double kept = 0, paid = 0, paid2 = 0, hits = 0;
    for (int s0 = 0; s0 < L; ++s0) {
      for (int s1 = 0; s1 < L; ++s1) {
        for (int s2 = 0; s2 < L; ++s2) {
          const double chance = stopChance(s0, L, c) * stopChance(s1, L, c) * stopChance(s2, L, c);
          if (chance == 0) continue;
          game.reel_index[0] = {s0, s1, s2};
          for (int r = 0; r < 3; ++r) game.GetItem(0, r);
          game.GetWin(0);
          const double win = static_cast<double>(game.win_machine[0]) / static_cast<double>(lineBet);
          if (win >= 100) continue;
          kept += chance;
          paid += chance * win;
          paid2 += chance * win * win;
          if (win > 0) hits += chance;
        }
      }
    }
    const double share = lucky ? luckyShare : 1.0 - luckyShare;
    out.rtp += share * paid / kept;
    out.hit += share * hits / kept;
    second += share * paid2 / kept;
  }
  out.rtpSd = std::sqrt(second - out.rtp * out.rtp);
  return out;
}

double TripleStop(int s, int L, int c) {
  return c / 100.0 / L + (1.0 - c / 100.0) * ((s >= 2 && s <= L - 2) ? 1.0 / (L - 3) : 0.0);
}

double X50Stop(int s, int L, int c) {
  // Lucky: uniform, a quarter rounded down to even; otherwise anywhere but place 8.
  const double lucky = 0.75 / L + (s % 2 == 0 ? 0.25 * 2.0 / L : 0.0);
  return c / 100.0 * lucky + (1.0 - c / 100.0) * (s == 8 ? 0.0 : 1.0 / (L - 1));
}

TEST(QuillmoorReturnReport, SimulatedReturnAgreesWithTheExactFigures) {
  struct Case {
    Theme theme;
    double (*stopChance)(int, int, int);
  };
  for (const Case& c : {Case{Theme::triple, TripleStop}, Case{Theme::x50, X50Stop}}) {
    SCOPED_TRACE(static_cast<int>(c.theme));
    const ExactReturn exact = Exact(c.theme, c.stopChance, 1000);
    ReturnReportSettings settings = Settings(300000);
    settings.lineBet = 1000;
    settings.seed = 20240611;
    const ThemeReturn simulated = MeasureThemeReturn(c.theme, settings);
    const double n = static_cast<double>(simulated.paidSpins);
    EXPECT_NEAR(simulated.HitRate(), exact.hit, 5.0 * std::sqrt(exact.hit * (1.0 - exact.hit) / n));
    EXPECT_NEAR(simulated.Rtp(), exact.rtp, 5.0 * exact.rtpSd / std::sqrt(n));
    EXPECT_GT(simulated.AcceptRate(), 0.99);
  }
}

TEST(QuillmoorReturnReport, RefusesABetTheMathematicsCannotPrice) {
  ReturnReportSettings settings = Settings(1);
  settings.lineBet = 75;
  EXPECT_THROW(MeasureThemeReturn(Theme::x5, settings), std::invalid_argument);
  settings.lineBet = 50;
  settings.spinCount = -1;
  EXPECT_THROW(MeasureThemeReturn(Theme::x5, settings), std::invalid_argument);
}

TEST(QuillmoorReturnReport, FormatsOneLinePerTheme) {
  ThemeReturn r;
  r.theme = Theme::bigbonus;
  r.paidSpins = 10;
  r.draws = 11;
  r.winningSpins = 3;
  r.credited = 12345;
  r.staked = 10000;
  EXPECT_EQ(SlotsGame::Quillmoor::FormatThemeReturn(r, 2.0),
            "theme=bigbonus draws=10 rtp=1.2345 hit=0.3000 accept=0.9091 draws_per_s=5");
  EXPECT_EQ(SlotsGame::Quillmoor::FormatThemeReturn(ThemeReturn{}, 0.0),
            "theme=x5 draws=0 rtp=0.0000 hit=0.0000 accept=0.0000 draws_per_s=0");
}

}  // namespace
