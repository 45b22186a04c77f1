#pragma once
// The game module that runs inside the shell (the slot machines of this product). The shell
// never includes the module: the module hands over, once and before start-up runs, what the
// shell calls of it. The program does this first thing; so do the fixtures of tests that run
// the real start-up. Start-up reports an error when no module was handed over.
#include <functional>
#include <string>

struct GameModule {
  // The module's component types, so panel templates can name them.
  std::function<void()> registerTypes;
  // Start-up's services are up: the module starts its own (its spin counters, for example).
  std::function<void()> servicesReady;
  // The configuration tables are read: the module's readers of its workbooks may use them.
  std::function<void()> tablesReady;
  // Clips of the module's sound folder, by name.
  std::function<void(const std::string&)> playSound;
  std::function<void(const std::string&)> playMusic;
  std::function<void(const std::string&)> stopMusic;
  // The daily bonus popup; `done` runs once it has closed (or could not open).
  std::function<void(std::function<void()> done)> showDailyBonus;

  // Hands the module over (replacing one handed over before).
  static void Set(GameModule module);
  static const GameModule& Get();
  static bool IsSet();
};
