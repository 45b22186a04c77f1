/*
 * Checks how log messages reach subscribed listeners, and when the log counts as heard at all.
 * Listeners and the echo to stderr are process-wide, so each test removes its listeners by token
 * and puts the echo back as it found it.
 */
#include "vantor/core/Debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

TEST(DebugTest, ListenersHearEveryKindAndCanLeave) {
  std::vector<std::pair<std::string, LogType>> heard;
  int token = Debug::AddListener(
      [&](const std::string& m, const std::string&, LogType t) { heard.emplace_back(m, t); });
  bool echo = Debug::EchoToStderr();
  Debug::SetEchoToStderr(false);
  Debug::Log("a");
  Debug::LogWarning("b");
  Debug::LogError("c");
  Debug::LogException("d");
  Debug::LogAssertion("e");
  Debug::RemoveListener(token);
  // Sent after the removal, so it must not become a sixth entry.
  Debug::Log("after");
  Debug::SetEchoToStderr(echo);
  ASSERT_EQ(heard.size(), 5u);
  EXPECT_EQ(heard[0], std::make_pair(std::string("a"), LogType::Log));
  EXPECT_EQ(heard[1].second, LogType::Warning);
  EXPECT_EQ(heard[2].second, LogType::Error);
  EXPECT_EQ(heard[3].second, LogType::Exception);
  EXPECT_EQ(heard[4].second, LogType::Assert);
}

TEST(DebugTest, ListenerMayUnsubscribeWhileBeingCalled) {
  int calls = 0;
  // Declared before the listener and captured by reference: the token is known only once
  // AddListener returns, yet the listener needs it when called.
  int token = 0;
  token = Debug::AddListener([&](const std::string&, const std::string&, LogType) {
    ++calls;
    Debug::RemoveListener(token);
  });
  bool echo = Debug::EchoToStderr();
  Debug::SetEchoToStderr(false);
  Debug::Log("one");
  Debug::Log("two");
  Debug::SetEchoToStderr(echo);
  EXPECT_EQ(calls, 1);
}

TEST(DebugTest, IsHeardFollowsTheEchoAndTheSubscribers) {
  const bool echo = Debug::EchoToStderr();
  Debug::SetEchoToStderr(false);
  // With the echo off this holds only if no listener is left over from elsewhere.
  EXPECT_FALSE(Debug::IsHeard());
  Debug::SetEchoToStderr(true);
  EXPECT_TRUE(Debug::IsHeard());
  Debug::SetEchoToStderr(false);

  std::vector<std::string> heard;
  const int first = Debug::AddListener([&](const std::string& m, const std::string&, LogType) { heard.push_back(m); });
  const int second = Debug::AddListener([](const std::string&, const std::string&, LogType) {});
  // The echo is still off, so the subscribers alone make the log heard.
  EXPECT_TRUE(Debug::IsHeard());
  Debug::RemoveListener(second);
  EXPECT_TRUE(Debug::IsHeard());  // one subscriber is still there
  Debug::Log("still heard");
  Debug::RemoveListener(first);
  EXPECT_FALSE(Debug::IsHeard());
  Debug::Log("nobody");
  Debug::RemoveListener(first);  // a second removal changes nothing
  EXPECT_FALSE(Debug::IsHeard());
  Debug::SetEchoToStderr(echo);
  EXPECT_EQ(heard, std::vector<std::string>{"still heard"});
}

}  // namespace
}  // namespace vantor
