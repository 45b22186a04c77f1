#include "vantor/io/SaveWriter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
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
