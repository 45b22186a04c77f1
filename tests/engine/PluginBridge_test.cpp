/*
 * Tests the plug-in bridge: which classes can be made, how calls are recorded or refused, and how
 * messages travel from the device side to nodes, together with intents, status lines and device
 * facts. A message waits in PluginHost until a driver frame hands it to a receiver on the node
 * with the given name, and BridgeInbox notes the frame to prove when that happened. The host, the
 * application and the status lines are static state, so the fixture resets them before each test.
 */
#include "vantor/platform/PluginBridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/DeviceInfo.h"
#include "vantor/platform/PlatformStatus.h"
#include "vantor/platform/SdkPluginStandIn.h"

namespace vantor {
namespace {

using vantor::testing::LogCapture;
using vantor::testing::ScopedEnv;
using vantor::testing::TempFolder;

// Hears plug-in messages and notes the frame each one arrived in.
class BridgeInbox : public Component, public PluginMessageReceiver {
 public:
  struct Got {
    uint64_t frame;
    std::string method;
    std::string text;
  };
  std::vector<Got> got;
  std::function<void()> onMessage;
  // Notes the message before running the hook, so the hook can look at got.size() and a hook that
  // throws still leaves its message counted.
  void OnPluginMessage(const std::string& method, const std::string& text) override {
    got.push_back({Time::frameCount(), method, text});
    if (onMessage) onMessage();
  }
};

class PluginBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    PluginHost::Reset();
    PlatformStatus::Clear();
  }
  void TearDown() override {
    PluginHost::Reset();
    Application::Reset();
    // The hardware address test points this at a temporary folder that no longer exists by now.
    DeviceInfo::SetNetClassFolder("");
  }
};

TEST_F(PluginBridgeTest, ClassesCanBeMadeOnlyWhereTheDeviceHasThem) {
  struct Case {
    const char* what;
    RuntimePlatform platform;
    bool standIns;
    bool missing;
    bool expected;
  };
  const Case cases[] = {
      {"desktop player with stand-ins", RuntimePlatform::LinuxPlayer, true, false, true},
      {"desktop player without stand-ins", RuntimePlatform::LinuxPlayer, false, false, false},
      {"editor", RuntimePlatform::LinuxEditor, true, false, false},
      {"phone", RuntimePlatform::Android, false, false, true},
      {"phone without that plug-in", RuntimePlatform::Android, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginHost::Reset();
    Application::SetPlatform(c.platform);
    PluginHost::SetStandInsEnabled(c.standIns);
    PluginHost::SetClassMissing(SdkPluginStandIn::kClassName, c.missing);
    // CanMake and the constructor must agree, so code may ask first and then create without
    // expecting a throw.
    EXPECT_EQ(PluginHost::CanMake(SdkPluginStandIn::kClassName), c.expected);
    if (c.expected) {
      EXPECT_NO_THROW(PluginClass{SdkPluginStandIn::kClassName});
    } else {
      EXPECT_THROW(PluginClass{SdkPluginStandIn::kClassName}, PluginError);
    }
  }
  EXPECT_THROW(PluginClass{"com.example.Unknown"}, PluginError);
}

TEST_F(PluginBridgeTest, CallsAreRecordedAndBadCallsThrowAsJavaWould) {
  HeadlessDriver driver;
  // Moves to frame 3, so the frame recorded with a call can be told from a default of zero.
  driver.Step(3);
  PluginClass sdk(SdkPluginStandIn::kClassName);
  sdk.CallStatic("CopyToClipBoard", {std::string("hello")});
  EXPECT_TRUE(sdk.CallStatic<bool>("CloseActivity", {std::string("main")}));

  auto calls = PluginHost::CallsOf(SdkPluginStandIn::kClassName);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, "CopyToClipBoard");
  EXPECT_EQ(calls[0].ArgTexts(), std::vector<std::string>{"hello"});
  EXPECT_EQ(calls[0].frame, 3u);
  EXPECT_EQ(PluginHost::CallsOf(SdkPluginStandIn::kClassName, "CloseActivity").size(), 1u);

  EXPECT_THROW(sdk.CallStatic("NoSuchThing"), PluginError);
  EXPECT_THROW(sdk.CallStatic("CopyToClipBoard", {int32_t{5}}), PluginError);  // wrong kind
  EXPECT_THROW(sdk.CallStatic("SendEmail", {std::string("a")}), PluginError);  // too few
  // The argument is fine here, but the method answers with a bool, and asking for an int throws
  // instead of converting.
  EXPECT_THROW(sdk.CallStatic<int32_t>("CloseActivity", {std::string("x")}), PluginError);
  PluginHost::ClearCalls();
  EXPECT_TRUE(PluginHost::Calls().empty());
}

TEST_F(PluginBridgeTest, MessagesArriveOnALaterFrameAtTheNamedNode) {
  HeadlessDriver driver;
  auto* inbox = Node::Create("[GameManager]")->AddComponent<BridgeInbox>();
  driver.Step(2);
  PluginHost::SendMessage("[GameManager]", "AndroidToVantor", "one");       // between frames 2 and 3
  // The delay counts from the current frame: 2 + 3 = 5.
  PluginHost::SendMessage("[GameManager]", "AndroidToVantor", "three", 3);  // due in frame 5
  // A delay of 0 still waits for the next delivery, so it arrives in frame 3 together with the
  // first message.
  PluginHost::SendMessage("[GameManager]", "AndroidToVantor", "zero", 0);   // never this frame
  EXPECT_EQ(PluginHost::PendingMessages(), 3u);
  driver.Step(1);
  // Messages due in the same frame keep the order they were sent in; the delayed one sent between
  // them does not hold up the last.
  ASSERT_EQ(inbox->got.size(), 2u);
  EXPECT_EQ(inbox->got[0].text, "one");
  EXPECT_EQ(inbox->got[0].frame, 3u);
  EXPECT_EQ(inbox->got[0].method, "AndroidToVantor");
  EXPECT_EQ(inbox->got[1].text, "zero");
  driver.Step(1);
  EXPECT_EQ(inbox->got.size(), 2u);
  driver.Step(1);
  ASSERT_EQ(inbox->got.size(), 3u);
  EXPECT_EQ(inbox->got[2].frame, 5u);
  EXPECT_EQ(PluginHost::PendingMessages(), 0u);
}

TEST_F(PluginBridgeTest, AMessageSentWhileDeliveringWaitsForTheNextFrame) {
  HeadlessDriver driver;
  auto* inbox = Node::Create("[GameManager]")->AddComponent<BridgeInbox>();
  inbox->onMessage = [&] {
    // Answers only the first message; without this check each delivery would send another one.
    if (inbox->got.size() == 1) PluginHost::SendMessage("[GameManager]", "M", "second");
  };
  PluginHost::SendMessage("[GameManager]", "M", "first");
  driver.Step(1);
  // Delivery does not pick up what was sent during it, so a receiver that answers itself cannot
  // keep one frame busy forever.
  ASSERT_EQ(inbox->got.size(), 1u);
  driver.Step(1);
  ASSERT_EQ(inbox->got.size(), 2u);
  EXPECT_EQ(inbox->got[1].frame, inbox->got[0].frame + 1);
}

TEST_F(PluginBridgeTest, MessagesWithoutReceiverAreLoggedAndDropped) {
  LogCapture logs;
  HeadlessDriver driver;
  PluginHost::SendMessage("Nowhere", "AndroidToVantor", "secret-payload");
  // This node exists but has no receiver, while Nowhere has no node at all; both cases warn with
  // the target's name.
  Node::Create("Mute");
  PluginHost::SendMessage("Mute", "AndroidToVantor", "secret-payload");
  driver.Step(1);
  EXPECT_EQ(PluginHost::PendingMessages(), 0u);
  ASSERT_EQ(logs.warnings.size(), 2u);
  EXPECT_NE(logs.warnings[0].find("Nowhere"), std::string::npos);
  EXPECT_NE(logs.warnings[1].find("Mute"), std::string::npos);
  // The warning may name the target but must not repeat the message text, which could be private.
  for (const auto& w : logs.warnings) EXPECT_EQ(w.find("secret-payload"), std::string::npos);
}

TEST_F(PluginBridgeTest, AThrowingReceiverIsLoggedAndTheFrameGoesOn) {
  LogCapture logs;
  HeadlessDriver driver;
  auto* inbox = Node::Create("[GameManager]")->AddComponent<BridgeInbox>();
  // Throws for both messages, and both must still arrive: the first exception may not stop the
  // delivery of the second.
  inbox->onMessage = [] { throw std::runtime_error("boom"); };
  PluginHost::SendMessage("[GameManager]", "M", "a");
  PluginHost::SendMessage("[GameManager]", "M", "b");
  EXPECT_NO_THROW(driver.Step(1));
  EXPECT_EQ(inbox->got.size(), 2u);
  EXPECT_EQ(logs.exceptions.size(), 2u);
}

TEST_F(PluginBridgeTest, ANewWorldDropsTheMessagesOfTheOldOne) {
  {
    HeadlessDriver first;
    // Due five frames later, but this driver is destroyed without a step, so the message is still
    // waiting when the world ends.
    PluginHost::SendMessage("[GameManager]", "M", "stale", 5);
  }
  HeadlessDriver second;
  auto* inbox = Node::Create("[GameManager]")->AddComponent<BridgeInbox>();
  PluginHost::SendMessage("[GameManager]", "M", "fresh");
  // Ten frames go well past the delay of five, so a stale message that survived would have arrived
  // by now.
  second.Step(10);
  ASSERT_EQ(inbox->got.size(), 1u);
  EXPECT_EQ(inbox->got[0].text, "fresh");
}

TEST_F(PluginBridgeTest, AnswersAreTheBridgeJsonMessage) {
  HeadlessDriver driver;
  auto* inbox = Node::Create(kPluginAnswerTarget)->AddComponent<BridgeInbox>();
  // The last argument is the delay in frames, so the first step brings nothing and the second
  // delivers.
  PostPluginAnswer("googleIap", 1, "com.brellix.tarnwick.vip", 2);
  driver.Step(1);
  EXPECT_TRUE(inbox->got.empty());
  driver.Step(1);
  ASSERT_EQ(inbox->got.size(), 1u);
  EXPECT_EQ(inbox->got[0].method, kPluginAnswerMethod);
  // Compared as exact text, so the field order and the lack of spaces are part of the check.
  EXPECT_EQ(inbox->got[0].text, R"({"tag":"googleIap","code":1,"data":"com.brellix.tarnwick.vip"})");
}

TEST_F(PluginBridgeTest, IntentExtrasKeepTheirOrderAndReplaceInPlace) {
  PluginIntent intent;
  intent.PutExtra("id", int32_t{7});
  intent.PutExtra("fireTime", int64_t{1000});
  // Setting an existing name changes its value but keeps its place: id stays in front of fireTime.
  intent.PutExtra("id", int32_t{8});
  EXPECT_EQ(intent.ExtraNames(), (std::vector<std::string>{"id", "fireTime"}));
  EXPECT_EQ(intent.Get<int32_t>("id", 0), 8);
  EXPECT_EQ(intent.Get<int64_t>("id", 0), 8);  // an int widens to a long
  // An int is not turned into text; a kind that does not fit gives the default, just like a
  // missing name.
  EXPECT_EQ(intent.Get<std::string>("id", "none"), "none");
  EXPECT_EQ(intent.Get<int64_t>("missing", -1), -1);
}

TEST_F(PluginBridgeTest, TheActivityGivesTheApplicationContext) {
  auto activity = PluginHost::CurrentActivity();
  ASSERT_TRUE(activity);
  auto context = activity->Invoke<std::shared_ptr<PluginObject>>("getApplicationContext");
  ASSERT_TRUE(context);
  EXPECT_EQ(context->Invoke<std::string>("getPackageName"), Application::identifier());
}

TEST_F(PluginBridgeTest, StatusKeepsTheLatestLines) {
  EXPECT_EQ(PlatformStatus::Last(), "");
  for (size_t i = 0; i < PlatformStatus::kKeptLines + 5; ++i)
    PlatformStatus::Post("line " + std::to_string(i));
  EXPECT_EQ(PlatformStatus::Last(), "line 24");
  // The serial counts every post, not the lines kept, so it goes on rising when old lines drop
  // out.
  EXPECT_EQ(PlatformStatus::Serial(), 25u);
  auto recent = PlatformStatus::Recent();
  ASSERT_EQ(recent.size(), PlatformStatus::kKeptLines);
  EXPECT_EQ(recent.front(), "line 5");
  PlatformStatus::Clear();
  EXPECT_EQ(PlatformStatus::Last(), "");
  EXPECT_EQ(PlatformStatus::Serial(), 0u);
}

// Builds one interface folder in the layout Linux uses under its net class folder, with one value
// per file. Each stream is a temporary that closes at the end of its statement, so the files are
// complete before they are read.
void WriteInterface(const std::filesystem::path& root, const std::string& name, const std::string& address,
                    int type, int index) {
  std::filesystem::create_directories(root / name);
  std::ofstream(root / name / "address") << address << "\n";
  std::ofstream(root / name / "type") << type << "\n";
  std::ofstream(root / name / "ifindex") << index << "\n";
}

TEST_F(PluginBridgeTest, HardwareAddressIsTheFirstRealInterfaceByIndex) {
  TempFolder folder;
  DeviceInfo::SetNetClassFolder(folder.path().string());
  EXPECT_EQ(DeviceInfo::FirstHardwareAddress(), "");
  WriteInterface(folder.path(), "lo", "00:00:00:00:00:00", 772, 1);
  WriteInterface(folder.path(), "dummy0", "00:00:00:00:00:00", 1, 2);
  WriteInterface(folder.path(), "wlan0", "AA:BB:CC:DD:EE:02", 1, 5);
  // Written after wlan0 but with the lower index, 3 against 5, so the index decides and not the
  // order of creation. The entries with indexes 1 and 2 come earlier still and are passed over.
  WriteInterface(folder.path(), "eth0", "aa:bb:cc:dd:ee:01", 1, 3);
  WriteInterface(folder.path(), "tun0", "garbage", 65534, 4);
  EXPECT_EQ(DeviceInfo::FirstHardwareAddress(), "aa:bb:cc:dd:ee:01");
  // Without eth0 the next index is 4, whose address is not one, so the answer moves on to wlan0
  // and comes back in lower case.
  std::filesystem::remove_all(folder.path() / "eth0");
  EXPECT_EQ(DeviceInfo::FirstHardwareAddress(), "aa:bb:cc:dd:ee:02");
}

TEST_F(PluginBridgeTest, CultureNameFromTheLocaleVariables) {
  struct Case {
    // An empty optional stands for a variable that is not set.
    std::optional<std::string> all, messages, lang;
    const char* expected;
  };
  // LC_ALL wins over LC_MESSAGES, which wins over LANG. The part from the dot or the @ is cut off
  // and the underscore becomes a hyphen, so zh_CN.GB2312 gives zh-CN. C, POSIX and text that is
  // not shaped like a locale name give no culture.
  const Case cases[] = {
      {std::nullopt, std::nullopt, "en_US.UTF-8", "en-US"},
      {std::nullopt, "zh_CN.GB2312", "en_US.UTF-8", "zh-CN"},
      {"de_DE@euro", "zh_CN", "en_US", "de-DE"},
      {std::nullopt, std::nullopt, "fr", "fr"},
      {std::nullopt, std::nullopt, "C.UTF-8", ""},
      {std::nullopt, std::nullopt, "POSIX", ""},
      {std::nullopt, std::nullopt, std::nullopt, ""},
      {std::nullopt, std::nullopt, "en US;rm", ""},
  };
  for (const Case& c : cases) {
    // All three are set in every round, so the locale of the machine running the test cannot leak
    // in.
    ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
    EXPECT_EQ(DeviceInfo::CultureName(), c.expected) << c.lang.value_or("(unset)");
  }
}

}  // namespace
}  // namespace vantor
