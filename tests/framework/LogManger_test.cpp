/*
 * Drives LogManger frame by frame and compares what reaches the console and the log file.
 * LogManger's static calls only queue a line, and the manager hands queued lines to the console
 * during later frames. Util and vantor::Debug write to the console at once. Console lines that
 * meet the file level are cached by the manager and appended to the file about every two seconds
 * of scaled time, or when the manager goes away. The fixture pins the clock and records the
 * console, so whole file texts can be compared.
 */
#include "framework/LogManger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/TestFiles.h"
#include "foundation/TimeHelper.h"
#include "framework/ProjectDefine.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"

namespace CFramework {
namespace {

namespace fs = std::filesystem;
using ClientServerLib::DateTime;
using ClientServerLib::DateTimeKind;
using ClientServerLib::TimeHelper;

// Data folder in a fresh temporary folder, the clock pinned, stderr muted, console lines
// recorded. Declared before the driver in each test, so it outlives the managers.
class LogFixture : public ::testing::Test {
 protected:
  // The global state changed here (data path, log level, stderr echo, clock, listener) is shared
  // by the whole process, so whatever is added here also needs its counterpart in TearDown.
  void SetUp() override {
    vantor::Application::SetPersistentDataPath(temp_.path().string());
    savedLevel_ = Util::LogLevel();
    Util::LogLevel() = MyLogLevel::Log;
    vantor::Debug::SetEchoToStderr(false);
    // 2021-03-04 05:06:07 local time.
    const int64_t local = DateTime(2021, 3, 4, 5, 6, 7).Ticks();
    // The local time is turned into UTC ticks on each call, so the stamps in the file read
    // 05:06:07 in whatever time zone the tests run.
    TimeHelper::SetClock([local] { return DateTime(local, DateTimeKind::Local).ToUniversalTime().Ticks(); });
    token_ =
        vantor::Debug::AddListener([this](const std::string& msg, const std::string&, vantor::LogType type) {
          lines_.push_back(msg);
          types_.push_back(type);
        });
  }
  void TearDown() override {
    // The listener captures this, so it has to be removed before the fixture is destroyed.
    vantor::Debug::RemoveListener(token_);
    vantor::Debug::SetEchoToStderr(true);
    TimeHelper::SetClock(nullptr);
    Util::LogLevel() = savedLevel_;
    vantor::Application::SetPersistentDataPath("");
  }
  std::string LogFile() const { return LogManger::logFilePath(); }
  std::string FileText() const { return testfiles::ReadFile(LogFile()); }

  testfiles::TempDir temp_;
  MyLogLevel savedLevel_{};
  int token_ = 0;
  std::vector<std::string> lines_;
  std::vector<vantor::LogType> types_;
};

TEST_F(LogFixture, WorkerLinesReachTheConsoleTwentyAFrame) {
  vantor::HeadlessDriver driver;
  std::thread worker([] {
    for (int i = 0; i < 45; ++i) LogManger::Log("line " + std::to_string(i));
  });
  // Joining first puts all 45 lines in the queue before any frame runs, which makes the counts per
  // frame exact.
  worker.join();
  EXPECT_EQ(LogManger::PendingCount(), 45u);
  // Nothing moves before the manager exists.
  driver.Step();
  EXPECT_TRUE(lines_.empty());
  LogManger::I();
  std::vector<size_t> perFrame;
  for (int f = 0; f < 4; ++f) {
    const size_t before = lines_.size();
    driver.Step();
    perFrame.push_back(lines_.size() - before);
  }
  // 45 lines at no more than 20 a frame give 20, 20 and 5, then an idle frame.
  EXPECT_EQ(perFrame, (std::vector<size_t>{20, 20, 5, 0}));
  ASSERT_EQ(lines_.size(), 45u);
  EXPECT_EQ(lines_.front(), "line 0");
  EXPECT_EQ(lines_.back(), "line 44");
}

TEST_F(LogFixture, QueuedLevelsKeepTheirKindAndPassTheFilter) {
  vantor::HeadlessDriver driver;
  LogManger::I();
  LogManger::Log("l");
  LogManger::LogWarning("w");
  LogManger::LogException(std::runtime_error("x"));
  LogManger::LogError("e");
  driver.Step();
  // The lines come out in the order they were queued, not sorted by how serious they are.
  EXPECT_EQ(lines_, (std::vector<std::string>{"l", "w", "x", "e"}));
  EXPECT_EQ(types_, (std::vector<vantor::LogType>{vantor::LogType::Log, vantor::LogType::Warning,
                                                  vantor::LogType::Exception, vantor::LogType::Error}));
  lines_.clear();
  Util::LogLevel() = MyLogLevel::Error;
  LogManger::LogWarning("hidden");
  LogManger::LogError("shown");
  driver.Step();
  EXPECT_EQ(lines_, std::vector<std::string>{"shown"});
}

TEST_F(LogFixture, FileLinesFollowTheLevelAndTheFormat) {
  vantor::HeadlessDriver driver;
  LogManger* manager = LogManger::I();
  // The second argument is the level for the file, separate from the console level in
  // Util::LogLevel(). With Exception, the Error, Exception and Assert lines below are cached and
  // the Warning is not, which makes three.
  manager->Init(true, MyLogLevel::Exception);
  EXPECT_EQ(manager->loglevel(), MyLogLevel::Exception);
  EXPECT_TRUE(fs::is_directory(ProjectDefine::LogPath()));
  Util::LogWarning("a warning");
  Util::LogError("boom");
  vantor::Debug::Write(vantor::LogType::Exception, "bad", "at Foo()");
  vantor::Debug::Write(vantor::LogType::Assert, "checked");
  EXPECT_EQ(manager->CachedLineCount(), 3u);
  driver.RunFor(2.2);
  // Error and Exception lines carry a stack trace section, left empty when there is no trace; the
  // Assert line has none.
  EXPECT_EQ(FileText(),
            "21-03-04 05:06:07:Error-->>>boom \r\n  StackTrace:-->\n"
            "21-03-04 05:06:07:Exception-->>>bad \r\n  StackTrace:-->at Foo()\n"
            "21-03-04 05:06:07:Assert-->>>checked\n");
  EXPECT_EQ(manager->CachedLineCount(), 0u);
}

TEST_F(LogFixture, LowerFileLevelTakesEveryConsoleLineButFilteredOnesNever) {
  vantor::HeadlessDriver driver;
  LogManger::I()->Init(true, MyLogLevel::Log);
  // The console filter comes first: the file level Log would accept the first line, but it never
  // gets to the console and so cannot get to the file.
  Util::LogLevel() = MyLogLevel::Warning;
  Util::Log("filtered by the console");
  Util::LogWarning("w");
  // A worker's line reaches the file through the queue and the console.
  std::thread([] { LogManger::LogWarning("from a worker"); }).join();
  driver.RunFor(2.2);
  EXPECT_EQ(FileText(),
            "21-03-04 05:06:07:Warning-->>>w\n"
            "21-03-04 05:06:07:Warning-->>>from a worker\n");
}

TEST_F(LogFixture, FlushComesEveryTwoSecondsOfScaledTime) {
  vantor::HeadlessDriver driver;
  LogManger* manager = LogManger::I();
  manager->Init(true, MyLogLevel::Log);
  Util::Log("first");
  // 59 frames stay just short of the two seconds and 62 frames pass them, which fits a step of
  // about 1/30 second.
  driver.Step(59);
  EXPECT_FALSE(fs::exists(LogFile()));
  driver.Step(3);
  EXPECT_EQ(FileText(), "21-03-04 05:06:07:Log-->>>first\n");
  // Time scale 0: the clock stands still.
  Util::Log("second");
  driver.world().SetTimeScale(0);
  driver.Step(200);
  EXPECT_EQ(manager->CachedLineCount(), 1u);
  driver.world().SetTimeScale(1);
  driver.RunFor(2.1);
  // The second flush appends, so the line from the first one is still there.
  EXPECT_EQ(FileText(), "21-03-04 05:06:07:Log-->>>first\n21-03-04 05:06:07:Log-->>>second\n");
}

TEST_F(LogFixture, FileOverTheLimitIsEmptiedAtStart) {
  struct Case {
    int64_t size;
    bool kept;
  };
  // The limit itself is still allowed: a file of exactly kMaxLogFileBytes is kept, and one byte
  // more empties it.
  for (const Case& c : {Case{LogManger::kMaxLogFileBytes, true}, Case{LogManger::kMaxLogFileBytes + 1, false},
                        Case{0, true}}) {
    SCOPED_TRACE(c.size);
    {
      fs::create_directories(ProjectDefine::LogPath());
      // The temporary stream closes at the end of this statement, so the full size is on disk
      // before Init looks at the file.
      std::ofstream(LogFile(), std::ios::binary | std::ios::trunc)
          << std::string(static_cast<size_t>(c.size), 'x');
      vantor::HeadlessDriver driver;
      LogManger::I()->Init(true, MyLogLevel::Log);
      EXPECT_EQ(fs::file_size(LogFile()), static_cast<uintmax_t>(c.kept ? c.size : 0));
      Util::Log("new");
      driver.RunFor(2.1);
      const std::string line = "21-03-04 05:06:07:Log-->>>new\n";
      // The new line is 30 bytes long, so an emptied file ends at 30 and a kept one at its old
      // size plus 30.
      EXPECT_EQ(fs::file_size(LogFile()), static_cast<uintmax_t>((c.kept ? c.size : 0) + line.size()));
    }
    // Removed only after the block has destroyed the driver, because a manager that goes away can
    // still write to the file.
    fs::remove(LogFile());
  }
}

TEST_F(LogFixture, AFailedFlushWarnsAndStopsFileWriting) {
  vantor::HeadlessDriver driver;
  LogManger* manager = LogManger::I();
  manager->Init(true, MyLogLevel::Log);
  // A folder where the file should be: the append cannot open it.
  fs::create_directories(LogFile());
  Util::Log("lost");
  // Both lists are cleared together because the loop below pairs them by index.
  lines_.clear();
  types_.clear();
  driver.RunFor(2.1);
  EXPECT_FALSE(manager->IsFileLogging());
  EXPECT_FALSE(manager->islogToFile());
  ASSERT_EQ(types_.size(), lines_.size());
  bool warned = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    warned |= types_[i] == vantor::LogType::Warning && lines_[i].find("app.log") != std::string::npos;
  }
  EXPECT_TRUE(warned);
  Util::Log("after");
  EXPECT_EQ(manager->CachedLineCount(), 0u);
  // With the folder gone the path could be written again. Two more flush intervals pass without a
  // file, so one failure turns file writing off for good in this run.
  fs::remove(LogFile());
  driver.RunFor(4.1);
  EXPECT_FALSE(fs::exists(LogFile()));
}

TEST_F(LogFixture, LinesStillKeptAreWrittenWhenTheManagerGoes) {
  {
    vantor::HeadlessDriver driver;
    LogManger::I()->Init(true, MyLogLevel::Log);
    Util::Log("last words");
    // A single frame is far short of the flush interval, so the text found below can only have
    // been written while the driver was torn down.
    driver.Step();
  }
  EXPECT_EQ(FileText(), "21-03-04 05:06:07:Log-->>>last words\n");
}

TEST_F(LogFixture, InitWithoutFileKeepsNothing) {
  vantor::HeadlessDriver driver;
  LogManger* manager = LogManger::I();
  manager->Init(false, MyLogLevel::Log);
  Util::LogError("x");
  driver.RunFor(2.1);
  EXPECT_FALSE(manager->IsFileLogging());
  EXPECT_EQ(manager->CachedLineCount(), 0u);
  EXPECT_FALSE(fs::exists(LogFile()));
}

TEST(LogMangerTest, EngineKindsMapToLevels) {
  EXPECT_EQ(LogManger::VantorLogToMyLogLevel(vantor::LogType::Error), MyLogLevel::Error);
  EXPECT_EQ(LogManger::VantorLogToMyLogLevel(vantor::LogType::Assert), MyLogLevel::Assert);
  EXPECT_EQ(LogManger::VantorLogToMyLogLevel(vantor::LogType::Warning), MyLogLevel::Warning);
  EXPECT_EQ(LogManger::VantorLogToMyLogLevel(vantor::LogType::Log), MyLogLevel::Log);
  EXPECT_EQ(LogManger::VantorLogToMyLogLevel(vantor::LogType::Exception), MyLogLevel::Exception);
  // A kind outside the enumeration falls back to Log.
  EXPECT_EQ(LogManger::VantorLogToMyLogLevel(static_cast<vantor::LogType>(99)), MyLogLevel::Log);
}

TEST(LogMangerTest, FileLineStampHasTwoDigitFields) {
  // The year 2009 becomes "09", and the other fields are padded with zeros in the same way.
  EXPECT_EQ(LogManger::FormatFileLine(DateTime(2009, 1, 2, 3, 4, 5), MyLogLevel::Warning, "m"),
            "09-01-02 03:04:05:Warning-->>>m");
}

}  // namespace
}  // namespace CFramework
