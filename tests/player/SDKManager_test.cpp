#include "player/SDKManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "framework/AppConst.h"
#include "framework/Util.h"
#include "player/NotificationManger.h"
#include "player/PlatformTestSupport.h"
#include "player/PlayerGD.h"
#include "framework/ProjectDefine.h"
#include "vantor/platform/NotificationPluginStandIn.h"
#include "vantor/platform/SdkPluginStandIn.h"

namespace {

using CFramework::Util;
using ClientServerLib::NullableString;
using vantor::LogType;
using vantor::PluginHost;
using vantor::SdkPluginStandIn;

class SDKManagerTest : public platformtest::PlatformTest {
 protected:
  SDKManager* Bridge() {
    SDKManager* sdk = SDKManager::I();
    driver().Step(1);  // Start registers "takephoto"
    return sdk;
  }
  // Records every answer of one tag.
  struct Heard {
    int code;
    NullableString data;
  };
  // Starts a new recording for one tag. The callback holds the fixture's pointer, so it is valid
  // only while the test object lives.
  void Listen(SDKManager* sdk, const std::string& tag) {
    heard_.clear();
    sdk->AddEvent(tag, [this](int code, const NullableString& data) { heard_.push_back({code, data}); });
  }
  std::vector<Heard> heard_;
};

TEST_F(SDKManagerTest, StartUpOnTheDeviceMakesTheClassesAndCancelsEveryNotification) {
  // A list with one entry is stored before start-up, so the empty list checked at the end shows
  // that start-up cleared it.
  vantor::PlayerPrefs::SetString(NotificationManger::notifiDatakey, R"([{"id":"1","startTime":"x"}])");
  auto& device = vantor::NotificationPluginStandIn::Get();
  SDKManager* sdk = Bridge();
  sdk->Init();
  ASSERT_TRUE(sdk->sdkManager());
  EXPECT_EQ(vantor::CrashHandlerStandIn::Get().logFolder, ProjectDefine::LogPath());
  EXPECT_EQ(PluginHost::CallsOf(SdkPluginStandIn::kClassName, "SetStrictMode").size(), 1u);
  EXPECT_EQ(
      PluginHost::CallsOf(vantor::NotificationPluginStandIn::kClassName, "cancelAllNotifications").size(),
      1u);
  EXPECT_TRUE(device.Pending().empty());
  EXPECT_TRUE(logs_.Has(LogType::Warning, "SetExceptionHandler succeed!"));
  EXPECT_TRUE(logs_.Has(LogType::Warning, "Android java class is init finish"));
  // The list named notifications that are gone now.
  EXPECT_EQ(NotificationManger::notificationData(), "");
  EXPECT_TRUE(sdk->HasEvent(SDKManager::kTakePhotoTag));
}

TEST_F(SDKManagerTest, WithoutCrashCollectionOrCrashHandlerStartUpGoesOn) {
  CFramework::AppConfigs::CollectCrashInfo = false;
  SDKManager* sdk = Bridge();
  sdk->Init();
  EXPECT_TRUE(PluginHost::CallsOf(vantor::CrashHandlerStandIn::kClassName).empty());
  EXPECT_TRUE(sdk->sdkManager());

  // Init runs a second time on the same manager, now with the crash handler's class missing. The
  // failed lookup is logged as a warning and the plug-in object is still there afterwards.
  CFramework::AppConfigs::CollectCrashInfo = true;
  PluginHost::SetClassMissing(vantor::CrashHandlerStandIn::kClassName, true);
  sdk->Init();
  EXPECT_TRUE(logs_.Has(LogType::Warning, "ClassNotFoundException"));
  EXPECT_TRUE(sdk->sdkManager());
}

TEST_F(SDKManagerTest, OffTheDeviceTheCallsFallBack) {
  PluginHost::SetStandInsEnabled(false);
  SDKManager* sdk = Bridge();
  sdk->Init();
  EXPECT_FALSE(sdk->sdkManager());
  EXPECT_TRUE(logs_.Has(LogType::Exception, "ClassNotFoundException"));
  // The fallback values differ by call: closing an activity and saving a picture report success,
  // while the check for an installed app reports false.
  EXPECT_TRUE(sdk->CloseActivity("main"));
  EXPECT_FALSE(sdk->IsInstallApp("com.brellix.other"));
  EXPECT_TRUE(sdk->SavePicToDICM("/nowhere.png"));
  bool photo = false;
  sdk->TakePhoto(2, "temp.jpg", [&] { photo = true; });
  // The answer is sent by hand, with the code that would run the photo callback if TakePhoto had
  // registered it.
  sdk->AndroidToVantor(R"({"tag":"takephoto","code":1})");
  EXPECT_FALSE(photo);  // no plug-in: the callback was never kept
  bool registered = false;
  sdk->CustomNotification(60, "t", "c", [&](const std::string&) { registered = true; });
  EXPECT_FALSE(registered);
  sdk->SendEmail("help@brellix.test", "t", "c");
  EXPECT_TRUE(vantor::Application::OpenedURLs().empty());
  EXPECT_TRUE(PluginHost::Calls().empty());
}

TEST_F(SDKManagerTest, PlatformCallsReachThePlugIn) {
  auto& plugin = SdkPluginStandIn::Get();
  plugin.installedPackages = {"com.brellix.sibling"};
  plugin.language = "zh-CN";
  SDKManager* sdk = Bridge();
  sdk->Init();
  EXPECT_TRUE(sdk->IsInstallApp("com.brellix.sibling"));
  EXPECT_FALSE(sdk->IsInstallApp("com.brellix.other"));
  EXPECT_EQ(sdk->GetSystemLanguage(), "zh-CN");
  EXPECT_TRUE(sdk->CloseActivity("main"));
  sdk->Vibrate(0.5f);
  sdk->CopyToClipBoard("FRIEND-CODE");
  EXPECT_EQ(plugin.clipboard, "FRIEND-CODE");
  EXPECT_FLOAT_EQ(plugin.vibratedSeconds, 0.5);
  // With the plug-in present a missing file gives false; without it the same call reports true.
  EXPECT_FALSE(sdk->SavePicToDICM((root_ / "missing.png").string()));
  sdk->SendEmail("help@brellix.test", "Support", "Hello");
  ASSERT_EQ(plugin.mails.size(), 1u);
  EXPECT_EQ(vantor::PlatformStatus::Last(), "Mail to help@brellix.test: Support");
  sdk->GetDevicedAdId();
  EXPECT_EQ(PluginHost::CallsOf(SdkPluginStandIn::kClassName, "GetGoogleAdId").size(), 1u);
  sdk->TestException("check");
  EXPECT_EQ(vantor::CrashHandlerStandIn::Get().reports.size(), 1u);
}

TEST_F(SDKManagerTest, MailOnAnIPhoneIsALinkWithEveryPartEncoded) {
  // The platform is switched before the mail is sent, and Init is not called: the link is opened
  // without the plug-in object.
  vantor::Application::SetPlatform(vantor::RuntimePlatform::IPhonePlayer);
  SDKManager* sdk = Bridge();
  // Title and body hold characters that would change the link's meaning if left as they are: a
  // bare & would begin another field and a # or line break would cut it. So & becomes %26, ?
  // becomes %3F, the line break %0A and = becomes %3D, while a space is %20 and not a plus sign.
  sdk->SendEmail("help@brellix.test", "Coins & more?", "Line one\nbody=2");
  ASSERT_EQ(vantor::Application::OpenedURLs().size(), 1u);
  EXPECT_EQ(vantor::Application::OpenedURLs()[0],
            "mailto:help@brellix.test?subject=Coins%20%26%20more%3F&body=Line%20one%0Abody%3D2");
}

TEST_F(SDKManagerTest, TakenPhotoRunsTheCallbackWhenThePlugInAnswers) {
  SDKManager* sdk = Bridge();
  sdk->Init();
  int photos = 0;
  std::string file = (root_ / "GameTemp" / "temp.jpg").string();
  sdk->TakePhoto(2, file, [&] { ++photos; });
  EXPECT_EQ(photos, 0);
  // The answer is due after this many frames, which is why the counter is still 0 right after the
  // call.
  driver().Step(SdkPluginStandIn::Get().answerDelayFrames);
  EXPECT_EQ(photos, 1);
  EXPECT_TRUE(std::filesystem::exists(file));
  // A cancelled photo answers code 0: nothing runs.
  SdkPluginStandIn::Get().photoCancelled = true;
  sdk->TakePhoto(2, file, [&] { ++photos; });
  // The wait is as long as for the first photo, so a callback run by mistake would have had time
  // to raise the count to 2.
  driver().Step(SdkPluginStandIn::Get().answerDelayFrames);
  EXPECT_EQ(photos, 1);
}

TEST_F(SDKManagerTest, MessagesAreRoutedByTag) {
  SDKManager* sdk = Bridge();
  Listen(sdk, "googleIap");
  // One message and what the listener should receive; code and data are compared only when routed
  // is true.
  struct Case {
    const char* json;
    bool routed;
    int code;
    NullableString data;
  };
  // A missing code reads as -1 and missing data as an empty text, while data that is present but
  // no text, null included, arrives as no value. A code may be a whole-valued number or numeric
  // text, so "2" gives 2 and 1.0 gives 1, but 1e30 does not fit an int and the message is dropped.
  const Case cases[] = {
      {R"({"tag":"googleIap","code":1,"data":"com.brellix.tarnwick.vip"})", true, 1,
       "com.brellix.tarnwick.vip"},
      {R"({"tag":"googleIap","code":"2","data":"x"})", true, 2, "x"},             // numeric text
      {R"({"tag":"googleIap"})", true, -1, ""},                                   // missing code and data
      {R"({"tag":"googleIap","code":3,"data":{"a":1}})", true, 3, std::nullopt},  // data no text
      {R"({"tag":"googleIap","code":4,"data":null})", true, 4, std::nullopt},
      {R"({"tag":"googleIap","code":1.0,"data":"d"})", true, 1, "d"},
      {R"({"tag":"other","code":1,"data":"x"})", false, 0, {}},  // no callback for the tag
      {R"({"code":1,"data":"x"})", false, 0, {}},                // no tag: the empty tag
      {R"({"tag":7,"code":1})", false, 0, {}},                   // a tag that is no text
      {R"({"tag":"googleIap","code":"one"})", false, 0, {}},     // code no number
      {R"({"tag":"googleIap","code":1e30})", false, 0, {}},      // code out of range
      {R"({"tag":"googleIap",)", false, 0, {}},                  // cut short
      {R"(["googleIap",1])", false, 0, {}},                      // no object
      {"", false, 0, {}},
      {"\xff\xfe", false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    heard_.clear();
    // Bad input must not throw out of the entry point, so the loop can go on to the next message.
    EXPECT_NO_THROW(sdk->AndroidToVantor(c.json));
    if (!c.routed) {
      EXPECT_TRUE(heard_.empty());
      continue;
    }
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].code, c.code);
    EXPECT_EQ(heard_[0].data, c.data);
  }
  // The log names tags and codes, never the data.
  for (const auto& line : logs_.lines)
    EXPECT_EQ(line.first.find("com.brellix.tarnwick.vip"), std::string::npos);
  EXPECT_TRUE(logs_.Has(LogType::Warning, "malformed"));
  EXPECT_TRUE(logs_.Has(LogType::Warning, "no callback for tag \"other\""));
}

TEST_F(SDKManagerTest, CallbacksReplaceAndAFailingOneIsContained) {
  SDKManager* sdk = Bridge();
  std::vector<std::string> order;
  // Three messages go to the same tag. The first reaches "first", because a null callback replaces
  // nothing; the second reaches only the replacement; the third comes after RemoveEvent and finds
  // no callback, so the order list ends with two entries.
  sdk->AddEvent("t", [&](int, const NullableString&) { order.push_back("first"); });
  sdk->AddEvent("t", nullptr);  // ignored: the first stays
  sdk->AndroidToVantor(R"({"tag":"t","code":1})");
  sdk->AddEvent("t", [&](int, const NullableString&) {
    // The entry is added before the throw, so the list shows that the callback ran although it
    // failed.
    order.push_back("second");
    throw std::runtime_error("handler fault");
  });
  EXPECT_NO_THROW(sdk->AndroidToVantor(R"({"tag":"t","code":1})"));
  EXPECT_TRUE(logs_.Has(LogType::Exception, "handler fault"));
  sdk->RemoveEvent("t");
  sdk->AndroidToVantor(R"({"tag":"t","code":1})");
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SDKManagerTest, PlugInAnswersArriveThroughTheManagerNode) {
  SDKManager* sdk = Bridge();
  Listen(sdk, "googleIap");
  // The good answer is posted first but waits two frames, and the broken text waits one. The first
  // step therefore delivers only the broken text, which must neither reach the listener nor stop
  // the good answer on the next step.
  vantor::PostPluginAnswer("googleIap", 1, "com.brellix.tarnwick.12kcoins", 2);
  vantor::PluginHost::SendMessage(vantor::kPluginAnswerTarget, vantor::kPluginAnswerMethod, "{broken", 1);
  driver().Step(1);
  EXPECT_TRUE(heard_.empty());
  driver().Step(1);
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0].data, "com.brellix.tarnwick.12kcoins");
}

// Writes a network class folder with one interface.
void OneInterface(const std::filesystem::path& root, const std::string& address) {
  // The layout follows Linux's /sys/class/net, where each interface has a directory with one small
  // text file per attribute.
  std::filesystem::create_directories(root / "eth0");
  std::ofstream(root / "eth0" / "address") << address << "\n";
  std::ofstream(root / "eth0" / "type") << 1 << "\n";
  std::ofstream(root / "eth0" / "ifindex") << 2 << "\n";
}

TEST_F(SDKManagerTest, DeviceIdIsADigestAndNeverTheRawAddress) {
  const std::string mac = "aa:bb:cc:dd:ee:01";
  std::filesystem::path net = root_ / "net";
  std::filesystem::create_directories(net);
  vantor::DeviceInfo::SetNetClassFolder(net.string());
  vantor::Application::SetDeviceUniqueIdentifier("engine-device-id");
  PluginHost::SetStandInsEnabled(false);
  SDKManager* sdk = Bridge();
  sdk->Init();

  // Desktop: the first interface's address, digested; without one the engine's id.
  EXPECT_EQ(sdk->GetMacAddr(), Util::Md5String("engine-device-id"));
  OneInterface(net, mac);
  EXPECT_EQ(sdk->GetMacAddr(), Util::Md5String(mac));
  // An MD5 digest written in hex is 32 characters long, whatever the length of its input.
  EXPECT_EQ(sdk->GetMacAddr().size(), 32u);
  // With the interface removed and the engine's id set to "n/a" no source is left, and the result
  // is an empty text rather than the digest of "n/a".
  vantor::Application::SetDeviceUniqueIdentifier("n/a");
  std::filesystem::remove_all(net / "eth0");
  EXPECT_EQ(sdk->GetMacAddr(), "");

  // Device: the plug-in's address, digested; "n/a" and an empty answer give "".
  PluginHost::SetStandInsEnabled(true);
  sdk->Init();
  EXPECT_EQ(sdk->GetMacAddr(), "");
  SdkPluginStandIn::Get().macAddress = "02:00:00:00:00:07";
  EXPECT_EQ(sdk->GetMacAddr(), Util::Md5String("02:00:00:00:00:07"));
  // An empty address from the plug-in makes the engine's id the source, so the result is the
  // digest of "phone-id".
  SdkPluginStandIn::Get().macAddress.clear();
  vantor::Application::SetDeviceUniqueIdentifier("phone-id");
  EXPECT_EQ(sdk->GetMacAddr(), Util::Md5String("phone-id"));
  for (const auto& line : logs_.lines) EXPECT_EQ(line.first.find("02:00:00:00:00:07"), std::string::npos);
}

TEST_F(SDKManagerTest, QuitSavesPreferencesAndThePlayersDataThenQuits) {
  SDKManager* sdk = Bridge();
  sdk->Init();
  // Neither this preference nor the coin count below is saved by the test, and no frame runs
  // before QuitGame, so finding them on disk shows that quitting wrote them.
  vantor::PlayerPrefs::SetInt("datakey_100", 0);
  PlayerGD::w().CoinCount = 123456;  // its save would only run on the next frame
  sdk->QuitGame();
  EXPECT_TRUE(vantor::Application::IsQuitRequested());
  EXPECT_EQ(SdkPluginStandIn::Get().quitRequests, 1);

  // Both stores are read anew from disk: Reload for the preferences, ResetStores and Init for the
  // account. The default of 1 would reveal a lost preference, since the stored value is 0.
  vantor::PlayerPrefs::Reload();
  EXPECT_EQ(vantor::PlayerPrefs::GetInt("datakey_100", 1), 0);
  ResetStores();
  CFramework::AccountDataManager::Init("Guest");
  EXPECT_EQ(PlayerGD::r().CoinCount, 123456);
}

TEST_F(SDKManagerTest, QuitWithoutThePlugInStillQuits) {
  PluginHost::SetStandInsEnabled(false);
  SDKManager* sdk = Bridge();
  sdk->Init();
  // With no plug-in to take the quit request, the application itself must still be asked to quit.
  sdk->QuitGame();
  EXPECT_TRUE(vantor::Application::IsQuitRequested());
}

}  // namespace
