// tarnwick: plays the game in the terminal, or runs it headless from a script.
//
// The data folder is locked first: a second game on the same folder says so and exits with
// status 4, touching nothing there.
//
// Start-up settings come from "StartMain.json" in the persistent folder, then from the flags
// StartMainSettings knows (e.g. --serverIp LocalStab, --logLevel Log, --isClearnData); the
// remaining arguments go to the front. The packaged resources are read from
// $TARNWICK_RESOURCES_DIR when it is set, else from the checkout this program was built from.
//
// When start-up stops (a configuration table definition that cannot be read), the reason is
// printed on standard error and the exit status is non-zero, however the game was ended.
//
// The game's dates and random numbers follow the front's: TimeHelper reads the engine's
// calendar clock (virtual in headless runs), and the game's own generator takes the engine's
// seed, so --seed and --start-time replay a whole run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/RandomHelper.h"
#include "foundation/TimeHelper.h"
#include "shell/StartMain.h"
#include "shell/StartMainTables.h"
#include "slots/quillmoor/QuillmoorModule.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Node.h"
#include "vantor/front/FrontMain.h"
#include "vantor/io/DataFolderLock.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/Random.h"
#include "vantor/platform/WallClock.h"
#include "vantor/ui/Canvas.h"

int main(int argc, char** argv) {
  // The slot machines are the game module of this program: hand them to the shell first.
  SlotsGame::Quillmoor::RegisterModule();
  std::vector<std::string> args(argv + 1, argv + argc);
  // One game per data folder, decided before anything in it is read.
  const std::string folder = vantor::Application::persistentDataPath();
  const bool help = std::find(args.begin(), args.end(), "--help") != args.end() ||
                    std::find(args.begin(), args.end(), "-h") != args.end();
  switch (help ? vantor::DataFolderLock::Result::Taken : vantor::DataFolderLock::Acquire(folder)) {
    case vantor::DataFolderLock::Result::Taken:
      break;
    case vantor::DataFolderLock::Result::Busy:
      std::fprintf(stderr, "tarnwick: the game is already running on the data folder %s; close it first\n",
                   folder.c_str());
      return 4;
    case vantor::DataFolderLock::Result::Failed:
      std::fprintf(stderr, "tarnwick: cannot lock the data folder %s\n", folder.c_str());
      return 4;
  }
  StartMainSettings settings =
      StartMainSettings::FromFile(vantor::Application::persistentDataPath() + StartMainSettings::kFileName);
  std::vector<std::string> rest;
  try {
    rest = settings.ParseArgs(args);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "tarnwick: %s\n", e.what());
    return 2;
  }
  std::vector<char*> frontArgv{argv[0]};
  for (auto& a : rest) frontArgv.push_back(a.data());
  frontArgv.push_back(nullptr);
  if (help) {
    // The front's usage, then the start-up settings it passes on to the game.
    const int status = vantor::RunFront(static_cast<int>(rest.size()) + 1, frontArgv.data(), {});
    std::fputs(StartMainSettings::Usage().c_str(), stdout);
    return status;
  }

  const char* fromEnv = std::getenv("TARNWICK_RESOURCES_DIR");
  const std::string resources = fromEnv && *fromEnv ? std::string(fromEnv) : std::string(TARNWICK_RESOURCES_DIR);
  if (resources != TARNWICK_RESOURCES_DIR) {
    StartMainTables::SetPackagedAssetReader([resources](const std::string& assetPath) {
      return StartMainTables::ReadResourceFile(resources, assetPath);
    });
  }

  using ClientServerLib::TimeHelper;
  TimeHelper::SetClock([] {
    return TimeHelper::epoch +
           vantor::WallClock::NowUnixMs() * ClientServerLib::TimeSpan::TicksPerMillisecond;
  });

  int status = vantor::RunFront(static_cast<int>(rest.size()) + 1, frontArgv.data(), [settings, resources] {
    ClientServerLib::RandomHelper::Seed(vantor::Random::seed());
    vantor::Resources::SetRoot(resources);
    vantor::Resources::SetGeneratedRoot(TARNWICK_GENERATED_DIR);
    vantor::Canvas::CreateRoot();
    auto* start = vantor::Node::Create("StartMain")->AddComponent<StartMain>();
    start->settings = settings;
  });
  if (!StartMain::StartFailure().empty()) {
    std::fprintf(stderr, "tarnwick: the game cannot start: %s\n", StartMain::StartFailure().c_str());
    if (status == 0) status = StartMain::kStartFailedExitCode;
  }
  return status;
}
