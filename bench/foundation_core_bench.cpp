// Costs of the foundation's hot paths: object keys, task queues, the member copy and JSON.
#include <benchmark/benchmark.h>

#include "foundation/JsonHelper.h"
#include "foundation/ObjectHelper.h"
#include "foundation/StringHelper.h"
#include "foundation/TaskQuence.h"

using namespace ClientServerLib;

namespace BenchTypes {
// Measures the helpers on fixed sample data: an enum member turned into a key, a task added and
// run under such a key, a 20-member copy, and a 25-member record written to and read from JSON.
// The types declare their members through the TW_ macros, and the helpers are handed whole
// objects. The read benchmark takes its input from the writer, so a change to Record25 shifts both
// JSON results.
enum class SGMTask { UserSpinFnish = 1, WinShow = 2, BonusEnd = 3 };
// The members are listed by hand, so a new enumerator has to be added here as well.
TW_ENUM(SGMTask, "SlotsGame.Commom.SGMTask", UserSpinFnish, WinShow, BonusEnd)

struct Row20 {
  int F1 = 1, F2 = 2, F3 = 3, F4 = 4, F5 = 5;
  int64_t G1 = 10, G2 = 20, G3 = 30, G4 = 40, G5 = 50;
  // S2 and S5 are given no text, so the copy meets both filled and unfilled strings.
  NullableString S1{"a"}, S2, S3{"c"}, S4{"d"}, S5;
  double D1 = 1.5, D2 = 2.5;
  bool B1 = true, B2 = false;
  SGMTask E1 = SGMTask::WinShow;
  TW_REFLECT(Row20, "Bench.Row20", F1, F2, F3, F4, F5, G1, G2, G3, G4, G5, S1, S2, S3, S4, S5, D1, D2, B1, B2,
             E1)
};

// Record25 builds its Powers from {Type, Count} pairs, so the order of these two members matters.
struct Item {
  int Type = 12;
  int Count = 2;
  TW_REFLECT(Item, "Bench.Item", Type, Count)
};

// Mixes scalars, text, nested items, lists and maps with int and string keys. The name counts the
// reflected members, so a member added here must also join the macro's list.
struct Record25 {
  NullableString Name{"Player_123456"};
  NullableString HeadPic;
  std::string Uid = "a1b2c3d4e5f6";
  int Level = 17, Xp = 12345, VipLevel = 3, NowVipPoint = 4500, Chips = 0;
  int64_t Coins = 123456789012, Diamonds = 450, TotalWin = 98765432100, TotalBet = 87654321000;
  double WinRate = 0.4375, Bonus = 1.0;
  float Scale = 1.25f;
  bool IsBuyRemoveAd = false, MusicOn = true, SoundOn = true, Rated = false;
  SGMTask LastTask = SGMTask::BonusEnd;
  std::vector<Item> Powers{{12, 2}, {13, 2}, {14, 2}, {15, 2}, {16, 2}, {19, 2}, {22, 2}, {25, 2}};
  std::vector<int> Record{1, 2, 3, 4};
  std::map<int, int> LevelStars{{1, 3}, {2, 3}, {3, 2}};
  std::map<std::string, std::string> Props{{"k1", "v1"}, {"k2", "v2"}};
  std::shared_ptr<Item> Best = std::make_shared<Item>();
  TW_REFLECT(Record25, "Bench.Record25", Name, HeadPic, Uid, Level, Xp, VipLevel, NowVipPoint, Chips, Coins,
             Diamonds, TotalWin, TotalBet, WinRate, Bonus, Scale, IsBuyRemoveAd, MusicOn, SoundOn, Rated,
             LastTask, Powers, Record, LevelStars, Props, Best)
};
}  // namespace BenchTypes

using namespace BenchTypes;

static void BM_GetObjectKeyEnumMember(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(StringHelper::GetObjectKey(SGMTask::UserSpinFnish));
  }
}
BENCHMARK(BM_GetObjectKeyEnumMember);

// One queue serves the whole run, and each pass times an add together with the run of that key.
static void BM_TaskQuenceAddExe(benchmark::State& state) {
  TaskQuence q;
  int ran = 0;
  for (auto _ : state) {
    q.AddTask(SGMTask::UserSpinFnish, [&ran] { ++ran; });
    q.ExeTask(SGMTask::UserSpinFnish);
  }
  benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_TaskQuenceAddExe);

static void BM_LCBFN20Members(benchmark::State& state) {
  Row20 from;
  Row20 to;
  for (auto _ : state) {
    // Both rows start with equal values, so even the first pass writes what is already there;
    // ClobberMemory keeps those writes from being dropped.
    ObjectHelper::LCBFN(&from, &to);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LCBFN20Members);

static void BM_JsonWrite25Members(benchmark::State& state) {
  Record25 r;
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = JsonHelper::ToJson(r);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  // The record never changes, so the last text's size stands for every pass: 600 bytes over 1000
  // passes would count as 600,000.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_JsonWrite25Members);

static void BM_JsonRead25Members(benchmark::State& state) {
  // Encoded once before the loop, so only decoding is timed.
  std::string text = JsonHelper::ToJson(Record25{});
  for (auto _ : state) {
    benchmark::DoNotOptimize(JsonHelper::DecodeJosn<Record25>(text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonRead25Members);
