#pragma once
// Runs a game on the headless driver from a script, one command a line:
//
//   wait SECONDS        runs the frames that span SECONDS of virtual time
//   click PATH          clicks the node at PATH (under "Canvas/UIRoot/")
//   hold PATH SECONDS   presses PATH, holds it SECONDS, releases it
//   back                the back key
//   focus [on|off]      the application loses or regains focus (no argument: the other way)
//   show                prints the screen as the terminal draws it
//   quit                ends the script here
//
// Blank lines and lines starting with "#" are skipped; a PATH may hold spaces. The whole
// script is read first, so a misspelt command fails before anything runs. A command that
// cannot be carried out (no such node, a node that is not active, a control that is not
// interactable, a click the node did not get) prints "NAME:LINE: why" and ends the run with
// a failure. When the game itself quits, the run ends there. In every case the screen is
// printed once more at the end.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class HeadlessDriver;

struct ScriptCommand {
  enum class Kind { Wait, Click, Hold, Back, Focus, Show, Quit };
  Kind kind = Kind::Show;
  int line = 0;
  std::string path;  // under the UI root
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
  };

  ScriptRunner(HeadlessDriver& driver, std::ostream& out);
  ScriptRunner(HeadlessDriver& driver, std::ostream& out, Options options);

  // Runs a script given as text. Returns kOk when every command was carried out, kFailed
  // when one was not (or the script has errors), and the game's exit code when it quit.
  int Run(std::string_view script);
  // Reads the file and runs it ("-" reads standard input); kUnreadable when it cannot be read.
  int RunFile(const std::string& path);

  // Parses a script; errors ("NAME:LINE: why") are appended to `errors`.
  static std::vector<ScriptCommand> Parse(std::string_view script, const std::string& name,
                                          std::vector<std::string>& errors);

  // The screen as `show` prints it: a heading with the frame and the time, the screen's
  // lines, and the status line when there is one.
  std::string Screen(const std::string& heading) const;

 private:
  // Carries out one command; the reason when it could not be.
  std::string Execute(const ScriptCommand& command);
  std::string CheckTarget(const std::string& path) const;
  std::string Relative(const std::string& fullPath) const;

  HeadlessDriver& driver_;
  std::ostream& out_;
  Options options_;
  bool focused_ = true;
};

}  // namespace vantor
