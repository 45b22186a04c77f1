/*
 * Exercises the account store from outside, through its static calls and the bytes it leaves on
 * disk. Values go in through the setters; a final argument of false leaves the change in memory
 * until SaveData, Close or Flush, while true requests a write that comes 15 frames later. A
 * separate reader then decodes the file, so an encoding mistake in the store can't be hidden by
 * the same mistake in its own loader. Further groups of tests load hand-built damaged files, step
 * a headless driver to time deferred writes, and inject faults into single stages of a write. The
 * store is static state shared by all the tests, so a test that runs several rounds resets it and
 * removes the data folder before each one.
 */
#include "player/AccountDataManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "player/StorageTestSupport.h"

namespace {

namespace fs = std::filesystem;

using CFramework::AccountDataManager;
using CFramework::SerializeDataType;
using storagetest::fs::path;
using vantor::LogType;

// Reads an account file straight from its documented layout, sharing no code with the game.
struct RawItem {
  // Kind tag as stored: 1 is a 64-bit integer and 2 a double. Other tags are read as a counted
  // block, which covers text (3) and bytes (4).
  int type = 0;
  // The alternative held follows the tag, so std::get with the wrong type throws. Bytes come back
  // as std::string, just like text.
  std::variant<int64_t, double, std::string> value;
  // Local time in ticks of 100 ns, stored after the value.
  int64_t addTime = 0;
};

// A cursor over the whole file: every read starts at pos_ and moves it past what was consumed, so
// the calls must follow the order of the fields. Running out of bytes throws, which googletest
// reports as a failure of the running test.
class RawReader {
 public:
  explicit RawReader(std::vector<uint8_t> bytes) : b_(std::move(bytes)) {}
  // Reads n bytes, lowest first: 2A 01 with n = 2 gives 0x012A, or 298. n may be at most 8, since
  // a larger shift would exceed the 64-bit result.
  uint64_t Le(size_t n) {
    if (pos_ + n > b_.size()) throw std::runtime_error("short file");
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(b_[pos_ + i]) << (8 * i);
    pos_ += n;
    return v;
  }
  // The length prefix is two bytes, so a block holds 0 to 65535 bytes. It counts bytes, not
  // characters: "Zoë" in UTF-8 has a length of 4.
  std::string Counted() {
    size_t n = Le(2);
    if (pos_ + n > b_.size()) throw std::runtime_error("short block");
    std::string s(b_.begin() + static_cast<long>(pos_), b_.begin() + static_cast<long>(pos_ + n));
    pos_ += n;
    return s;
  }
  // Walks the items in file order: key, tag, value, add time. The value's width depends on the
  // tag, so a wrong tag also shifts everything read after it.
  std::map<std::string, RawItem> Items() {
    std::map<std::string, RawItem> items;
    if (b_.empty()) return items;  // a 0-byte file is an empty store
    const int32_t count = static_cast<int32_t>(Le(4));
    for (int32_t i = 0; i < count; ++i) {
      std::string key = Counted();
      RawItem item;
      item.type = static_cast<int>(Le(1));
      if (item.type == 1) {
        item.value = static_cast<int64_t>(Le(8));
      } else if (item.type == 2) {
        uint64_t bits = Le(8);
        double d;
        // Copies the bit pattern; a cast from the integer would convert its numeric value instead.
        std::memcpy(&d, &bits, 8);
        item.value = d;
      } else {
        item.value = Counted();
      }
      item.addTime = static_cast<int64_t>(Le(8));
      // A repeated key overwrites the earlier one, so the map can be smaller than the stored
      // count.
      items[key] = item;
    }
    // Stricter than the store's own loader, which accepts extra bytes with a warning. Here they
    // mean that the store wrote something its count doesn't cover.
    if (pos_ != b_.size()) throw std::runtime_error("bytes after the items");
    return items;
  }

 private:
  std::vector<uint8_t> b_;
  size_t pos_ = 0;
};

// Decodes the file afresh on each call, so it shows what is on disk at that moment and nothing
// that the store still holds in memory.
std::map<std::string, RawItem> ReadRaw(const path& file) {
  return RawReader(storagetest::ReadAll(file)).Items();
}

// Shared fixture for the account tests. The offset in LocalTicks is 8 * 3600 * 10,000,000 =
// 288,000,000,000 ticks, and it has to match the pinned zone or every add time compared here would
// be hours off.
class AccountStoreTest : public storagetest::StorageTest {
 protected:
  // Local ticks (the clock's UTC time + 8 h in the pinned zone).
  int64_t LocalTicks() const { return nowUtcTicks_ + 8LL * 3600 * 10000000; }
};

// Init creates the file at once with 0 bytes, before any save. The second Init shows that such a
// file opens as an empty store.
TEST_F(AccountStoreTest, NewAccountGetsAFolderAndAnEmptyFile) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_TRUE(AccountDataManager::isInit());
  EXPECT_EQ(AccountDataManager::dataFilePath(), AccountFile("Guest").string());
  ASSERT_TRUE(fs::exists(AccountFile("Guest")));
  EXPECT_EQ(fs::file_size(AccountFile("Guest")), 0u);
  EXPECT_TRUE(AccountDataManager::dataCache()->empty());
  AccountDataManager::Close(true);
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_TRUE(AccountDataManager::dataCache()->empty());
}

TEST_F(AccountStoreTest, FileFollowsTheDocumentedLayout) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetLong("coins", -42, false);
  AccountDataManager::SetDouble("rate", 2.5, false);
  AccountDataManager::SetString("name", "Zoë", false);
  AccountDataManager::SetBytes("blob", std::vector<uint8_t>{1, 2, 3}, false);
  ASSERT_TRUE(AccountDataManager::SaveData(true));

  auto items = ReadRaw(AccountFile("Guest"));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items["coins"].type, 1);
  EXPECT_EQ(std::get<int64_t>(items["coins"].value), -42);
  EXPECT_EQ(items["rate"].type, 2);
  EXPECT_EQ(std::get<double>(items["rate"].value), 2.5);
  EXPECT_EQ(items["name"].type, 3);
  EXPECT_EQ(std::get<std::string>(items["name"].value), "Zoë");
  EXPECT_EQ(items["blob"].type, 4);
  // The literal ends at its terminator, which works because none of the three bytes is zero; a
  // zero byte in the block would need an explicit length here.
  EXPECT_EQ(std::get<std::string>(items["blob"].value), std::string("\x01\x02\x03"));
  for (auto& [key, item] : items) EXPECT_EQ(item.addTime, LocalTicks()) << key;

  // One item byte for byte: count, key, tag, value, add time.
  AccountDataManager::DeleteAll();
  // An int is stored as the 64-bit kind, so the value 5 takes eight bytes in the expected data
  // below.
  AccountDataManager::SetInt("k", 5, false);
  ASSERT_TRUE(AccountDataManager::SaveData(true));
  // Four bytes of count, two of key length, the key, the tag and eight of value make 16; the add
  // time appended below brings the file to 24 bytes.
  std::vector<uint8_t> expected = {1, 0, 0, 0, 1, 0, 'k', 1, 5, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i)
    expected.push_back(static_cast<uint8_t>(static_cast<uint64_t>(LocalTicks()) >> (8 * i)));
  EXPECT_EQ(storagetest::ReadAll(AccountFile("Guest")), expected);
}

// Goes through a full close and reopen, so the getters answer from the file and not from the
// earlier cache. The integer kind serves both GetLong and GetInt.
TEST_F(AccountStoreTest, ValuesSurviveReopening) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetInt("spins", 5, false);
  AccountDataManager::SetFloat("volume", 0.1f, false);
  AccountDataManager::SetString("json", "{\"a\":1}", false);
  // An empty block is written and comes back as empty, not as the null default. Empty text behaves
  // differently: it is left out of the file.
  AccountDataManager::SetBytes("blob", std::vector<uint8_t>{}, false);
  ASSERT_TRUE(AccountDataManager::Close(true));
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_EQ(AccountDataManager::GetLong("spins", 0), 5);
  EXPECT_EQ(AccountDataManager::GetInt("spins", 0), 5);
  // The float rides on a double: widened once, narrowed back to the same float.
  EXPECT_EQ(AccountDataManager::GetDouble("volume", 0), static_cast<double>(0.1f));
  EXPECT_NEAR(AccountDataManager::GetDouble("volume", 0), 0.100000001490116, 1e-15);
  EXPECT_EQ(AccountDataManager::GetFloat("volume", 0), 0.1f);
  EXPECT_EQ(AccountDataManager::GetString("json", std::nullopt), "{\"a\":1}");
  EXPECT_EQ(AccountDataManager::GetBytes("blob", std::nullopt), std::vector<uint8_t>{});
  EXPECT_EQ(ReadRaw(AccountFile("Guest"))["spins"].type, 1);
}

// 2^32 + 7 is 0x1_0000_0007; dropping the upper half leaves 7. The getter neither clamps nor falls
// back to the default.
TEST_F(AccountStoreTest, GetIntKeepsTheLow32Bits) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetLong("big", (int64_t{1} << 32) + 7, false);
  EXPECT_EQ(AccountDataManager::GetInt("big", 0), 7);
}

// Memory and file differ on purpose for these values: the open store remembers them, the save
// skips them, and after reopening the keys are gone.
TEST_F(AccountStoreTest, EmptyAndNullTextsStayInMemoryButAreNotWritten) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetString("keep", "x", false);
  AccountDataManager::SetString("other", "y", false);
  AccountDataManager::SetString("empty", "", false);
  AccountDataManager::SetString("null", std::nullopt, false);
  AccountDataManager::SetBytes("nullBlock", std::nullopt, false);
  // The save rebuilds the file from what qualifies now, so an item that turned empty disappears
  // and its old text "y" doesn't linger.
  AccountDataManager::SetString("other", "", false);  // a written item turned empty
  ASSERT_TRUE(AccountDataManager::SaveData(true));

  // The default is for missing keys. These keys exist, so their stored empty or null value is
  // returned instead of "dv".
  EXPECT_EQ(AccountDataManager::GetString("empty", "dv"), "");
  EXPECT_EQ(AccountDataManager::GetString("null", "dv"), std::nullopt);
  EXPECT_EQ(AccountDataManager::GetBytes("nullBlock", std::vector<uint8_t>{9}), std::nullopt);
  EXPECT_TRUE(AccountDataManager::HasKey("empty"));
  auto items = ReadRaw(AccountFile("Guest"));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items.contains("keep"));

  AccountDataManager::Close(true);
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_EQ(AccountDataManager::GetString("empty", "dv"), "dv");
  EXPECT_EQ(AccountDataManager::GetString("other", "dv"), "dv");
  EXPECT_FALSE(AccountDataManager::HasKey("null"));
}

// Storing a new value under an existing key leaves its age running, so refreshing a cached entry
// doesn't extend its life.
TEST_F(AccountStoreTest, OverwriteKeepsTheFirstAddTime) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  const int64_t first = LocalTicks();
  AccountDataManager::SetString("cache", "one", false);
  AdvanceSeconds(100);
  AccountDataManager::SetString("cache", "two", false);
  ASSERT_TRUE(AccountDataManager::SaveData(true));
  EXPECT_EQ(ReadRaw(AccountFile("Guest"))["cache"].addTime, first);

  // The age counts from the first store: 100 s now.
  EXPECT_FALSE(AccountDataManager::CheckIsOutTime("cache", 100, true, false));  // exactly the limit
  // An age of 100 s is past 99.5 but not past 100, so the limit itself still counts as in time.
  // The third argument is false here, and the expired key stays.
  EXPECT_TRUE(AccountDataManager::CheckIsOutTime("cache", 99.5, false, false));
  EXPECT_TRUE(AccountDataManager::HasKey("cache"));
  // With the third argument true, an expired key is removed as part of the check.
  EXPECT_TRUE(AccountDataManager::CheckIsOutTime("cache", 50, true, false));
  EXPECT_FALSE(AccountDataManager::HasKey("cache"));
  // A missing key counts as expired whatever the limit, so a caller can treat "absent" and "too
  // old" alike.
  EXPECT_TRUE(AccountDataManager::CheckIsOutTime("missing", 1e9, false, false));
}

TEST_F(AccountStoreTest, ASetterOfAnotherKindReplacesTheKind) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetString("k", "text", false);
  AccountDataManager::SetLong("k", 9, false);
  EXPECT_EQ(AccountDataManager::GetLong("k", 0), 9);
  // Text asked of a number gives null and not the default, unlike the numeric getters further
  // down, which do return the default on a kind mismatch.
  EXPECT_EQ(AccountDataManager::GetString("k", "dv"), std::nullopt);
  AccountDataManager::SetString("n", "", false);   // not written while empty
  // The rule about unwritten empty text looks at the current kind and value, so the key isn't
  // barred from the file by its past.
  AccountDataManager::SetDouble("n", 1.5, false);  // written once it holds a number
  ASSERT_TRUE(AccountDataManager::SaveData(true));
  auto items = ReadRaw(AccountFile("Guest"));
  EXPECT_EQ(items["k"].type, 1);
  EXPECT_EQ(items["n"].type, 2);
  // Numbers asked of another kind give the default.
  EXPECT_EQ(AccountDataManager::GetDouble("k", -1), -1);
  AccountDataManager::SetString("s", "abc", false);
  EXPECT_EQ(AccountDataManager::GetLong("s", 4), 4);
}

// Lengths are stored in two bytes, so 65535 is the largest that fits; 65536 would wrap to 0 and
// corrupt the file. The setter refuses such a value or key before touching the cache, which is why
// "big" keeps its earlier text.
TEST_F(AccountStoreTest, OversizedValuesAreRefused) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetString("big", "small", false);
  AccountDataManager::SetString("big", std::string(65536, 'a'), false);
  AccountDataManager::SetBytes("blk", std::vector<uint8_t>(70000), false);
  AccountDataManager::SetLong(std::string(65536, 'k'), 1, false);
  EXPECT_EQ(AccountDataManager::GetString("big", std::nullopt), "small");
  EXPECT_FALSE(AccountDataManager::HasKey("blk"));
  // One item remains: the original "big". Neither the long block nor the long key left an entry.
  EXPECT_EQ(AccountDataManager::dataCache()->size(), 1u);
  EXPECT_TRUE(logs_.Has(LogType::Error, "65536 bytes"));
  AccountDataManager::SetString("edge", std::string(65535, 'e'), false);
  ASSERT_TRUE(AccountDataManager::Close(true));
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_EQ(AccountDataManager::GetString("edge", std::nullopt)->size(), 65535u);
}

// Before Init, a setter logs the error and returns without throwing, so the caller carries on.
// Getters and HasKey answer as if the key were missing, and SaveData reports false.
TEST_F(AccountStoreTest, ClosedStoreRefusesSettersAndAnswersDefaults) {
  AccountDataManager::SetLong("k", 1, true);
  EXPECT_TRUE(logs_.Has(LogType::Exception, "AccountDataManager not init"));
  EXPECT_EQ(AccountDataManager::GetLong("k", 3), 3);
  EXPECT_EQ(AccountDataManager::GetString("k", "dv"), "dv");
  EXPECT_FALSE(AccountDataManager::HasKey("k"));
  EXPECT_FALSE(AccountDataManager::SaveData(true));
  // Empty keys are ignored even when open.
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetLong("", 1, false);
  EXPECT_TRUE(AccountDataManager::dataCache()->empty());
}

// The id becomes a folder name. The ids refused here are the empty one and those with dots,
// slashes, spaces, control characters or non-ASCII bytes; letters, digits, '_' and '-' pass.
TEST_F(AccountStoreTest, AccountIdsMustBeSafeFolderNames) {
  for (const char* bad : {"", ".", "..", "../Guest", "a/b", "a b", "G\xC3\xBC", "x\\y", "id\n"}) {
    EXPECT_FALSE(AccountDataManager::Init(bad)) << bad;
    EXPECT_FALSE(AccountDataManager::isInit()) << bad;
  }
  // The file name argument is checked as well. From Guest's folder this path would land one level
  // up, in AccountData, which is where the next line looks.
  EXPECT_FALSE(AccountDataManager::Init("Guest", "../escape.gb"));
  EXPECT_FALSE(fs::exists(root_ / "GameData" / "AccountData" / "escape.gb"));
  EXPECT_TRUE(AccountDataManager::Init("abc_12-XYZ"));
  EXPECT_TRUE(fs::exists(AccountFile("abc_12-XYZ")));
}

// Switching accounts takes a Close first. The refused Init leaves Guest open with its unsaved
// change, and the Close then writes that change to Guest's own file.
TEST_F(AccountStoreTest, ASecondInitIsIgnoredUntilClose) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetLong("who", 1, false);
  EXPECT_FALSE(AccountDataManager::Init("Other"));
  EXPECT_EQ(AccountDataManager::nowUserId(), "Guest");
  ASSERT_TRUE(AccountDataManager::Close(true));
  ASSERT_TRUE(AccountDataManager::Init("Other"));
  EXPECT_EQ(AccountDataManager::GetLong("who", 0), 0);
  EXPECT_EQ(std::get<int64_t>(ReadRaw(AccountFile("Guest"))["who"].value), 1);
}

TEST_F(AccountStoreTest, DeletingTheLastKeyWritesAnEmptyStore) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetLong("only", 1, false);
  ASSERT_TRUE(AccountDataManager::SaveData(true));
  AccountDataManager::DeleteKey("only", false);
  AccountDataManager::DeleteKey("only", false);  // missing: no error
  ASSERT_TRUE(AccountDataManager::SaveData(true));
  // A saved store without items is a count of zero in four bytes, unlike the 0-byte file of a new
  // account. Both open as empty.
  EXPECT_EQ(storagetest::ReadAll(AccountFile("Guest")), (std::vector<uint8_t>{0, 0, 0, 0}));
  AccountDataManager::Close(true);
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_FALSE(AccountDataManager::HasKey("only"));
}

// The result depends on whether an account is open. An open one stays open in the same session,
// with its cache emptied and its file cut to 0 bytes without a save; after Close, the file of the
// account last open is removed.
TEST_F(AccountStoreTest, DeleteAllEmptiesTheOpenAccountOrDeletesTheLastFile) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetLong("a", 1, false);
  ASSERT_TRUE(AccountDataManager::SaveData(true));
  const uint64_t session = AccountDataManager::SessionId();
  AccountDataManager::DeleteAll();
  EXPECT_TRUE(AccountDataManager::isInit());
  EXPECT_EQ(AccountDataManager::SessionId(), session);
  EXPECT_TRUE(AccountDataManager::dataCache()->empty());
  EXPECT_EQ(fs::file_size(AccountFile("Guest")), 0u);

  AccountDataManager::SetLong("b", 2, false);
  ASSERT_TRUE(AccountDataManager::Close(true));
  AccountDataManager::DeleteAll();
  EXPECT_FALSE(fs::exists(AccountFile("Guest")));
}

// Removes the data of closed accounts too, keeps the AccountData folder itself, and leaves the
// open account open.
TEST_F(AccountStoreTest, ClearnDeletesEveryAccount) {
  ASSERT_TRUE(AccountDataManager::Init("One"));
  AccountDataManager::SetLong("a", 1, false);
  ASSERT_TRUE(AccountDataManager::Close(true));
  ASSERT_TRUE(AccountDataManager::Init("Two"));
  AccountDataManager::Clearn();
  EXPECT_FALSE(fs::exists(AccountFile("One")));
  EXPECT_TRUE(fs::is_directory(root_ / "GameData" / "AccountData"));
  EXPECT_TRUE(AccountDataManager::isInit());
}

// --- damaged files ---

std::vector<uint8_t> ItemBytes(const std::string& key, uint8_t tag, std::vector<uint8_t> value) {
  // Lays out one item by hand so that a test can break any field. The high length byte is fixed at
  // 0, so keys must be shorter than 256 bytes. The value goes in as given: text must bring its own
  // two-byte length. The add time is zero.
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(key.size()));
  out.push_back(0);
  for (char c : key) out.push_back(static_cast<uint8_t>(c));
  out.push_back(tag);
  for (uint8_t v : value) out.push_back(v);
  for (int i = 0; i < 8; ++i) out.push_back(0);
  return out;
}

// The count is independent of the items passed, so a file can claim more than it holds. Going
// through uint32_t makes -1 four FF bytes.
std::vector<uint8_t> Store(int32_t count, std::vector<std::vector<uint8_t>> items) {
  std::vector<uint8_t> out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i)));
  for (auto& item : items) out.insert(out.end(), item.begin(), item.end());
  return out;
}

// Each case breaks one rule of the format, and one bad item rejects the whole file: the valid
// first "a" of the repeated key isn't kept. For the text case, the length claims 200 bytes where
// only 9 follow: the 'x' and the add time.
TEST_F(AccountStoreTest, DamagedFilesAreSetAsideAndTheAccountOpensEmpty) {
  const std::vector<uint8_t> longValue(8, 7);
  const std::vector<uint8_t> good = Store(1, {ItemBytes("a", 1, longValue)});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> cut = good;
  // Takes the last byte of the add time, so the file ends inside its final field.
  cut.pop_back();
  const std::vector<Case> cases = {
      {"cut short", cut},
      {"count only", {2, 0}},
      {"more items than stored", Store(2, {ItemBytes("a", 1, longValue)})},
      {"unknown kind", Store(1, {ItemBytes("a", 9, longValue)})},
      {"kind none", Store(1, {ItemBytes("a", 0, {})})},
      {"repeated key", Store(2, {ItemBytes("a", 1, longValue), ItemBytes("a", 1, longValue)})},
      {"negative count", Store(-1, {})},
      {"text past the end", Store(1, {ItemBytes("a", 3, {200, 0, 'x'})})},
  };
  for (const Case& c : cases) {
    AccountDataManager::ResetForTests();
    // Without this, the copy set aside by the previous case would still be there and the expected
    // name ".damaged-1" would be taken.
    fs::remove_all(root_ / "GameData");
    storagetest::WriteAll(AccountFile("Guest"), c.bytes);
    ASSERT_TRUE(AccountDataManager::Init("Guest")) << c.name;
    EXPECT_TRUE(AccountDataManager::dataCache()->empty()) << c.name;
    const path aside = AccountDataManager::LastSetAsidePath();
    EXPECT_EQ(aside, path(AccountFile("Guest").string() + ".damaged-1")) << c.name;
    EXPECT_EQ(storagetest::ReadAll(aside), c.bytes) << c.name;
    EXPECT_TRUE(logs_.Has(LogType::Error, "is damaged")) << c.name;
    // The new store is written beside the kept one.
    AccountDataManager::SetLong("fresh", 1, false);
    ASSERT_TRUE(AccountDataManager::SaveData(true)) << c.name;
    EXPECT_EQ(storagetest::ReadAll(aside), c.bytes) << c.name;
  }
}

// A save keeps the file it replaces as ".bak", and opening falls back to it when the main file
// can't be read. The player then loses one save, 250 back to 100, instead of everything.
TEST_F(AccountStoreTest, ADamagedStoreOpensFromItsLastGoodGeneration) {
  struct Case {
    const char* name;
    std::vector<uint8_t> damage;
  };
  const std::vector<Case> cases = {
      {"one bad byte", {}},  // filled in below: the good file with its kind byte changed
      {"zero length", {}},
      {"cut short", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AccountDataManager::ResetForTests();
    fs::remove_all(root_ / "GameData");
    // Two saves: the file holds the coins of the second, its backup those of the first.
    ASSERT_TRUE(AccountDataManager::Init("Guest"));
    AccountDataManager::SetLong("coins", 100, false);
    ASSERT_TRUE(AccountDataManager::SaveData(true));
    AccountDataManager::SetLong("coins", 250, false);
    ASSERT_TRUE(AccountDataManager::Close(true));
    const path file = AccountFile("Guest");
    const path backup = file.string() + ".bak";
    ASSERT_EQ(std::get<int64_t>(ReadRaw(backup)["coins"].value), 100);
    std::vector<uint8_t> bytes = storagetest::ReadAll(file);
    const std::string name = c.name;
    if (name == "one bad byte") {
      // Offset 11 is the tag of the first item; 9 is no known kind.
      bytes[4 + 2 + 5] = 9;  // count, key length, "coins": the kind
    } else if (name == "zero length") {
      // With a readable backup beside it, a 0-byte file is restored from that backup and isn't
      // taken for an empty new store.
      bytes.clear();
    } else {
      bytes.resize(bytes.size() - 3);
    }
    storagetest::WriteAll(file, bytes);

    ASSERT_TRUE(AccountDataManager::Init("Guest"));
    EXPECT_EQ(AccountDataManager::GetLong("coins", -1), 100);
    // Taking the report also clears it, so a message about the restore is shown once. Keep the
    // returned copy, since a second call no longer has the details.
    const AccountDataManager::OpenReport report = AccountDataManager::TakeOpenReport();
    EXPECT_TRUE(report.pending);
    EXPECT_TRUE(report.restored);
    EXPECT_FALSE(report.startedNew);
    EXPECT_GT(report.restoredFrom, 0);
    EXPECT_EQ(storagetest::ReadAll(report.setAside), bytes) << "the damaged file is kept as it was";
    EXPECT_FALSE(AccountDataManager::TakeOpenReport().pending) << "told once";
    // The restored store is the file now.
    EXPECT_EQ(std::get<int64_t>(ReadRaw(file)["coins"].value), 100);
  }
}

// A new account and an undamaged reopening both leave no report pending. startedNew is for the
// case where the file and its backup both fail to load.
TEST_F(AccountStoreTest, OnlyWhenNoGenerationReadsDoesTheAccountStartNew) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_FALSE(AccountDataManager::TakeOpenReport().pending) << "a new account is no damage";
  AccountDataManager::SetLong("coins", 100, false);
  ASSERT_TRUE(AccountDataManager::SaveData(true));
  ASSERT_TRUE(AccountDataManager::Close(true));
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_FALSE(AccountDataManager::TakeOpenReport().pending);
  ASSERT_TRUE(AccountDataManager::Close(true));
  const path file = AccountFile("Guest");
  // Both generations are shorter than the four-byte count. The report's setAside path holds the
  // main file's bytes.
  storagetest::WriteAll(file, {1, 0, 0});
  storagetest::WriteAll(file.string() + ".bak", {7});
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_TRUE(AccountDataManager::dataCache()->empty());
  const AccountDataManager::OpenReport report = AccountDataManager::TakeOpenReport();
  EXPECT_TRUE(report.pending);
  EXPECT_TRUE(report.startedNew);
  EXPECT_FALSE(report.restored);
  EXPECT_EQ(storagetest::ReadAll(report.setAside), (std::vector<uint8_t>{1, 0, 0}));
}

// When the damaged file can't be moved away, the account still opens and accepts changes in
// memory, but saves are refused: writing would destroy the one copy of the damaged data.
TEST_F(AccountStoreTest, ADamagedFileThatCannotBeMovedIsNeverOverwritten) {
  const std::vector<uint8_t> damaged = {5, 0, 0, 0, 1};
  storagetest::WriteAll(AccountFile("Guest"), damaged);
  vantor::FileFaults::FailAt(vantor::FileFaults::Stage::SetAside, 1);
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_TRUE(AccountDataManager::WritesRefused());
  AccountDataManager::SetLong("k", 1, false);
  EXPECT_FALSE(AccountDataManager::SaveData(true));
  // Close reports false as well, so the caller learns that the change to "k" didn't reach the
  // disk.
  EXPECT_FALSE(AccountDataManager::Close(true));
  EXPECT_EQ(storagetest::ReadAll(AccountFile("Guest")), damaged);
}

// Once the counted items have loaded, a surplus byte costs no data, so the file is used as it is
// and not set aside.
TEST_F(AccountStoreTest, TrailingBytesAreIgnoredWithAWarning) {
  std::vector<uint8_t> bytes = Store(1, {ItemBytes("a", 1, std::vector<uint8_t>(8, 0))});
  bytes.push_back(0xEE);
  storagetest::WriteAll(AccountFile("Guest"), bytes);
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  EXPECT_TRUE(AccountDataManager::HasKey("a"));
  EXPECT_TRUE(AccountDataManager::LastSetAsidePath().empty());
  EXPECT_TRUE(logs_.Has(LogType::Warning, "after the last item"));
}

// --- deferred writes ---

TEST_F(AccountStoreTest, SavesAreWrittenOnce15FramesAfterTheFirstRequest) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  auto* probe = storagetest::AddProbe();
  // Requests in the update passes of frames 3, 5 and 8; then one in frame 19, after the write.
  probe->actions[3] = [] { AccountDataManager::SetLong("v", 1, true); };
  probe->actions[5] = [] { AccountDataManager::SetLong("v", 2, true); };
  probe->actions[8] = [] { AccountDataManager::SetLong("v", 3, true); };
  probe->actions[19] = [] { AccountDataManager::SetLong("v", 4, true); };
  // The first request starts the countdown and later ones join it without restarting it: 3 + 15 =
  // 18 covers frames 3, 5 and 8. The request in frame 19 comes after that write and starts a new
  // one, 19 + 15 = 34.
  std::vector<uint64_t> writes = storagetest::FramesThatChanged(driver, AccountFile("Guest"), 40);
  EXPECT_EQ(writes, (std::vector<uint64_t>{18, 34}));
  EXPECT_EQ(std::get<int64_t>(ReadRaw(AccountFile("Guest"))["v"].value), 4);
}

TEST_F(AccountStoreTest, DeleteKeyAndExpiryRequestTheDeferredWrite) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetLong("a", 1, false);
  AccountDataManager::SetLong("b", 1, false);
  ASSERT_TRUE(AccountDataManager::SaveData(true));
  auto* probe = storagetest::AddProbe();
  probe->actions[2] = [] { AccountDataManager::DeleteKey("a", true); };
  // After 10 s the key is past its 5 s limit. The third argument deletes it and the fourth
  // requests the write, which lands in frame 20 + 15 = 35.
  probe->actions[20] = [this] {
    AdvanceSeconds(10);
    AccountDataManager::CheckIsOutTime("b", 5, true, true);
  };
  EXPECT_EQ(storagetest::FramesThatChanged(driver, AccountFile("Guest"), 40),
            (std::vector<uint64_t>{17, 35}));
  EXPECT_TRUE(ReadRaw(AccountFile("Guest")).empty());
}

// The pending write belongs to the account that requested it, not to whichever one is open when it
// comes due. Otherwise one player's data could end up in another's file.
TEST_F(AccountStoreTest, APendingWriteGoesToItsOwnAccount) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetLong("guest", 1, true);
  AccountDataManager::Close(false);  // the write is still pending
  driver.Step(16);
  // The file is written off the main thread, so stepping past frame 15 only hands the data over.
  // Reading before the writer is idle could still see the old file.
  vantor::SaveWriter::WaitIdle();
  EXPECT_EQ(ReadRaw(AccountFile("Guest")).count("guest"), 1u);

  // Opening another account while the closed one's write is pending writes it first.
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetLong("second", 2, true);
  AccountDataManager::Close(false);
  ASSERT_TRUE(AccountDataManager::Init("Other"));
  // Read without stepping or waiting, which shows that Init itself finished the closed account's
  // write.
  EXPECT_EQ(ReadRaw(AccountFile("Guest")).count("second"), 1u);
  AccountDataManager::SetLong("other", 3, true);
  driver.Step(20);
  vantor::SaveWriter::WaitIdle();
  auto other = ReadRaw(AccountFile("Other"));
  EXPECT_EQ(other.count("other"), 1u);
  EXPECT_EQ(other.count("guest"), 0u);
  EXPECT_EQ(ReadRaw(AccountFile("Guest")).count("other"), 0u);
}

TEST_F(AccountStoreTest, FlushWritesPendingChangesNow) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetLong("a", 1, true);
  // No frame has run yet, so the requested write is still waiting and the file is as Init made it.
  EXPECT_EQ(fs::file_size(AccountFile("Guest")), 0u);
  EXPECT_TRUE(AccountDataManager::Flush());
  EXPECT_EQ(ReadRaw(AccountFile("Guest")).count("a"), 1u);
  // The merged deferred write finds nothing left to do.
  AccountDataManager::SetLong("b", 1, false);
  // Twenty frames carry the first request past its due frame. "b" was set without a request, so
  // its absence shows that Flush settled the old request and no second write followed.
  driver.Step(20);
  EXPECT_EQ(ReadRaw(AccountFile("Guest")).count("b"), 0u);
}

// Automatic play changes the store every second or so; the file is written at most once per
// interval of the writer (on the game's clock here), and quitting writes what is still waiting.
TEST_F(AccountStoreTest, AStoreChangedAllTheTimeIsWrittenOncePerIntervalAndFlushKeepsTheLast) {
  vantor::HeadlessDriver driver;
  // Atomic because the writer may call the clock from its own thread while the loop below sets it.
  std::atomic<double> clock{0.0};
  vantor::SaveWriter::SetClock([&clock] { return clock.load(); });
  vantor::SaveWriter::SetInterval(4.0);
  // The clock and interval are global to the writer. Restoring them in a destructor also covers an
  // early return from a failed ASSERT, and as this object is declared after the clock it is
  // destroyed first, so the writer drops the lambda before the variable it reads goes away.
  struct RestorePacing {
    ~RestorePacing() {
      vantor::SaveWriter::SetClock(nullptr);
      vantor::SaveWriter::SetInterval(vantor::SaveWriter::kDefaultInterval);
    }
  } restorePacing;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  auto* probe = storagetest::AddProbe();
  // Frames 1, 21, 41 and so on up to 581: 30 changes, each storing its own frame number so the
  // file tells which one it holds.
  for (uint64_t frame = 1; frame <= 600; frame += 20) {
    probe->actions[frame] = [frame] { AccountDataManager::SetLong("coins", static_cast<int64_t>(frame), true); };
  }
  std::vector<uint64_t> writes;
  auto before = storagetest::ReadAll(AccountFile("Guest"));
  for (int i = 0; i < 600; ++i) {
    // The frame's own time, before the frame hands anything over.
    clock = static_cast<double>(driver.frame() + 1) * driver.step();
    driver.Step(1);
    // Lets writes whose time has come finish before the file is compared, while one held back by
    // the interval stays waiting. WaitIdle would not suit a test of the pacing itself.
    vantor::SaveWriter::WaitDue();
    auto after = storagetest::ReadAll(AccountFile("Guest"));
    if (after != before) writes.push_back(driver.frame());
    before = std::move(after);
  }
  // Has to be read before the Flush, which would overwrite the paced state with the newest value.
  const int64_t onDisk = std::get<int64_t>(ReadRaw(AccountFile("Guest"))["coins"].value);
  EXPECT_TRUE(AccountDataManager::Flush());

  // 30 changes in 20 s of frames: the first written 15 frames after it, then one write every
  // 4 s (120 frames at this step), each with the newest values.
  ASSERT_EQ(writes.size(), 5u);
  // The change in frame 1 plus the 15-frame delay. Later writes follow at 120 or 121 frames, so
  // the fifth falls between 496 and 500, and a sixth could not come before 616, after the loop has
  // ended.
  EXPECT_EQ(writes.front(), 16u);
  for (size_t i = 1; i < writes.size(); ++i) {
    EXPECT_GE(writes[i] - writes[i - 1], 120u) << "write " << i;
    EXPECT_LE(writes[i] - writes[i - 1], 121u) << "write " << i;
  }
  // The change of frame 581 is due in frame 596, but the interval since the fifth write is still
  // running when the loop stops at 600.
  EXPECT_LT(onDisk, 581) << "the last change waits out the interval";
  EXPECT_EQ(std::get<int64_t>(ReadRaw(AccountFile("Guest"))["coins"].value), 581) << "the flush writes it";
}

// --- failing writes ---

TEST_F(AccountStoreTest, AFailingStageKeepsThePreviousFile) {
  using Stage = vantor::FileFaults::Stage;
  for (Stage stage : {Stage::Open, Stage::Write, Stage::Sync, Stage::Rename}) {
    // Each save passes the stage once, so k picks which of the four saves fails. k = 1 covers an
    // account without any good save; the larger values cover one that has data to lose.
    for (int k = 1; k <= 4; ++k) {
      AccountDataManager::ResetForTests();
      fs::remove_all(root_ / "GameData");
      ASSERT_TRUE(AccountDataManager::Init("Guest"));
      vantor::FileFaults::FailAt(stage, k);
      // -1 means that no save has succeeded yet, in which case the file must still be the empty
      // one from Init.
      int64_t onDisk = -1;
      for (int version = 1; version <= 4; ++version) {
        AccountDataManager::SetLong("version", version, false);
        // The text grows with the version, 100 bytes per step, so a file mixing old and new data
        // would show a length that doesn't match its version number.
        AccountDataManager::SetString("text", std::string(static_cast<size_t>(version) * 100, 'x'), false);
        const bool ok = AccountDataManager::SaveData(true);
        EXPECT_EQ(ok, version != k) << static_cast<int>(stage) << " k=" << k << " v=" << version;
        // Follows the last version that was reported as saved. A failed save must leave exactly
        // that one readable, and the next save must succeed without any repair in between.
        if (ok) onDisk = version;
        auto items = ReadRaw(AccountFile("Guest"));  // always a complete store
        if (onDisk < 0) {
          EXPECT_TRUE(items.empty());
        } else {
          EXPECT_EQ(std::get<int64_t>(items["version"].value), onDisk);
          EXPECT_EQ(std::get<std::string>(items["text"].value).size(), static_cast<size_t>(onDisk) * 100);
        }
      }
      vantor::FileFaults::Clear();
      // Nothing is left behind in the folder but the store and, after two good writes, the
      // backup of the earlier one.
      std::vector<std::string> files;
      for (const auto& entry : fs::directory_iterator(AccountFile("Guest").parent_path()))
        files.push_back(entry.path().filename().string());
      std::sort(files.begin(), files.end());
      // Whether a backup exists is taken from the disk, so both listings are accepted. What fails
      // the check is any other name, such as a temporary file left by the interrupted write.
      const bool backup = fs::exists(AccountFile("Guest").string() + ".bak");
      const std::vector<std::string> expected =
          backup ? std::vector<std::string>{"gameData.gb", "gameData.gb.bak"} : std::vector<std::string>{"gameData.gb"};
      EXPECT_EQ(files, expected);
    }
  }
}

TEST_F(AccountStoreTest, AFailedDeferredWriteIsRetriedByFlush) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetLong("a", 1, true);
  vantor::FileFaults::FailAt(vantor::FileFaults::Stage::Rename, 1);
  // The request was made before the first frame, so 16 steps are enough to pass its 15-frame delay
  // and reach the failing rename.
  driver.Step(16);
  // The failure comes back to the main thread.
  EXPECT_FALSE(vantor::SaveWriter::WaitIdle());
  EXPECT_EQ(fs::file_size(AccountFile("Guest")), 0u);
  EXPECT_TRUE(logs_.Has(LogType::Error, "RenameFailed"));
  // The fault was set for one rename and is used up, so this attempt succeeds. The failed write
  // had kept its change pending; otherwise Flush would have found nothing to do.
  EXPECT_TRUE(AccountDataManager::Flush());
  EXPECT_EQ(ReadRaw(AccountFile("Guest")).count("a"), 1u);
}

// Close ends the session even when its write fails, so isInit is false while the data is still
// unsaved. The store keeps that data, and Flush can write it with no account open.
TEST_F(AccountStoreTest, AFailedImmediateCloseIsRetriedByFlush) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetLong("a", 1, false);
  vantor::FileFaults::FailAt(vantor::FileFaults::Stage::Write, 1);
  EXPECT_FALSE(AccountDataManager::Close(true));
  EXPECT_FALSE(AccountDataManager::isInit());
  EXPECT_TRUE(AccountDataManager::Flush());
  EXPECT_EQ(ReadRaw(AccountFile("Guest")).count("a"), 1u);
}

}  // namespace
