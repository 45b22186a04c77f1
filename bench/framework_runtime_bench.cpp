// Cost of the manager runtime: a message sent and delivered to its handlers, and a frame whose
// late pass checks 10,000 scheduled items (goal: at most 1 ms).
#include <benchmark/benchmark.h>

#include "framework/MessageManger.h"
#include "framework/SchudleManger.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

using CFramework::MessageManger;
using CFramework::SchudleManger;
using ClientServerLib::LocalMsgHanderAttribute;
using ClientServerLib::MethodTable;
using ClientServerLib::Object;

enum class BenchCode { CoinCountChange = 1 };
}  // namespace
TW_ENUM(BenchCode, "Bench.BenchCode", CoinCountChange)
namespace {

class Listener {
 public:
  static void TwMethods(MethodTable<Listener>& t) {
    t.PrivateMethod("OnCoins", &Listener::OnCoins, LocalMsgHanderAttribute(BenchCode::CoinCountChange));
  }
  int64_t total = 0;

 private:
  void OnCoins(BenchCode, Object payload) { total += payload.Get<int64_t>(); }
};

// One send from the main thread and its delivery (the bus's update) to `range(0)` handlers.
void BM_SendMessageAndDeliver(benchmark::State& state) {
  vantor::HeadlessDriver driver;
  MessageManger* bus = MessageManger::I();
  std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
  for (auto& l : listeners) bus->AddEvent(&l);
  int64_t coins = 0;
  for (auto _ : state) {
    MessageManger::SendMessage(BenchCode::CoinCountChange, ++coins);
    bus->Update();
  }
  benchmark::DoNotOptimize(listeners.front().total);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendMessageAndDeliver)->Arg(1)->Arg(10);

// A whole frame whose late pass checks 10,000 one-shots that are not yet due.
void BM_LatePassPendingOneShots(benchmark::State& state) {
  vantor::HeadlessDriver driver;
  SchudleManger* s = SchudleManger::I();
  const int count = static_cast<int>(state.range(0));
  int hits = 0;
  for (int i = 0; i < count; ++i) s->Schudle([&hits] { ++hits; }, 1e9f);
  driver.Step();
  for (auto _ : state) driver.Step();
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LatePassPendingOneShots)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole frame whose late pass calls 10,000 per-frame loops.
void BM_LatePassPerFrameLoops(benchmark::State& state) {
  vantor::HeadlessDriver driver;
  SchudleManger* s = SchudleManger::I();
  const int count = static_cast<int>(state.range(0));
  int calls = 0;
  for (int i = 0; i < count; ++i) s->PerFrame([&calls](float, int) { return ++calls > 0; });
  driver.Step();
  for (auto _ : state) driver.Step();
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LatePassPerFrameLoops)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 one-shots due in the same pass: run, then removed from the list.
void BM_LatePassRunAndRemove(benchmark::State& state) {
  vantor::HeadlessDriver driver;
  SchudleManger* s = SchudleManger::I();
  const int count = static_cast<int>(state.range(0));
  int hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < count; ++i) s->Schudle([&hits] { ++hits; }, 0);
    state.ResumeTiming();
    driver.Step();
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LatePassRunAndRemove)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
