// The window front on SDL's offscreen video driver, over the game started as the executable
// starts it:
//   BM_DrawMachineFrame       one frame of a machine screen drawn at 1280 x 720: the draw list
//                             built from the tree and submitted (texture caches warm)
//   BM_MachineFrameSpinning   one game frame plus its drawing while the reels turn
//   BM_IdleLobbyCpu           the real frame loop on the idle lobby for a few seconds of wall
//                             time; reports the process's CPU time as a share of one core
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AutomaticPlayRig.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "shell/StartMain.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/LevelMapUICtrl.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "slots/quillmoor/QuillmoorModule.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/front/WindowFront.h"
#include "vantor/io/SaveWriter.h"
#include "vantor/platform/Application.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/RectTransform.h"

namespace {

using SlotsGame::Commom::SGMState;
using SlotsGame::Quillmoor::QuillmoorGameMain;
namespace fs = std::filesystem;

using benchrig::Free;
using benchrig::Shown;

// A fresh data folder and fresh stores for one start of the game.
class Session {
 public:
  Session() {
    vantor::Debug::SetEchoToStderr(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A folder of its own each time: nothing the last session still writes can reach it.
    static int sessions = 0;
    data_ = fs::temp_directory_path() /
            ("tarnwick-window-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions));
    vantor::Resources::SetRoot(TARNWICK_RESOURCES_DIR);
    benchrig::FreshGame(data_);
    driver_ = std::make_unique<vantor::HeadlessDriver>();
  }
  ~Session() {
    driver_.reset();
    vantor::SaveWriter::WaitIdle();
    vantor::Application::Reset();
    fs::remove_all(data_);
  }
  vantor::HeadlessDriver& driver() { return *driver_; }

  // From the first frame to the idle lobby; an error text, or "".
  std::string ToLobby() {
    auto& d = *driver_;
    vantor::Canvas::CreateRoot();
    SlotsGame::Quillmoor::RegisterModule();
    vantor::Node::Create("StartMain")->AddComponent<StartMain>();
    if (!d.RunUntil([&] { return Shown(d, "WelcomeUI") && Free(d); }, 20)) return "no terms";
    if (!d.Click("Canvas/UIRoot/WelcomeUI/Content/Accept")) return "the terms would not close";
    if (!d.RunUntil([&] { return Shown(d, "DailyBounsUI") && Free(d); }, 20)) return "no daily bonus";
    d.RunFor(3.4);
    if (!d.Click("Canvas/UIRoot/DailyBounsUI/Content/CollectButton")) return "the bonus would not collect";
    if (!d.RunUntil([&] { return !Shown(d, "DailyBounsUI") && Free(d); }, 10)) return "bonus stuck";
    d.RunFor(3);
    return "";
  }
  // On from the lobby into the machine of its page.
  std::string ToMachine() {
    auto& d = *driver_;
    vantor::Node* lobby = Shown(d, "LevelMapUI");
    auto* list = lobby ? lobby->GetComponent<SlotsGame::Quillmoor::LevelMapUICtrl>() : nullptr;
    const auto page = static_cast<size_t>(PlayerGOD::r().LevelMapLastPage);
    if (!list || !list->_levelList || page >= list->_levelList->childCount()) return "no machine list";
    const vantor::Vector2 at = vantor::RectTransform::WorldCenter(*list->_levelList->GetChild(page)).xy();
    d.PointerDown(at);
    d.Step(1);
    d.PointerUp(at);
    d.Step(1);
    if (!d.RunUntil(
            [&] { return QuillmoorGameMain::I && QuillmoorGameMain::I->GameMainState == SGMState::ReadingSpin; },
            10))
      return "the machine did not open";
    d.RunFor(1);
    PlayerGD::w().CoinCount = 100000000;
    return "";
  }

 private:
  fs::path data_;
  std::unique_ptr<vantor::HeadlessDriver> driver_;
};

bool OpenWindow(vantor::WindowFront& front, benchmark::State& state) {
  vantor::WindowFront::Options options;
  options.width = 1280;
  options.height = 720;
  options.vsync = false;
  std::string why;
  if (front.Open(options, why)) return true;
  state.SkipWithError(why.c_str());
  return false;
}

// The session played to a machine screen; false (the benchmark skipped) when it cannot be.
bool ToMachine(Session& session, benchmark::State& state) {
  std::string failed = session.ToLobby();
  if (failed.empty()) failed = session.ToMachine();
  if (failed.empty()) return true;
  state.SkipWithError(failed.c_str());
  return false;
}

void BM_DrawMachineFrame(benchmark::State& state) {
  Session session;
  if (!ToMachine(session, state)) return;
  vantor::WindowFront front(session.driver().world());
  if (!OpenWindow(front, state)) return;
  front.Draw(true);  // textures made once, as in play
  for (auto _ : state) front.Draw(true);
  state.counters["pixels"] = front.pixelWidth() * front.pixelHeight();
}
BENCHMARK(BM_DrawMachineFrame)->Unit(benchmark::kMillisecond);

void BM_MachineFrameSpinning(benchmark::State& state) {
  Session session;
  if (!ToMachine(session, state)) return;
  vantor::WindowFront front(session.driver().world());
  if (!OpenWindow(front, state)) return;
  auto& d = session.driver();
  const std::string spin = "Canvas/UIRoot/" + UITypeDefine::GameMain->assetName + "/Content/QuillmoorBetUI/SpinButton";
  d.Hold(spin, 2.1);  // automatic play: the reels keep turning
  for (auto _ : state) {
    d.Step(1);
    front.Draw();
  }
  state.counters["drawn"] = benchmark::Counter(static_cast<double>(front.drawnFrames()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MachineFrameSpinning)->Unit(benchmark::kMillisecond);

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_IdleLobbyCpu(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0));
  // The figure is the CPU share over the loop's wall time (counted below), not the iteration's
  // time, which also holds the start-up.
  for (auto _ : state) {
    Session session;
    const std::string failed = session.ToLobby();
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      break;
    }
    vantor::WindowFront front(session.driver().world());
    if (!OpenWindow(front, state)) break;
    // The real loop, ended by the game's own quit after `seconds` of its (real) time.
    const double until = vantor::Time::unscaledTime() + seconds;
    session.driver().world().AddSystem(vantor::FrameStage::LateUpdate, [until] {
      if (vantor::Time::unscaledTime() >= until) vantor::Application::Quit(0);
    });
    const double cpu0 = CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    front.Run();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = CpuSeconds() - cpu0;
    state.counters["cpu_percent_of_core"] = wall > 0 ? cpu / wall * 100 : 0;
    state.counters["frames_drawn"] = static_cast<double>(front.drawnFrames());
  }
}
BENCHMARK(BM_IdleLobbyCpu)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
