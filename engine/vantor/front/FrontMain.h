#pragma once
// The entry of the game executable: picks the front from the command line, builds a fresh
// world, sets the game up in it once and runs it.
//
//   tarnwick                                  plays in a window when a display is there
//                                             (DISPLAY or WAYLAND_DISPLAY set and SDL opens
//                                             it), else in the terminal
//   tarnwick --front window|terminal          plays in the front named
//   tarnwick --headless --script FILE         runs FILE on the headless driver ("-": stdin)
//   tarnwick --front window --script FILE     runs FILE with the window front: the driver's
//                                             clicks are mouse events in the window, and
//                                             `snap FILE` writes the frame as PNG
//            [--width N]                      columns of the printed screen (default 80)
//            [--start-time WHEN]              the date the run starts at (ISO 8601;
//                                             default: now); dates then move with the frames
//            [--size WIDTHxHEIGHT]            size of the window
//   tarnwick ... --seed N                     the random seed (headless default: fixed; the
//                                             terminal draws one and reports it)
//   tarnwick --help
//
// Returns the process exit status: the game's quit code, 1 when a script command failed or
// the set-up threw, 2 for a bad command line or a script that cannot be read or parsed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vantor {

int RunFront(int argc, char** argv, std::function<void()> setupGame);

// An ISO 8601 date and time: "2026-12-27", "2026-12-27T23:59", "2026-12-27T23:59:30",
// "2026-12-27T23:59:30.250", each with an optional zone ("Z", "+01:00", "-0500", "+01"); a
// space may stand for the "T". Without a zone the time is local (TZ). Years 1970 to 9999.
// False with the reason when the text is not such a time.
bool ParseIsoTime(std::string_view text, int64_t& unixMs, std::string& why);

}  // namespace vantor
