// Cost of the bingo rules: filling a card (its pattern grid with key cells, cells and numbers
// from the 75-ball column ranges against a called set), and resolving the daubs and bingos of
// a whole game of calls on two cards.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bingo/BingoEngine.h"
#include "bingo/CallNumberManager.h"
#include "bingo/PanelNumberCreater.h"
#include "foundation/RandomHelper.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

using namespace Bingo::Core;

// Fills its cards with the number filler against the caller's schedule.
class FilledEngine : public BingoEngine {
 public:
  std::vector<int32_t> willCall;
  std::optional<std::vector<int32_t>> GetWillCallNumbers() override { return willCall; }
  std::optional<PanelNumbers> PanelNumberCreater(BingoPanel* card) override {
    return Bingo::Core::PanelNumberCreater().CreatePanelNumbers(card, willCall, false);
  }
};

std::vector<int32_t> Schedule(int count) {
  CallNumberManager* caller = CallNumberManager::I();
  caller->RandomInitCallNumber(1, 75, count, 15);
  return caller->WillCallNumbers;
}

void BM_FillCard(benchmark::State& state) {
  ClientServerLib::RandomHelper::Seed(1);
  vantor::HeadlessDriver driver;
  const std::vector<int32_t> called = Schedule(static_cast<int>(state.range(0)));
  PanelNumberCreater filler;
  for (auto _ : state) {
    auto card = std::make_shared<BingoPanel>(nullptr, std::make_shared<BingoShape>(5, 5));
    card->NumberCreater = [&](BingoPanel* p) {
      return std::optional<PanelNumbers>(filler.CreatePanelNumbers(p, called, false));
    };
    card->InitPanel();
    benchmark::DoNotOptimize(card->NumberToNodeMap.size());
  }
  state.SetLabel(std::to_string(called.size()) + " called");
}
BENCHMARK(BM_FillCard)->Arg(0)->Arg(30)->Arg(75);

// Every number of a 75-ball game is called in turn and daubed by the player on both cards
// wherever it stands; each daub is checked against the caller and resolves its patterns.
void BM_FullGameOfDaubs(benchmark::State& state) {
  ClientServerLib::RandomHelper::Seed(2);
  vantor::HeadlessDriver driver;
  CallNumberManager* caller = CallNumberManager::I();
  int64_t daubs = 0;
  int64_t bingos = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FilledEngine engine;
    caller->RandomInitCallNumber(1, 75, 75, 15);
    engine.willCall = caller->WillCallNumbers;
    engine.Init(BingoEngine::PanelCount);
    engine.DoGameStart();
    engine.UpdateGameState(BingoGameState::PlayIng);
    state.ResumeTiming();
    while (!caller->CallNumberIsFinish()) {
      const int32_t number = caller->CallNumber();
      for (const PanelPtr& card : engine.PanelDatas) {
        auto it = card->NumberToNodeMap.find(number);
        if (it == card->NumberToNodeMap.end()) continue;
        auto result = engine.DoSelectNode(card, it->second, BCCDAF::Nst_Player);
        ++daubs;
        bingos += static_cast<int64_t>(result->BingoInfos.size());
      }
    }
  }
  state.counters["daubs/game"] =
      benchmark::Counter(static_cast<double>(daubs), benchmark::Counter::kAvgIterations);
  state.counters["bingos/game"] =
      benchmark::Counter(static_cast<double>(bingos), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullGameOfDaubs);

}  // namespace
