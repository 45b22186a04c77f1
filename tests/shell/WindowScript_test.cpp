// The built `tarnwick` driven by a script in the window front (SDL's offscreen driver): the
// script's clicks are mouse events in the window and `snap` writes the frames as PNG files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "support/WindowPixels.h"

namespace {

// One finished run. The status stays -1 unless the shell exited normally, and the output holds
// both standard output and standard error.
struct Played {
  int status = -1;
  std::string output;
};

// Each test gets its own pair of folders: one is the working directory for script, output and
// pictures, the other holds the player's data, so a test begins as a first start.
class WindowScriptTest : public ::testing::Test {
 protected:
  // Runs the script in the temporary folder, where its relative paths lead.
  Played Play(const std::string& script, const std::string& front = "--front window --size 270x480") {
    const std::filesystem::path file = folder_.path() / "play.txt";
    // The unnamed stream closes at the end of this statement, so the script is completely on disk
    // before the program is started.
    std::ofstream(file) << script;
    const std::filesystem::path out = folder_.path() / "out.txt";
    // The quotes keep paths with spaces in one piece. The redirection of standard error comes
    // after that of standard output, so both land in out.txt; the other way round the error
    // messages would miss the file.
    const std::string command = "cd '" + folder_.path().string() + "' && SDL_VIDEODRIVER=offscreen TARNWICK_DATA_DIR='" +
                                data_.path().string() + "' '" + std::string(TARNWICK_BINARY_DIR) + "/tarnwick' " +
                                front + " --script '" + file.string() + "' > '" + out.string() + "' 2>&1";
    Played run;
    // On POSIX this gives a wait status and not the exit code itself, so the code has to be taken
    // out with the macros.
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
  }
  windowtest::Frame Read(const std::string& name) {
    std::ifstream in(folder_.path() / name, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    windowtest::Frame f;
    // A failed decode marks the test as failed but does not stop it; the caller still gets the
    // frame and goes on to its own checks.
    EXPECT_TRUE(vantor::DecodeImage(bytes, f.image)) << name;
    return f;
  }
  std::string In(const std::string& name) { return (folder_.path() / name).string(); }

  vantor::testing::TempFolder folder_;
  vantor::testing::TempFolder data_;
};

TEST_F(WindowScriptTest, AScriptPlaysThroughTheWindowAndSnapsItsFrames) {
  const std::string machine = "QuillmoorGameMain";
  // The script walks the first start: terms, daily bonus, lobby, then the machine. The waits give
  // each screen time to come up before the next click. The spin button is used twice: a click
  // starts one spin, caught 0.3 seconds later, and a hold of 2.5 seconds turns automatic play on,
  // which the expected text confirms.
  const Played run = Play("wait 6\n"
                       "click WelcomeUI/Content/Accept\n"
                       "wait 4\n"
                       "click DailyBounsUI/Content/CollectButton\n"
                       "wait 4\n"
                       "snap " + In("lobby.png") + "\n"
                       "click LevelMapUI/Content/LevelScrollRect/Viewport\n"
                       "wait 3\n"
                       "snap " + In("machine.png") + "\n"
                       "click " + machine + "/Content/QuillmoorBetUI/SpinButton\n"
                       "wait 0.3\n"
                       "snap " + In("spinning.png") + "\n"
                       "wait 4\n"
                       "hold " + machine + "/Content/QuillmoorBetUI/SpinButton 2.5\n"
                       "wait 1\n"
                       "expect STOP AUTO\n"
                       "quit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  // The frames are the window's: 270 x 480, each a picture, each different.
  windowtest::Frame lobby = Read("lobby.png"), machineFrame = Read("machine.png"), spinning = Read("spinning.png");
  ASSERT_EQ(lobby.image.width, 270);
  ASSERT_EQ(lobby.image.height, 480);
  EXPECT_GT(lobby.Colours(2), 12u);
  EXPECT_GT(machineFrame.Colours(2), 12u);
  // A quarter of the frame is 32,400 pixels, enough to tell a new screen from a small animation.
  // The spin below needs just one changed pixel, as the rest of the machine may stand still.
  EXPECT_GT(machineFrame.Changed(lobby, 0, 0, 270, 480), 270 * 480 / 4);
  EXPECT_GT(spinning.Changed(machineFrame, 0, 0, 270, 480), 0) << "the spin moves on screen";
  // The screen printed at the end is the machine's, playing automatically: the hold was a press
  // held in the window.
  EXPECT_NE(run.output.find("STOP AUTO"), std::string::npos) << run.output;
}

TEST_F(WindowScriptTest, SnapFailuresAndFrontsWithoutPicturesAreReported) {
  // The exit status tells the kinds of failure apart: 1 when a well-formed step fails while the
  // script runs, 2 when the options or the script's own text cannot be accepted.
  struct Case {
    std::string front, script, says;
    int status;
  };
  const Case cases[] = {
      {"--front window --size 270x480", "snap /nonexistent-folder/x.png\n", "cannot write /nonexistent-folder/x.png", 1},
      {"--headless", "snap " + In("x.png") + "\n", "snap needs a front that draws pictures", 1},
      {"--front window", "snap\n", "snap needs a file", 2},
      {"--front terminal", "wait 1\n", "--script needs --headless or --front window", 2},
      {"--front glass", "wait 1\n", "--front takes window, terminal or headless", 2},
      {"--front window --size 10x10", "wait 1\n", "--size takes WIDTHxHEIGHT", 2},
  };
  for (const Case& c : cases) {
    const Played run = Play(c.script, c.front);
    EXPECT_EQ(run.status, c.status) << c.front << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.front << ": " << run.output;
  }
  // The headless case names this file, and its refusal must not leave an empty one behind.
  EXPECT_FALSE(std::filesystem::exists(In("x.png")));
}

// Takes the flags from the README itself, so the documented command and the pictures it promises
// cannot drift apart unnoticed.
TEST_F(WindowScriptTest, TheReadmesPicturesComeFromItsSnapScript) {
  auto text = [](const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // The README's command line, its continuation lines joined.
  std::string readme = text(std::filesystem::path(TARNWICK_SOURCE_DIR) / "README.md");
  // Each pass turns a backslash and its newline into one space, so the loop ends when no
  // continuation is left.
  for (size_t at; (at = readme.find("\\\n")) != std::string::npos;) readme.replace(at, 2, " ");
  const size_t end = readme.find(" --script docs/snaps.txt");
  ASSERT_NE(end, std::string::npos) << "the README shows how its pictures are made";
  const std::string program = "build/release/tarnwick ";
  // Searching backwards from the script option finds the nearest call of the program, even if the
  // README shows others earlier.
  const size_t begin = readme.rfind(program, end);
  ASSERT_NE(begin, std::string::npos);
  // What lies between the two: "build/release/tarnwick --front window --script docs/snaps.txt"
  // would give "--front window".
  const std::string flags = readme.substr(begin + program.size(), end - begin - program.size());

  // The run happens in the temporary folder and a snap into a folder that does not exist fails, so
  // docs must be there first. The pictures in the source tree stay untouched.
  std::filesystem::create_directories(In("docs"));
  const Played run = Play(text(std::filesystem::path(TARNWICK_SOURCE_DIR) / "docs/snaps.txt"), flags);
  ASSERT_EQ(run.status, 0) << flags << "\n" << run.output;
  const windowtest::Frame lobby = Read("docs/lobby.png"), machine = Read("docs/machine.png"),
                          payTable = Read("docs/paytable.png");
  for (const windowtest::Frame* f : {&lobby, &machine, &payTable}) {
    EXPECT_EQ(f->image.width, 360);
    EXPECT_EQ(f->image.height, 640);
    EXPECT_GT(f->Colours(2), 20u);
  }
  // More than half of the picture must change from lobby to machine (115,200 pixels), but a
  // quarter is enough for the pay table (57,600).
  EXPECT_GT(machine.Changed(lobby, 0, 0, 360, 640), 360 * 640 / 2);
  EXPECT_GT(payTable.Changed(machine, 0, 0, 360, 640), 360 * 640 / 4);
}

}  // namespace
