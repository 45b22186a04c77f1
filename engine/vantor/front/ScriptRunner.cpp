#include "vantor/front/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "vantor/front/HeadlessDriver.h"
#include "vantor/front/ScreenText.h"
#include "vantor/front/StatusLine.h"
#include "vantor/platform/Application.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/EventSystem.h"
#include "vantor/ui/Selectable.h"

namespace vantor {

namespace {

constexpr const char* kRootPrefix = "Canvas/UIRoot/";

std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

// A number of seconds: finite, not negative, at most a day.
bool ParseSeconds(const std::string& text, double& seconds, std::string& why) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, seconds);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(seconds)) {
    why = "'" + text + "' is not a number of seconds";
    return false;
  }
  if (seconds < 0) {
    why = "a time cannot be negative";
    return false;
  }
  if (seconds > ScriptRunner::kMaxSeconds) {
    why =
        "at most " + std::to_string(static_cast<int>(ScriptRunner::kMaxSeconds)) + " seconds in one command";
    return false;
  }
  return true;
}

std::string FormatSeconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", s);
  return buf;
}

}  // namespace

ScriptRunner::ScriptRunner(HeadlessDriver& driver, std::ostream& out)
    : ScriptRunner(driver, out, Options{}) {}

ScriptRunner::ScriptRunner(HeadlessDriver& driver, std::ostream& out, Options options)
    : driver_(driver), out_(out), options_(std::move(options)) {}

std::vector<ScriptCommand> ScriptRunner::Parse(std::string_view script, const std::string& name,
                                               std::vector<std::string>& errors) {
  std::vector<ScriptCommand> commands;
  int lineNo = 0;
  size_t start = 0;
  while (start < script.size()) {
    size_t nl = script.find('\n', start);
    std::string line =
        Trim(script.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    start = nl == std::string_view::npos ? script.size() : nl + 1;
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;
    size_t sp = line.find_first_of(" \t");
    std::string word = line.substr(0, sp);
    std::string rest = sp == std::string::npos ? std::string() : Trim(line.substr(sp + 1));
    auto fail = [&](const std::string& why) {
      errors.push_back(name + ":" + std::to_string(lineNo) + ": " + why);
    };
    ScriptCommand cmd;
    cmd.line = lineNo;
    std::string why;
    if (word == "wait") {
      cmd.kind = ScriptCommand::Kind::Wait;
      if (rest.empty()) {
        fail("wait needs a number of seconds");
        continue;
      }
      if (!ParseSeconds(rest, cmd.seconds, why)) {
        fail("wait: " + why);
        continue;
      }
    } else if (word == "click") {
      cmd.kind = ScriptCommand::Kind::Click;
      cmd.path = rest;
      if (rest.empty()) {
        fail("click needs a node path under the UI root");
        continue;
      }
    } else if (word == "hold") {
      cmd.kind = ScriptCommand::Kind::Hold;
      size_t last = rest.find_last_of(" \t");
      if (rest.empty() || last == std::string::npos) {
        fail("hold needs a node path and a number of seconds");
        continue;
      }
      cmd.path = Trim(rest.substr(0, last));
      if (!ParseSeconds(rest.substr(last + 1), cmd.seconds, why)) {
        fail("hold: " + why);
        continue;
      }
    } else if (word == "back" || word == "show" || word == "quit") {
      cmd.kind = word == "back"   ? ScriptCommand::Kind::Back
                 : word == "show" ? ScriptCommand::Kind::Show
                                  : ScriptCommand::Kind::Quit;
      if (!rest.empty()) {
        fail(word + " takes no argument");
        continue;
      }
    } else if (word == "focus") {
      cmd.kind = ScriptCommand::Kind::Focus;
      if (rest == "on") {
        cmd.focus = 1;
      } else if (rest == "off") {
        cmd.focus = 0;
      } else if (!rest.empty()) {
        fail("focus takes 'on', 'off' or nothing");
        continue;
      }
    } else {
      fail("unknown command '" + ScreenText::Sanitize(word) +
           "' (commands: wait, click, hold, back, focus, show, quit)");
      continue;
    }
    commands.push_back(std::move(cmd));
  }
  return commands;
}

std::string ScriptRunner::Relative(const std::string& fullPath) const {
  static const std::string prefix = kRootPrefix;
  if (fullPath.compare(0, prefix.size(), prefix) == 0) return fullPath.substr(prefix.size());
  return fullPath;
}

std::string ScriptRunner::CheckTarget(const std::string& path) const {
  Node* uiRoot = driver_.world().FindActive("Canvas/UIRoot");
  if (!uiRoot) return "there is no UI root (Canvas/UIRoot)";
  Node* node = uiRoot->Find(path);
  if (!node) return "no such node: " + path;
  if (!node->activeInHierarchy()) return "node " + path + " is not active";
  if (Selectable* control = node->GetComponent<Selectable>(); control && control->enabled()) {
    if (!control->IsInteractable()) return path + " is not interactable";
  }
  if (EventSystem* es = EventSystem::Of(&driver_.world()); es && !es->enabled())
    return "input is locked (the event system is off), " + path + " cannot be reached";
  return {};
}

std::string ScriptRunner::Execute(const ScriptCommand& cmd) {
  World::SetCurrent(&driver_.world());
  switch (cmd.kind) {
    case ScriptCommand::Kind::Wait: {
      int frames = driver_.FramesFor(cmd.seconds);
      for (int i = 0; i < frames && !Application::IsQuitRequested(); ++i) driver_.Step(1);
      return {};
    }
    case ScriptCommand::Kind::Click:
    case ScriptCommand::Kind::Hold: {
      if (std::string why = CheckTarget(cmd.path); !why.empty()) return why;
      std::string full = kRootPrefix + cmd.path;
      bool reached =
          cmd.kind == ScriptCommand::Kind::Click ? driver_.Click(full) : driver_.Hold(full, cmd.seconds);
      if (reached || Application::IsQuitRequested()) return {};
      EventSystem* es = EventSystem::Of(&driver_.world());
      Node* hit = es ? es->lastPressHit() : nullptr;
      std::string what = cmd.kind == ScriptCommand::Kind::Click ? "click" : "hold";
      return what + " on " + cmd.path + " did not reach it: the press hit " +
             (hit ? Relative(hit->Path()) : std::string("nothing"));
    }
    case ScriptCommand::Kind::Back:
      driver_.BackKey();
      return {};
    case ScriptCommand::Kind::Focus:
      focused_ = cmd.focus < 0 ? !focused_ : cmd.focus == 1;
      driver_.Focus(focused_);
      return {};
    case ScriptCommand::Kind::Show:
      out_ << Screen("screen at line " + std::to_string(cmd.line));
      return {};
    case ScriptCommand::Kind::Quit:
      return {};
  }
  return "unhandled command";
}

std::string ScriptRunner::Screen(const std::string& heading) const {
  World::SetCurrent(&driver_.world());
  ScreenTextOptions opts;
  opts.width = options_.width;
  ScreenTextFrame frame = ScreenText::Render(&driver_.world(), opts);
  std::string out = "-- " + heading + ", frame " + std::to_string(driver_.frame()) + ", " +
                    FormatSeconds(driver_.world().time().unscaledTime) + " s --\n";
  out += frame.Text();
  std::string status = StatusLine::Current();
  if (!status.empty()) out += "status: " + status + "\n";
  return out;
}

int ScriptRunner::Run(std::string_view script) {
  std::vector<std::string> errors;
  std::vector<ScriptCommand> commands = Parse(script, options_.name, errors);
  int status = kOk;
  if (!errors.empty()) {
    for (const std::string& e : errors) out_ << e << "\n";
    out_ << options_.name << ": nothing was run\n";
    status = kFailed;
    commands.clear();
  }
  bool quit = false;
  for (const ScriptCommand& cmd : commands) {
    std::string why;
    try {
      why = Execute(cmd);
    } catch (const std::exception& e) {
      why = std::string("the game threw: ") + e.what();
    }
    if (!why.empty()) {
      out_ << options_.name << ":" << cmd.line << ": " << ScreenText::Sanitize(why) << "\n";
      status = kFailed;
      break;
    }
    if (Application::IsQuitRequested()) {
      out_ << options_.name << ":" << cmd.line << ": the game quit (exit code " << Application::QuitExitCode()
           << ")\n";
      quit = true;
      break;
    }
    if (cmd.kind == ScriptCommand::Kind::Quit) break;
  }
  out_ << Screen("end of script");
  out_.flush();
  if (status == kOk && quit) return Application::QuitExitCode();
  return status;
}

int ScriptRunner::RunFile(const std::string& path) {
  std::string text;
  if (path == "-") {
    std::ostringstream buf;
    buf << std::cin.rdbuf();
    text = buf.str();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      out_ << options_.name << ": cannot read the script '" << ScreenText::Sanitize(path)
           << "': " << std::strerror(errno) << "\n";
      return kUnreadable;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
      out_ << options_.name << ": cannot read the script '" << ScreenText::Sanitize(path) << "'\n";
      return kUnreadable;
    }
    text = buf.str();
  }
  return Run(text);
}

}  // namespace vantor
