#pragma once
// Runs a game on the headless driver from a script, one command a line:
//
//   wait SECONDS        runs the frames that span SECONDS of virtual time
//   click PATH          clicks the node at PATH (under "Canvas/UIRoot/")
//   hold PATH SECONDS   presses PATH, holds it SECONDS, releases it
//   back                the back key
//   focus [on|off]      the application loses or regains focus (no argument: the other way)
//   show                prints the screen as the terminal draws it
//   list [PATH]         prints the active nodes under PATH (default: the UI root), one a
//                       line: PATH | STATE | "TEXT", where STATE says whether a click there
//                       would work: "pressable"; "covered" (another panel would take the
//                       press, or the node is scrolled out of view); "off" (a control that
//                       is not interactable); "-" (the node takes no press)
//   expect TEXT         fails unless the screen shows TEXT (runs of spaces match any run)
//   expect-not TEXT     fails when the screen shows TEXT
//   snap FILE           writes the current frame as a PNG (the window front only)
//   quit                ends the script here
//
// PATH names children under the UI root, "/" between names; a name shared by siblings takes
// the sibling's place, counted from 1 ("LevelList/LevelItem(Clone)[2]"), as `list` prints it.
//
// Blank lines and lines starting with "#" are skipped; a PATH may hold spaces. The whole
// script is read first, so a misspelt command fails before anything runs. A command that
// cannot be carried out (no such node, a node that is not active, a control that is not
// interactable, a click the node did not get, an expectation the screen does not meet)
// reports "NAME:LINE: why" and ends the run with a failure. A hold whose control goes away
// during the hold (a spin button that starts automatic play) is not a failure. When the
// game itself quits, the run ends there. In every case the screen is printed once more at
// the end.
//
// Screens and lists go to `out`; errors and the end report (how many commands ran, or
// where the run stopped) to `err`.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class EventSystem;
class HeadlessDriver;
class Node;

struct ScriptCommand {
  enum class Kind { Wait, Click, Hold, Back, Focus, Show, List, Expect, ExpectNot, Snap, Quit };
  Kind kind = Kind::Show;
  int line = 0;
  std::string path;  // under the UI root; the text of an expectation; the file of a snap
  double seconds = 0;
  int focus = -1;  // -1 the other way, 0 off, 1 on
};

class ScriptRunner {
 public:
  // Exit statuses of Run (besides the game's own quit code).
  static constexpr int kOk = 0;
  static constexpr int kFailed = 1;
  static constexpr int kUnreadable = 2;
  // The longest `wait` or `hold` one command may ask for: a day of frames.
  static constexpr double kMaxSeconds = 86400;

  struct Options {
    // Name in messages ("NAME:LINE: ...").
    std::string name = "script";
    // Columns of the printed screen.
    int width = 80;
    // Writes the current frame as a PNG at the path given; returns why it could not, or
    // empty. Unset: `snap` fails (no front that draws pictures).
    std::function<std::string(const std::string& path)> snap;
  };

  // Errors and the end report go to `err`; without one, to `out`.
  ScriptRunner(HeadlessDriver& driver, std::ostream& out);
  ScriptRunner(HeadlessDriver& driver, std::ostream& out, Options options);
  ScriptRunner(HeadlessDriver& driver, std::ostream& out, std::ostream& err, Options options);

  // Runs a script given as text. Returns kOk when every command was carried out, kFailed
  // when one was not, kUnreadable when the script has errors (nothing runs), and the game's
  // exit code when it quit.
  int Run(std::string_view script);
  // Reads the file and runs it ("-" reads standard input); kUnreadable when it cannot be
  // read (a directory included).
  int RunFile(const std::string& path);

  // Parses a script; errors ("NAME:LINE: why") are appended to `errors`.
  static std::vector<ScriptCommand> Parse(std::string_view script, const std::string& name,
                                          std::vector<std::string>& errors);

  // The screen as `show` prints it: a heading with the frame and the time, the screen's
  // lines, and the status line when there is one.
  std::string Screen(const std::string& heading) const;
  // The lines `list` prints for the active nodes under `under` (paths from the UI root);
  // presses are tried against `events`' ray casts (none: every control counts as pressable).
  static std::string List(const Node* uiRoot, Node* under, const EventSystem* events);
  // Whether `screen` shows `text`, runs of spaces in either matching any run in the other.
  static bool Shows(std::string_view screen, std::string_view text);

 private:
  // Carries out one command; the reason when it could not be.
  std::string Execute(const ScriptCommand& command);
  // The node at `path` under the UI root when a press can reach it, else null and `why`.
  Node* Target(const std::string& path, std::string& why) const;
  std::string Relative(const std::string& fullPath) const;

  HeadlessDriver& driver_;
  std::ostream& out_;
  std::ostream& err_;
  Options options_;
  bool focused_ = true;
  // What follows a failure's message (the screen an expectation was checked against).
  std::string failureDetail_;
};

}  // namespace vantor
