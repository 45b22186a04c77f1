#pragma once
// The entry of the game executable: picks the front from the command line, builds a fresh
// world, sets the game up in it once and runs it.
//
//   tarnwick                                  plays in the terminal
//   tarnwick --headless --script FILE         runs FILE on the headless driver ("-": stdin)
//            [--width N]                      columns of the printed screen (default 80)
//   tarnwick --help
//
// Returns the process exit status: the game's quit code, 1 when a script command failed or
// the set-up threw, 2 for a bad command line or an unreadable script.
#include <functional>

namespace vantor {

int RunFront(int argc, char** argv, std::function<void()> setupGame);

}  // namespace vantor
