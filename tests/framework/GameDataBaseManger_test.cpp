/*
 * Exercises the per-user table store against real files below the fixture's root. Records write
 * and read themselves through WriteLine and ReadLine, after a file header if their type has one.
 * InsertData and DeleteData change the cached table and also write the file when their save flag
 * is set; ReadData answers from the cache or loads the file. Access needs a successful Init for a
 * user and ends with Close. Tests call ClearnCache to force a read from disk, and the last ones
 * damage files or inject faults to see which bytes survive.
 */
#include "framework/GameDataBaseManger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/StorageTestSupport.h"

namespace CFramework {
namespace {

namespace fs = std::filesystem;
using vantor::LogType;

// Records follow each other in a file without a separator, so ReadLine has to consume exactly what
// WriteLine produced, in the same order. The default constructor lets a record be made empty and
// then filled by ReadLine.
struct Entry : IGameDataBase {
  int32_t id = 0;
  std::string name;
  Entry() = default;
  Entry(int32_t i, std::string n) : id(i), name(std::move(n)) {}
  void ReadLine(ByteBuffer& b) override {
    id = b.ReadInt();
    name = b.ReadString();
  }
  void WriteLine(ByteBuffer& b) override {
    b.WriteInt(id);
    b.WriteString(name);
  }
};

// A record type with a file header: a magic number and a version.
struct HeadedEntry : Entry {
  using Entry::Entry;
  // Static, so it outlives a single test; the test that checks it sets it to 0 first. It goes up
  // only once the whole header has been read.
  static inline int headsRead = 0;
  static void WriteHead(ByteBuffer& b) {
    b.WriteInt(0x44414548);
    b.WriteShort(3);
  }
  static void ReadHead(ByteBuffer& b) {
    if (b.ReadInt() != 0x44414548) throw std::runtime_error("bad magic");
    b.ReadShort();
    ++headsRead;
  }
};

// A one-byte header that refuses anything but 1.
struct FlakyHead : Entry {
  using Entry::Entry;
  static void WriteHead(ByteBuffer& b) { b.WriteByte(1); }
  // The byte is consumed before the check throws, which leaves the read position at the first
  // record.
  static void ReadHead(ByteBuffer& b) {
    if (b.ReadByte() != 1) throw std::runtime_error("unknown header");
  }
};

// Has the same byte layout as Entry but is a distinct type, so a table cached as one can be asked
// for as the other.
struct Other : Entry {
  using Entry::Entry;
};

// The bytes of one record without a header, built without Entry::WriteLine so that they check it
// independently.
std::vector<uint8_t> EntryBytes(int32_t id, const std::string& name) {
  ByteBuffer b;
  b.WriteInt(id);
  b.WriteString(name);
  return b.ToBytes();
}

class GameDataBaseMangerTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    // The driver exists before the manager is fetched and is dropped before the base fixture tears
    // down.
    driver_ = std::make_unique<vantor::HeadlessDriver>();
    db_ = GameDataBaseManger::I();
    ASSERT_TRUE(db_->Init("Guest"));
  }
  void TearDown() override {
    driver_.reset();
    StorageTest::TearDown();
  }
  // An empty name gives the user's directory itself.
  fs::path File(const std::string& name) const { return root_ / "GameData" / "DataBase" / "Guest" / name; }

  std::unique_ptr<vantor::HeadlessDriver> driver_;
  GameDataBaseManger* db_ = nullptr;
};

TEST_F(GameDataBaseMangerTest, PathsFollowTheLayout) {
  EXPECT_EQ(GameDataBaseManger::DataBaseDir(), (root_ / "GameData" / "DataBase").string() + "/");
  EXPECT_EQ(db_->DataBaseFileDir(), (root_ / "GameData" / "DataBase" / "Guest").string() + "/");
  // The path can be built for a user who is not the open one. An empty type adds nothing, so "Foo"
  // and 1 give "Foo1".
  EXPECT_EQ(GameDataBaseManger::GetDataBaseFilePath("u1", "Foo", "", 1),
            (root_ / "GameData" / "DataBase" / "u1" / "Foo1").string());
  EXPECT_TRUE(fs::is_directory(File("")));
}

TEST_F(GameDataBaseMangerTest, AFirstInsertCreatesTheFileAndIsCached) {
  // A table with no file reads as null, not as an empty list.
  EXPECT_EQ(db_->ReadData<Entry>("Foo", "", 1), nullptr);
  db_->InsertData("Foo", std::make_shared<Entry>(7, "seven"), true, "", 1);
  EXPECT_EQ(storagetest::ReadAll(File("Foo1")), EntryBytes(7, "seven"));
  auto table = db_->ReadData<Entry>("Foo", "", 1);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->size(), 1u);
  EXPECT_EQ((*table)[0]->name, "seven");
  // Served from the cache: the file is not read again.
  fs::remove(File("Foo1"));
  EXPECT_EQ(db_->ReadData<Entry>("Foo", "", 1), table);
}

TEST_F(GameDataBaseMangerTest, RecordsReadBackInFileOrder) {
  std::vector<uint8_t> bytes;
  for (int i = 1; i <= 3; ++i) {
    auto one = EntryBytes(i, "n" + std::to_string(i));
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  storagetest::WriteAll(File("T1"), bytes);
  auto table = db_->ReadData<Entry>("T", "", 1);
  ASSERT_EQ(table->size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ((*table)[static_cast<size_t>(i)]->id, i + 1);
}

TEST_F(GameDataBaseMangerTest, FiltersGiveNewListsAndNoFilterTheCachedOne) {
  for (int i = 1; i <= 4; ++i) db_->InsertData("F", std::make_shared<Entry>(i, "x"), false, "", 1);
  auto all = db_->ReadData<Entry>("F", "", 1);
  auto even = db_->ReadData<Entry>(
      "F", [](const Entry& e) { return e.id % 2 == 0; }, "", 1);
  ASSERT_EQ(even->size(), 2u);
  EXPECT_EQ((*even)[0]->id, 2);
  EXPECT_EQ((*even)[1]->id, 4);
  auto none = db_->ReadData<Entry>(
      "F", [](const Entry&) { return false; }, "", 1);
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->empty());
  // An empty filter object counts as no filter, so this is the cached list itself and not a copy.
  EXPECT_EQ(db_->ReadData<Entry>("F", GameDataBaseManger::Filter<Entry>{}, "", 1), all);
  // Nothing was saved: the inserts stayed in memory.
  EXPECT_FALSE(fs::exists(File("F1")));
}

TEST_F(GameDataBaseMangerTest, DeleteRemovesEveryMatchIncludingNeighbours) {
  // The 2s stand side by side and at the end, where a loop that steps on after erasing would skip
  // one.
  for (int id : {1, 2, 2, 3, 2}) db_->InsertData("D", std::make_shared<Entry>(id, "r"), false, "", 1);
  db_->DeleteData<Entry>(
      "D", [](const Entry& e) { return e.id == 2; }, true, "", 1);
  auto table = db_->ReadData<Entry>("D", "", 1);
  ASSERT_EQ(table->size(), 2u);
  EXPECT_EQ((*table)[0]->id, 1);
  EXPECT_EQ((*table)[1]->id, 3);
  std::vector<uint8_t> expected = EntryBytes(1, "r");
  auto three = EntryBytes(3, "r");
  expected.insert(expected.end(), three.begin(), three.end());
  EXPECT_EQ(storagetest::ReadAll(File("D1")), expected);

  // A null predicate matches every record. Entry has no header, so the saved file is empty.
  db_->DeleteData<Entry>("D", nullptr, true, "", 1);
  EXPECT_EQ(fs::file_size(File("D1")), 0u);
  db_->ClearnCache("D", "", 1);
  // Once the cache is dropped, a file of zero bytes reads as null, like a missing one.
  EXPECT_EQ(db_->ReadData<Entry>("D", "", 1), nullptr);
}

TEST_F(GameDataBaseMangerTest, NameTypeAndIndexJoinWithoutSeparator) {
  db_->InsertData("Foo", std::make_shared<Entry>(1, "a"), true, "", 12);
  // "Foo" + "" + 12 and "Foo" + "1" + 2 both give "Foo12", so the two calls reach one table.
  auto shared = db_->ReadData<Entry>("Foo", "1", 2);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ((*shared)[0]->name, "a");
  EXPECT_TRUE(fs::exists(File("Foo12")));
}

TEST_F(GameDataBaseMangerTest, SaveDataWithAGivenListDoesNotCacheIt) {
  db_->InsertData("S", std::make_shared<Entry>(1, "cached"), true, "", 1);
  auto cached = db_->ReadData<Entry>("S", "", 1);
  GameDataBaseManger::Table<Entry> given = {std::make_shared<Entry>(9, "given")};
  // From here the file and the cached table differ: the list passed in goes to disk only, and
  // reads keep returning the cached one.
  ASSERT_TRUE(db_->SaveData<Entry>("S", &given, "", 1));
  EXPECT_EQ(storagetest::ReadAll(File("S1")), EntryBytes(9, "given"));
  EXPECT_EQ(db_->ReadData<Entry>("S", "", 1), cached);
  EXPECT_EQ((*cached)[0]->name, "cached");
}

TEST_F(GameDataBaseMangerTest, HeadersAreWrittenBeforeTheRecordsAndReadBack) {
  HeadedEntry::headsRead = 0;
  db_->InsertData("H", std::make_shared<HeadedEntry>(5, "five"), true, "", 1);
  ByteBuffer expected;
  HeadedEntry::WriteHead(expected);
  HeadedEntry(5, "five").WriteLine(expected);
  EXPECT_EQ(storagetest::ReadAll(File("H1")), expected.ToBytes());
  db_->ClearnCache("H", "", 1);
  auto table = db_->ReadData<HeadedEntry>("H", "", 1);
  ASSERT_EQ(table->size(), 1u);
  EXPECT_EQ((*table)[0]->id, 5);
  EXPECT_EQ(HeadedEntry::headsRead, 1);
  // An empty list still writes the header.
  db_->DeleteData<HeadedEntry>("H", nullptr, true, "", 1);
  // Four bytes for the int and two for the short.
  EXPECT_EQ(fs::file_size(File("H1")), 6u);
}

TEST_F(GameDataBaseMangerTest, AFailingHeaderIsLoggedAndReadingGoesOn) {
  // The header read fails after its one byte; the records read on from there.
  std::vector<uint8_t> bytes = {2};
  auto entry = EntryBytes(3, "abc");
  bytes.insert(bytes.end(), entry.begin(), entry.end());
  storagetest::WriteAll(File("N1"), bytes);
  auto table = db_->ReadData<FlakyHead>("N", "", 1);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ((*table)[0]->name, "abc");
  EXPECT_TRUE(logs_.Has(LogType::Exception, "header"));
}

TEST_F(GameDataBaseMangerTest, ACachedTableOfAnotherTypeReadsAsNull) {
  db_->InsertData("X", std::make_shared<Entry>(1, "a"), false, "", 1);
  EXPECT_EQ(db_->ReadData<Other>("X", "", 1), nullptr);
  // The table is cached with Entry records, so a record of another type is dropped. Nothing is
  // saved either, although the save flag is set.
  db_->InsertData("X", std::make_shared<Other>(2, "b"), true, "", 1);
  EXPECT_EQ(db_->ReadData<Entry>("X", "", 1)->size(), 1u);
  EXPECT_FALSE(fs::exists(File("X1")));
}

TEST_F(GameDataBaseMangerTest, NothingHappensWhileClosed) {
  db_->InsertData("C", std::make_shared<Entry>(1, "a"), true, "", 1);
  db_->Close();
  EXPECT_EQ(db_->nowUserId, std::nullopt);
  // Closing also puts the cached table out of reach.
  EXPECT_EQ(db_->ReadData<Entry>("C", "", 1), nullptr);
  db_->InsertData("C", std::make_shared<Entry>(2, "b"), true, "", 1);
  db_->DeleteData<Entry>("C", nullptr, true, "", 1);
  EXPECT_FALSE(db_->SaveData<Entry>("C", nullptr, "", 1));
  db_->CleranDB("C", "", 1);
  EXPECT_EQ(storagetest::ReadAll(File("C1")), EntryBytes(1, "a"));
  ASSERT_TRUE(db_->Init("Guest"));
  // The reopened table has the one record from the file; the insert made while closed left no
  // trace.
  EXPECT_EQ(db_->ReadData<Entry>("C", "", 1)->size(), 1u);
  db_->CleranDB("C", "", 1);
  EXPECT_FALSE(fs::exists(File("C1")));
  EXPECT_EQ(db_->ReadData<Entry>("C", "", 1), nullptr);
}

TEST_F(GameDataBaseMangerTest, UnsafeUserIdsAreRefused) {
  db_->Close();
  // The refused ids are an empty one, parent steps, a path separator and a space. Each would be
  // part of a directory path, so the path function also answers with an empty string.
  for (const char* bad : {"", "..", "../Guest", "a/b", "x y"}) {
    EXPECT_FALSE(db_->Init(bad)) << bad;
    EXPECT_FALSE(db_->isInited) << bad;
    EXPECT_EQ(GameDataBaseManger::GetDataBaseFilePath(bad, "Foo", "", 1), "") << bad;
  }
  // The table name is checked as well as the user id.
  EXPECT_EQ(GameDataBaseManger::GetDataBaseFilePath("Guest", "../Foo", "", 1), "");
  EXPECT_TRUE(db_->Init("Player_7"));
}

TEST_F(GameDataBaseMangerTest, ClearnDeletesEveryUsersTables) {
  db_->InsertData("A", std::make_shared<Entry>(1, "a"), true, "", 1);
  // Planted directly on disk, so the other user is never opened.
  storagetest::WriteAll(root_ / "GameData" / "DataBase" / "Other" / "A1", EntryBytes(1, "b"));
  db_->Clearn();
  EXPECT_FALSE(fs::exists(root_ / "GameData" / "DataBase" / "Other"));
  EXPECT_FALSE(fs::exists(File("A1")));
  // The open user's directory has to exist after the clearing, so that later saves have a place to
  // go.
  EXPECT_TRUE(fs::is_directory(File("")));
}

TEST_F(GameDataBaseMangerTest, ADamagedFileIsSetAsideAndNeverOverwritten) {
  std::vector<uint8_t> bytes = EntryBytes(1, "whole");
  auto cut = EntryBytes(2, "cut short");
  // Leaving off three bytes makes the second record incomplete while the first stays whole.
  bytes.insert(bytes.end(), cut.begin(), cut.end() - 3);
  storagetest::WriteAll(File("R1"), bytes);

  // One broken record makes the whole table unreadable; the intact first record is not returned on
  // its own.
  EXPECT_EQ(db_->ReadData<Entry>("R", "", 1), nullptr);
  EXPECT_TRUE(logs_.Has(LogType::Error, "is damaged"));
  const fs::path aside = db_->LastSetAsidePath();
  EXPECT_EQ(aside, fs::path(File("R1").string() + ".damaged-1"));
  EXPECT_EQ(storagetest::ReadAll(aside), bytes);
  db_->InsertData("R", std::make_shared<Entry>(3, "new"), true, "", 1);
  EXPECT_EQ(storagetest::ReadAll(File("R1")), EntryBytes(3, "new"));

  // When the damaged file cannot be moved, the table is not written over it.
  storagetest::WriteAll(File("Q1"), bytes);
  // Both faults are armed so that the read and the insert below each fail to move the file.
  vantor::FileFaults::FailAt(vantor::FileFaults::Stage::SetAside, 1);
  vantor::FileFaults::FailAt(vantor::FileFaults::Stage::SetAside, 2);
  EXPECT_EQ(db_->ReadData<Entry>("Q", "", 1), nullptr);
  db_->InsertData("Q", std::make_shared<Entry>(4, "lost?"), true, "", 1);
  EXPECT_EQ(storagetest::ReadAll(File("Q1")), bytes);
  // Once it can be moved, the next access does so and the table starts afresh.
  db_->ClearnCache("Q", "", 1);
  db_->InsertData("Q", std::make_shared<Entry>(5, "later"), true, "", 1);
  EXPECT_EQ(storagetest::ReadAll(File("Q1")), EntryBytes(5, "later"));
  EXPECT_EQ(storagetest::ReadAll(File("Q1").string() + ".damaged-1"), bytes);
}

// Each stage fails on its k-th use, and each insert saves once, so the k-th save is the one that
// fails. With k = 2 the file holds record 1 after the first insert, still only record 1 after the
// second, and all three after the third, because the cache kept record 2. With k = 1 there is no
// file until the second insert.
TEST_F(GameDataBaseMangerTest, AFailingWriteStageKeepsThePreviousFile) {
  using Stage = vantor::FileFaults::Stage;
  for (Stage stage : {Stage::Open, Stage::Write, Stage::Sync, Stage::Rename}) {
    for (int k = 1; k <= 3; ++k) {
      // Every round starts with neither a file nor a cached table.
      db_->CleranDB("W", "", 1);
      vantor::FileFaults::FailAt(stage, k);
      std::vector<uint8_t> onDisk;
      bool exists = false;
      for (int n = 1; n <= 3; ++n) {
        const size_t before = db_->ReadData<Entry>("W", "", 1) ? db_->ReadData<Entry>("W", "", 1)->size() : 0;
        db_->InsertData("W", std::make_shared<Entry>(n, std::string(static_cast<size_t>(n) * 50, 'w')), true,
                        "", 1);
        // The record counts in memory even when its save failed.
        EXPECT_EQ(db_->ReadData<Entry>("W", "", 1)->size(), before + 1);
        const auto file = vantor::ReadFile(File("W1"));
        // The expected bytes change only on a successful save, which writes the whole cached
        // table, records from a failed save included.
        if (n != k) {
          onDisk = GameDataBaseManger::EncodeRecords<Entry>(*db_->ReadData<Entry>("W", "", 1));
          exists = true;
        }
        EXPECT_EQ(file.has_value(), exists) << static_cast<int>(stage) << " k=" << k << " n=" << n;
        if (file) {
          EXPECT_EQ(*file, onDisk) << static_cast<int>(stage) << " k=" << k << " n=" << n;
        }
      }
      // Keeps faults of this round from reaching into the next one.
      vantor::FileFaults::Clear();
    }
  }
}

}  // namespace
}  // namespace CFramework
