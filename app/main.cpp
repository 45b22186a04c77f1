// tarnwick: plays the game in the terminal, or runs it headless from a script.
//
// Start-up settings come from "StartMain.json" in the persistent folder, then from the flags
// StartMainSettings knows (e.g. --serverIp LocalStab, --logLevel Log, --isClearnData); the
// remaining arguments go to the front.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/StartMain.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Node.h"
#include "vantor/front/FrontMain.h"
#include "vantor/platform/Application.h"
#include "vantor/ui/Canvas.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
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

  return vantor::RunFront(static_cast<int>(rest.size()) + 1, frontArgv.data(), [settings] {
    vantor::Resources::SetRoot(TARNWICK_RESOURCES_DIR);
    vantor::Canvas::CreateRoot();
    auto* start = vantor::Node::Create("StartMain")->AddComponent<StartMain>();
    start->settings = settings;
  });
}
