// Cost of the frame loop itself: an empty frame, and a frame of 10,000 components whose
// Update does nothing (goal: at most 0.5 ms).
#include <benchmark/benchmark.h>

#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

struct Empty : vantor::Component {
  void Update() override {}
};

void BM_EmptyFrame(benchmark::State& state) {
  vantor::HeadlessDriver driver;
  for (auto _ : state) driver.Step();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithComponents(benchmark::State& state) {
  vantor::HeadlessDriver driver;
  const int count = static_cast<int>(state.range(0));
  // Spread over 100 nodes, as panels hold many components each.
  for (int n = 0; n < 100; ++n) {
    vantor::Node* node = vantor::Node::Create("N" + std::to_string(n));
    for (int i = 0; i < count / 100; ++i) node->AddComponent<Empty>();
  }
  driver.Step();
  for (auto _ : state) driver.Step();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
