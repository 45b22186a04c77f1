/*
 * Checks that folder paths and server addresses are built from the settings in force at the time
 * of the call, first with the defaults and then with changed scheme, hosts, ports and data folder.
 * Those settings are process-wide, so the fixture sets a known data folder before each test and
 * resets everything after it.
 */
#include "shell/ProjectDefine.h"

#include <gtest/gtest.h>

#include "framework/AppConst.h"
#include "vantor/platform/Application.h"

namespace {

using CFramework::AppConst;

class ProjectDefineTest : public ::testing::Test {
 protected:
  void SetUp() override { vantor::Application::SetPersistentDataPath("/tmp/tw-root"); }
  // Needed because the tests write to statics: a changed port left behind would break the test of
  // the default addresses.
  void TearDown() override {
    AppConst::ResetDefaults();
    vantor::Application::Reset();
  }
};

TEST_F(ProjectDefineTest, LocalFolders) {
  EXPECT_EQ(ProjectDefine::LogPath(), "/tmp/tw-root/GameTemp/Log/");
  EXPECT_EQ(ProjectDefine::HeadPicLocalCacheDir(), "/tmp/tw-root/GameCache/HeadPicCache/");
}

TEST_F(ProjectDefineTest, AddressesWithTheDefaultSettings) {
  EXPECT_EQ(ProjectDefine::HttpWebUrlPrefix(), "http://127.0.0.1:5320");
  EXPECT_EQ(ProjectDefine::Register(), "http://127.0.0.1:5320/Player/Register");
  EXPECT_EQ(ProjectDefine::ChangeBaseInfo(), "http://127.0.0.1:5320/Player/ChangeBaseInfo");
  EXPECT_EQ(ProjectDefine::GetPlayersBaseInfo(), "http://127.0.0.1:5320/Player/GetPlayersBaseInfo");
  EXPECT_EQ(ProjectDefine::ConnectFacebook(), "http://127.0.0.1:5320/Player/ConnectFacebook");
  EXPECT_EQ(ProjectDefine::DownloadPlayerGameDatas(), "http://127.0.0.1:5320/Player/DownloadPlayerGameDatas");
  EXPECT_EQ(ProjectDefine::UploadPlayerGameDatas(), "http://127.0.0.1:5320/Player/UploadPlayerGameDatas");
  EXPECT_EQ(ProjectDefine::GetServerPlayerDataVersion(),
            "http://127.0.0.1:5320/Player/GetServerPlayerDataVersion");
  // The picture upload uses the resource server's host and port, 5220, while the player calls
  // above use the web server's 5320.
  EXPECT_EQ(ProjectDefine::UploadHeadPicUrl(), "http://127.0.0.1:5220/uploadpic");
}

TEST_F(ProjectDefineTest, AddressesFollowTheSettingsWhenBuilt) {
  // As start-up leaves them for the shifted local server choice.
  AppConst::WebServerIp = "192.168.0.5";
  AppConst::WebServerPort = 15320;
  AppConst::ResServerIp = "files.example";
  AppConst::ResServerPort = 15220;
  // One scheme serves both servers, so both addresses below turn to https.
  AppConst::WebScheme = "https";
  EXPECT_EQ(ProjectDefine::Register(), "https://192.168.0.5:15320/Player/Register");
  EXPECT_EQ(ProjectDefine::UploadHeadPicUrl(), "https://files.example:15220/uploadpic");
  // Replaces the folder given in SetUp; LogPath must follow the newer one.
  vantor::Application::SetPersistentDataPath("/tmp/other");
  EXPECT_EQ(ProjectDefine::LogPath(), "/tmp/other/GameTemp/Log/");
}

}  // namespace
