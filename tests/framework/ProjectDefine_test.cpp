/*
 * Checks the folder paths, web addresses and fixed values that the game builds from its static
 * settings. The address and path builders take no arguments: a test writes AppConst, Application
 * or ProjectDefine settings first, then calls the builder and compares the whole string. Because
 * those settings are shared by the whole process, both fixtures set a known data root before each
 * test and reset the settings afterwards.
 */
#include "framework/ProjectDefine.h"

#include <gtest/gtest.h>

#include "framework/AppConst.h"
#include "vantor/platform/Application.h"

namespace {

using CFramework::AppConst;

class ProjectDefineTest : public ::testing::Test {
 protected:
  void SetUp() override { vantor::Application::SetPersistentDataPath("/tmp/tw-root"); }
  void TearDown() override {
    // Without these resets, the addresses set in one test would show up in the next test that
    // expects the defaults.
    AppConst::ResetDefaults();
    vantor::Application::Reset();
  }
};

TEST_F(ProjectDefineTest, LocalFolders) {
  // Folder results end in a slash, so a file name can be appended directly.
  EXPECT_EQ(ProjectDefine::LogPath(), "/tmp/tw-root/GameTemp/Log/");
  EXPECT_EQ(ProjectDefine::HeadPicLocalCacheDir(), "/tmp/tw-root/GameCache/HeadPicCache/");
}

TEST_F(ProjectDefineTest, AddressesWithTheDefaultSettings) {
  // The prefix has no trailing slash; the paths added to it start with one.
  EXPECT_EQ(ProjectDefine::HttpWebUrlPrefix(), "http://127.0.0.1:5320");
  EXPECT_EQ(ProjectDefine::Register(), "http://127.0.0.1:5320/Player/Register");
  EXPECT_EQ(ProjectDefine::ChangeBaseInfo(), "http://127.0.0.1:5320/Player/ChangeBaseInfo");
  EXPECT_EQ(ProjectDefine::GetPlayersBaseInfo(), "http://127.0.0.1:5320/Player/GetPlayersBaseInfo");
  EXPECT_EQ(ProjectDefine::ConnectFacebook(), "http://127.0.0.1:5320/Player/ConnectFacebook");
  EXPECT_EQ(ProjectDefine::DownloadPlayerGameDatas(), "http://127.0.0.1:5320/Player/DownloadPlayerGameDatas");
  EXPECT_EQ(ProjectDefine::UploadPlayerGameDatas(), "http://127.0.0.1:5320/Player/UploadPlayerGameDatas");
  EXPECT_EQ(ProjectDefine::GetServerPlayerDataVersion(),
            "http://127.0.0.1:5320/Player/GetServerPlayerDataVersion");
  // Head picture uploads go to the resource server's port 5220, not the web server's 5320, and
  // have no /Player part.
  EXPECT_EQ(ProjectDefine::UploadHeadPicUrl(), "http://127.0.0.1:5220/uploadpic");
}

TEST_F(ProjectDefineTest, AddressesFollowTheSettingsWhenBuilt) {
  // As start-up leaves them for the shifted local server choice.
  AppConst::WebServerIp = "192.168.0.5";
  AppConst::WebServerPort = 15320;
  AppConst::ResServerIp = "files.example";
  AppConst::ResServerPort = 15220;
  AppConst::WebScheme = "https";
  EXPECT_EQ(ProjectDefine::Register(), "https://192.168.0.5:15320/Player/Register");
  EXPECT_EQ(ProjectDefine::UploadHeadPicUrl(), "https://files.example:15220/uploadpic");
  // The fixture had already set /tmp/tw-root. Getting the new folder shows that the path is built
  // from the setting in force at the call.
  vantor::Application::SetPersistentDataPath("/tmp/other");
  EXPECT_EQ(ProjectDefine::LogPath(), "/tmp/other/GameTemp/Log/");
}

}  // namespace

namespace {

using CFramework::AppConst;
using CFramework::GameChannel;

class ProjectDefineAllTest : public ::testing::Test {
 protected:
  void SetUp() override { vantor::Application::SetPersistentDataPath("/tmp/tw-root"); }
  void TearDown() override {
    AppConst::ResetDefaults();
    // Tests below also change hosts held by ProjectDefine itself, so this fixture resets that
    // class in addition to AppConst.
    ProjectDefine::ResetSettings();
    vantor::Application::Reset();
  }
};

TEST_F(ProjectDefineAllTest, EveryFolder) {
  EXPECT_EQ(ProjectDefine::CapturePath(), "/tmp/tw-root/GameTemp/Capture/");
  EXPECT_EQ(ProjectDefine::GameTempTextureDir(), "/tmp/tw-root/GameTemp/GameTempTexturePath/");
}

TEST_F(ProjectDefineAllTest, EveryWebAddress) {
  AppConst::WebServerIp = "web.example";
  AppConst::WebServerPort = 81;
  // Each entry pairs a builder with the path it must add to the same prefix. Builders have to stay
  // static, without parameters and returning std::string to fit this pointer type. The scheme is
  // not set here, so the default http applies.
  const std::pair<std::string (*)(), const char*> table[] = {
      {&ProjectDefine::GetInvitReward, "/Player/GetInvitReward"},
      {&ProjectDefine::SubmitFriendCode, "/Player/SubmitFriendCode"},
      {&ProjectDefine::ChargeRecord, "/Player/ChargeRecord"},
      {&ProjectDefine::SubmitRankPoint, "/Player/SubmitRankPoint"},
      {&ProjectDefine::GetRankTop, "/Player/GetRankTop"},
      {&ProjectDefine::GetPlayerRank, "/Player/GetPlayerRank"},
      {&ProjectDefine::GetPlayerRankNear, "/Player/GetPlayerRankNear"},
      {&ProjectDefine::GetRankRewards, "/Player/GetRankRewards"},
      {&ProjectDefine::GetRankRounderInfo, "/Player/GetRankRounderInfo"},
      {&ProjectDefine::Register, "/Player/Register"},
  };
  for (auto& [builder, path] : table) EXPECT_EQ(builder(), std::string("http://web.example:81") + path);
}

TEST_F(ProjectDefineAllTest, ResourceServerAddressesAndTheProductFolder) {
  AppConst::ResServerIp = "res.example";
  AppConst::ResServerPort = 15220;  // the shifted local port
  // The spaces are dropped when the product name becomes a folder: "Tarn Wick Slots" gives
  // "TarnWickSlots" in the download address.
  vantor::Application::SetProductName("Tarn Wick Slots");
  EXPECT_EQ(ProjectDefine::DownloadHeadPicUrl(), "http://res.example:15220/download/Pics/");
  EXPECT_EQ(ProjectDefine::UploadGameFileUrl(), "http://res.example:15220/upLoadGameFile");
  EXPECT_EQ(ProjectDefine::DownloadGameFileUrl(),
            "http://res.example:15220/download/GameFiles/TarnWickSlots/");
}

TEST_F(ProjectDefineAllTest, VersionCheckUsesTheGameHostWithTheWebPort) {
  // The two hosts differ on purpose: the expected address joins ServerIp with WebServerPort, and
  // equal hosts would hide which one was used.
  AppConst::ServerIp = "game.example";
  AppConst::WebServerIp = "web.example";
  AppConst::WebServerPort = 15320;
  AppConst::Channel = GameChannel::Google;
  EXPECT_EQ(ProjectDefine::CheckVersionUrl(), "http://game.example:15320/Info/ApkLastVersion?chanel=Google");
  // The channel is still sent as the text "None"; the query parameter is not left out.
  AppConst::Channel = GameChannel::None;
  EXPECT_EQ(ProjectDefine::CheckVersionUrl(), "http://game.example:15320/Info/ApkLastVersion?chanel=None");
}

TEST_F(ProjectDefineAllTest, InstallTrackingOnlyForTheStoreChannels) {
  ProjectDefine::InstallTrackHost = "https://t.example";
  const std::pair<GameChannel, bool> table[] = {{GameChannel::Amazon, true},
                                                {GameChannel::Google, true},
                                                {GameChannel::AppleStore, false},
                                                {GameChannel::None, false}};
  for (auto [channel, tracked] : table) {
    AppConst::Channel = channel;
    // The placeholders {0}, {1} and {2} stay in the result for the caller to fill in. For the
    // other two channels the result is an empty string even though the host is set, so callers
    // must check for that before using it.
    EXPECT_EQ(ProjectDefine::InstallTrackUrl(),
              tracked ? "https://t.example/Tracking/Postback?appId={0}&ifa={1}&os={2}" : "");
  }
}

TEST_F(ProjectDefineAllTest, IconAddressAndSupportTitle) {
  ProjectDefine::AppIconHost = "https://i.example";
  vantor::Application::SetProductName("Tarnwick");
  vantor::Application::SetVersion("1.2.3");
  EXPECT_EQ(ProjectDefine::AppIconUrl(), "https://i.example/AppIcon/Tarnwick.png");
  // The device model depends on the machine running the test, so it is read from Application and
  // not written as a literal.
  EXPECT_EQ(ProjectDefine::SupportTitle(),
            "Feedback From Tarnwick Google [" + vantor::Application::deviceModel() + "] 1.2.3");
}

TEST_F(ProjectDefineAllTest, FixedValues) {
  // 2595600 seconds are 30 days and one hour: 30 * 86400 + 3600.
  EXPECT_EQ(ProjectDefine::MonthTimeSpan.TotalSeconds(), 2595600.0);
  EXPECT_EQ(ProjectDefine::DayTimeSpan.TotalSeconds(), 86400.0);
  EXPECT_EQ(ProjectDefine::HourTimeSpan.TotalSeconds(), 3600.0);
  EXPECT_EQ(ProjectDefine::MinuteTimeSpan.TotalSeconds(), 60.0);
  EXPECT_EQ(ProjectDefine::SecondTimeSpan.TotalSeconds(), 1.0);
  EXPECT_EQ(ProjectDefine::Wait_1_5S.seconds, 1.5);
  // Only the alpha is zero; red stays at full strength, so this is not an all-zero colour.
  EXPECT_EQ(ProjectDefine::Transparency.a, 0.0f);
  EXPECT_EQ(ProjectDefine::Transparency.r, 1.0f);
  EXPECT_EQ(ProjectDefine::ExcelTableConfig->abName, "GameData/ExcleTable/");
  EXPECT_EQ(ProjectDefine::ExcelTableConfig->assetName, "Config");
  EXPECT_EQ(GameMajorUIType::GameMianUI, 3);
}

TEST_F(ProjectDefineAllTest, WordDatabaseConnection) {
  // The platform decides the root of the database path. The Linux player reads below the
  // persistent data path, and the Windows editor reads below the streaming assets path, although
  // the persistent path is still set at that point.
  vantor::Application::SetPlatform(vantor::RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(SqliteDefine::connectString(), "data source =/tmp/tw-root/AllWordData/words.db");
  vantor::Application::SetStreamingAssetsPath("/tmp/sa");
  vantor::Application::SetPlatform(vantor::RuntimePlatform::WindowsEditor);
  EXPECT_EQ(SqliteDefine::connectString(), "data source =/tmp/sa/AllWordData/words.db");
}

}  // namespace
