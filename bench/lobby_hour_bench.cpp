// An hour of play on the headless driver: the game started as the executable starts it, the
// terms accepted and the daily bonus collected in the lobby, then the machine on the lobby's
// page opened and left spinning automatically for the rest of the hour (the argument: minutes
// of virtual time). Reports the wall time of one frame (mean and worst; goal: worst 16 ms or
// less), the spins played, the disk syncs per spin (goal: 2 or fewer) and the process's peak
// memory (its high-water mark). The data folder is on the ordinary disk (the temporary folder).
//
// The hour runs in about a second of wall time, so the save writer's pacing (a file at most
// once per interval) reads the hour's own clock, and after each frame, outside its timing, the
// writer is given the time to write what is due: the writes and syncs are those an hour at the
// real pace would make, whatever the machine's load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "player/AccountDataManager.h"
#include "player/AdsSuperManager.h"
#include "player/PDM.h"
#include "player/PlayerData.h"
#include "player/PlayerDataBase.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "shell/LevelMapCommonLogic.h"
#include "shell/StartMain.h"
#include "slots/quillmoor/QuillmoorModule.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/LevelMapUICtrl.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "slots/quillmoor/QuillmoorGameMainUI.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/io/AtomicFile.h"
#include "vantor/io/SaveWriter.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/RectTransform.h"
#include "AutomaticPlayRig.h"


namespace {

using SlotsGame::Commom::SGMState;
using SlotsGame::Quillmoor::QuillmoorGameMain;

long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  }
  return 0;
}

using benchrig::StartAndSpin;

void BM_LobbyHourWithAutomaticSpins(benchmark::State& state) {
  namespace fs = std::filesystem;
  vantor::Debug::SetEchoToStderr(false);
  fs::path data = fs::temp_directory_path() / ("tarnwick-hour-bench-" + std::to_string(::getpid()));
  vantor::Resources::SetRoot(TARNWICK_RESOURCES_DIR);
  const double seconds = static_cast<double>(state.range(0)) * 60.0;
  double frameSum = 0;
  double frameWorst = 0;
  long frames = 0;
  long spins = 0;
  uint64_t syncs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    benchrig::FreshGame(data);
    std::atomic<double> clock{0.0};
    vantor::SaveWriter::SetClock([&clock] { return clock.load(); });
    {
      vantor::HeadlessDriver driver;
      const std::string failed = StartAndSpin(driver);
      if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
        vantor::SaveWriter::SetClock(nullptr);
        state.ResumeTiming();
        break;
      }
      state.ResumeTiming();
      vantor::SaveWriter::WaitIdle();
      const uint64_t syncsBefore = vantor::FileSyncCount();
      bool idle = false;
      for (int f = driver.FramesFor(seconds); f > 0; --f) {
        // The frame's own time, before the frame hands anything over.
        clock = static_cast<double>(driver.frame() + 1) * driver.step();
        const auto begin = std::chrono::steady_clock::now();
        driver.Step(1);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        frameSum += ms;
        frameWorst = std::max(frameWorst, ms);
        ++frames;
        vantor::SaveWriter::WaitDue();
        const bool spinning = QuillmoorGameMain::I && QuillmoorGameMain::I->GameMainState != SGMState::ReadingSpin;
        if (spinning && idle) ++spins;
        idle = !spinning;
      }
      state.PauseTiming();
      // Every write the hour handed over counts, also those still on their way.
      vantor::SaveWriter::WaitIdle();
      syncs += vantor::FileSyncCount() - syncsBefore;
      if (!QuillmoorGameMain::I || !QuillmoorGameMain::I->IsAutoSpin) state.SkipWithError("automatic play ended");
    }
    vantor::SaveWriter::SetClock(nullptr);
    state.ResumeTiming();
  }
  state.counters["frame_mean_ms"] = frames ? frameSum / static_cast<double>(frames) : 0.0;
  state.counters["frame_worst_ms"] = frameWorst;
  state.counters["spins"] = benchmark::Counter(static_cast<double>(spins), benchmark::Counter::kAvgIterations);
  state.counters["peak_MB"] = static_cast<double>(PeakKilobytes()) / 1024.0;
  // fsync calls (files and folders) per spin of automatic play.
  state.counters["syncs_per_spin"] = spins ? static_cast<double>(syncs) / static_cast<double>(spins) : 0.0;
  vantor::Application::Reset();
  fs::remove_all(data);
}
// One iteration is a whole hour of virtual time.
BENCHMARK(BM_LobbyHourWithAutomaticSpins)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
