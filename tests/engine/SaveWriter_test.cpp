#include "vantor/io/SaveWriter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "vantor/core/MainThreadInbox.h"
#include "vantor/io/AtomicFile.h"
#include "vantor/io/DataFolderLock.h"

namespace {

namespace fs = std::filesystem;
using vantor::SaveWriter;
using vantor::WriteResult;

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string Text(const fs::path& path) {
  auto bytes = vantor::ReadFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

class SaveWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    dir_ = fs::temp_directory_path() / ("tarnwick-writer-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SaveWriter::WaitIdle();
    vantor::FileFaults::Clear();
    vantor::MainThreadInbox::Main().Clear();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(SaveWriterTest, TheNewestSnapshotWinsAndEachFileKeepsItsPreviousAsBackup) {
  const fs::path a = dir_ / "a.gb";
  const fs::path b = dir_ / "b.json";
  ASSERT_EQ(SaveWriter::WriteNow(a, Bytes("a1"), {.keepBackup = true}), WriteResult::Ok);
  EXPECT_FALSE(fs::exists(SaveWriter::BackupPath(a))) << "a first write has nothing to keep";
  for (int i = 2; i <= 40; ++i) SaveWriter::Submit(a, Bytes("a" + std::to_string(i)), {.keepBackup = true});
  SaveWriter::Submit(b, Bytes("b1"), {});
  SaveWriter::Submit(b, Bytes("b2"), {});
  EXPECT_TRUE(SaveWriter::WaitIdle());
  EXPECT_FALSE(SaveWriter::Busy());
  EXPECT_EQ(Text(a), "a40");
  EXPECT_EQ(Text(b), "b2");
  // The backup is the file the last write replaced: an older snapshot, never the newest.
  const std::string backup = Text(SaveWriter::BackupPath(a));
  ASSERT_EQ(backup.substr(0, 1), "a");
  EXPECT_NE(backup, "a40");
  EXPECT_FALSE(fs::exists(SaveWriter::BackupPath(b))) << "no backup unless asked for";
  // Nothing else is left in the folder: no temporary, no link of the backup.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.gb", "a.gb.bak", "b.json"}));
}

TEST_F(SaveWriterTest, AFailureComesBackOnTheMainThreadAndTheOldFileStays) {
  const fs::path a = dir_ / "a.gb";
  ASSERT_EQ(SaveWriter::WriteNow(a, Bytes("good"), {.keepBackup = true}), WriteResult::Ok);
  vantor::FileFaults::FailAt(vantor::FileFaults::Stage::Write, 1);
  std::vector<WriteResult> results;
  const std::thread::id main = std::this_thread::get_id();
  bool onMain = true;
  SaveWriter::Submit(a, Bytes("bad"), {.keepBackup = true}, [&](WriteResult r) {
    results.push_back(r);
    onMain = onMain && std::this_thread::get_id() == main;
  });
  EXPECT_FALSE(SaveWriter::WaitIdle());
  EXPECT_EQ(results, (std::vector<WriteResult>{WriteResult::WriteFailed}));
  EXPECT_TRUE(onMain);
  EXPECT_EQ(Text(a), "good");
  // Reported once: the inbox's delivery finds nothing left, and the next wait is clean.
  vantor::MainThreadInbox::Main().Drain();
  EXPECT_EQ(results.size(), 1u);
  EXPECT_TRUE(SaveWriter::WaitIdle());
  // WriteNow reports its own result at once.
  vantor::FileFaults::FailAt(vantor::FileFaults::Stage::Rename, 1);
  EXPECT_EQ(SaveWriter::WriteNow(a, Bytes("bad"), {}), WriteResult::RenameFailed);
  EXPECT_EQ(Text(a), "good");
}

TEST_F(SaveWriterTest, AWriteOfASnapshotCostsTwoSyncs) {
  const uint64_t before = vantor::FileSyncCount();
  ASSERT_EQ(SaveWriter::WriteNow(dir_ / "a.gb", Bytes("x"), {.keepBackup = true}), WriteResult::Ok);
  ASSERT_EQ(SaveWriter::WriteNow(dir_ / "a.gb", Bytes("y"), {.keepBackup = true}), WriteResult::Ok);
  EXPECT_EQ(vantor::FileSyncCount() - before, 4u);  // the file and its folder, each time
}

// The pacing read from a clock the test moves; the writer's own clock and interval come back
// at the end.
class PacedWriterTest : public SaveWriterTest {
 protected:
  void SetUp() override {
    SaveWriterTest::SetUp();
    SaveWriter::SetInterval(4.0);
    SaveWriter::SetClock([this] { return now_.load(); });
  }
  void TearDown() override {
    SaveWriterTest::TearDown();
    SaveWriter::SetClock(nullptr);
    SaveWriter::SetInterval(SaveWriter::kDefaultInterval);
  }
  // Moves the clock to `seconds` and lets the writer write what is due by then. The writer reads
  // the clock when it takes a snapshot, so the clock is moved before a snapshot is handed over.
  void At(double seconds) {
    now_ = seconds;
    SaveWriter::WaitDue();
  }
  std::atomic<double> now_{100.0};
};

TEST_F(PacedWriterTest, ABurstOfSnapshotsIsOneWriteOfTheNewestOncePerInterval) {
  const fs::path a = dir_ / "a.gb";
  std::vector<std::string> reported;
  auto report = [&](const std::string& name) {
    return [&reported, name](WriteResult r) { reported.push_back(name + (r == WriteResult::Ok ? "" : " failed")); };
  };
  const uint64_t written = SaveWriter::FilesWritten();
  const uint64_t syncs = vantor::FileSyncCount();
  // A file not written lately is written at once.
  SaveWriter::Submit(a, Bytes("a0"), {.keepBackup = true}, report("a0"));
  At(100.0);
  EXPECT_EQ(Text(a), "a0");
  // Within the interval every snapshot waits; each replaces the one before.
  for (int i = 1; i <= 30; ++i) {
    SaveWriter::Submit(a, Bytes("a" + std::to_string(i)), {.keepBackup = true}, report("a" + std::to_string(i)));
    At(100.0 + 0.13 * i);
  }
  EXPECT_EQ(Text(a), "a0");
  EXPECT_TRUE(SaveWriter::Busy());
  At(103.99);
  EXPECT_EQ(Text(a), "a0");
  // The interval is up: one write, of the newest.
  At(104.0);
  EXPECT_EQ(Text(a), "a30");
  EXPECT_EQ(Text(SaveWriter::BackupPath(a)), "a0");
  EXPECT_FALSE(SaveWriter::Busy());
  EXPECT_EQ(SaveWriter::FilesWritten() - written, 2u);
  EXPECT_EQ(vantor::FileSyncCount() - syncs, 4u);
  vantor::MainThreadInbox::Main().Drain();
  EXPECT_EQ(reported, (std::vector<std::string>{"a0", "a30"})) << "the replaced snapshots are never reported";
  // The next interval counts from that write; after a quiet spell a snapshot goes at once.
  SaveWriter::Submit(a, Bytes("a31"), {.keepBackup = true});
  At(107.9);
  EXPECT_EQ(Text(a), "a30");
  At(108.0);
  EXPECT_EQ(Text(a), "a31");
  SaveWriter::Submit(a, Bytes("a32"), {.keepBackup = true});
  At(200.0);
  EXPECT_EQ(Text(a), "a32");
  SaveWriter::Submit(a, Bytes("a33"), {.keepBackup = true});
  At(204.5);
  EXPECT_EQ(Text(a), "a33");
}

TEST_F(PacedWriterTest, AFileWaitingOutItsIntervalHoldsUpNoOtherFile) {
  const fs::path a = dir_ / "a.gb";
  const fs::path b = dir_ / "b.json";
  SaveWriter::Submit(a, Bytes("a1"), {});
  At(100.0);
  SaveWriter::Submit(a, Bytes("a2"), {});
  At(101.0);
  SaveWriter::Submit(b, Bytes("b1"), {});
  At(101.0);
  EXPECT_EQ(Text(a), "a1");
  EXPECT_EQ(Text(b), "b1") << "handed over after a2, written before it";
  SaveWriter::Submit(b, Bytes("b2"), {});
  At(104.0);
  EXPECT_EQ(Text(a), "a2");
  EXPECT_EQ(Text(b), "b1") << "b has its own interval";
  At(105.0);
  EXPECT_EQ(Text(b), "b2");
}

// Whatever ends the wait for an interval, the snapshot waiting is written at once and nothing
// handed over is lost; the clock never moves in these.
TEST_F(PacedWriterTest, WaitIdleWriteNowAndShutdownWriteAPacedSnapshotAtOnce) {
  const fs::path a = dir_ / "a.gb";
  const fs::path b = dir_ / "b.json";
  struct Case {
    const char* name;
    std::function<void()> end;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"WaitIdle", [] { EXPECT_TRUE(SaveWriter::WaitIdle()); }, "pending"},
      {"WriteNow of that file",
       [&] { EXPECT_EQ(SaveWriter::WriteNow(a, Bytes("now"), {.keepBackup = true}), WriteResult::Ok); }, "now"},
      {"Shutdown", [] { SaveWriter::Shutdown(); }, "pending"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SaveWriter::WriteNow(a, Bytes("first"), {.keepBackup = true}), WriteResult::Ok);
    bool reported = false;
    SaveWriter::Submit(a, Bytes("pending"), {.keepBackup = true}, [&](WriteResult) { reported = true; });
    At(now_ + 1.0);
    ASSERT_EQ(Text(a), "first");
    const uint64_t written = SaveWriter::FilesWritten();
    c.end();
    EXPECT_EQ(Text(a), c.expected);
    EXPECT_EQ(SaveWriter::FilesWritten() - written, 1u) << "one write, the paced snapshot's or its replacement's";
    EXPECT_FALSE(SaveWriter::Busy());
    SaveWriter::WaitIdle();
    EXPECT_EQ(reported, c.expected == "pending") << "a replaced snapshot is not reported";
    now_ = now_ + 10.0;
  }
  // WriteNow of one file leaves another's paced snapshot waiting, and it is written at its time.
  SaveWriter::Submit(b, Bytes("b1"), {});
  At(now_);
  SaveWriter::Submit(b, Bytes("b2"), {});
  EXPECT_EQ(SaveWriter::WriteNow(a, Bytes("a-now"), {}), WriteResult::Ok);
  EXPECT_EQ(Text(a), "a-now");
  EXPECT_EQ(Text(b), "b1");
  At(now_ + 4.0);
  EXPECT_EQ(Text(b), "b2");
}

TEST_F(SaveWriterTest, AForkedChildWritesWithAWriterOfItsOwn) {
  // The parent's writer thread exists; the child has none and must not wait on it forever.
  ASSERT_EQ(SaveWriter::WriteNow(dir_ / "parent", Bytes("p"), {}), WriteResult::Ok);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const bool ok = SaveWriter::WriteNow(dir_ / "child", Bytes("c"), {}) == WriteResult::Ok;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Text(dir_ / "child"), "c");
}

TEST_F(SaveWriterTest, TheDataFolderLockIsExclusiveBetweenProcesses) {
  using vantor::DataFolderLock;
  ASSERT_EQ(DataFolderLock::Acquire(dir_.string()), DataFolderLock::Result::Taken);
  EXPECT_TRUE(DataFolderLock::Holds(dir_.string()));
  EXPECT_EQ(DataFolderLock::Acquire(dir_.string()), DataFolderLock::Result::Taken) << "taking it again is fine";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child's open file description is its own, so the parent's lock stops it.
    DataFolderLock::Release();
    ::_exit(DataFolderLock::Acquire(dir_.string()) == DataFolderLock::Result::Busy ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  DataFolderLock::Release();
  EXPECT_FALSE(DataFolderLock::Holds(dir_.string()));
}

}  // namespace
