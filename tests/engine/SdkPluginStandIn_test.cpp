/*
 * Calls the simulated platform plugins the way a game would, by class and method name through
 * PluginClass, and checks what comes back or is left behind. Some calls return a value at once,
 * while a photo is answered some frames later by a JSON text sent to a component on a node with an
 * agreed name. The tests steer the plugin and read its records through one shared instance, so the
 * fixture resets the plugin host and the application before and after each test.
 */
#include "vantor/platform/SdkPluginStandIn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/io/AtomicFile.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlatformStatus.h"

namespace vantor {
namespace {

using vantor::testing::ScopedEnv;
using vantor::testing::TempFolder;

class SdkAnswers : public Component, public PluginMessageReceiver {
 public:
  std::vector<std::string> texts;
  // Keeps texts in order of arrival, so a test can check both how many answers came and what each
  // one said.
  void OnPluginMessage(const std::string&, const std::string& text) override { texts.push_back(text); }
};

class SdkPluginStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    PluginHost::Reset();
    PlatformStatus::Clear();
  }
  void TearDown() override {
    PluginHost::Reset();
    Application::Reset();
  }
  // Bound to the shared instance for the whole test. PluginHost::Reset restores that instance's
  // contents, so the reference stays usable across a reset.
  SdkPluginStandIn& standIn = SdkPluginStandIn::Get();
};

TEST_F(SdkPluginStandInTest, PhotoIsWrittenBeforeTheAnswerArrives) {
  TempFolder folder;
  HeadlessDriver driver;
  auto* answers = Node::Create(kPluginAnswerTarget)->AddComponent<SdkAnswers>();
  PluginClass sdk(SdkPluginStandIn::kClassName);
  std::string path = folder.str() + "Capture/temp.jpg";
  sdk.CallStatic("TakePhoto", {int32_t{2}, path});
  // No frame has run yet, so the file was written inside the call itself and is ready for whoever
  // receives the answer.
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(*ReadFile(path), SdkPluginStandIn::DefaultPhoto());
  // The answer takes two frames: nothing has come after the first, one text after the second.
  driver.Step(1);
  EXPECT_TRUE(answers->texts.empty());
  driver.Step(1);
  ASSERT_EQ(answers->texts.size(), 1u);
  EXPECT_EQ(answers->texts[0], R"({"tag":"takephoto","code":1,"data":""})");

  // A cancelled photo still gets an answer, with code 0 instead of 1, but leaves no file behind.
  standIn.photoCancelled = true;
  sdk.CallStatic("TakePhoto", {int32_t{2}, folder.str() + "other.jpg"});
  driver.Step(2);
  ASSERT_EQ(answers->texts.size(), 2u);
  EXPECT_EQ(answers->texts[1], R"({"tag":"takephoto","code":0,"data":""})");
  EXPECT_FALSE(std::filesystem::exists(folder.str() + "other.jpg"));
}

TEST_F(SdkPluginStandInTest, PlatformFunctionsAnswerFromTheirKnobs) {
  PluginClass sdk(SdkPluginStandIn::kClassName);
  EXPECT_FALSE(sdk.CallStatic<bool>("IsInstallApp", {std::string("com.brellix.other")}));
  standIn.installedPackages.insert("com.brellix.other");
  EXPECT_TRUE(sdk.CallStatic<bool>("IsInstallApp", {std::string("com.brellix.other")}));

  {
    // With both LC variables unset, LANG decides: zh_CN.UTF-8 loses its encoding and the
    // underscore becomes a hyphen. Unsetting them keeps the locale of the test machine out of the
    // result.
    ScopedEnv all("LC_ALL", std::nullopt), messages("LC_MESSAGES", std::nullopt), lang("LANG", "zh_CN.UTF-8");
    EXPECT_EQ(sdk.CallStatic<std::string>("GetSystemyLanguage"), "zh-CN");
  }
  {
    ScopedEnv all("LC_ALL", std::nullopt), messages("LC_MESSAGES", std::nullopt), lang("LANG", std::nullopt);
    EXPECT_EQ(sdk.CallStatic<std::string>("GetSystemyLanguage"), "en-US");
  }
  standIn.language = "de-DE";
  EXPECT_EQ(sdk.CallStatic<std::string>("GetSystemyLanguage"), "de-DE");

  standIn.macAddress = "02:00:00:00:00:09";
  EXPECT_EQ(sdk.CallStatic<std::string>("GetMacaddr"), "02:00:00:00:00:09");

  // Durations add up, 0.5 + 0.25 = 0.75, instead of the last one replacing the first.
  sdk.CallStatic("Vibrator", {0.5f});
  sdk.CallStatic("Vibrator", {0.25f});
  EXPECT_DOUBLE_EQ(standIn.vibratedSeconds, 0.75);

  TempFolder folder;
  std::string picture = folder.str() + "pic.png";
  // The picture must exist on disk. This first call returns false and records nothing, so
  // savedPictures ends with one entry.
  EXPECT_FALSE(sdk.CallStatic<bool>("SavePicToPhoto", {picture, std::string("Tarnwick")}));
  ASSERT_EQ(WriteFileAtomic(picture, "png"), WriteResult::Ok);
  EXPECT_TRUE(sdk.CallStatic<bool>("SavePicToPhoto", {picture, std::string("Tarnwick")}));
  EXPECT_EQ(standIn.savedPictures, std::vector<std::string>{picture});
}

TEST_F(SdkPluginStandInTest, MailsAndSharesShowOnTheStatusLine) {
  PluginClass sdk(SdkPluginStandIn::kClassName);
  sdk.CallStatic("SendEmail", {std::string("help@brellix.test"), std::string("Support"), std::string("Hi")});
  ASSERT_EQ(standIn.mails.size(), 1u);
  EXPECT_EQ(standIn.mails[0].content, "Hi");
  EXPECT_EQ(PlatformStatus::Last(), "Mail to help@brellix.test: Support");
  sdk.CallStatic("ShareText", {std::string("Big win"), std::string("I won")});
  EXPECT_EQ(PlatformStatus::Last(), "Shared: Big win");
}

TEST_F(SdkPluginStandInTest, QuitEndsTheApplication) {
  PluginClass sdk(SdkPluginStandIn::kClassName);
  sdk.CallStatic("QuitGame");
  // Quitting raises a flag and counts the request, so the test process itself carries on.
  EXPECT_TRUE(Application::IsQuitRequested());
  EXPECT_EQ(standIn.quitRequests, 1);
}

TEST_F(SdkPluginStandInTest, CrashHandlerWritesItsReportIntoTheGivenFolder) {
  TempFolder folder;
  PluginClass crash(CrashHandlerStandIn::kClassName);
  // Without a folder from init the call throws. After init the same call returns normally and
  // lists the path of the report it wrote.
  EXPECT_THROW(crash.CallStatic("crashTest", {std::string("early")}), PluginError);
  crash.CallStatic("init", {folder.str() + "Log/"});
  crash.CallStatic("crashTest", {std::string("from the settings panel")});
  ASSERT_EQ(CrashHandlerStandIn::Get().reports.size(), 1u);
  auto text = ReadFile(CrashHandlerStandIn::Get().reports[0]);
  ASSERT_TRUE(text);
  EXPECT_NE(std::string(text->begin(), text->end()).find("from the settings panel"), std::string::npos);
}

TEST_F(SdkPluginStandInTest, ResetForgetsWhatTheGameDid) {
  PluginClass sdk(SdkPluginStandIn::kClassName);
  sdk.CallStatic("CopyToClipBoard", {std::string("code")});
  standIn.installedPackages.insert("x");
  // The reset has to undo both what was done through the plugin and what a test set on it
  // directly, or one test would leak into the next.
  PluginHost::Reset();
  EXPECT_EQ(standIn.clipboard, "");
  EXPECT_TRUE(standIn.installedPackages.empty());
  EXPECT_EQ(standIn.photo, SdkPluginStandIn::DefaultPhoto());
}

}  // namespace
}  // namespace vantor
