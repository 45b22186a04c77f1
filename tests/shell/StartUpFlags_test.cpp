// The executable's command line as a player meets it: --help lists every start-up flag with
// its values, a bad value names the ones that would do, and a key of the start-up settings
// file that nothing reads is warned about.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineTestSupport.h"
#include "support/TmuxSession.h"

namespace {

class StartUpFlagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = std::string(TARNWICK_BINARY_DIR) + "/tarnwick";
    ASSERT_TRUE(std::filesystem::exists(binary_)) << "build the tarnwick executable first: " << binary_;
  }
  // Runs the game with `args` over the test's data folder; standard error joins the output.
  termtest::Outcome Run(const std::string& args) const {
    return termtest::RunProgram({"sh", "-c",
                                 "TARNWICK_DATA_DIR='" + data_.path().string() + "' '" + binary_ + "' " + args +
                                     " 2>&1 </dev/null"});
  }

  std::string binary_;
  vantor::testing::TempFolder data_;
};

TEST_F(StartUpFlagsTest, HelpListsEveryFlagAndItsValues) {
  const termtest::Outcome help = Run("--help");
  EXPECT_EQ(help.status, 0) << help.output;
  for (const char* flag : {"--headless", "--script", "--width", "--serverIp", "--channel", "--logLevel",
                           "--isClearnData", "--isOpenLevel", "--debugMode", "--isBundleModel", "--isUpdateModel",
                           "--isOpenHeartBet", "--isExportExcel", "StartMain.json"})
    EXPECT_NE(help.output.find(flag), std::string::npos) << flag << "\n" << help.output;
  // The values of the settings that take one.
  for (const char* value : {"LocalStab", "Exception", "Log"})
    EXPECT_NE(help.output.find(value), std::string::npos) << value << "\n" << help.output;
}

TEST_F(StartUpFlagsTest, ABadLogLevelNamesTheLevels) {
  const termtest::Outcome bad = Run("--logLevel Loud");
  EXPECT_EQ(bad.status, 2) << bad.output;
  EXPECT_NE(bad.output.find("--logLevel needs one of"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("Exception"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find(" or "), std::string::npos) << bad.output;
}

TEST_F(StartUpFlagsTest, AnUnknownKeyOfTheSettingsFileIsWarnedAbout) {
  std::filesystem::create_directories(data_.path() / "tarnwick");
  std::ofstream(data_.path() / "tarnwick" / "StartMain.json") << R"({"logLevel": "Log", "loglevel": "Log"})";
  const termtest::Outcome run = Run("--help");
  EXPECT_NE(run.output.find("unknown key 'loglevel'"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("unknown key 'logLevel'"), std::string::npos) << run.output;
}

}  // namespace
