/*
 * Turns the command line into one run of the game and its exit status. Parse fills an Args and
 * rejects flags that do not fit together; RunFront then takes one of three paths: a script on a
 * HeadlessDriver, with or without a window attached, a live window, or a live terminal. The
 * scripted path steps dates with the frames, sends input through WindowRoute when there is a
 * window, and runs the exit save itself. When a path ends normally, its front or driver is
 * destroyed first, then the writer is shut down, then sound is closed.
 */
#include "vantor/front/FrontMain.h"

#include <SDL.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "vantor/audio/AudioOutput.h"
#include "vantor/core/Debug.h"
#include "vantor/front/ExitSave.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/front/ScriptRunner.h"
#include "vantor/front/StatusLine.h"
#include "vantor/front/TerminalFront.h"
#include "vantor/front/WindowFront.h"
#include "vantor/io/SaveWriter.h"
#include "vantor/platform/AdSimulation.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/Random.h"
#include "vantor/platform/WallClock.h"

namespace vantor {

namespace {

constexpr const char* kUsage =
    "usage: tarnwick [--seed N]                    play in a window when there is a display, else\n"
    "                                              in the terminal\n"
    "       tarnwick --front window|terminal       play in the front named\n"
    "                [--size WIDTHxHEIGHT]         size of the window\n"
    "       tarnwick --headless --script FILE      run FILE on the headless driver (\"-\" reads stdin)\n"
    "       tarnwick --front window --script FILE  run FILE with the window front (clicks are mouse\n"
    "                                              events in the window; `snap FILE` writes a PNG)\n"
    "                [--width N]                   columns of the printed screen (default 80)\n"
    "                [--start-time WHEN]           the date the run starts at, ISO 8601 (default: now)\n"
    "                [--seed N]                    the random seed (default: fixed)\n"
    "                [--audio-out FILE]            write the run's sound to FILE (a wave file;\n"
    "                                              with --headless)\n"
    "script commands, one a line: wait SECONDS, click PATH, hold PATH SECONDS, back,\n"
    "focus [on|off], show, list [PATH], expect TEXT, expect-not TEXT, snap FILE, quit; PATH\n"
    "is a node path under Canvas/UIRoot, NAME[N] the Nth sibling of that name.\n"
    "exit status: 0 every line ran, 1 a command failed, 2 a bad command line or a script that\n"
    "cannot be read or parsed.\n";

// Auto is what remains when neither --front nor --headless is given; it cannot be named on the
// command line.
enum class Front { Auto, Window, Terminal, Headless };

struct Args {
  Front front = Front::Auto;
  std::string script;
  bool hasScript = false;
  int width = 80;
  // Kept apart from the seed because 0 is a valid one: --seed 0 must not be taken for no seed.
  bool hasSeed = false;
  uint32_t seed = 0;
  bool hasStartTime = false;
  int64_t startUnixMs = 0;
  int windowWidth = 0, windowHeight = 0;
  std::string audioOut;
  bool help = false;
};

// The whole text must be the number: from_chars stops at the first foreign character, so for "12a"
// p falls short of the end. Overflow is reported through ec, and an unsigned T takes no minus
// sign, so "-1" fails as a seed. The value may be overwritten even when the result is false.
template <typename T>
bool Number(const std::string& text, T& value) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

// Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not all number. w may already be set when h fails, so the pair counts only on true.
bool ParseSize(const std::string& value, int& w, int& h) {
  size_t x = value.find('x');
  if (x == std::string::npos) return false;
  auto num = [](const std::string& s, int& out) { return Number(s, out) && out >= 100 && out <= 8192; };
  return num(value.substr(0, x), w) && num(value.substr(x + 1), h);
}

// The loop checks each flag's own value; the tests after it check how flags combine, so their
// order on the line does not matter. A repeated value flag overrides the earlier one. On false,
// why holds the reason and args may be half filled.
bool Parse(int argc, char** argv, Args& args, std::string& why) {
  bool headlessFlag = false;
  bool frontGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--headless") {
      headlessFlag = true;
    } else if (a == "--script" || a == "--width" || a == "--seed" || a == "--start-time" ||
               a == "--audio-out" || a == "--front" || a == "--size") {
      // Tested before ++i takes the next argument as the value, whatever it looks like: "--script
      // --seed" makes "--seed" the file name.
      if (i + 1 >= argc) {
        why = a + " needs a value";
        return false;
      }
      std::string value = argv[++i];
      if (a == "--script") {
        args.script = value;
        args.hasScript = true;
      } else if (a == "--audio-out") {
        if (value.empty()) {
          why = "--audio-out needs a file name";
          return false;
        }
        args.audioOut = value;
      } else if (a == "--front") {
        frontGiven = true;
        if (value == "window") {
          args.front = Front::Window;
        } else if (value == "terminal") {
          args.front = Front::Terminal;
        } else if (value == "headless") {
          args.front = Front::Headless;
        } else {
          why = "--front takes window, terminal or headless";
          return false;
        }
      } else if (a == "--size") {
        if (!ParseSize(value, args.windowWidth, args.windowHeight)) {
          why = "--size takes WIDTHxHEIGHT, each from 100 to 8192";
          return false;
        }
      } else if (a == "--width") {
        if (!Number(value, args.width) || args.width < 20 || args.width > 1000) {
          why = "--width takes a number of columns from 20 to 1000";
          return false;
        }
      } else if (a == "--seed") {
        if (!Number(value, args.seed)) {
          why = "--seed takes a whole number from 0 to 4294967295";
          return false;
        }
        args.hasSeed = true;
      } else {
        // Only --start-time is left of the names in the outer condition. A new value flag added
        // there needs its own branch above, or its value would be read as a time.
        std::string bad;
        if (!ParseIsoTime(value, args.startUnixMs, bad)) {
          why = "--start-time: " + bad;
          return false;
        }
        args.hasStartTime = true;
      }
    } else if (a == "--help" || a == "-h") {
      args.help = true;
    } else {
      why = "unknown argument '" + a + "'";
      return false;
    }
  }
  if (headlessFlag) {
    if (frontGiven && args.front != Front::Headless) {
      why = "--headless and --front name different fronts";
      return false;
    }
    args.front = Front::Headless;
  }
  // Tested once --headless has been folded into args.front, so --front headless meets the same
  // demand.
  if (args.front == Front::Headless && !args.hasScript) {
    why = "--headless needs --script FILE";
    return false;
  }
  // Auto is refused as well: a script has to name its front rather than depend on whether a
  // display is there.
  if (args.hasScript && args.front != Front::Headless && args.front != Front::Window) {
    why = "--script needs --headless or --front window";
    return false;
  }
  if (!args.audioOut.empty() && args.front != Front::Headless) {
    why = "--audio-out works with --headless only";
    return false;
  }
  // A scripted run steps virtual time frame by frame, in the window too; the others play live.
  if (args.hasStartTime && !args.hasScript) {
    why = "--start-time is for scripted runs (the window and the terminal play in real time)";
    return false;
  }
  return true;
}

// Reads exactly count digits, with no sign or blank. The length test comes first, so a position
// past the end just gives false; a bad character leaves value partly built. Digits("2026-12", 5,
// 2, v) sets v to 12.
bool Digits(std::string_view text, size_t at, size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// 2024 and 2000 are leap years, 2100 is not: a century counts only when 400 divides it.
bool LeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be from 1 to 12, since it indexes the table.
int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// Set by the signal handler and polled by the frame system, so it has a type the standard lets a
// handler write.
volatile std::sig_atomic_t g_headlessStop = 0;

void OnHeadlessStop(int) {
  g_headlessStop = 1;
}

// SIGTERM, SIGHUP and SIGINT end a headless run like its `quit`: the frame that sees the
// signal asks the game to quit, the script stops and the exit save runs.
class HeadlessSignals {
 public:
  // The flag is cleared before the handlers go in, so a signal from an earlier run cannot end this
  // one. The world is held by pointer and must outlive this object, whose destructor removes the
  // system from it.
  explicit HeadlessSignals(World& world) {
    g_headlessStop = 0;
    struct sigaction sa {};
    sa.sa_handler = OnHeadlessStop;
    // Where the platform supports it, a system call interrupted by one of these signals is
    // restarted instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &sa, &previous_[i]);
    world_ = &world;
    token_ = world.AddSystem(FrameStage::BeginFrame, [] {
      if (g_headlessStop) Application::Quit(0);
    });
  }
  ~HeadlessSignals() {
    world_->RemoveSystem(token_);
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  HeadlessSignals(const HeadlessSignals&) = delete;
  HeadlessSignals& operator=(const HeadlessSignals&) = delete;

 private:
  static constexpr int kSignals[3] = {SIGTERM, SIGHUP, SIGINT};
  struct sigaction previous_[3]{};
  World* world_ = nullptr;
  int token_ = -1;
};

// The window's side of a scripted run: the driver's pointer and keys become window events,
// taken before each frame.
class WindowRoute : public InputRoute {
 public:
  // Built after the window has opened: SDL names no current video driver before its video part is
  // initialised, and drawEachFrame_ would then stay false.
  explicit WindowRoute(WindowFront& front) : front_(front) {
    const char* driver = SDL_GetCurrentVideoDriver();
    drawEachFrame_ = driver && std::string_view(driver) != "offscreen" && std::string_view(driver) != "dummy";
  }
  void PointerMove(Vector2 screen) override { front_.SendPointerMove(screen); }
  void PointerButton(Vector2 screen, bool down) override { front_.SendPointerButton(screen, down); }
  void Key(KeyCode key, bool down) override { front_.SendKey(key, down); }
  void BeforeFrame() override {
    front_.PumpEvents();
    // On a real display the run can be watched; nobody sees an offscreen window.
    if (drawEachFrame_) front_.Draw();
  }

 private:
  WindowFront& front_;
  bool drawEachFrame_ = false;
};

// The seed of a game played live: the one given, else a fresh one, logged.
uint32_t SeedLiveGame(const Args& args) {
  uint32_t seed = args.hasSeed ? args.seed : 0;
  if (args.hasSeed)
    Random::InitState(seed);
  else
    seed = Random::InitStateFromEntropy();
  Debug::Log("random seed " + std::to_string(seed));
  return seed;
}

// After the screen is gone, so the player can replay this very game.
void ReportSeed(uint32_t seed) {
  std::fprintf(stderr, "tarnwick: this game's random seed was %u (replay it with --seed %u)\n", seed, seed);
}

// A failed exit save: the message, and the status that says so.
int ReportExitSave(const std::string& failed, int status) {
  // A save failure replaces the script's own status: a script that ended with 1 exits with 3 when
  // its save fails too.
  if (failed.empty()) return status;
  std::fprintf(stderr, "tarnwick: saving at exit failed:\n%s", failed.c_str());
  return ExitSave::kFailedStatus;
}

}  // namespace

// Walks the text once with `at` as the cursor: the fixed-width date, an optional time, an optional
// zone; anything left over is an error. Without a zone the time is local, so a bare date means
// local midnight. unixMs is written only on success, why only on failure.
bool ParseIsoTime(std::string_view text, int64_t& unixMs, std::string& why) {
  const std::string shown = "'" + std::string(text.substr(0, 64)) + "'";
  auto bad = [&](const std::string& what) {
    why = shown + " is not an ISO 8601 time (" + what + "), e.g. 2026-12-27T23:59:00Z";
    return false;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  // The length test has to come before the indexing, as text[4] and text[7] are read with no other
  // check.
  if (!Digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, month) ||
      text[7] != '-' || !Digits(text, 8, 2, day))
    return bad("a date is YYYY-MM-DD");
  // The month is tested before DaysIn uses it as an index. 2026-02-29 fails here, because DaysIn
  // gives 28.
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month))
    return bad("no such date from 1970 on");
  size_t at = 10;
  if (at < text.size() && (text[at] == 'T' || text[at] == 't' || text[at] == ' ')) {
    if (!Digits(text, at + 1, 2, hour) || at + 3 >= text.size() || text[at + 3] != ':' ||
        !Digits(text, at + 4, 2, minute))
      return bad("a time is HH:MM or HH:MM:SS");
    // Passes the six characters of "T23:59", leaving the cursor on the seconds' colon, a zone or
    // the end.
    at += 6;
    if (at < text.size() && text[at] == ':') {
      if (!Digits(text, at + 1, 2, second)) return bad("seconds are two digits");
      at += 3;
      if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        size_t from = ++at;
        // Hundreds, tens, then units of milliseconds: .25 gives 200 + 50 = 250. From the fourth
        // digit on the scale is 0, so .1239 gives 123, cut off rather than rounded.
        int scale = 100;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
          millis += (text[at] - '0') * scale;
          scale /= 10;
          ++at;
        }
        if (at == from) return bad("a fraction needs digits");
      }
    }
    if (hour > 23 || minute > 59 || second > 59) return bad("no such time of day");
  }
  // The zone is read outside the time branch, so a date alone may carry one: 2026-12-27Z is
  // midnight UTC.
  bool hasZone = false;
  int offsetMinutes = 0;
  if (at < text.size()) {
    char z = text[at];
    if (z == 'Z' || z == 'z') {
      hasZone = true;
      ++at;
    } else if (z == '+' || z == '-') {
      int oh = 0, om = 0;
      if (!Digits(text, at + 1, 2, oh)) return bad("a zone is Z, +HH:MM, +HHMM or +HH");
      at += 3;
      // Both the colon and the minutes are optional: +05:30 and +0530 give 330 minutes, +05 gives
      // 300.
      if (at < text.size() && text[at] == ':') ++at;
      if (at < text.size()) {
        if (!Digits(text, at, 2, om)) return bad("a zone is Z, +HH:MM, +HHMM or +HH");
        at += 2;
      }
      if (oh > 23 || om > 59) return bad("no such zone offset");
      offsetMinutes = (z == '-' ? -1 : 1) * (oh * 60 + om);
      hasZone = true;
    }
  }
  if (at != text.size()) return bad("unexpected '" + std::string(text.substr(at, 16)) + "'");

  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  int64_t seconds = 0;
  if (hasZone) {
    // A zone east of UTC is ahead of it, so the offset is subtracted: 12:00+05:30 is 43200 - 19800
    // = 23400 seconds into the day, 06:30 UTC.
    seconds = static_cast<int64_t>(::timegm(&tm)) - static_cast<int64_t>(offsetMinutes) * 60;
  } else {
    // -1 leaves it to mktime to find out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    std::time_t local = std::mktime(&tm);
    if (local == static_cast<std::time_t>(-1)) return bad("not a time in the local zone");
    seconds = static_cast<int64_t>(local);
  }
  unixMs = seconds * 1000 + millis;
  return true;
}

// setupGame may be empty. It is called once the front or driver exists and the random seed is set,
// so what it draws at random follows the seed.
int RunFront(int argc, char** argv, std::function<void()> setupGame) {
  Args args;
  std::string why;
  if (!Parse(argc, argv, args, why)) {
    std::fprintf(stderr, "tarnwick: %s\n%s", why.c_str(), kUsage);
    return 2;
  }
  if (args.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  StatusLine::Reset();
  WindowFront::Options windowOptions;
  windowOptions.width = args.windowWidth;
  windowOptions.height = args.windowHeight;
  try {
    if (args.hasScript) {
      // Headless runs are silent unless asked to write their sound, frame by frame.
      if (!args.audioOut.empty()) {
        std::string failure;
        // Started before any game code, so a sound file that cannot be started ends the run at
        // once with status 2.
        if (!AudioOutput::StartCapture(args.audioOut, failure)) {
          std::fprintf(stderr, "tarnwick: %s\n", failure.c_str());
          return 2;
        }
      }
      int status = 0;
      {
        // Headless runs repeat exactly: a fixed seed unless one is given, and dates that move
        // with the frames from the start time.
        Random::InitState(args.hasSeed ? args.seed : Random::kDefaultSeed);
        // Declared before the window and the route, so it is destroyed after them and its world
        // outlives the window built on it.
        HeadlessDriver driver;
        driver.UseVirtualDates(args.hasStartTime ? args.startUnixMs : WallClock::NowUnixMs());
        ScriptRunner::Options options;
        options.name = args.script == "-" ? std::string("stdin") : args.script;
        options.width = args.width;
        std::unique_ptr<WindowFront> window;
        std::unique_ptr<WindowRoute> route;
        bool opened = true;
        if (args.front == Front::Window) {
          window = std::make_unique<WindowFront>(driver.world());
          opened = window->Open(windowOptions, why);
          if (opened) {
            route = std::make_unique<WindowRoute>(*window);
            driver.SetInputRoute(route.get());
            // The runner's callback reports success as an empty string, so Snap's bool and message
            // are folded into one.
            options.snap = [&window](const std::string& path) {
              std::string failed;
              return window->Snap(path, failed) ? std::string() : failed;
            };
          } else {
            std::fprintf(stderr, "tarnwick: %s\n", why.c_str());
            status = 2;
          }
        }
        if (opened) {
          if (setupGame) setupGame();
          ScriptRunner runner(driver, std::cout, std::cerr, options);
          {
            HeadlessSignals signals(driver.world());
            status = runner.RunFile(args.script);
          }
          // The driver outlives the route, so its pointer is taken back before the route is
          // destroyed.
          driver.SetInputRoute(nullptr);
          // However the script ended (its end, `quit`, the game quitting, a signal, a failed
          // command), what the game has not written yet is written now.
          World::SetCurrent(&driver.world());
          status = ReportExitSave(ExitSave::Run(), status);
        }
      }
      SaveWriter::Shutdown();
      if (AudioOutput::Capturing()) {
        std::string failure;
        if (!AudioOutput::StopCapture(failure)) {
          std::fprintf(stderr, "tarnwick: %s\n", failure.c_str());
          // A failed sound file turns success into 1 but keeps a status that already names a
          // failure, such as 3 from the exit save.
          if (status == 0) status = 1;
        }
      }
      return status;
    }
    // The display is probed only for Auto; an explicit --front window goes straight to Open and
    // reports its reason if that fails.
    bool useWindow = args.front == Front::Window || (args.front == Front::Auto && WindowFront::DisplayAvailable());
    if (useWindow) {
      auto window = std::make_unique<WindowFront>();
      if (window->Open(windowOptions, why)) {
        // Opened only once the window is there: the fallback to the terminal opens the device
        // itself further down.
        AudioOutput::OpenDevice();
        uint32_t seed = SeedLiveGame(args);
        int status = 0;
        {
          // A player is at the mouse: simulated adverts wait for them to close the advert.
          AdSimulation::settings().interactive = true;
          if (setupGame) setupGame();
          status = window->Run();
          // Destroyed by hand, so the window is gone before the writer stops and the seed is
          // printed.
          window.reset();
        }
        SaveWriter::Shutdown();
        AudioOutput::CloseDevice();
        ReportSeed(seed);
        return status;
      }
      if (args.front == Front::Window) {
        std::fprintf(stderr, "tarnwick: %s\n", why.c_str());
        return 2;
      }
      // No window after all: the terminal plays.
    }
    // Before the terminal is taken over, so nothing the sound libraries print lands on the game.
    AudioOutput::OpenDevice();
    uint32_t seed = SeedLiveGame(args);
    int status = 0;
    {
      // The enclosing block ends the front before ReportSeed, so the seed line is not printed
      // while the terminal is still taken over.
      TerminalFront front;
      // A player is at the keys: simulated adverts wait for them to close the advert.
      AdSimulation::settings().interactive = true;
      if (setupGame) setupGame();
      status = front.Run();
    }
    SaveWriter::Shutdown();
    AudioOutput::CloseDevice();
    ReportSeed(seed);
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarnwick: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "tarnwick: stopped by an unknown exception\n");
  }
  // Reached only from the two handlers: an exception during set-up or play gives the same status
  // as a failed script command.
  return 1;
}

}  // namespace vantor
