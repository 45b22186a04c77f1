/*
 * Checks that preferences held in memory reach PlayerPrefs.json and come back with their kind and
 * value, through damaged files, failed writes and several threads. Each test has its own temporary
 * folder as the data path, and ResetForTests or Reload forces the next read to come from disk.
 * FileFaults makes a chosen stage of the file work fail, while LogCapture counts what is reported.
 * The last test mostly does without Save and lets driver frames and SaveWriter do the writing.
 */
#include "vantor/platform/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <thread>

#include "engine/EngineTestSupport.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/io/AtomicFile.h"
#include "vantor/io/SaveWriter.h"
#include "vantor/platform/Application.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using vantor::testing::LogCapture;
using vantor::testing::TempFolder;

// Returns a marker for a file that cannot be read, so a missing file shows up as a plain mismatch
// in the comparison.
std::string Slurp(const fs::path& path) {
  auto bytes = ReadFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

// Binary mode keeps the bytes as given, which matters because the damaged files are compared byte
// for byte later.
void Spit(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    // The path is set before the reset, so the first use afterwards loads from this test's folder.
    Application::SetPersistentDataPath(folder.str());
    PlayerPrefs::ResetForTests();
  }
  void TearDown() override {
    // Comes first so that a fault a test armed but did not use up cannot hit later file work.
    FileFaults::Clear();
    PlayerPrefs::ResetForTests();
    Application::Reset();
  }
  fs::path File() const { return folder.path() / "PlayerPrefs.json"; }

  TempFolder folder;
  LogCapture log;
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestartWithTheirKinds) {
  EXPECT_EQ(PlayerPrefs::FilePath(), folder.str() + "PlayerPrefs.json");
  PlayerPrefs::SetInt("datakey_100", 1);
  PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
  PlayerPrefs::SetFloat("volume", 0.1f);
  // JSON has no number for NaN or infinity, so these two check that the file format carries them
  // some other way. NaN equals nothing, itself included, hence the isnan check after the restart.
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
  PlayerPrefs::SetString("datakey_51", "{\"UniqueId\":\"12345\",\"GameId\":\"\",\"UserType\":2}");
  PlayerPrefs::SetString("name", "Ünïcødé ✓");
  PlayerPrefs::SetString("empty", "");
  ASSERT_TRUE(PlayerPrefs::Save());
  // Set after the save, so it exists in memory only and must be gone after the restart.
  PlayerPrefs::SetInt("unsaved", 5);

  PlayerPrefs::ResetForTests();  // a restart: memory gone, the file read again
  EXPECT_EQ(PlayerPrefs::GetInt("datakey_100"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
  EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(PlayerPrefs::GetString("datakey_51"), "{\"UniqueId\":\"12345\",\"GameId\":\"\",\"UserType\":2}");
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ünïcødé ✓");
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
  EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
  // Kinds are kept: asking for another kind gives the default.
  EXPECT_EQ(PlayerPrefs::GetInt("volume", -7), -7);
  EXPECT_EQ(PlayerPrefs::GetString("datakey_100", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetFloat("name", 2.5f), 2.5f);
  // Asking for the wrong kind gives the default and is not reported as an error.
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(PlayerPrefsTest, SettersReplaceKindsAndDeletesReachTheFile) {
  PlayerPrefs::SetInt("k", 3);
  // A key holds one value, whatever its kind: the text replaces the 3, and GetInt falls back to
  // its default of -1.
  PlayerPrefs::SetString("k", "text");
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::SetInt("kept", 2);
  PlayerPrefs::DeleteKey("gone");
  // Deleting a key that does not exist changes nothing and does not get in the way of the save.
  PlayerPrefs::DeleteKey("never-there");
  ASSERT_TRUE(PlayerPrefs::Save());
  // Reload replaces memory with the file's contents, so the checks below see what Save really
  // wrote.
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 2);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "text");

  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
}

TEST_F(PlayerPrefsTest, FirstStartWithoutAFileIsQuiet) {
  EXPECT_EQ(PlayerPrefs::GetInt("datakey_101", 1), 1);
  // Reading with a default must not store that default.
  EXPECT_FALSE(PlayerPrefs::HasKey("datakey_101"));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(folder.Names().empty());
  // A save without any values still creates the file.
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"PlayerPrefs.json"});
}

TEST_F(PlayerPrefsTest, DamagedFileIsSetAsideReportedAndNeverOverwritten) {
  const std::string damaged[] = {
      "",                                                      // empty
      "{\"version\":1,\"entries\":{\"a\":{\"type\":\"int\",",  // cut short
      "not json at all",                                       // garbage
      "[1,2,3]",                                               // not an object
      "{\"entries\":{}}",                                      // no version
      "{\"version\":2,\"entries\":{}}",                        // a newer layout
      "{\"version\":1,\"entries\":[]}",                        // entries of the wrong kind
      std::string("{\"version\":1,\xff\xfe}"),                 // bytes that are not text
  };
  for (const std::string& contents : damaged) {
    SCOPED_TRACE(contents);
    // Emptying the folder lets the set-aside number start at 1 again; otherwise the second round's
    // file would become damaged-2.
    fs::remove_all(folder.path());
    fs::create_directories(folder.path());
    Spit(File(), contents);
    PlayerPrefs::ResetForTests();
    log.lines.clear();

    EXPECT_FALSE(PlayerPrefs::HasKey("a"));  // the first use loads
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_NE(log.lines[0].message.find("set aside as"), std::string::npos);
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(Slurp(folder.path() / "PlayerPrefs.json.damaged-1"), contents);

    PlayerPrefs::SetInt("a", 9);
    // The new file takes the usual name, and the copy set aside keeps its old bytes.
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(Slurp(folder.path() / "PlayerPrefs.json.damaged-1"), contents);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 9);
  }
}

TEST_F(PlayerPrefsTest, UnreadableEntriesGoAsideWithTheFileAndTheRestIsKept) {
  // Four of the six entries cannot be used: big exceeds the int limit of 2147483647, odd has text
  // for a float, s has a number for a string, and what names a kind that is not known. Only good
  // and name remain.
  const std::string contents =
      R"({"version":1,"entries":{"good":{"type":"int","value":4},"big":{"type":"int","value":9999999999},)"
      R"("odd":{"type":"float","value":"fast"},"s":{"type":"string","value":7},"what":{"type":"bool","value":1},)"
      R"("name":{"type":"string","value":"Ann"}}})";
  Spit(File(), contents);
  // Number 1 is already taken, so the file has to move to damaged-2 and leave the older copy
  // alone.
  Spit(folder.path() / "PlayerPrefs.json.damaged-1", "an older one");
  EXPECT_EQ(PlayerPrefs::GetInt("good"), 4);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ann");
  EXPECT_FALSE(PlayerPrefs::HasKey("big"));
  EXPECT_FALSE(PlayerPrefs::HasKey("odd"));
  EXPECT_FALSE(PlayerPrefs::HasKey("s"));
  EXPECT_FALSE(PlayerPrefs::HasKey("what"));
  ASSERT_EQ(log.Count(LogType::Error), 1u);
  // One report covers all four entries and gives their count.
  EXPECT_NE(log.lines[0].message.find("4 entries"), std::string::npos);
  EXPECT_EQ(Slurp(folder.path() / "PlayerPrefs.json.damaged-1"), "an older one");
  EXPECT_EQ(Slurp(folder.path() / "PlayerPrefs.json.damaged-2"), contents);
}

TEST_F(PlayerPrefsTest, FileThatCannotBeSetAsideIsNotWrittenOver) {
  Spit(File(), "broken");
  // Makes the move fail during the load that HasKey sets off, so the broken file stays where it
  // is.
  FileFaults::FailAt(FileFaults::Stage::SetAside);
  EXPECT_FALSE(PlayerPrefs::HasKey("x"));
  ASSERT_EQ(log.Count(LogType::Error), 1u);
  EXPECT_NE(log.lines[0].message.find("could not be set aside"), std::string::npos);

  // An armed fault is used up by the failure it causes, so it is armed again for the save. The
  // second Save below meets none and succeeds.
  FileFaults::FailAt(FileFaults::Stage::SetAside);
  PlayerPrefs::SetInt("x", 1);
  // Save first tries again to move the broken file away, and gives up without writing when that
  // fails.
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(Slurp(File()), "broken");
  EXPECT_EQ(log.Count(LogType::Error), 2u);

  // Once it can be moved, the save goes through and the damaged file is kept aside.
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(Slurp(folder.path() / "PlayerPrefs.json.damaged-1"), "broken");
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
}

TEST_F(PlayerPrefsTest, FailedSaveReportsKeepsValuesAndTheOldFile) {
  PlayerPrefs::SetInt("coins", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string before = Slurp(File());
  // Whichever stage fails, the file must still hold the old bytes with coins at 1, while memory
  // keeps the new value 2.
  const FileFaults::Stage stages[] = {FileFaults::Stage::Open, FileFaults::Stage::Write,
                                      FileFaults::Stage::Sync, FileFaults::Stage::Rename};
  for (FileFaults::Stage stage : stages) {
    PlayerPrefs::SetInt("coins", 2);
    log.lines.clear();
    FileFaults::FailAt(stage);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(Slurp(File()), before);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);
  }
  // No fault is armed any more, so the value kept in memory is written without being set again.
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::ResetForTests();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);
  // Four failed saves must leave no temporary files beside the real one.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"PlayerPrefs.json"});
}

TEST_F(PlayerPrefsTest, TextThatIsNotUtf8IsRefused) {
  // The byte 0xFF does not occur in UTF-8 at all.
  PlayerPrefs::SetString("bad", std::string("a\xff", 2));
  PlayerPrefs::SetString(std::string("\xc3", 1), "v");  // a cut two-byte sequence as key
  // A three-byte form of a surrogate code point, which UTF-8 forbids although the bytes have the
  // right pattern.
  PlayerPrefs::SetString("surrogate", "\xed\xa0\x80");
  // Two bytes for a character that fits in one; UTF-8 allows only the shortest form.
  PlayerPrefs::SetString("overlong", "\xc0\xaf");
  // One report for each refusal: three bad values and one bad key.
  EXPECT_EQ(log.Count(LogType::Error), 4u);
  EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
  EXPECT_FALSE(PlayerPrefs::HasKey("surrogate"));
  EXPECT_FALSE(PlayerPrefs::HasKey("overlong"));
  // A valid four-byte sequence must pass, so the check is not simply refusing high bytes.
  PlayerPrefs::SetString("four", "\xf0\x9f\x8e\xb0");  // a slot machine emoji
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString("four"), "\xf0\x9f\x8e\xb0");
}

TEST_F(PlayerPrefsTest, ConcurrentSettersLoseNothing) {
  std::vector<std::thread> threads;
  // Four threads set 200 keys each, 800 in all, and no two threads share a key. Any missing value
  // is therefore a lost update, not one overwritten by another thread.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("t" + std::to_string(t) + "_" + std::to_string(i), i);
    });
  }
  // All setters must have finished before Save, or the file could lack late values.
  for (auto& thread : threads) thread.join();
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  for (int t = 0; t < 4; ++t) {
    // The stored values are 0 to 199, so the default of -1 cannot be mistaken for one of them.
    for (int i = 0; i < 200; ++i)
      ASSERT_EQ(PlayerPrefs::GetInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
  }
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

TEST_F(PlayerPrefsTest, AChangeIsWrittenAMomentLaterWithoutASave) {
  vantor::HeadlessDriver driver;
  PlayerPrefs::SetInt("music", 0);
  PlayerPrefs::SetString("name", "Ada");
  EXPECT_FALSE(fs::exists(File())) << "nothing is written inside the frame of the change";
  // One frame is enough to hand the change to the writer.
  driver.Step(1);
  // The write may still be running after the step; reloading before it ends could read the file
  // too early.
  vantor::SaveWriter::WaitIdle();
  PlayerPrefs::Reload();
  // The default of 1 differs from the stored 0, so a lost value would show.
  EXPECT_EQ(PlayerPrefs::GetInt("music", 1), 0);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ada");
  // A deletion too; a reload in between drops nothing that was not written.
  PlayerPrefs::DeleteKey("name");
  driver.Step(1);
  vantor::SaveWriter::WaitIdle();
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("name"));
  EXPECT_EQ(PlayerPrefs::GetInt("music", 1), 0);
  // Values dropped before their save came are not written afterwards.
  PlayerPrefs::SetInt("music", 5);
  // Throws away the 5 before a frame could save it; the step below must not write it after all, so
  // 0 remains.
  PlayerPrefs::Reload();
  driver.Step(1);
  vantor::SaveWriter::WaitIdle();
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("music", 1), 0);
}

}  // namespace
}  // namespace vantor
