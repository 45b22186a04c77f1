/*
 * Exercises file and folder helpers against real files in a temporary folder made anew by each
 * test that needs one. Most tests build a small tree, call one helper and read the disk back. They
 * also pin down which calls throw on a missing path and which quietly do nothing.
 */
#include "foundation/FileHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "foundation/TestFiles.h"

using namespace ClientServerLib;
using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;
namespace fs = std::filesystem;

namespace {

TEST(FileHelper, GetFileTypeAndCommonPath) {
  TempDir tmp;
  WriteFile(tmp.path() / "f.txt", "x");
  // The codes are 2 for a folder, 1 for a file and -1 for a path that does not exist.
  EXPECT_EQ(FileHelper::GetFileType(tmp.path().string()), 2);
  EXPECT_EQ(FileHelper::GetFileType(tmp / "f.txt"), 1);
  EXPECT_EQ(FileHelper::GetFileType(tmp / "missing"), -1);
  EXPECT_EQ(FileHelper::GetCommonPath("a\\b\\c.txt"), "a/b/c.txt");
}

TEST(FileHelper, GetAllFilesListsAFolderBeforeItsSubfolders) {
  TempDir tmp;
  WriteFile(tmp.path() / "sub/deep/c.txt", "c");
  WriteFile(tmp.path() / "sub/b.txt", "b");
  WriteFile(tmp.path() / "a.txt", "a");
  // The list starts with an entry to show that GetAllFiles appends and does not clear what the
  // caller already has.
  std::vector<std::string> files = {"kept"};
  FileHelper::GetAllFiles(files, tmp.path().string());
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0], "kept");
  EXPECT_EQ(files[1], tmp / "a.txt");
  EXPECT_EQ(files[2], (tmp.path() / "sub" / "b.txt").string());
  EXPECT_EQ(files[3], (tmp.path() / "sub" / "deep" / "c.txt").string());
  EXPECT_THROW(FileHelper::GetAllFiles(files, tmp / "missing"), fs::filesystem_error);
}

TEST(FileHelper, CleanDirectoryKeepsTheFolder) {
  TempDir tmp;
  WriteFile(tmp.path() / "d/x/y.txt", "y");
  WriteFile(tmp.path() / "d/z.txt", "z");
  FileHelper::CleanDirectory(tmp / "d");
  EXPECT_TRUE(fs::is_directory(tmp.path() / "d"));
  EXPECT_TRUE(fs::is_empty(tmp.path() / "d"));
  // A missing folder is an error here, and is not created.
  EXPECT_THROW(FileHelper::CleanDirectory(tmp / "missing"), fs::filesystem_error);
}

// The target is merged, not mirrored: a file present on both sides is overwritten, and one found
// only in the target stays.
TEST(FileHelper, CopyDirectoryCopiesTheTreeAndReplacesFiles) {
  TempDir tmp;
  WriteFile(tmp.path() / "src/a.txt", "new a");
  WriteFile(tmp.path() / "src/sub/b.txt", "b");
  WriteFile(tmp.path() / "tgt/a.txt", "old a");
  WriteFile(tmp.path() / "tgt/other.txt", "other");
  FileHelper::CopyDirectory(tmp / "src", tmp / "tgt");
  EXPECT_EQ(ReadFile(tmp.path() / "tgt/a.txt"), "new a");
  EXPECT_EQ(ReadFile(tmp.path() / "tgt/sub/b.txt"), "b");
  EXPECT_EQ(ReadFile(tmp.path() / "tgt/other.txt"), "other");
  EXPECT_EQ(ReadFile(tmp.path() / "src/a.txt"), "new a");
}

TEST(FileHelper, CopyDirectoryRefusesItselfAndItsSubfolders) {
  TempDir tmp;
  WriteFile(tmp.path() / "src/a.txt", "a");
  // These cover the folder itself, the same with a trailing slash, a subfolder that does not exist
  // yet, and a path that leads back inside through "..". Comparing the raw texts would miss some
  // of them.
  const std::string refused[] = {tmp / "src", tmp / "src/", tmp / "src/inner", tmp / "src/../src/x"};
  for (const auto& target : refused) {
    SCOPED_TRACE(target);
    try {
      FileHelper::CopyDirectory(tmp / "src", target);
      ADD_FAILURE() << "copied into itself";
    } catch (const std::invalid_argument& e) {
      // The message is compared exactly, so rewording it in the helper breaks this test.
      EXPECT_STREQ(e.what(), "父目录不能拷贝到子目录");
    }
  }
  // The refusal must come before any target folder is created.
  EXPECT_FALSE(fs::exists(tmp.path() / "src/inner"));
}

TEST(FileHelper, CopyDirectoryComparesWholeComponents) {
  // A sibling whose name only begins with the source's name is a different folder.
  TempDir tmp;
  WriteFile(tmp.path() / "src/a.txt", "a");
  FileHelper::CopyDirectory(tmp / "src", tmp / "src2");
  EXPECT_EQ(ReadFile(tmp.path() / "src2/a.txt"), "a");
  // Letter case counts: on this file system SRC is another folder.
  FileHelper::CopyDirectory(tmp / "src", tmp / "SRC");
  EXPECT_EQ(ReadFile(tmp.path() / "SRC/a.txt"), "a");
}

// Unlike CleanDirectory and GetAllFiles, a missing source is not an error, and no empty target is
// left behind.
TEST(FileHelper, CopyDirectoryFromAMissingFolderDoesNothing) {
  TempDir tmp;
  FileHelper::CopyDirectory(tmp / "missing", tmp / "tgt");
  EXPECT_FALSE(fs::exists(tmp.path() / "tgt"));
}

TEST(FileHelper, AppendBytesCreatesThenAppends) {
  TempDir tmp;
  std::string p = tmp / "log.bin";
  FileHelper::AppendBytes(p, testfiles::Bytes("ab"));
  // An empty append between two real ones must neither fail nor truncate the file.
  FileHelper::AppendBytes(p, {});
  FileHelper::AppendBytes(p, testfiles::Bytes("cd"));
  EXPECT_EQ(ReadFile(p), "abcd");
  // The file is created on demand, but its parent folders are not.
  EXPECT_THROW(FileHelper::AppendBytes(tmp / "no/such/folder/f", testfiles::Bytes("x")),
               fs::filesystem_error);
}

TEST(FileHelper, ReadToEnd) {
  std::string big(3000, 'q');
  // The distinct last byte shows up a lost or misplaced tail.
  big[2999] = 'z';
  std::istringstream in(big);
  auto all = FileHelper::ReadToEnd(&in);
  EXPECT_EQ(std::string(all.begin(), all.end()), big);
  EXPECT_TRUE(FileHelper::ReadToEnd(&in).empty());  // already at the end
  // A null stream counts as empty input.
  EXPECT_TRUE(FileHelper::ReadToEnd(nullptr).empty());
}

}  // namespace
