// Paid draws per second of the Quillmoor themes (goals per core: 10 M/s for the mathematics,
// 5 M/s for a machine), drawing from the seeded source, counters in memory:
// the mathematics alone (Game::StartSpin) and a whole machine spin (QuillmoorMachine::Spin,
// which also writes the engine's cells and builds the spin result).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "slots/common/MemoryMachineConfigSource.h"
#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/GameRandom.h"
#include "slots/quillmoor/MemorySpinCountStore.h"
#include "slots/quillmoor/QuillmoorMachine.h"
#include "vantor/core/Debug.h"
#include "slots/quillmoor/SlotsLevelConfig.h"

namespace {

using ExcelReadCode::SlotsLevelConfig;
using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::GameRandom;
using SlotsGame::Quillmoor::MemorySpinCountStore;
using SlotsGame::Quillmoor::QLMSpinInput;
using SlotsGame::Quillmoor::QuillmoorMachine;
using SlotsGame::Quillmoor::ThemeName;

constexpr std::int64_t kLineBet = 1000;
// The same balance goes into every draw and is not reduced by the bets, so a long run cannot run
// out of coins.
constexpr std::int64_t kCoins = 1000000000;

constexpr std::uint64_t kSeed = 0x853C49E6748FEA9BULL;

// Each call builds a separate store starting at 1000, so counts from one theme's run do not carry
// over into the next.
std::shared_ptr<MemorySpinCountStore> Counters() {
  auto store = std::make_shared<MemorySpinCountStore>();
  store->SetCount(Game::SpinCountKey, 1000);
  return store;
}

void BM_GameDraw(benchmark::State& state) {
  vantor::Debug::SetEchoToStderr(false);  // american logs every line it prices
  const auto theme = static_cast<Game::Theme>(state.range(0));
  Game game(theme, Counters(), {});
  // A new generator with the fixed seed makes every run begin the same sequence of draws, which
  // keeps figures comparable between builds.
  game.SetRandomSource(std::make_shared<GameRandom>(kSeed));
  for (auto _ : state) {
    game.StartSpin(kLineBet, kCoins);
    benchmark::DoNotOptimize(game._win);
  }
  state.SetLabel(ThemeName(theme));
  // A rate counter is divided by the measured time: 5,000,000 iterations in 0.5 s show as 10 M/s.
  state.counters["draws"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  vantor::Debug::SetEchoToStderr(true);
}
// The argument is cast straight to Game::Theme, so this range has to follow the enum's values when
// themes are added or removed.
BENCHMARK(BM_GameDraw)->DenseRange(1, 14);

void BM_MachineDraw(benchmark::State& state) {
  vantor::Debug::SetEchoToStderr(false);
  const auto theme = static_cast<Game::Theme>(state.range(0));
  auto source = std::make_shared<SlotsGame::Commom::MemoryMachineConfigSource>();
  // The only bet listed equals kLineBet, which the request below carries; change the two together.
  source->workbooks["SlotLevelConfig_QLM"].vertSheets["MachineConfig"] = {{"Reels", "[3,3,3]"},
                                                                          {"BetList", "[1000]"}};
  SlotsLevelConfig row;
  row.MachineId = ThemeName(theme);
  row.GameType = theme;
  QuillmoorMachine machine(row, source, Counters(), {});
  // The seeded source is in place before InitMachine, so any draw made during initialisation would
  // come from it as well.
  machine.QLMGame().SetRandomSource(std::make_shared<GameRandom>(kSeed));
  machine.InitMachine();
  // One request is built outside the loop and reused, so its allocation is not counted. The result
  // is different: each pass receives and releases its own handle, and that cost is in the figure.
  auto request = std::make_shared<QLMSpinInput>(SlotsGame::Core::SlotSpinType::Cost, kLineBet);
  request->CoinCount = kCoins;
  for (auto _ : state) {
    auto result = machine.Spin(request);
    benchmark::DoNotOptimize(result->PayOutSum());
  }
  state.SetLabel(ThemeName(theme));
  state.counters["draws"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The echo switch is static and would stay off for whatever runs next in this process.
  vantor::Debug::SetEchoToStderr(true);
}
BENCHMARK(BM_MachineDraw)->DenseRange(1, 14);

}  // namespace
