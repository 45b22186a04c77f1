/*
 * Checks that console output reaches both a text file and a static list of screen lines. The
 * fixture points the persistent data path at a temporary folder first, since the overlay's file
 * path is expected there. Console lines wait in a pending list until a driver step writes them
 * out, and are taken only while the overlay's node lives.
 */
#include "framework/OutLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/TestFiles.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"

namespace CFramework {
namespace {

class OutLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vantor::Application::SetPersistentDataPath(temp_.path().string());
    vantor::Debug::SetEchoToStderr(false);
  }
  void TearDown() override {
    vantor::Debug::SetEchoToStderr(true);
    vantor::Application::SetPersistentDataPath("");
  }
  testfiles::TempDir temp_;
};

TEST_F(OutLogTest, MirrorsConsoleLinesToTheFileAndErrorsToTheScreen) {
  const std::string path = temp_ / "outLog.txt";
  testfiles::WriteFile(path, "old run\n");
  vantor::HeadlessDriver driver;
  vantor::Node* node = vantor::Node::Create("OutLog");
  OutLog* overlay = node->AddComponent<OutLog>();
  driver.Step();  // Start: the old file goes
  EXPECT_EQ(overlay->filePath(), path);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(node->survivesSceneLoad());
  // The screen list is static and may already hold lines from another test, so the check below
  // works from this count.
  const size_t screenBefore = OutLog::ScreenLines().size();
  vantor::Debug::Log("hello");
  vantor::Debug::Write(vantor::LogType::Error, "broken", "at Bar()");
  EXPECT_EQ(OutLog::PendingFileLines().size(), 2u);
  driver.Step();
  EXPECT_EQ(testfiles::ReadFile(path), "hello\nbroken\n");
  EXPECT_TRUE(OutLog::PendingFileLines().empty());
  const auto screen = OutLog::ScreenLines();
  ASSERT_GE(screen.size(), 2u);
  // The error adds two lines, its message and its stack text, while the plain "hello" adds none.
  // The minimum covers a list that is already full.
  EXPECT_EQ(screen.size(), std::min<size_t>(screenBefore + 2, OutLog::kMaxScreenLines + 1));
  EXPECT_EQ(screen[screen.size() - 2], "broken");
  EXPECT_EQ(screen.back(), "at Bar()");
  // Gone with its node: lines are no longer taken.
  vantor::DestroyImmediate(node);
  vantor::Debug::Log("after");
  EXPECT_TRUE(OutLog::PendingFileLines().empty());
}

TEST_F(OutLogTest, ScreenLinesJoinValuesAndKeepTheLastTwentyOne) {
  OutLog::Log("a", 1, true, 2.5);
  EXPECT_EQ(OutLog::ScreenLines().back(), "a, 1, True, 2.5");
  for (int i = 0; i < 30; ++i) OutLog::Log("line", i);
  const auto screen = OutLog::ScreenLines();
  ASSERT_EQ(screen.size(), 21u);
  EXPECT_EQ(screen.front(), "line, 9");
  EXPECT_EQ(screen.back(), "line, 29");
}

}  // namespace
}  // namespace CFramework
