// The service settings file: its values reach the services at start-up (the advert SDKs'
// initialisation, the server addresses), bad values are refused by key, and no id, key or
// signature from it is ever logged.
#include "shell/ServiceSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "framework/AppConst.h"
#include "framework/ProjectDefine.h"
#include "player/AdsSettings.h"
#include "player/ChartBoostSdkCtrl.h"
#include "player/GoogleAdMobController.h"
#include "player/GoogleInAppPurchManager.h"
#include "shell/ScenarioTestSupport.h"
#include "vantor/core/Debug.h"

namespace {

using CFramework::AppConst;

// Every log line, whatever its level.
class AllLogs {
 public:
  // Listens from construction to destruction, so an instance has to exist before the code whose
  // lines it should catch. The trace is kept with the message, so a value that appears only in a
  // trace is found too.
  AllLogs() {
    token_ = vantor::Debug::AddListener([this](const std::string& message, const std::string& trace,
                                               vantor::LogType) { lines.push_back(message + "\n" + trace); });
  }
  ~AllLogs() { vantor::Debug::RemoveListener(token_); }
  // The listener captures this object's address and the destructor removes it by token. A copy
  // would remove the original's listener when it died, and the original would then miss later
  // lines.
  AllLogs(const AllLogs&) = delete;
  AllLogs& operator=(const AllLogs&) = delete;
  bool Mentions(const std::string& part) const {
    for (const auto& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;

 private:
  int token_ = -1;
};

// Puts back what the settings file may change and no fixture resets.
class SettingsGuard {
 public:
  // Copies the three values as they stand, so the guard must be built before any settings are
  // loaded.
  SettingsGuard()
      : track_(ProjectDefine::InstallTrackHost),
        icons_(ProjectDefine::AppIconHost),
        key_(GoogleInAppPurchManager::base64EncodedPublicKey) {}
  ~SettingsGuard() {
    ProjectDefine::InstallTrackHost = track_;
    ProjectDefine::AppIconHost = icons_;
    GoogleInAppPurchManager::base64EncodedPublicKey = key_;
    // These two groups go back to their defaults, not to the values they had when the guard was
    // built.
    AdsSettings::ResetDefaults();
    AppConst::ResetDefaults();
  }

 private:
  std::string track_, icons_, key_;
};

// No two of these values are equal, so an id delivered to the wrong setting fails its comparison.
constexpr const char* kInterUnit = "ca-app-pub-1111222233334444/5555566666";
constexpr const char* kVideoUnit = "ca-app-pub-1111222233334444/7777788888";
constexpr const char* kAppId = "0a1b2c3d4e5f60718293a4b5";
constexpr const char* kSignature = "f0e1d2c3b4a5968778695a4b3c2d1e0f11223344";
constexpr const char* kOfferwallKey = "Tk7rWq2Lm9Xc4Vb8Nz1Hs6Jd3Fg5Kp0Qa-Ye2Ur7Io4Pl9Mn3Bv6Cx-Zt8Sw1";
constexpr const char* kStoreKey = "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAtestingkey0123456789";

class ServiceSettingsStartTest : public scenariotest::GameScenarioTest {
 protected:
  // As a member it is built before SetUp and destroyed after TearDown, so the values go back once
  // the game's world is gone.
  SettingsGuard guard_;
};

TEST_F(ServiceSettingsStartTest, TheFilesValuesReachTheServicesAndNeverTheLog) {
  // Listening begins before Start(), so the lines of start-up itself are searched as well.
  AllLogs logs;
  {
    // The name is joined as a plain string, so the separator must already be in one of the two
    // parts. The enclosing block closes the file, which flushes it before the game reads it.
    std::ofstream file(vantor::Application::persistentDataPath() + ServiceSettings::kFileName);
    file << R"({"AdMobInterstitialUnitId": ")" << kInterUnit << R"(", "AdMobRewardedUnitId": ")" << kVideoUnit
         << R"(", "ChartBoostAppId": ")" << kAppId << R"(", "ChartBoostAppSignatrue": ")" << kSignature
         << R"(", "TapjoySdkKey": ")" << kOfferwallKey << R"(", "base64EncodedPublicKey": ")" << kStoreKey
         << R"(", "ServersIps": ["10.1.0.1", "10.1.0.2", "10.1.0.3"], "ServerPort": 6001,
            "ResServerIp": "10.1.0.9", "WebScheme": "https", "MakerWebHost": "maker.test"})";
  }
  Start();
  ASSERT_TRUE(RunUntilShown("WelcomeUI"));
  // The advert SDKs were initialised with the file's ids.
  EXPECT_EQ(GoogleAdMobController::I()->interstitialAdUnitId, kInterUnit);
  EXPECT_EQ(GoogleAdMobController::I()->rewardedAdAdUnitId, kVideoUnit);
  EXPECT_EQ(ChartBoostSdkCtrl::I()->appId, kAppId);
  EXPECT_EQ(ChartBoostSdkCtrl::I()->signatrue, kSignature);
  EXPECT_EQ(AdsSettings::TapjoySdkKey, kOfferwallKey);
  EXPECT_EQ(GoogleInAppPurchManager::base64EncodedPublicKey, kStoreKey);
  // The server choice (LocalDevelop by default) picks among the file's hosts.
  EXPECT_EQ(AppConst::ServerIp, "10.1.0.3");
  EXPECT_EQ(AppConst::WebServerIp, "10.1.0.3");
  EXPECT_EQ(AppConst::ResServerIp, "10.1.0.3");
  EXPECT_EQ(AppConst::ServerPort, 6001);
  EXPECT_EQ(AppConst::WebScheme, "https");
  EXPECT_EQ(AdsSettings::MakerWebHost, "maker.test");
  // With no lines recorded, the loop below would pass without proving anything.
  ASSERT_FALSE(logs.lines.empty());
  for (const char* secret : {kInterUnit, kVideoUnit, kAppId, kSignature, kOfferwallKey, kStoreKey}) {
    EXPECT_FALSE(logs.Mentions(secret)) << secret;
  }
}

// Calls Load directly, without starting the game. The ports and hosts expected below are the
// defaults, so the settings must still be at their defaults on entry.
TEST(ServiceSettings, BadValuesAreRefusedByKeyAndKeepTheSetting) {
  SettingsGuard guard;
  vantor::testing::TempFolder folder;
  const std::string path = (folder.path() / ServiceSettings::kFileName).string();
  AllLogs logs;
  const bool echo = vantor::Debug::EchoToStderr();
  vantor::Debug::SetEchoToStderr(false);

  EXPECT_TRUE(ServiceSettings::Load(path).empty());  // no file: nothing, and no warning
  EXPECT_TRUE(logs.lines.empty());

  // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
  // Load. Opening it again further down truncates the file, so the cut-off text does not linger.
  std::ofstream(path) << "{\"ServerPort\": 1";  // cut off
  EXPECT_TRUE(ServiceSettings::Load(path).empty());
  EXPECT_TRUE(logs.Mentions("is not a JSON object"));

  const std::string secret = "ca-app-pub-9999/1";
  // Each entry but the last is refused for its own reason, among them a quoted number, a port
  // above 65535, port 0, two hosts where the other test gives three, an empty address, a number
  // for a text key, and a key that is not known. The valid last entry shows that bad neighbours do
  // not spoil the whole file.
  std::ofstream(path) << R"({"ServerPort": "6001", "ResServerPort": 70000, "WebServerPort": 0,
      "WebScheme": "ftp", "ServersIps": ["a", "b"], "ResServerIp": "", "TapjoySdkKey": 12345,
      "AdMobInterstitialUnitId": [")" << secret << R"("], "AdMobUnitID": ")" << secret << R"(",
      "AdMobRewardedUnitId": "ca-app-pub-1/2"})";
  const auto taken = ServiceSettings::Load(path);
  // Load returns the keys it took, so exact equality also proves that no refused key was reported
  // as taken.
  EXPECT_EQ(taken, std::vector<std::string>{"AdMobRewardedUnitId"});
  EXPECT_EQ(AdsSettings::AdMobRewardedUnitId, "ca-app-pub-1/2");
  EXPECT_EQ(AppConst::ServerPort, 5321);
  EXPECT_EQ(AppConst::ResServerPort, 5220);
  EXPECT_EQ(AppConst::WebServerPort, 5320);
  EXPECT_EQ(AppConst::WebScheme, "http");
  EXPECT_EQ(AppConst::ServersIps[0], AppConst::kLoopback);
  EXPECT_EQ(AppConst::ResServerIp, AppConst::kLoopback);
  EXPECT_EQ(AdsSettings::TapjoySdkKey, AdsSettings::Defaults::TapjoySdkKey);
  EXPECT_EQ(AdsSettings::AdMobInterstitialUnitId, AdsSettings::Defaults::AdMobInterstitialUnitId);
  for (const char* key : {"ServerPort", "ResServerPort", "WebServerPort", "WebScheme", "ServersIps", "ResServerIp",
                          "TapjoySdkKey", "AdMobInterstitialUnitId", "AdMobUnitID"}) {
    // The quotes matter: without them a line about ResServerPort would also satisfy the search for
    // ServerPort.
    EXPECT_TRUE(logs.Mentions("'" + std::string(key) + "'")) << key;
  }
  EXPECT_FALSE(logs.Mentions(secret));
  // A refused value must stay out of the log even when its type is wrong, as with the number given
  // for TapjoySdkKey.
  EXPECT_FALSE(logs.Mentions("12345"));
  // The checks above are all EXPECTs, which do not leave the test, so a failed one still gets the
  // echo put back.
  vantor::Debug::SetEchoToStderr(echo);
}

}  // namespace
