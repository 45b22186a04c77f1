#pragma once
// The save every way out of the game ends with: the end of a headless script or its `quit`,
// the terminal's quit keys, the quit dialog, SIGTERM, SIGHUP and SIGINT. The front runs it once
// its frame loop has stopped and the world is still there; a save that fails makes the exit
// status kFailedStatus and the message says what failed and what was kept.
//
//   ExitSave::SetHook([] { return PDM::Save(); });   // the game's data, set at start-up
//   std::string failed = ExitSave::Run();             // "" when everything was written
#include <functional>
#include <string>

namespace vantor {

class ExitSave {
 public:
  static constexpr int kFailedStatus = 3;
  // Writes the game's pending data and waits for it; false when anything was not written.
  using Hook = std::function<bool()>;
  static void SetHook(Hook hook);
  // The game's hook, then the preferences, then everything still with the writer thread.
  // "" when all of it is on disk, else the errors logged meanwhile (one a line).
  static std::string Run();
};

}  // namespace vantor
