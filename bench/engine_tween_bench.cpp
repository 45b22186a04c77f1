// Cost of the tween pass: 1,000 running tweens advanced in one frame (node moves with the
// default ease, and value tweens of 64-bit counts), and a frame of 100 running sequences.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vantor/front/HeadlessDriver.h"
#include "vantor/tween/DOTween.h"
#include "vantor/tween/TweenShortcuts.h"

namespace {

void BM_ThousandNodeMoves(benchmark::State& state) {
  vantor::HeadlessDriver driver;
  const int count = static_cast<int>(state.range(0));
  std::vector<vantor::Node*> nodes;
  for (int i = 0; i < count; ++i) {
    vantor::Node* n = vantor::Node::Create("N" + std::to_string(i));
    // Endless yoyo loops keep every tween running however long the benchmark runs.
    vantor::DOLocalMove(n, {100.0f + i, 50, 0}, 1.0f).SetLoops(-1, vantor::LoopType::Yoyo);
  }
  driver.Step();
  for (auto _ : state) driver.Step();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ThousandNodeMoves)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ThousandInt64Counts(benchmark::State& state) {
  vantor::HeadlessDriver driver;
  const int count = static_cast<int>(state.range(0));
  std::vector<int64_t> values(static_cast<size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    int64_t* v = &values[static_cast<size_t>(i)];
    vantor::DOTween::To([v] { return *v; }, [v](int64_t x) { *v = x; }, int64_t{1234567890123456}, 2.0f)
        .SetLoops(-1, vantor::LoopType::Restart);
  }
  driver.Step();
  for (auto _ : state) driver.Step();
  benchmark::DoNotOptimize(values.data());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ThousandInt64Counts)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_HundredSequences(benchmark::State& state) {
  vantor::HeadlessDriver driver;
  for (int i = 0; i < 100; ++i) {
    vantor::Node* n = vantor::Node::Create("S" + std::to_string(i));
    vantor::DOTween::Sequence()
        .Append(vantor::DOScale(n, 1.1f, 0.1f))
        .AppendInterval(0.05f)
        .AppendCallback([] {})
        .Append(vantor::DOScale(n, 0.9f, 0.1f))
        .Join(vantor::DOLocalMoveY(n, 10, 0.1f))
        .SetLoops(-1);
  }
  driver.Step();
  for (auto _ : state) driver.Step();
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_HundredSequences)->Unit(benchmark::kMicrosecond);

}  // namespace
