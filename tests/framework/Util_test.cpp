#include "framework/Util.h"

#include <gtest/gtest.h>

#include "vantor/core/Debug.h"

using CFramework::MyLogLevel;
using CFramework::Util;

namespace {
class ConsoleLog : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Util::LogLevel();
    vantor::Debug::SetEchoToStderr(false);
    token_ =
        vantor::Debug::AddListener([this](const std::string& msg, const std::string&, vantor::LogType type) {
          lines_.push_back(msg);
          types_.push_back(type);
        });
  }
  void TearDown() override {
    vantor::Debug::RemoveListener(token_);
    vantor::Debug::SetEchoToStderr(true);
    Util::LogLevel() = saved_;
  }
  // Which of the four calls print at the level.
  std::string Printed(MyLogLevel level) {
    Util::LogLevel() = level;
    lines_.clear();
    Util::Log("L");
    Util::LogWarning("W");
    Util::LogException(std::runtime_error("X"));
    Util::LogError("E");
    std::string s;
    for (const auto& l : lines_) s += l;
    return s;
  }
  MyLogLevel saved_{};
  int token_ = 0;
  std::vector<std::string> lines_;
  std::vector<vantor::LogType> types_;
};
}  // namespace

TEST_F(ConsoleLog, LevelFilter) {
  EXPECT_EQ(Printed(MyLogLevel::Log), "LWXE");
  EXPECT_EQ(Printed(MyLogLevel::Warning), "WXE");
  EXPECT_EQ(Printed(MyLogLevel::Exception), "XE");
  EXPECT_EQ(Printed(MyLogLevel::Assert), "E");
  EXPECT_EQ(Printed(MyLogLevel::Error), "E");
}

TEST_F(ConsoleLog, DefaultLevelIsExceptionAndKindsMatch) {
  EXPECT_EQ(saved_, MyLogLevel::Exception);  // nothing in this binary changes it before
  Util::LogLevel() = MyLogLevel::Log;
  types_.clear();
  Util::Log("a");
  Util::LogWarning("b");
  Util::LogException("c");
  Util::LogError("d");
  EXPECT_EQ(types_, (std::vector<vantor::LogType>{vantor::LogType::Log, vantor::LogType::Warning,
                                                  vantor::LogType::Exception, vantor::LogType::Error}));
}
