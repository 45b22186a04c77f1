// An hour of play on the headless driver: the game started as the executable starts it, the
// terms accepted and the daily bonus collected in the lobby, then the machine on the lobby's
// page opened and left spinning automatically for the rest of the hour (the argument: minutes
// of virtual time). Reports the wall time of one frame (mean and worst; goal: worst 16 ms or
// less), the spins played, the disk syncs per spin (goal: 2 or fewer) and the process's peak
// memory (its high-water mark). The data folder is on the ordinary disk (the temporary folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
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

vantor::Node* Shown(vantor::HeadlessDriver& driver, const std::string& path) {
  return driver.world().FindActive("Canvas/UIRoot/" + path);
}

bool Free(vantor::HeadlessDriver& driver) {
  return driver.world().FindActive("Canvas/SimulatedAd") == nullptr && !AdsSuperManager::I()->MaskIsShown();
}

// From the first frame to a machine spinning automatically; an error text, or "".
std::string StartAndSpin(vantor::HeadlessDriver& driver) {
  vantor::Canvas::CreateRoot();
  SlotsGame::Quillmoor::RegisterModule();
  vantor::Node::Create("StartMain")->AddComponent<StartMain>();
  if (!driver.RunUntil([&] { return Shown(driver, "WelcomeUI") && Free(driver); }, 20)) return "no terms";
  if (!driver.Click("Canvas/UIRoot/WelcomeUI/Content/Accept")) return "the terms would not close";
  if (!driver.RunUntil([&] { return Shown(driver, "DailyBounsUI") && Free(driver); }, 20)) return "no daily bonus";
  driver.RunFor(3.4);
  if (!driver.Click("Canvas/UIRoot/DailyBounsUI/Content/CollectButton")) return "the bonus would not collect";
  if (!driver.RunUntil([&] { return !Shown(driver, "DailyBounsUI") && Free(driver); }, 10)) return "bonus stuck";
  driver.RunFor(2);
  vantor::Node* lobby = Shown(driver, "LevelMapUI");
  auto* list = lobby ? lobby->GetComponent<SlotsGame::Quillmoor::LevelMapUICtrl>() : nullptr;
  const auto page = static_cast<size_t>(PlayerGOD::r().LevelMapLastPage);
  if (!list || !list->_levelList || page >= list->_levelList->childCount()) return "no machine list";
  const vantor::Vector2 at = vantor::RectTransform::WorldCenter(*list->_levelList->GetChild(page)).xy();
  driver.MovePointer(at);
  driver.PointerDown(at);
  driver.Step(1);
  driver.PointerUp(at);
  driver.Step(1);
  const std::string spin = "Canvas/UIRoot/" + UITypeDefine::GameMain->assetName + "/Content/QuillmoorBetUI/SpinButton";
  if (!driver.RunUntil(
          [&] {
            return QuillmoorGameMain::I && QuillmoorGameMain::I->GameMainState == SGMState::ReadingSpin &&
                   driver.world().FindActive(spin);
          },
          10))
    return "the machine did not open";
  // Enough coins for an hour of spins at the first bet.
  PlayerGD::w().CoinCount = 100000000;
  driver.Hold(spin, 2.1);
  if (!QuillmoorGameMain::I->IsAutoSpin) return "holding the spin button did not start automatic play";
  return "";
}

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
    fs::remove_all(data);
    fs::create_directories(data);
    vantor::Application::Reset();
    vantor::Application::SetPersistentDataPath(data.string());
    vantor::PlayerPrefs::ResetForTests();
    CFramework::AccountDataManager::ResetForTests();
    PlayerRecordSaves::ResetForTests();
    PDM::ResetForTests();
    PlayerData::Set(nullptr);
    PlayerGD::Set(nullptr);
    PlayerGOD::Set(nullptr);
    LevelMapCommonLogic::ResetForTests();
    StartMain::ResetServices();
    {
      vantor::HeadlessDriver driver;
      const std::string failed = StartAndSpin(driver);
      if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
        state.ResumeTiming();
        break;
      }
      state.ResumeTiming();
      vantor::SaveWriter::WaitIdle();
      const uint64_t syncsBefore = vantor::FileSyncCount();
      bool idle = false;
      for (int f = driver.FramesFor(seconds); f > 0; --f) {
        const auto begin = std::chrono::steady_clock::now();
        driver.Step(1);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        frameSum += ms;
        frameWorst = std::max(frameWorst, ms);
        ++frames;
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
