// Automatic spins of one Quillmoor machine through the whole spin flow on the headless driver
// (goal: 1,000 spins in 1.5 s wall or less, the last write on disk included): the coin check and debit, the draw, the reel timing
// stepped frame by frame, the after-spin chain and the reward, with the account in a
// temporary folder and the spin counters in memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "player/LoginManager.h"
#include "player/PlayerGD.h"
#include "slots/common/MemoryMachineConfigSource.h"
#include "slots/quillmoor/MemorySpinCountStore.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/io/AtomicFile.h"
#include "vantor/io/SaveWriter.h"
#include "vantor/platform/Application.h"
#include "slots/quillmoor/SlotsLevelConfig.h"

namespace {

using ExcelReadCode::SlotsLevelConfig;
using SlotsGame::Commom::SGMState;
using SlotsGame::Core::SlotSpinType;
using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::QuillmoorGameMain;
using SlotsGame::Quillmoor::QuillmoorMachine;

constexpr int kSpins = 1000;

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

void BM_AutomaticSpins(benchmark::State& state) {
  vantor::Debug::SetEchoToStderr(false);
  namespace fs = std::filesystem;
  // The account file is handed to the writer thread 15 frames after every change of the record
  // (the debit and the win of each spin); the writer syncs it to disk off the frame, at most once
  // per interval of the steady clock, a newer snapshot replacing one not yet written. At this
  // pace nearly every snapshot is replaced, so syncs_per_spin here is tiny; lobby_hour_bench
  // counts them at the real pace. TARNWICK_BENCH_DIR (e.g. /dev/shm) takes the disk out of the
  // figure.
  const char* dir = std::getenv("TARNWICK_BENCH_DIR");
  fs::path base = dir && *dir ? fs::path(dir) : fs::temp_directory_path();
  fs::path root = base / ("tarnwick-flow-bench-" + std::to_string(::getpid()));
  fs::create_directories(root);
  vantor::Application::SetPersistentDataPath(root.string());

  auto source = std::make_shared<SlotsGame::Commom::MemoryMachineConfigSource>();
  source->workbooks["SlotLevelConfig_QLM"].vertSheets["MachineConfig"] = {{"Reels", "[3,3,3]"},
                                                                          {"BetList", "[1000]"}};
  auto counters = std::make_shared<SlotsGame::Quillmoor::MemorySpinCountStore>();
  counters->SetCount(Game::SpinCountKey, 1000);
  auto range = std::make_shared<FastRange>();
  QuillmoorGameMain::CreateQuillmoorMachine = [&](const SlotsLevelConfig& row) {
    return std::make_shared<QuillmoorMachine>(row, source, counters,
                                              [range](int min, int max) { return (*range)(min, max); });
  };
  auto row = std::make_shared<SlotsLevelConfig>();
  row->Level = 3;
  row->MachineId = "x5";
  row->GameType = Game::Theme::x5;
  QuillmoorGameMain::LevelConfig = row;

  int64_t frames = 0;
  uint64_t syncs = 0;
  for (auto _ : state) {
    vantor::HeadlessDriver driver;
    if (!LoginManager::I().OutInit()) {
      state.SkipWithError("the account cannot be opened");
      break;
    }
    PlayerGD::w().CoinCount = 1000000000;  // 1,000 spins at most cost 1,000,000
    vantor::SaveWriter::WaitIdle();
    const uint64_t syncsBefore = vantor::FileSyncCount();
    auto flow = std::make_unique<QuillmoorGameMain>();
    int spins = 0;
    flow->StartAutoSpin(kSpins);
    while (spins < kSpins) {
      if (flow->GameMainState == SGMState::ReadingSpin && flow->IsAutoSpin) {
        flow->Spin(flow->GetSpinInput(SlotSpinType::Cost));
        ++spins;
      }
      driver.Step(1);
      ++frames;
    }
    driver.RunUntil([&] { return flow->GameMainState == SGMState::ReadingSpin; }, 10.0);
    vantor::SaveWriter::WaitIdle();
    syncs += vantor::FileSyncCount() - syncsBefore;
    flow.reset();
  }
  state.counters["spins"] =
      benchmark::Counter(static_cast<double>(kSpins) * static_cast<double>(state.iterations()));
  state.counters["syncs_per_spin"] =
      static_cast<double>(syncs) / (static_cast<double>(kSpins) * static_cast<double>(state.iterations()));
  state.counters["frames_per_run"] =
      static_cast<double>(frames) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
  QuillmoorGameMain::CreateQuillmoorMachine = nullptr;
  QuillmoorGameMain::LevelConfig.reset();
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_AutomaticSpins)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
