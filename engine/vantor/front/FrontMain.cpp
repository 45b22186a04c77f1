#include "vantor/front/FrontMain.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "vantor/audio/AudioOutput.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/front/ScriptRunner.h"
#include "vantor/front/StatusLine.h"
#include "vantor/front/TerminalFront.h"
#include "vantor/platform/AdSimulation.h"

namespace vantor {

namespace {

constexpr const char* kUsage =
    "usage: tarnwick                               play in the terminal\n"
    "       tarnwick --headless --script FILE      run FILE on the headless driver (\"-\" reads stdin)\n"
    "                [--width N]                   columns of the printed screen (default 80)\n"
    "                [--audio-out FILE]            write the run's sound to FILE (a wave file)\n"
    "script commands, one a line: wait SECONDS, click PATH, hold PATH SECONDS, back,\n"
    "focus [on|off], show, quit; PATH is a node path under Canvas/UIRoot.\n";

struct Args {
  bool headless = false;
  std::string script;
  bool hasScript = false;
  int width = 80;
  std::string audioOut;
  bool help = false;
};

bool Parse(int argc, char** argv, Args& args, std::string& why) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--headless") {
      args.headless = true;
    } else if (a == "--script" || a == "--width" || a == "--audio-out") {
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
      } else {
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), args.width);
        if (ec != std::errc() || p != value.data() + value.size() || args.width < 20 || args.width > 1000) {
          why = "--width takes a number of columns from 20 to 1000";
          return false;
        }
      }
    } else if (a == "--help" || a == "-h") {
      args.help = true;
    } else {
      why = "unknown argument '" + a + "'";
      return false;
    }
  }
  if (!args.audioOut.empty() && !args.headless) {
    why = "--audio-out works with --headless only";
    return false;
  }
  if (args.headless != args.hasScript) {
    why = args.headless ? "--headless needs --script FILE" : "--script needs --headless";
    return false;
  }
  return true;
}

}  // namespace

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
  try {
    if (args.headless) {
      // Headless runs are silent unless asked to write their sound, frame by frame.
      if (!args.audioOut.empty()) {
        std::string failure;
        if (!AudioOutput::StartCapture(args.audioOut, failure)) {
          std::fprintf(stderr, "tarnwick: %s\n", failure.c_str());
          return 2;
        }
      }
      int status = 0;
      {
        HeadlessDriver driver;
        if (setupGame) setupGame();
        ScriptRunner::Options options;
        options.name = args.script == "-" ? std::string("stdin") : args.script;
        options.width = args.width;
        ScriptRunner runner(driver, std::cout, options);
        status = runner.RunFile(args.script);
      }
      if (AudioOutput::Capturing()) {
        std::string failure;
        if (!AudioOutput::StopCapture(failure)) {
          std::fprintf(stderr, "tarnwick: %s\n", failure.c_str());
          if (status == 0) status = 1;
        }
      }
      return status;
    }
    // Before the terminal is taken over, so nothing the sound libraries print lands on the game.
    AudioOutput::OpenDevice();
    int status = 0;
    {
      TerminalFront front;
      // A player is at the keys: simulated adverts wait for them to close the advert.
      AdSimulation::settings().interactive = true;
      if (setupGame) setupGame();
      status = front.Run();
    }
    AudioOutput::CloseDevice();
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarnwick: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "tarnwick: stopped by an unknown exception\n");
  }
  return 1;
}

}  // namespace vantor
