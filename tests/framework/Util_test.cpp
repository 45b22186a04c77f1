/*
 * Checks the console level filter, the MD5 helpers, the path helpers and the hook that releases
 * unused assets. Nearly all of this works on process-wide state: the log level, the stderr echo,
 * the engine's paths, an environment variable and the installed releaser. Tests therefore change a
 * value, observe the result and then reset it, and a new test has to do the same to keep the
 * others independent of order.
 */
#include "framework/Util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "vantor/core/Debug.h"
#include "vantor/platform/Application.h"

using CFramework::MyLogLevel;
using CFramework::Util;

namespace {
class ConsoleLog : public ::testing::Test {
 protected:
  // Keeps the level found at the start, before a test changes it. The listener stores message and
  // kind in two lists that stay parallel until one of them is cleared alone.
  void SetUp() override {
    saved_ = Util::LogLevel();
    vantor::Debug::SetEchoToStderr(false);
    token_ =
        vantor::Debug::AddListener([this](const std::string& msg, const std::string&, vantor::LogType type) {
          lines_.push_back(msg);
          types_.push_back(type);
        });
  }
  // The listener goes first because it writes into this object. The echo is switched on outright
  // rather than returned to an earlier value.
  void TearDown() override {
    vantor::Debug::RemoveListener(token_);
    vantor::Debug::SetEchoToStderr(true);
    Util::LogLevel() = saved_;
  }
  // Which of the four calls print at the level.
  std::string Printed(MyLogLevel level) {
    // The level stays changed after the call; TearDown restores it. Joining the one-letter
    // messages shows in one string which calls passed and in what order, so "XE" means only the
    // exception and the error were printed.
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
  // None of the four calls logs with the Assert kind, so this level and Error give the same result
  // here.
  EXPECT_EQ(Printed(MyLogLevel::Assert), "E");
  EXPECT_EQ(Printed(MyLogLevel::Error), "E");
}

TEST_F(ConsoleLog, DefaultLevelIsExceptionAndKindsMatch) {
  // saved_ was read in SetUp, so this also relies on the other tests having restored the level.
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

namespace {

TEST(UtilDigest, Md5OfBytesAndTexts) {
  const std::vector<uint8_t> empty;
  const std::vector<uint8_t> abc{'a', 'b', 'c'};
  const std::vector<uint8_t> lowByte{0x00};
  // A null pointer gives an empty text, while an existing but empty vector gives the digest of
  // zero bytes.
  EXPECT_EQ(Util::MD5Bytes(nullptr), "");
  EXPECT_EQ(Util::MD5Bytes(&empty), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Util::MD5Bytes(&abc), "900150983cd24fb0d6963f7d28e17f72");
  // A zero byte counts as data, so the digest differs from that of empty input.
  EXPECT_EQ(Util::MD5Bytes(&lowByte), "93b885adfe0da089cdf634904fd59f71");
  EXPECT_EQ(Util::Md5String(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Util::Md5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // UTF-8 bytes of the text: "é" is C3 A9.
  const std::vector<uint8_t> eAcute{0xC3, 0xA9};
  EXPECT_EQ(Util::Md5String("\xC3\xA9"), Util::MD5Bytes(&eAcute));
}

TEST(UtilPaths, WwwPathGainsTheSchemeOnce) {
  EXPECT_EQ(Util::GetFilePathToWWWPath("/data/a.png"), "file:////data/a.png");
  EXPECT_EQ(Util::GetFilePathToWWWPath("a.png"), "file:///a.png");
  EXPECT_EQ(Util::GetFilePathToWWWPath("file:///data/a.png"), "file:///data/a.png");
  EXPECT_EQ(Util::GetFilePathToWWWPath("jar:file://x!/a"), "jar:file://x!/a");
}

TEST(UtilPaths, PersistentFolderIsTheEnginesWithTheProductOnce) {
  const char* saved = std::getenv("TARNWICK_DATA_DIR");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string savedValue = saved ? saved : "";
  setenv("TARNWICK_DATA_DIR", "/tmp/tw-data", 1);
  EXPECT_EQ(Util::persistentDataPath(), "/tmp/tw-data/tarnwick/");
  // A path set on the engine wins over the environment variable and gets no product folder, only
  // the closing slash.
  vantor::Application::SetPersistentDataPath("/tmp/elsewhere");
  EXPECT_EQ(Util::persistentDataPath(), "/tmp/elsewhere/");
  vantor::Application::SetPersistentDataPath("");
  if (saved) {
    setenv("TARNWICK_DATA_DIR", savedValue.c_str(), 1);
  } else {
    unsetenv("TARNWICK_DATA_DIR");
  }
  vantor::Application::SetStreamingAssetsPath("/pkg/assets");
  EXPECT_EQ(Util::streamingAssetsPath(), "/pkg/assets/");
  vantor::Application::SetStreamingAssetsPath("");
}

TEST(UtilMemory, ClearMemoryRunsTheAssetRelease) {
  int released = 0;
  Util::ClearMemory();  // nothing installed: nothing happens
  // The releaser refers to a local variable, so it must be uninstalled before the test returns.
  // The last ClearMemory proves that it is gone: the count stays at 2.
  Util::SetUnusedAssetsReleaser([&] { ++released; });
  Util::ClearMemory();
  Util::ClearMemory();
  Util::SetUnusedAssetsReleaser(nullptr);
  Util::ClearMemory();
  EXPECT_EQ(released, 2);
}

}  // namespace
