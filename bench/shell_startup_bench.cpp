// The start of the game on the headless driver, from the first frame to the lobby: 5 s of
// virtual loading with nothing to wait for. Peak memory is the process's high-water mark.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "player/AccountDataManager.h"
#include "player/PDM.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "shell/StartMain.h"
#include "slots/quillmoor/QuillmoorModule.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/ui/Canvas.h"

namespace {

// Scans the status text word by word until the VmHWM: key, whose next word is the peak resident
// size in kB. Returns 0 when the file cannot be opened or has no such key, so the counter then
// shows 0 rather than failing the run.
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

void BM_StartToLobby(benchmark::State& state) {
  namespace fs = std::filesystem;
  vantor::Debug::SetEchoToStderr(false);
  // The process id in the folder name keeps two runs at the same time from deleting each other's
  // data.
  fs::path data = fs::temp_directory_path() / ("tarnwick-startup-bench-" + std::to_string(::getpid()));
  vantor::Resources::SetRoot(TARNWICK_RESOURCES_DIR);
  for (auto _ : state) {
    // Clearing the disk and the static player state stays out of the figure. Both outlive an
    // iteration, so without this reset a second pass would start from the first one's account.
    state.PauseTiming();
    fs::remove_all(data);
    fs::create_directories(data);
    vantor::Application::SetPersistentDataPath(data.string());
    vantor::PlayerPrefs::ResetForTests();
    CFramework::AccountDataManager::ResetForTests();
    PDM::ResetForTests();
    PlayerData::Set(nullptr);
    PlayerGD::Set(nullptr);
    PlayerGOD::Set(nullptr);
    state.ResumeTiming();
    {
      // The driver lives in this inner block, after timing resumes, so its construction and its
      // teardown are both part of the measured time. The root canvas and the start node are
      // created while it exists.
      vantor::HeadlessDriver driver;
      vantor::Canvas::CreateRoot();
      SlotsGame::Quillmoor::RegisterModule();
      vantor::Node::Create("StartMain")->AddComponent<StartMain>();
      driver.Step(2);
      bool done = driver.RunUntil(
          [&] { return driver.world().FindActive("Canvas/UIRoot/LevelMapUI") != nullptr; }, 10);
      if (!done) state.SkipWithError("the lobby never opened");
    }
  }
  // The high-water mark never falls during a process, so this covers all iterations together;
  // 204800 kB is reported as 200.
  state.counters["peak_MB"] = static_cast<double>(PeakKilobytes()) / 1024.0;
  fs::remove_all(data);
}
BENCHMARK(BM_StartToLobby)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
