// Cost of the Quillmoor mathematics: pricing one window, and pricing every stop triple of a
// theme (goal: at most 5 ms per theme).
#include <benchmark/benchmark.h>

#include "slots/quillmoor/Game.h"
#include "vantor/core/Debug.h"

namespace {

using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::ThemeName;

constexpr int kLineBetIndex = 4;  // 1000

void BM_GetWin(benchmark::State& state) {
  vantor::Debug::SetEchoToStderr(false);  // american logs every line it prices
  const auto theme = static_cast<Game::Theme>(state.range(0));
  Game game(theme, nullptr, {});
  game._bet_index = kLineBetIndex;
  // A paying window: the middle rows of the strips' first places.
  for (auto _ : state) {
    game.GetWin(0);
    benchmark::DoNotOptimize(game.win_machine[0]);
  }
  state.SetLabel(ThemeName(theme));
  vantor::Debug::SetEchoToStderr(true);
}
BENCHMARK(BM_GetWin)->DenseRange(1, 14);

void BM_AllWindows(benchmark::State& state) {
  vantor::Debug::SetEchoToStderr(false);
  const auto theme = static_cast<Game::Theme>(state.range(0));
  Game game(theme, nullptr, {});
  game._bet_index = kLineBetIndex;
  const int l0 = static_cast<int>(game.REEL[0].size());
  const int l1 = static_cast<int>(game.REEL[1].size());
  const int l2 = static_cast<int>(game.REEL[2].size());
  std::int64_t windows = 0;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int s0 = 0; s0 < l0; ++s0) {
      game.reel_index[0][0] = s0;
      game.GetItem(0, 0);
      for (int s1 = 0; s1 < l1; ++s1) {
        game.reel_index[0][1] = s1;
        game.GetItem(0, 1);
        for (int s2 = 0; s2 < l2; ++s2) {
          game.reel_index[0][2] = s2;
          game.GetItem(0, 2);
          game.GetWin(0);
          sum += game.win_machine[0];
        }
      }
    }
    windows += static_cast<std::int64_t>(l0) * l1 * l2;
    benchmark::DoNotOptimize(sum);
  }
  state.SetLabel(ThemeName(theme));
  state.counters["windows"] = benchmark::Counter(static_cast<double>(windows), benchmark::Counter::kIsRate);
  vantor::Debug::SetEchoToStderr(true);
}
BENCHMARK(BM_AllWindows)->DenseRange(1, 14)->Unit(benchmark::kMillisecond);

}  // namespace
