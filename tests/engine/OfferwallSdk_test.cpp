/*
 * Exercises the offerwall connect cycle: Connect starts an attempt, and its answer reaches the
 * listener only after later driver frames. The settings are static, so the fixture resets them
 * before and after a test, and it gathers log text to check that the key stays out of it.
 */
#include "vantor/platform/OfferwallSdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"

namespace vantor {
namespace {

class OfferwallSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OfferwallSdk::ResetSettings();
    Debug::SetEchoToStderr(false);
    token_ =
        Debug::AddListener([this](const std::string& m, const std::string&, LogType) { logs += m + "\n"; });
  }
  void TearDown() override {
    Debug::RemoveListener(token_);
    Debug::SetEchoToStderr(true);
    OfferwallSdk::ResetSettings();
  }
  std::string logs;
  int token_ = 0;
  HeadlessDriver driver;
};

TEST_F(OfferwallSdkTest, ConnectAnswersLaterOnceAndKeepsTheKeyOutOfTheLog) {
  std::vector<bool> results;
  OfferwallSdk::SetConnectListener([&](bool ok) { results.push_back(ok); });
  OfferwallSdk::Connect("secret-offerwall-key");
  OfferwallSdk::Connect("secret-offerwall-key");  // under way: ignored
  EXPECT_TRUE(OfferwallSdk::IsConnecting());
  EXPECT_FALSE(OfferwallSdk::IsConnected());
  // The answer takes 15 frames for its 0.5 s, or 1/30 s a frame; after 14 frames only about 0.467
  // s have passed.
  driver.Step(14);
  EXPECT_TRUE(results.empty());
  driver.Step(1);  // 0.5 s
  EXPECT_EQ(results, (std::vector<bool>{true}));
  EXPECT_TRUE(OfferwallSdk::IsConnected());
  OfferwallSdk::Connect("secret-offerwall-key");
  driver.Step(30);
  EXPECT_EQ(results.size(), 1u) << "a connected SDK does not connect again";
  // Ignored calls are counted too: two before the answer and one after it.
  EXPECT_EQ(OfferwallSdk::ConnectCalls(), 3);
  EXPECT_EQ(OfferwallSdk::LastConnectKey(), "secret-offerwall-key");
  EXPECT_EQ(logs.find("secret-offerwall-key"), std::string::npos);
}

TEST_F(OfferwallSdkTest, FailedConnectsCanBeRetried) {
  std::vector<bool> results;
  OfferwallSdk::SetConnectListener([&](bool ok) { results.push_back(ok); });
  OfferwallSdk::Connect("");
  // Lets the attempt answer before the next Connect, which would be ignored while one is under
  // way.
  driver.RunFor(1.0);
  OfferwallSdk::settings().connectSucceeds = false;
  OfferwallSdk::Connect("key");
  driver.RunFor(1.0);
  OfferwallSdk::settings().connectSucceeds = true;
  OfferwallSdk::Connect("key");
  driver.RunFor(1.0);
  EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(OfferwallSdk::IsConnected());
}

TEST_F(OfferwallSdkTest, TheConnectionBelongsToItsWorld) {
  {
    // A second world beside the fixture's own; when its driver is destroyed, the connection and
    // the call count go with it.
    HeadlessDriver other;
    OfferwallSdk::Connect("key");
    other.RunFor(1.0);
    EXPECT_TRUE(OfferwallSdk::IsConnected());
  }
  EXPECT_FALSE(OfferwallSdk::IsConnected());
  EXPECT_EQ(OfferwallSdk::ConnectCalls(), 0);
}

}  // namespace
}  // namespace vantor
