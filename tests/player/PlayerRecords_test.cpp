/*
 * Checks how the player records are created with defaults, saved through the account's table into
 * its file, and loaded again. Calling r() loads a record or creates it, and w() does the same but
 * also counts a version and asks for a save. That save goes to the table on the next frame, and
 * the file follows about 15 frames after that. Closing, flushing or clearing a record skips the
 * wait. Most tests open an account first, since a save belongs to the account that was open when
 * it was asked for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bingo/BingoPCD.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "player/SampleDataKey.h"
#include "player/StorageTestSupport.h"

namespace {

namespace fs = std::filesystem;

using Bingo::Core::ItemType;
using Bingo::Core::ToolsItem;
using CFramework::AccountDataManager;
using ClientServerLib::DateTime;
using ClientServerLib::DateTimeKind;
using ClientServerLib::TimeSpan;
using vantor::LogType;

// The clock of the fixture as the records write it: 05:06:07 UTC in UTC+8.
constexpr const char* kNowText = "2026-03-04T13:06:07+08:00";

// The exact text expected for a new player, so member names and their order are part of the stored
// format. Both times written by the clock carry the +08:00 offset, while the unset LGVBT has none.
// Version is already 1 because granting the powers asks for a save.
std::string FirstGameRecordText() {
  return std::string(
             R"({"CoinCount":3000,"DiamonCount":50,"PlayerLevel":1,"NowXpCount":0,"LevelUpPalyTimes":0,)") +
         R"("VipLevel":0,"NowVipPoint":0,"GameRateSate":0,"LGSBT":")" + kNowText +
         R"(","HouriBounsCount":500,"IsBuyRemoveAd":false,"Version":1,"InstallTime":")" + kNowText +
         R"(","TotalBingoCount":0,"TotalCardPlay":0,"ServerPuzzleVersion":0,"IsInit":true,"UnlockLevels":[1],)" +
         R"("UnlockBigLevels":[1],"LGVBT":"0001-01-01T00:00:00","TaskInfo":"","UnLockCardCounts":[1,2],)" +
         R"("PowerData":[{"Type":13,"Count":2},{"Type":12,"Count":2},{"Type":14,"Count":2},{"Type":15,"Count":2},)" +
         R"({"Type":19,"Count":2},{"Type":25,"Count":2},{"Type":16,"Count":2},{"Type":22,"Count":2}]})";
}

class PlayerRecordsTest : public storagetest::StorageTest {
 protected:
  ClientServerLib::NullableString Stored(const char* key) {
    return AccountDataManager::GetString(key, std::nullopt);
  }

  // Writes everything, closes the account and forgets the records, as a restart does.
  void Restart(const std::string& id = "Guest") {
    // The order matters: pending saves need the open account, closing needs the written table, and
    // only then may the records be forgotten. Init then has nothing but the file to read from.
    ASSERT_TRUE(FlushPlayerStorage());
    ASSERT_TRUE(AccountDataManager::Close(true));
    ResetStores();
    ASSERT_TRUE(AccountDataManager::Init(id));
  }
};

TEST_F(PlayerRecordsTest, ANewAccountGetsEveryDefault) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  const PlayerGD& gd = PlayerGD::r();
  EXPECT_EQ(gd.CoinCount, 3000);
  EXPECT_EQ(gd.DiamonCount, 50);
  EXPECT_EQ(gd.PlayerLevel, 1);
  EXPECT_EQ(gd.HouriBounsCount, 500);
  EXPECT_EQ(gd.UnLockCardCounts, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(gd.UnlockLevels, (std::set<int32_t>{1}));
  EXPECT_EQ(gd.LGVBT, DateTime::MinValue());
  EXPECT_EQ(gd.LGSBT.Kind(), DateTimeKind::Local);
  EXPECT_TRUE(gd.IsInit);
  ASSERT_TRUE(gd.PowerData.has_value());
  std::vector<ToolsItem> expected;
  // The grant follows the order of AllPowers, and the comparison below depends on that order as
  // well as on the counts.
  for (ItemType kind : Bingo::Common::BingoPCD::AllPowers()) expected.push_back(ToolsItem(kind, 2));
  EXPECT_EQ(*gd.PowerData, expected);
  EXPECT_EQ(gd.GetPowerCount(), 16);
  // The power grant is the record's first save request.
  EXPECT_EQ(gd.Version, 1);

  const PlayerGOD& god = PlayerGOD::r();
  EXPECT_EQ(god.LastBetCount, -1);
  EXPECT_TRUE(god.CanNotifications);
  EXPECT_EQ(god.NumberCallSpeedIndex, 2);
  EXPECT_EQ(god.ShareDailyTime, DateTime::MinValue());

  const PlayerData& data = PlayerData::r();
  EXPECT_EQ(data.HeadPic, "01");
  EXPECT_EQ(data.Gender, 1);
  EXPECT_EQ(data.UserType, 1);
  EXPECT_EQ(data.UniqueId, "");
  EXPECT_EQ(data.Email, std::nullopt);
}

TEST_F(PlayerRecordsTest, TheFirstGameRecordIsStoredOnTheNextFrame) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  // Asked between frames 0 and 1, which counts as frame 1: stored in frame 2's late pass.
  PlayerGD::r();
  // This frame only makes the request due. Storing in the same frame would make the next check
  // fail.
  driver.Step(1);
  EXPECT_EQ(Stored(SampleDataKey::playerGameDatakey), std::nullopt);
  driver.Step(1);
  EXPECT_EQ(Stored(SampleDataKey::playerGameDatakey), FirstGameRecordText());
  // Read-only records are not stored.
  PlayerGOD::r();
  // Loading a record through r() asks for no save unless creating it changes something, as the
  // power grant does for the game record.
  driver.Step(3);
  EXPECT_EQ(Stored(SampleDataKey::playerGameOtherDataKey), std::nullopt);
}

TEST_F(PlayerRecordsTest, ARecordChangeReachesTheFileAbout16FramesLater) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  PlayerGOD::r();
  auto* probe = storagetest::AddProbe();
  // The write is made inside frame 4, so the steps can be counted from a known frame: table in
  // frame 5, file in frame 20.
  probe->actions[4] = [] { PlayerGOD::w().LastBetCount = 500; };
  driver.Step(4);
  EXPECT_EQ(Stored(SampleDataKey::playerGameOtherDataKey), std::nullopt);
  driver.Step(1);  // frame 5: stored into the table in the late pass
  ASSERT_TRUE(Stored(SampleDataKey::playerGameOtherDataKey).has_value());
  EXPECT_NE(Stored(SampleDataKey::playerGameOtherDataKey)->find("\"LastBetCount\":500"), std::string::npos);
  // Frames 6 to 25 are watched and only 20 may change the file, so an early write or a second one
  // fails the test too.
  EXPECT_EQ(storagetest::FramesThatChanged(driver, AccountFile("Guest"), 20), (std::vector<uint64_t>{20}));
}

TEST_F(PlayerRecordsTest, EveryWriteAccessCountsAVersionAndOneStoreCarriesThemAll) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  PlayerGD::r();
  driver.Step(1);
  ASSERT_EQ(PlayerGD::r().Version, 1);

  // Each call of w() counts, not each changed value: two writes to the same member add 2, and
  // three calls take the version from 1 to 4.
  PlayerGD::w().CoinCount = 10;
  PlayerGD::w().CoinCount = 20;
  PlayerGD::w().DiamonCount = 7;
  EXPECT_EQ(PlayerGD::r().Version, 4);
  // Reading changes nothing and schedules nothing.
  PlayerGD::r().CoinCount = 25;
  EXPECT_EQ(PlayerGD::r().Version, 4);
  // The save asked for by the first load is due in this frame. The text is built when that save
  // runs, so it carries all changes made until then, including the 25 set through r().
  driver.Step(1);
  auto text = Stored(SampleDataKey::playerGameDatakey);
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("\"CoinCount\":25,\"DiamonCount\":7"), std::string::npos);
  EXPECT_NE(text->find("\"Version\":4"), std::string::npos);

  // A change made through r() alone stays in memory until the next save.
  PlayerGD::r().CoinCount = 99;
  driver.Step(3);
  EXPECT_EQ(Stored(SampleDataKey::playerGameDatakey), text);

  // Saves at once without waiting for a frame, counts a version, and takes along the 99 that no
  // save had been asked for.
  PlayerGD::Save(true);
  EXPECT_EQ(PlayerGD::r().Version, 5);
  EXPECT_NE(Stored(SampleDataKey::playerGameDatakey)->find("\"CoinCount\":99"), std::string::npos);
  PlayerGD::Clearn(true);
  EXPECT_FALSE(PlayerGD::IsLoaded());
  // Clearing with true saved the record once more, hence 6. The load that follows adds nothing to
  // the version.
  EXPECT_EQ(PlayerGD::r().Version, 6);
}

TEST_F(PlayerRecordsTest, RecordsReadBackAfterARestart) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  PlayerGD::w().UnlockLevels.insert(3);
  PlayerData::w().Name = "Ann";
  PlayerGOD::w().LevelMapLastPage = 4;
  driver.Step(1);
  // Read before the restart, so the equality below also shows that flushing and closing store the
  // record without counting another version.
  const int64_t version = PlayerGD::r().Version;
  const DateTime installed = PlayerGD::r().InstallTime;
  Restart();

  const PlayerGD& gd = PlayerGD::r();
  // The default list already holds 1 and 2. Loading has to replace it; appending would give four
  // entries.
  EXPECT_EQ(gd.UnLockCardCounts, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(gd.UnlockLevels, (std::set<int32_t>{1, 3}));
  EXPECT_EQ(gd.UnlockBigLevels, (std::set<int32_t>{1}));
  EXPECT_EQ(gd.Version, version);  // no second grant, no save on reading
  EXPECT_EQ(gd.InstallTime, installed);
  EXPECT_EQ(gd.PowerData->size(), 8u);
  EXPECT_EQ(PlayerData::r().Name, "Ann");
  EXPECT_EQ(PlayerGOD::r().LevelMapLastPage, 4);
}

TEST_F(PlayerRecordsTest, MembersMissingFromTheTextKeepTheirDefaults) {
  // No frame runs in this test. The text is put in place before the first r(), so that the record
  // is loaded from it instead of being created.
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  AccountDataManager::SetString(SampleDataKey::playerGameDatakey,
                                R"({"CoinCount":123,"IsInit":true,"PowerData":null,"unknown":5})", false);
  const PlayerGD& gd = PlayerGD::r();
  EXPECT_EQ(gd.CoinCount, 123);
  EXPECT_EQ(gd.TaskInfo, "");
  EXPECT_EQ(gd.DiamonCount, 50);
  EXPECT_EQ(gd.UnLockCardCounts, (std::vector<int32_t>{1, 2}));
  // An explicit null replaces the default, unlike a missing member. As IsInit is true in the text,
  // the powers are not granted again.
  EXPECT_FALSE(gd.PowerData.has_value());
  EXPECT_EQ(gd.GetPowerCount(), 0);
  // Neither the text nor the load counts a version, so the starting value 0 remains.
  EXPECT_EQ(gd.Version, 0);
}

TEST_F(PlayerRecordsTest, ClearnStoresAtOnceAndTheNextReadLoadsAgain) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  PlayerData::r().Name = "Bo";
  PlayerData::Clearn(true);
  EXPECT_FALSE(PlayerData::IsLoaded());
  // The name was set through r(), which asks for no save, so only the clearing call can have
  // stored it.
  EXPECT_NE(Stored(SampleDataKey::playerDatakey)->find("\"Name\":\"Bo\""), std::string::npos);
  EXPECT_EQ(PlayerData::r().Name, "Bo");
}

TEST_F(PlayerRecordsTest, InstallTimeSpanCountsFromTheInstall) {
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  PlayerGD::r();
  // The record must exist before the clock moves: its install time is taken at creation, and
  // creating it afterwards would give a span of zero.
  AdvanceSeconds(80 * 3600);
  EXPECT_EQ(PlayerGD::InstallTimeSpan(), TimeSpan(80, 0, 0));
}

TEST_F(PlayerRecordsTest, ADamagedRecordTextIsKeptAsideAndReported) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  struct Case {
    const char* name;
    const char* text;
  };
  // The second text is valid JSON with a string where a number belongs, the third is valid but has
  // no members. Both must be treated like the text that breaks off.
  const Case cases[] = {
      {"cut JSON", R"({"CoinCount":987654,"Diam)"},
      {"wrong kind", R"({"CoinCount":"lots"})"},
      {"not an object", R"([1,2,3])"},
  };
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    ResetStores();
    ASSERT_TRUE(AccountDataManager::Init("Guest"));
    AccountDataManager::SetString(SampleDataKey::playerGameDatakey, c.text, false);
    // Nothing is rescued from a damaged text: the readable 987654 of the first case is ignored and
    // the full defaults apply.
    EXPECT_EQ(PlayerGD::r().CoinCount, 3000) << c.name;
    // The cases share one account, so the number at the end rises from 1 to 3 and an earlier text
    // is not overwritten by a later one.
    const std::string aside = std::string(SampleDataKey::playerGameDatakey) + ".damaged-" + std::to_string(n);
    EXPECT_EQ(PlayerRecordSaves::LastSetAsideKey(), aside) << c.name;
    EXPECT_EQ(AccountDataManager::GetString(aside, std::nullopt), c.text) << c.name;
    EXPECT_TRUE(logs_.Has(LogType::Error, "could not be read")) << c.name;
    driver.Step(1);
    // The defaults are stored under the key; the text that could not be read is still there.
    EXPECT_EQ(AccountDataManager::GetString(aside, std::nullopt), c.text) << c.name;
    // Closing lets the next pass open the account again after its reset.
    AccountDataManager::Close(true);
  }
}

TEST_F(PlayerRecordsTest, APendingSaveStaysWithItsAccount) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  PlayerGD::r();
  driver.Step(1);
  PlayerGD::w().CoinCount = 4242;  // its save would run on the next frame
  ASSERT_TRUE(AccountDataManager::Close(true));
  // Closing also unloads the records, otherwise the next account would start with the 4242 coins
  // still in memory.
  EXPECT_FALSE(PlayerGD::IsLoaded());
  ASSERT_TRUE(AccountDataManager::Init("Other"));
  driver.Step(20);
  EXPECT_EQ(PlayerGD::r().CoinCount, 3000);
  // The new account's record was created just above. These frames let it reach the table, so the
  // text searched next exists.
  driver.Step(20);
  EXPECT_EQ(Stored(SampleDataKey::playerGameDatakey)->find("4242"), std::string::npos);

  Restart("Guest");
  EXPECT_EQ(PlayerGD::r().CoinCount, 4242);
}

TEST_F(PlayerRecordsTest, ASaveAskedWhileClosedNeverLandsInTheNextAccount) {
  vantor::HeadlessDriver driver;
  // The record can be used without an account, but its save has no account to go to.
  PlayerGOD::w().LastBetCount = 77;  // no account is open yet
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  driver.Step(20);
  // The waiting save must be dropped, not passed on to the account that opened in the meantime.
  EXPECT_EQ(Stored(SampleDataKey::playerGameOtherDataKey), std::nullopt);
  EXPECT_TRUE(logs_.Has(LogType::Warning, "dropped"));
  // The record read before the account opened held no account's data: it loads again.
  AccountDataManager::SetString(SampleDataKey::playerGameOtherDataKey, R"({"LastBetCount":5})", false);
  EXPECT_EQ(PlayerGOD::r().LastBetCount, 5);
}

TEST_F(PlayerRecordsTest, FlushPlayerStorageWritesEverythingNow) {
  vantor::HeadlessDriver driver;
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  PlayerGD::w().CoinCount = 31337;
  // Covers both stages in one call: the record goes into the table and the table into the file,
  // with no frame in between.
  ASSERT_TRUE(FlushPlayerStorage());
  // Reads the file itself, since the table in memory would hold the value even if nothing had been
  // written.
  const std::vector<uint8_t> bytes = storagetest::ReadAll(AccountFile("Guest"));
  const std::string file(bytes.begin(), bytes.end());
  EXPECT_NE(file.find("\"CoinCount\":31337"), std::string::npos);
  // Nothing is written twice for it later.
  EXPECT_TRUE(storagetest::FramesThatChanged(driver, AccountFile("Guest"), 20).empty());
}

}  // namespace
