// The return report: paid spins with the flow's win cap, counters in memory, and the report
// line. The draws are scripted per draw so every cap repeat is known.
#include "slots/quillmoor/ReturnReport.h"

#include <gtest/gtest.h>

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
