/*
 * Runs a line-based script of commands against a headless game and turns the outcome into an exit
 * code. The whole text is parsed first, and one bad line is enough to keep anything from running.
 * The commands then go in order through Execute, which answers with an empty string for success or
 * with the reason for failure. The first failure, a quit command or a quit request from the game
 * ends the run, and a closing screen is still printed. Screens and listings go to the output
 * stream, parse errors, failures and the final report to the error stream.
 */
#include "vantor/front/ScriptRunner.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "vantor/front/HeadlessDriver.h"
#include "vantor/front/NodePath.h"
#include "vantor/front/ScreenText.h"
#include "vantor/front/StatusLine.h"
#include "vantor/platform/Application.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/EventSystem.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/RectTransform.h"
#include "vantor/ui/Selectable.h"

namespace vantor {

namespace {

// Ends in a slash so that it matches whole path steps: a sibling whose name merely begins with
// "UIRoot" does not match.
constexpr const char* kRootPrefix = "Canvas/UIRoot/";

// Text of nothing but blanks gives an empty string. "\r" counts as blank, so scripts with CRLF
// line ends parse like the others. "\n" is not in the set because Parse has already split on it.
std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

// A number of seconds: finite, not negative, at most a day.
bool ParseSeconds(const std::string& text, double& seconds, std::string& why) {
  // from_chars ignores the locale and skips no leading blanks. It stops at the first character it
  // cannot use, so "1.5s" parses as 1.5 with `ptr` short of `end` and is refused by that test. It
  // also accepts "inf" and "nan", which is why isfinite is needed.
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, seconds);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(seconds)) {
    why = "'" + text + "' is not a number of seconds";
    return false;
  }
  // `seconds` has been written by now even when the value is refused, so callers must drop it when
  // this returns false.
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

// Two decimals, so 3.14159 gives "3.14"; snprintf cuts anything longer than the buffer.
std::string FormatSeconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", s);
  return buf;
}

// Runs of spaces (and line breaks) become one space; the ends are trimmed.
std::string Collapse(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // A blank is only remembered here and written when the next visible character arrives. That
      // drops trailing blanks, and the test on `out` drops leading ones: "  a \n b " becomes "a
      // b".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// Line breaks are kept through Sanitize so that Collapse sees them and turns them into a space:
// "Buy\n now" gives "Buy now".
std::string Flat(const std::string& text) {
  return Collapse(ScreenText::Sanitize(text, true));
}

// The visible texts of `node` itself, joined.
std::string OwnText(const Node* node) {
  std::string out;
  for (Text* t : node->GetComponents<Text>()) {
    if (!t->enabled()) continue;
    // Tags are stripped only from texts that support them; in the others the brackets are part of
    // what is shown. Stripping comes before flattening, so blanks left around a removed tag
    // collapse too.
    std::string piece = Flat(t->supportRichText ? ScreenText::StripRichText(t->text) : t->text);
    if (piece.empty()) continue;
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return out;
}

// What a control is called: the texts of the active nodes from it down, else the labels of
// the pictures there (a machine entry shows only its picture).
std::string ControlText(Node* node) {
  // Both lists are gathered in one walk because it is not known until the end whether any text
  // exists. A single non-empty text anywhere below is enough to drop all picture labels: a button
  // with the picture "coin" and the text "Buy" is called "Buy".
  std::string texts, labels;
  auto join = [](std::string& to, const std::string& piece) {
    if (piece.empty()) return;
    if (!to.empty()) to += ' ';
    to += piece;
  };
  node->Visit(
      [&](Node* n) {
        join(texts, OwnText(n));
        for (Image* image : n->GetComponents<Image>()) {
          if (image->enabled() && image->activeSprite()) join(labels, Flat(image->activeSprite()->label));
        }
      },
      false);
  return texts.empty() ? labels : texts;
}

// "pressable" when a press at the node's centre reaches it, "covered" when something else
// would take it (another panel, or the node is scrolled out of its view), "off" for a control
// that is not interactable, "-" for a node that takes no press.
std::string PressState(Node* node, const EventSystem* events) {
  bool control = false;
  // A disabled Selectable is passed over, so it neither reports "off" nor makes the node a
  // control; the handler test below then decides.
  if (Selectable* selectable = node->GetComponent<Selectable>(); selectable && selectable->enabled()) {
    if (!selectable->IsInteractable()) return "off";
    control = true;
  }
  control = control || ExecuteEvents::CanHandle<IPointerClickHandler>(node) ||
            ExecuteEvents::CanHandle<IPointerDownHandler>(node);
  if (!control) return "-";
  // Without an event system there is nothing to cast a ray with, so cover cannot be judged and the
  // control counts as pressable.
  if (!events) return "pressable";
  std::vector<RaycastResult> hits = events->Raycast(RectTransform::WorldCenter(*node).xy());
  Node* hit = hits.empty() ? nullptr : hits.front().gameObject.Get();
  // The first hit may be a descendant, such as the text on a button, and still counts as reaching
  // the node. No hit at all counts as covered.
  return hit && hit->IsChildOf(node) ? "pressable" : "covered";
}

}  // namespace

// Errors and reports share the output stream in this form and the next one.
ScriptRunner::ScriptRunner(HeadlessDriver& driver, std::ostream& out)
    : ScriptRunner(driver, out, Options{}) {}

ScriptRunner::ScriptRunner(HeadlessDriver& driver, std::ostream& out, Options options)
    : ScriptRunner(driver, out, out, std::move(options)) {}

// The streams are held by reference and must outlive the runner.
ScriptRunner::ScriptRunner(HeadlessDriver& driver, std::ostream& out, std::ostream& err, Options options)
    : driver_(driver), out_(out), err_(err), options_(std::move(options)) {}

// A bad line adds one entry to `errors` and no command, and parsing goes on, so a single pass
// reports every bad line. The commands returned are complete only when `errors` gained nothing.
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
    // Counted before blank lines and comments are skipped, so reported numbers match the script as
    // an editor shows it.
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
      // Split at the last blank, because node paths may contain spaces: "hold Shop/Big Button 1.5"
      // gives the path "Shop/Big Button" and 1.5 seconds. `rest` is trimmed, so a blank found here
      // has something on both sides; "hold 1.5" has none and is refused.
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
    } else if (word == "list") {
      cmd.kind = ScriptCommand::Kind::List;
      cmd.path = rest;
    } else if (word == "expect" || word == "expect-not") {
      cmd.kind = word == "expect" ? ScriptCommand::Kind::Expect : ScriptCommand::Kind::ExpectNot;
      // `path` carries the text to look for here, and the file name for snap.
      cmd.path = rest;
      // Shows treats an empty text as found on any screen, so such an expectation would test
      // nothing and is refused here.
      if (Collapse(rest).empty()) {
        fail(word + " needs the text to look for");
        continue;
      }
    } else if (word == "snap") {
      cmd.kind = ScriptCommand::Kind::Snap;
      cmd.path = rest;
      if (rest.empty()) {
        fail("snap needs a file to write the picture to");
        continue;
      }
    } else if (word == "focus") {
      cmd.kind = ScriptCommand::Kind::Focus;
      // With no argument `focus` keeps its default, and Execute reads a negative value as a
      // request to toggle.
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
           "' (commands: wait, click, hold, back, focus, show, list, expect, expect-not, snap, quit)");
      continue;
    }
    commands.push_back(std::move(cmd));
  }
  return commands;
}

// Shortens a full path to the form scripts use: "Canvas/UIRoot/Shop/Buy" becomes "Shop/Buy". A
// path outside the UI root, or the root itself, is returned whole.
std::string ScriptRunner::Relative(const std::string& fullPath) const {
  static const std::string prefix = kRootPrefix;
  if (fullPath.compare(0, prefix.size(), prefix) == 0) return fullPath.substr(prefix.size());
  return fullPath;
}

// Finds the node a click or hold is aimed at, or returns null with the reason in `why`. The checks
// run from the most basic to the most specific so that the message names the first obstacle.
// Whether something covers the node is not tested here; that shows when the press is made.
Node* ScriptRunner::Target(const std::string& path, std::string& why) const {
  Node* uiRoot = driver_.world().FindActive("Canvas/UIRoot");
  if (!uiRoot) {
    why = "there is no UI root (Canvas/UIRoot)";
    return nullptr;
  }
  Node* node = NodePath::Find(uiRoot, path);
  // The root itself is refused as a target; a path must lead to something below it.
  if (!node || node == uiRoot) {
    why = "no such node: " + path;
    return nullptr;
  }
  if (!node->activeInHierarchy()) {
    why = "node " + path + " is not active";
    return nullptr;
  }
  if (Selectable* control = node->GetComponent<Selectable>(); control && control->enabled()) {
    if (!control->IsInteractable()) {
      why = path + " is not interactable";
      return nullptr;
    }
  }
  // A world without an event system passes this check; only one that is present and switched off
  // counts as locked input.
  if (EventSystem* es = EventSystem::Of(&driver_.world()); es && !es->enabled()) {
    why = "input is locked (the event system is off), " + path + " cannot be reached";
    return nullptr;
  }
  return node;
}

// Writes one line per visited node as path | state | "text", with paths relative to the UI root so
// they can be pasted into click or hold. `under` itself is left out.
std::string ScriptRunner::List(const Node* uiRoot, Node* under, const EventSystem* events) {
  std::string out;
  under->Visit(
      [&](Node* n) {
        if (n == under) return;
        std::string state = PressState(n, events);
        out += ScreenText::Sanitize(NodePath::Between(uiRoot, n)) + " | " + state + " | \"" +
               (state == "-" ? OwnText(n) : ControlText(n)) + "\"\n";
      },
      false);
  return out;
}

// Both sides are collapsed, so column padding does not matter: "Gold 5" is found in "|  Gold    5
// |". Each screen line is searched by itself, so a text wrapped over two lines is not found. Case
// counts.
bool ScriptRunner::Shows(std::string_view screen, std::string_view text) {
  std::string wanted = Collapse(text);
  if (wanted.empty()) return true;
  size_t start = 0;
  while (start < screen.size()) {
    size_t nl = screen.find('\n', start);
    std::string_view line =
        screen.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (Collapse(line).find(wanted) != std::string::npos) return true;
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return false;
}

std::string ScriptRunner::Execute(const ScriptCommand& cmd) {
  World::SetCurrent(&driver_.world());
  switch (cmd.kind) {
    case ScriptCommand::Kind::Wait: {
      int frames = driver_.FramesFor(cmd.seconds);
      // Steps one frame at a time so that a quit request ends the wait at once instead of after
      // all its frames.
      for (int i = 0; i < frames && !Application::IsQuitRequested(); ++i) driver_.Step(1);
      return {};
    }
    case ScriptCommand::Kind::Click:
    case ScriptCommand::Kind::Hold: {
      std::string why;
      Node* target = Target(cmd.path, why);
      if (!target) return why;
      bool reached =
          cmd.kind == ScriptCommand::Kind::Click ? driver_.Click(target) : driver_.Hold(target, cmd.seconds);
      // A press that makes the game quit counts as done even if the driver reports that it did not
      // arrive.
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
      // The runner keeps its own focus state so that a bare `focus` can flip it.
      focused_ = cmd.focus < 0 ? !focused_ : cmd.focus == 1;
      driver_.Focus(focused_);
      return {};
    case ScriptCommand::Kind::Show:
      out_ << Screen("screen at line " + std::to_string(cmd.line));
      return {};
    case ScriptCommand::Kind::List: {
      Node* uiRoot = driver_.world().FindActive("Canvas/UIRoot");
      if (!uiRoot) return "there is no UI root (Canvas/UIRoot)";
      // An empty path lists the whole UI. Unlike Target, this accepts the root and controls that
      // are off, since nothing is pressed.
      Node* under = cmd.path.empty() ? uiRoot : NodePath::Find(uiRoot, cmd.path);
      if (!under) return "no such node: " + cmd.path;
      if (!under->activeInHierarchy()) return "node " + cmd.path + " is not active";
      out_ << "-- nodes under " << (cmd.path.empty() ? std::string("the UI root") : cmd.path) << " at line "
           << cmd.line << ", frame " << driver_.frame() << " --\n"
           << List(uiRoot, under, EventSystem::Of(&driver_.world()));
      return {};
    }
    case ScriptCommand::Kind::Expect:
    case ScriptCommand::Kind::ExpectNot: {
      ScreenTextOptions opts;
      opts.width = options_.width;
      std::string screen = ScreenText::Render(&driver_.world(), opts).Text();
      // The status line is added in the same form as Screen prints it, so expectations can match
      // it. The heading is left out, so its words cannot satisfy one.
      if (std::string status = StatusLine::Current(); !status.empty()) screen += "status: " + status + "\n";
      bool wanted = cmd.kind == ScriptCommand::Kind::Expect;
      // One comparison serves both kinds: with the text on screen, expect compares true with true
      // and passes, while expect-not compares true with false and fails.
      if (Shows(screen, cmd.path) == wanted) return {};
      // Kept apart from the returned reason so that Run can print the reason on one line and the
      // whole screen after it.
      failureDetail_ = "-- the screen showed, frame " + std::to_string(driver_.frame()) + " --\n" + screen;
      return std::string(wanted ? "expected \"" : "did not expect \"") + Collapse(cmd.path) +
             "\" on the screen";
    }
    case ScriptCommand::Kind::Snap:
      if (!options_.snap) return "snap needs a front that draws pictures (--front window)";
      // The callback follows the same rule as Execute: an empty string means the picture was
      // written, anything else is the reason it failed.
      return options_.snap(cmd.path);
    case ScriptCommand::Kind::Quit:
      return {};
  }
  return "unhandled command";
}

std::string ScriptRunner::Screen(const std::string& heading) const {
  World::SetCurrent(&driver_.world());
  ScreenTextOptions opts;
  // The same width as in the expect commands, so lines wrap alike in what is printed and what is
  // searched.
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
  // Nothing has touched the game yet, so a script with a typo in its last line leaves the world as
  // it was.
  if (!errors.empty()) {
    for (const std::string& e : errors) err_ << e << "\n";
    err_ << options_.name << ": nothing was run\n";
    err_.flush();
    return kUnreadable;
  }
  int status = kOk;
  bool quit = false;
  size_t ran = 0;
  std::string report;
  for (const ScriptCommand& cmd : commands) {
    std::string why;
    // Cleared for each command, so a failure never prints the screen of an earlier one.
    failureDetail_.clear();
    try {
      why = Execute(cmd);
    } catch (const std::exception& e) {
      // An exception from game code becomes an ordinary failure of this command, so the closing
      // screen and the report still follow.
      why = std::string("the game threw: ") + e.what();
    }
    if (!why.empty()) {
      // The reason may hold node names or exception text and is sanitized to keep it on one line.
      // The detail is a rendered screen and needs its line breaks.
      err_ << options_.name << ":" << cmd.line << ": " << ScreenText::Sanitize(why) << "\n" << failureDetail_;
      report = options_.name + ": stopped at line " + std::to_string(cmd.line) + " (" + std::to_string(ran) +
               " of " + std::to_string(commands.size()) + " commands ran)";
      status = kFailed;
      break;
    }
    // A failed command is not counted: if the third of five fails, the report says 2 of 5 ran. One
    // that makes the game quit is counted.
    ++ran;
    if (Application::IsQuitRequested()) {
      report = options_.name + ":" + std::to_string(cmd.line) + ": the game quit (exit code " +
               std::to_string(Application::QuitExitCode()) + ")";
      quit = true;
      break;
    }
    if (cmd.kind == ScriptCommand::Kind::Quit) break;
  }
  out_ << Screen("end of script");
  // Flushed before the report is written, so the screen comes first when both streams end at the
  // same terminal.
  out_.flush();
  if (report.empty())
    report = options_.name + ": " + std::to_string(ran) + " of " + std::to_string(commands.size()) +
             " commands ran";
  err_ << report << "\n";
  err_.flush();
  // The game's own exit code replaces kOk when it asked to quit. A failed command takes
  // precedence, because its branch leaves the loop before the quit request is looked at.
  if (status == kOk && quit) return Application::QuitExitCode();
  return status;
}

int ScriptRunner::RunFile(const std::string& path) {
  std::string text;
  if (path == "-") {
    std::ostringstream buf;
    // Standard input is read to its end before anything runs, since Run needs the whole script to
    // check it.
    buf << std::cin.rdbuf();
    text = buf.str();
  } else {
    struct stat info {};
    // On POSIX systems a directory can often be opened for reading, so it is ruled out first with
    // a clear message. If stat fails, the open below reports the error instead.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      err_ << options_.name << ": cannot read the script '" << ScreenText::Sanitize(path)
           << "': it is a directory\n";
      return kUnreadable;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      err_ << options_.name << ": cannot read the script '" << ScreenText::Sanitize(path)
           << "': " << std::strerror(errno) << "\n";
      return kUnreadable;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
      err_ << options_.name << ": cannot read the script '" << ScreenText::Sanitize(path) << "'\n";
      return kUnreadable;
    }
    // An empty file gives an empty script, which runs no commands and ends with kOk and the report
    // "0 of 0 commands ran", unless a game quit changes nothing here since no command is checked.
    text = buf.str();
  }
  return Run(text);
}

}  // namespace vantor
