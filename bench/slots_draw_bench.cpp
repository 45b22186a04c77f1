// Paid draws per second of the Quillmoor themes (goal: 10 M/s per core), counters in memory:
// the mathematics alone (Game::StartSpin) and a whole machine spin (QuillmoorMachine::Spin,
// which also writes the engine's cells and builds the spin result).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "slots/common/MemoryMachineConfigSource.h"
#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/MemorySpinCountStore.h"
#include "slots/quillmoor/QuillmoorMachine.h"
#include "vantor/core/Debug.h"
#include "slots/quillmoor/SlotsLevelConfig.h"

namespace {

using ExcelReadCode::SlotsLevelConfig;
using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::MemorySpinCountStore;
using SlotsGame::Quillmoor::QLMSpinInput;
using SlotsGame::Quillmoor::QuillmoorMachine;
using SlotsGame::Quillmoor::ThemeName;

constexpr std::int64_t kLineBet = 1000;
constexpr std::int64_t kCoins = 1000000000;

// A small fast generator with the range's contract (whole numbers from min below max).
struct FastRange {
  std::uint64_t state = 0x853C49E6748FEA9BULL;
  int operator()(int min, int max) {
    if (max <= min) return min;
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto x = static_cast<std::uint32_t>(state >> 32);
    return min +
           static_cast<int>((static_cast<std::uint64_t>(x) * static_cast<std::uint32_t>(max - min)) >> 32);
  }
};

std::shared_ptr<MemorySpinCountStore> Counters() {
  auto store = std::make_shared<MemorySpinCountStore>();
  store->SetCount(Game::SpinCountKey, 1000);
  return store;
}

void BM_GameDraw(benchmark::State& state) {
  vantor::Debug::SetEchoToStderr(false);  // american logs every line it prices
  const auto theme = static_cast<Game::Theme>(state.range(0));
  auto range = std::make_shared<FastRange>();
  Game game(theme, Counters(), [range](int min, int max) { return (*range)(min, max); });
  for (auto _ : state) {
    game.StartSpin(kLineBet, kCoins);
    benchmark::DoNotOptimize(game._win);
  }
  state.SetLabel(ThemeName(theme));
  state.counters["draws"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  vantor::Debug::SetEchoToStderr(true);
}
BENCHMARK(BM_GameDraw)->DenseRange(1, 14);

void BM_MachineDraw(benchmark::State& state) {
  vantor::Debug::SetEchoToStderr(false);
  const auto theme = static_cast<Game::Theme>(state.range(0));
  auto source = std::make_shared<SlotsGame::Commom::MemoryMachineConfigSource>();
  source->workbooks["SlotLevelConfig_QLM"].vertSheets["MachineConfig"] = {{"Reels", "[3,3,3]"},
                                                                          {"BetList", "[1000]"}};
  auto range = std::make_shared<FastRange>();
  SlotsLevelConfig row;
  row.MachineId = ThemeName(theme);
  row.GameType = theme;
  QuillmoorMachine machine(row, source, Counters(), [range](int min, int max) { return (*range)(min, max); });
  machine.InitMachine();
  auto request = std::make_shared<QLMSpinInput>(SlotsGame::Core::SlotSpinType::Cost, kLineBet);
  request->CoinCount = kCoins;
  for (auto _ : state) {
    auto result = machine.Spin(request);
    benchmark::DoNotOptimize(result->PayOutSum());
  }
  state.SetLabel(ThemeName(theme));
  state.counters["draws"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  vantor::Debug::SetEchoToStderr(true);
}
BENCHMARK(BM_MachineDraw)->DenseRange(1, 14);

}  // namespace
