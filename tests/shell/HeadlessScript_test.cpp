// End to end: the built `tarnwick` run headless on script files, as a player would write
// them. Each run is its own process over a fresh data folder, in UTC, at a fixed start time,
// so its dates and its random numbers repeat exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "support/GameProcess.h"

namespace {

using Outcome = tarnwick::testing::GameRun;

class HeadlessScriptTest : public ::testing::Test {
 protected:
  // The first day of a new player: the terms, then the daily bonus (500 coins on 3,000).
  static constexpr const char* kFirstDay =
      "wait 5\n"
      "click WelcomeUI/Content/Accept\n"
      "wait 8\n"
      "click DailyBounsUI/Content/CollectButton\n"
      "wait 5\n"
      "expect Coin 3,500\n";
  static constexpr const char* kMachines = "LevelMapUI/Content/LevelScrollRect/Viewport/LevelList/";

  // Runs `script` (written to a file) with the extra arguments.
  Outcome Run(const std::string& script, std::vector<std::string> extra = {}) {
    const std::filesystem::path file = work_.path() / ("script" + std::to_string(++runs_) + ".txt");
    std::ofstream(file, std::ios::binary) << script;
    std::vector<std::string> args = {"--headless", "--start-time", start_};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("--script");
    args.push_back(file.string());
    return Exec(args);
  }

  // The time limit leaves room for an hour of frames under the sanitizers (about 20 s there).
  Outcome Exec(const std::vector<std::string>& args) {
    return tarnwick::testing::RunGameProgram(
        args, {work_.path(), {{"TARNWICK_DATA_DIR", data_->path().string()}, {"TZ", "UTC"}}, 120});
  }

  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(std::string(TARNWICK_BINARY_DIR) + "/tarnwick"))
        << "build the tarnwick executable first";
  }

  static std::string Describe(const Outcome& o) { return o.Describe(); }

  std::unique_ptr<vantor::testing::TempFolder> data_ = std::make_unique<vantor::testing::TempFolder>();
  vantor::testing::TempFolder work_;
  std::string start_ = "2026-06-01T10:00:00";
  int runs_ = 0;
};

TEST_F(HeadlessScriptTest, AnHourLaterTheFreeCreditsAreReadyAndPay) {
  Outcome o = Run(std::string(kFirstDay) +
                  "expect Free credits in 59:4\n"
                  "expect-not Collect Free Credits!\n"
                  "wait 3600\n"
                  "expect Collect Free Credits!\n"
                  "click LevelMapUI/FreeBouns\n"
                  "wait 5\n"
                  "expect Coin 4,000\n"
                  "expect Free credits in 59:5\n");
  EXPECT_EQ(o.status, 0) << Describe(o);
  // Screens on standard output, the runner's report (and the game's log) on standard error.
  EXPECT_EQ(o.out.rfind("-- end of script, frame ", 0), 0u) << Describe(o);
  EXPECT_EQ(o.out.find("[Log]"), std::string::npos) << Describe(o);
  EXPECT_NE(o.err.find("script1.txt: 14 of 14 commands ran\n"), std::string::npos) << Describe(o);
}

TEST_F(HeadlessScriptTest, TheReadmesFirstDayScriptRunsAsShown) {
  const std::string readme = tarnwick::testing::ReadWholeFile(std::filesystem::path(TARNWICK_SOURCE_DIR) / "README.md");
  const size_t begin = readme.find("```\n# first day");
  ASSERT_NE(begin, std::string::npos) << "the README's headless section shows the first-day script";
  const size_t end = readme.find("```\n", begin + 4);
  ASSERT_NE(end, std::string::npos);
  const std::string script = readme.substr(begin + 4, end - begin - 4);
  EXPECT_NE(script.find("expect Coin"), std::string::npos) << script;
  Outcome o = Run(script);
  EXPECT_EQ(o.status, 0) << Describe(o);
  EXPECT_NE(o.err.find(": 12 of 12 commands ran\n"), std::string::npos) << Describe(o);
}

TEST_F(HeadlessScriptTest, TheNextDayBringsTheSecondDaysBonusOnReturningToTheLobby) {
  start_ = "2026-06-01T23:58:00";
  Outcome o = Run(std::string(kFirstDay) +
                  // Past midnight inside a machine, then back to the lobby.
                  "wait 120\n"
                  "click " +
                  kMachines +
                  "LevelItem(Clone)[2]\n"
                  "wait 5\n"
                  "click QuillmoorGameMain/TopBar/Back\n"
                  "wait 8\n"
                  "expect Day 1 Day 2\n"
                  "expect 500 x2\n"  // the day's bonus and the streak of two days
                  "expect 1,000\n"
                  "click DailyBounsUI/Content/CollectButton\n"
                  "wait 5\n"
                  "expect-not Daily Bonus\n"
                  "expect Coin 4,500\n");
  EXPECT_EQ(o.status, 0) << Describe(o);

  // The same hour on one day brings nothing back.
  start_ = "2026-06-02T10:00:00";
  data_ = std::make_unique<vantor::testing::TempFolder>();
  o = Run(
      std::string(kFirstDay) + "wait 120\nclick " + kMachines +
      "LevelItem(Clone)[2]\nwait 5\nclick QuillmoorGameMain/TopBar/Back\nwait 8\nexpect-not Daily Bonus\n");
  EXPECT_EQ(o.status, 0) << Describe(o);
}

TEST_F(HeadlessScriptTest, AutomaticPlayStartsOnAHoldAndStopsOnStopAuto) {
  const std::string bet = "QuillmoorGameMain/Content/QuillmoorBetUI/";
  Outcome o = Run(std::string(kFirstDay) + "click " + kMachines +
                  "LevelItem(Clone)[2]\n"
                  "wait 5\n"
                  "hold " +
                  bet +
                  "SpinButton 2.1\n"
                  "wait 10\n"
                  "expect STOP AUTO\n"
                  "expect-not Coin 3,500\n"
                  "click " +
                  bet +
                  "StopAuto\n"
                  "wait 5\n"
                  "expect SPIN (hold: auto)\n"
                  "expect-not STOP AUTO\n");
  EXPECT_EQ(o.status, 0) << Describe(o);
}

TEST_F(HeadlessScriptTest, ListPrintsPathsThatAClickTakes) {
  // Two pages on, the fourth machine is the one in view.
  const std::string paging = std::string(kFirstDay) +
                             "click LevelMapUI/Content/NextMachine\nwait 1\n"
                             "click LevelMapUI/Content/NextMachine\nwait 1\n";
  Outcome listed = Run(paging + "list LevelMapUI/Content\n");
  ASSERT_EQ(listed.status, 0) << Describe(listed);
  // Fourteen entries of one name, each named by its place; only the one in view takes a press.
  std::string path;
  int entries = 0, pressable = 0;
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("/LevelItem(Clone)[") == std::string::npos || line.find("/Icon |") != std::string::npos)
      continue;
    ++entries;
    if (line.find(" | pressable | ") == std::string::npos) continue;
    ++pressable;
    path = line.substr(0, line.find(" | "));
    EXPECT_TRUE(line.ends_with(" | \"Triple Play machine\"")) << line;
  }
  EXPECT_EQ(entries, 14) << listed.out;
  EXPECT_EQ(pressable, 1) << listed.out;
  ASSERT_EQ(path, std::string(kMachines) + "LevelItem(Clone)[4]") << listed.out;

  data_ = std::make_unique<vantor::testing::TempFolder>();  // a new player again
  Outcome opened = Run(paging + "click " + path + "\nwait 5\nexpect Triple Play machine\nexpect SPIN\n");
  EXPECT_EQ(opened.status, 0) << Describe(opened);
}

TEST_F(HeadlessScriptTest, ExitStatusesAndWhereTheyAreReported) {
  // A check that fails: 1, naming the line and what the screen showed.
  Outcome failed = Run(std::string(kFirstDay) + "expect Coin 9,999\nwait 1\n");
  EXPECT_EQ(failed.status, 1) << Describe(failed);
  EXPECT_NE(failed.err.find("script1.txt:7: expected \"Coin 9,999\" on the screen\n-- the screen showed"),
            std::string::npos)
      << Describe(failed);
  EXPECT_NE(failed.err.find("Coin  3,500"), std::string::npos) << Describe(failed);
  EXPECT_NE(failed.err.find("script1.txt: stopped at line 7 (6 of 8 commands ran)\n"), std::string::npos);
  EXPECT_EQ(failed.out.find("expected"), std::string::npos) << "errors stay off the screens";

  // A directory, a missing file and a script that does not parse: 2, and nothing runs.
  const std::string folder = work_.path().string();
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  std::ofstream(work_.path() / "typo.txt") << "wait 1\nclick\n";
  const std::vector<Case> cases = {
      {{"--headless", "--script", folder}, "it is a directory"},
      {{"--headless", "--script", folder + "/none.txt"}, "cannot read the script"},
      {{"--headless", "--script", folder + "/typo.txt"}, "typo.txt:2: click needs a node path"},
  };
  for (const Case& c : cases) {
    Outcome o = Exec(c.args);
    EXPECT_EQ(o.status, 2) << Describe(o);
    EXPECT_NE(o.err.find(c.error), std::string::npos) << Describe(o);
    EXPECT_EQ(o.out, "") << Describe(o);
  }
}

}  // namespace
