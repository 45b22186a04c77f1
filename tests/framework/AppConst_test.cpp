/*
 * Pins the start-up settings, the folder layout and the game constants. The settings are static
 * and can be changed at run time, so the fixture gives each of its tests a known persistent folder
 * and resets both the settings and the application afterwards. The folder paths are computed from
 * that persistent folder when asked for, and follow a change to it or to the product name.
 */
#include "framework/AppConst.h"

#include <gtest/gtest.h>

#include <string>

#include "vantor/platform/Application.h"

namespace CFramework {
namespace {

// The reset runs in TearDown, so it also happens when an ASSERT ends a test early or an EXPECT
// fails.
class AppConstTest : public ::testing::Test {
 protected:
  void SetUp() override { vantor::Application::SetPersistentDataPath("/tmp/tw-root"); }
  void TearDown() override {
    AppConst::ResetDefaults();
    vantor::Application::Reset();
  }
};

TEST_F(AppConstTest, ServerSettingsDefaultToLoopbackWithTheGamePorts) {
  for (const std::string& ip : AppConst::ServersIps) EXPECT_EQ(ip, "127.0.0.1");
  EXPECT_EQ(AppConst::ServerIp, "127.0.0.1");
  EXPECT_EQ(AppConst::WebServerIp, "127.0.0.1");
  EXPECT_EQ(AppConst::ResServerIp, "127.0.0.1");
  EXPECT_EQ(AppConst::ServerPort, 5321);
  EXPECT_EQ(AppConst::WebServerPort, 5320);
  EXPECT_EQ(AppConst::ResServerPort, 5220);
  EXPECT_EQ(AppConst::WebScheme, "http");
  EXPECT_EQ(AppConst::AppVersion, "1.0.0");
  EXPECT_EQ(AppConst::BuildTime, ClientServerLib::DateTime(2020, 11, 29));
  EXPECT_EQ(AppConst::Channel, GameChannel::None);
  EXPECT_EQ(AppConst::GameFrameRate, 30);
  EXPECT_EQ(AppConst::ExtName, ".vantor3d");
  EXPECT_EQ(AppConst::AssetDir, "StreamingAssets");
  EXPECT_TRUE(AppConst::UpdateMode);
  EXPECT_FALSE(AppConst::BundleMode);
}

// Covers both groups of settings: one call restores AppConst and AppConfigs, including the log
// level that Util reports.
TEST_F(AppConstTest, ResetDefaultsUndoesStartUpChanges) {
  AppConst::ServerIp = "10.1.2.3";
  AppConst::WebServerPort = 15320;
  AppConst::Channel = GameChannel::Google;
  AppConfigs::IsCloseAds = true;
  AppConfigs::logLevel = MyLogLevel::Log;
  AppConst::ResetDefaults();
  EXPECT_EQ(AppConst::ServerIp, "127.0.0.1");
  EXPECT_EQ(AppConst::WebServerPort, 5320);
  EXPECT_EQ(AppConst::Channel, GameChannel::None);
  EXPECT_FALSE(AppConfigs::IsCloseAds);
  EXPECT_EQ(Util::LogLevel(), MyLogLevel::Exception);
}

TEST_F(AppConstTest, LogLevelSettingIsTheConsoleFilter) {
  // Comparing addresses proves that the two names share one variable, so a write through either
  // takes effect in both without a copy step.
  EXPECT_EQ(&AppConfigs::logLevel, &Util::LogLevel());
  AppConfigs::logLevel = MyLogLevel::Error;
  EXPECT_EQ(Util::LogLevel(), MyLogLevel::Error);
}

TEST_F(AppConstTest, FolderTreeUnderThePersistentFolder) {
  EXPECT_EQ(AppConst::ResDir(), "/tmp/tw-root/GameRes/");
  EXPECT_EQ(AppConst::DataDir(), "/tmp/tw-root/GameData/");
  EXPECT_EQ(AppConst::DownloadDir(), "/tmp/tw-root/GameDownload/");
  EXPECT_EQ(AppConst::CacheDir(), "/tmp/tw-root/GameCache/");
  EXPECT_EQ(AppConst::TempDir(), "/tmp/tw-root/GameTemp/");
}

TEST_F(AppConstTest, AppNameNamesTheProductFolder) {
  // With the persistent path empty, the folder is built from the environment variable plus the
  // product name in lower case: "My Slots" gives /tmp/tw-base/my slots/.
  vantor::Application::SetPersistentDataPath("");
  setenv("TARNWICK_DATA_DIR", "/tmp/tw-base", 1);
  EXPECT_EQ(AppConst::AppName(), "Tarnwick");
  EXPECT_EQ(AppConst::DataDir(), "/tmp/tw-base/tarnwick/GameData/");
  AppConst::SetAppName("My Slots");
  EXPECT_EQ(vantor::Application::productName(), "My Slots");
  EXPECT_EQ(AppConst::DataDir(), "/tmp/tw-base/my slots/GameData/");
  // The environment outlives the test, so the variable is removed here. EXPECT failures do not
  // return early, which means this line is reached even after a mismatch above.
  unsetenv("TARNWICK_DATA_DIR");
}

TEST_F(AppConstTest, SwitchDefaults) {
  EXPECT_FALSE(AppConfigs::IsOpenLevel);
  EXPECT_TRUE(AppConfigs::CollectCrashInfo);
  EXPECT_FALSE(AppConfigs::IsCloseAds);
  EXPECT_FALSE(AppConfigs::OpenHeartBet);
  EXPECT_FALSE(AppConfigs::IsTestBadNet);
  EXPECT_EQ(AppConfigs::logLevel, MyLogLevel::Exception);
}

// Two draws may happen to be equal, so the test asks only that at least one of 200 differs from
// the first. Both ends of the range, 0 and 5, are accepted.
TEST_F(AppConstTest, NetDelayIsANewDrawUpToFiveSeconds) {
  bool differed = false;
  float first = AppConfigs::NetDealy();
  for (int i = 0; i < 200; ++i) {
    const float d = AppConfigs::NetDealy();
    EXPECT_GE(d, 0.0f);
    EXPECT_LE(d, 5.0f);
    differed |= d != first;
  }
  EXPECT_TRUE(differed);
}

TEST(GameConfigTest, Constants) {
  EXPECT_EQ(GameConfig::maxLevel, 276);
  EXPECT_EQ(GameConfig::VipMaxLevel, 6);
  EXPECT_EQ(GameConfig::RateGameReward, 1000);
  // These are time spans, so the unit lies in the accessor: one hour read as 3600 seconds, one day
  // read as 24 hours.
  EXPECT_EQ(GameConfig::FreeBounsTime.TotalSeconds(), 3600);
  EXPECT_EQ(GameConfig::BounsPoolTime.TotalHours(), 24);
  EXPECT_EQ(GameConfig::KenoBetNumbers.front(), 1);
  EXPECT_EQ(GameConfig::KenoBetNumbers.back(), 100000000);
  EXPECT_EQ(GameConfig::KenoBetNumbers[9], 500000);
  EXPECT_EQ(GameConfig::CallNumberIntervals[4], 3.0f);
  EXPECT_FLOAT_EQ(GameConfig::BounsPoolShowRate[3], 0.02f);
}

}  // namespace
}  // namespace CFramework
