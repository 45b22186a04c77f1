/*
 * Exercises replacing a file as a whole, reading it back and moving a damaged one aside, in a
 * temporary folder of its own for each test. Faults are armed by stage before a call and used up
 * by the attempt they hit, so a test can make one exact step fail. After each failure the tests
 * look at the file's contents and, in most cases, at the folder's listing, since a temporary file
 * left behind would show only there.
 */
#include "vantor/io/AtomicFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineTestSupport.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using vantor::testing::TempFolder;

// A file that cannot be read gives a marker text, so a comparison fails with a readable message
// instead of using an empty optional.
std::string Slurp(const fs::path& path) {
  auto bytes = ReadFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

// Writes directly, past the atomic writer and its armed faults, to set the scene. The stream
// closes on return, so the contents are there for the next call.
void Spit(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Faults are static: one that was armed but never reached would otherwise strike in the next test.
class AtomicFileTest : public ::testing::Test {
 protected:
  void TearDown() override { FileFaults::Clear(); }
  TempFolder folder;
};

TEST_F(AtomicFileTest, WritesCreatesFoldersAndReplacesWithoutLeftovers) {
  // Neither "a" nor "b" exists yet; the write has to create both.
  fs::path target = folder.path() / "a" / "b" / "data.bin";
  ASSERT_EQ(WriteFileAtomic(target, std::string("first")), WriteResult::Ok);
  EXPECT_EQ(Slurp(target), "first");
  // The zero bytes, one of them last, would be lost if the contents were handled as a C string.
  const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0};
  ASSERT_EQ(WriteFileAtomic(target, std::span<const uint8_t>(bytes)), WriteResult::Ok);
  EXPECT_EQ(ReadFile(target), bytes);
  ASSERT_EQ(WriteFileAtomic(target, std::string()), WriteResult::Ok);
  // An empty file reads as an empty vector, which differs from the empty optional that a failed
  // read gives.
  EXPECT_EQ(ReadFile(target), std::vector<uint8_t>{});
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(target.parent_path()))
    names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"data.bin"});
}

struct StageCase {
  FileFaults::Stage stage;
  WriteResult expected;
  bool newContentsInPlace;  // only a failed folder sync comes after the rename
};

TEST_F(AtomicFileTest, EveryFailedStageLeavesTheOldFileAndNoTemporary) {
  const StageCase cases[] = {
      {FileFaults::Stage::Open, WriteResult::OpenFailed, false},
      {FileFaults::Stage::Write, WriteResult::WriteFailed, false},
      {FileFaults::Stage::Sync, WriteResult::SyncFailed, false},
      {FileFaults::Stage::Rename, WriteResult::RenameFailed, false},
      {FileFaults::Stage::DirSync, WriteResult::DirSyncFailed, true},
  };
  for (const StageCase& c : cases) {
    SCOPED_TRACE(WriteResultName(c.expected));
    fs::path target = folder.path() / "prefs.json";
    // The previous row ended with "later", so the old contents are put back before the fault is
    // armed.
    Spit(target, "old contents");
    FileFaults::Clear();
    FileFaults::FailAt(c.stage);
    EXPECT_EQ(WriteFileAtomic(target, std::string("new contents")), c.expected);
    // A failed folder sync is reported as an error although the rename is done. The caller then
    // finds the new contents in place; for the other stages the old ones remain.
    EXPECT_EQ(Slurp(target), c.newContentsInPlace ? "new contents" : "old contents");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"prefs.json"});
    // The fault was used up: the next write goes through.
    EXPECT_EQ(WriteFileAtomic(target, std::string("later")), WriteResult::Ok);
    EXPECT_EQ(Slurp(target), "later");
  }
}

TEST_F(AtomicFileTest, FaultHitsTheNthAttemptOfItsStageOnly) {
  fs::path target = folder.path() / "f";
  // The number counts attempts at this stage: the first write passes, the second fails, and the
  // third passes as the fault is spent.
  FileFaults::FailAt(FileFaults::Stage::Write, 2);
  EXPECT_EQ(WriteFileAtomic(target, std::string("1")), WriteResult::Ok);
  EXPECT_EQ(WriteFileAtomic(target, std::string("2")), WriteResult::WriteFailed);
  EXPECT_EQ(WriteFileAtomic(target, std::string("3")), WriteResult::Ok);
  EXPECT_EQ(Slurp(target), "3");
}

TEST_F(AtomicFileTest, RealFailuresAreReportedByStage) {
  // The target is a non-empty folder: the rename cannot replace it.
  fs::create_directories(folder.path() / "busy" / "inside");
  EXPECT_EQ(WriteFileAtomic(folder.path() / "busy", std::string("x")), WriteResult::RenameFailed);
  EXPECT_TRUE(fs::is_directory(folder.path() / "busy" / "inside"));
  // A parent that is a plain file: no folder, no temporary file.
  Spit(folder.path() / "plain", "p");
  EXPECT_EQ(WriteFileAtomic(folder.path() / "plain" / "child", std::string("x")), WriteResult::OpenFailed);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"busy", "plain"}));
}

// Each thread writes its own letter at its own length: thread 2 writes 4098 times "c". The first
// character of the result thus tells what the whole file must be, and a mix of two writers would
// have a wrong letter or length.
TEST_F(AtomicFileTest, ConcurrentWritersNeverTearTheFile) {
  fs::path target = folder.path() / "shared.txt";
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([t, &target] {
      const std::string text(4096 + t, static_cast<char>('a' + t));
      for (int i = 0; i < 50; ++i) ASSERT_EQ(WriteFileAtomic(target, text), WriteResult::Ok);
    });
  }
  for (auto& w : writers) w.join();
  std::string final = Slurp(target);
  // Stops the test before the first character of an empty text is used to work out the thread.
  ASSERT_GE(final.size(), 4096u);
  int t = final[0] - 'a';
  EXPECT_EQ(final, std::string(4096 + t, static_cast<char>('a' + t)));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"shared.txt"});
}

TEST_F(AtomicFileTest, ReadFileTellsMissingFromUnreadable) {
  ReadError error = ReadError::None;
  EXPECT_FALSE(ReadFile(folder.path() / "none", &error));
  EXPECT_EQ(error, ReadError::Missing);
  // A missing parent folder counts as missing too, while a path that exists but is a folder counts
  // as unreadable.
  EXPECT_FALSE(ReadFile(folder.path() / "none" / "deeper", &error));
  EXPECT_EQ(error, ReadError::Missing);
  EXPECT_FALSE(ReadFile(folder.path(), &error));
  EXPECT_EQ(error, ReadError::Unreadable);
  Spit(folder.path() / "empty", "");
  auto empty = ReadFile(folder.path() / "empty", &error);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  // The call before left Unreadable in this variable, so a successful read must set it back to
  // None.
  EXPECT_EQ(error, ReadError::None);
}

TEST_F(AtomicFileTest, SetAsideNeverOverwritesAnEarlierOne) {
  fs::path target = folder.path() / "gameData.gb";
  // Number 1 is taken, so the next two files get 2 and 3. The earlier file must keep its contents.
  Spit(folder.path() / "gameData.gb.damaged-1", "from an earlier run");
  Spit(target, "bad one");
  fs::path first = SetAsideDamaged(target);
  EXPECT_EQ(first, folder.path() / "gameData.gb.damaged-2");
  Spit(target, "bad two");
  fs::path second = SetAsideDamaged(target);
  EXPECT_EQ(second, folder.path() / "gameData.gb.damaged-3");
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(Slurp(folder.path() / "gameData.gb.damaged-1"), "from an earlier run");
  EXPECT_EQ(Slurp(first), "bad one");
  EXPECT_EQ(Slurp(second), "bad two");
  // Nothing to move: an empty path, and nothing made.
  EXPECT_TRUE(SetAsideDamaged(target).empty());
  // Just the three numbered files are left: the call with nothing to move added none.
  EXPECT_EQ(folder.Names().size(), 3u);
}

TEST_F(AtomicFileTest, SetAsideFaultLeavesTheFileInPlace) {
  fs::path target = folder.path() / "x.json";
  Spit(target, "broken");
  FileFaults::FailAt(FileFaults::Stage::SetAside);
  // An empty path is also the answer when the move fails, so the caller must check whether the
  // file still exists to tell this from nothing to move.
  EXPECT_TRUE(SetAsideDamaged(target).empty());
  EXPECT_EQ(Slurp(target), "broken");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"x.json"});
}

}  // namespace
}  // namespace vantor
