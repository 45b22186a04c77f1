/*
 * Runs the player-data calls of PDM against a temporary account store, a settable clock and a
 * headless frame loop, and checks both the resulting state and the messages sent on the bus. A
 * test usually creates a HeadlessDriver, calls Start to open the account and attach the journal,
 * then changes data and steps frames. A change shows in memory at once, reaches the account's
 * table about a frame later and its file later still, so the number of frames stepped decides what
 * an assertion can see. Tests that loop over cases reuse one journal and one account name and
 * reset them between passes.
 */
#include "player/PDM.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CTuple.h"
#include "framework/GameDataBaseManger.h"
#include "framework/MessageManger.h"
#include "player/LoginManager.h"
#include "player/LoginSaveInfo.h"
#include "player/SampleDataKey.h"
#include "player/StorageTestSupport.h"
#include "framework/ProjectMessage.h"
#include "shell/StartMainTables.h"
#include "vantor/platform/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

using Bingo::Core::ItemType;
using Bingo::Core::ToolsItem;
using CFramework::AccountDataManager;
using ClientServerLib::CTuple;
using ClientServerLib::DateTime;
using ClientServerLib::DateTimeKind;
using ClientServerLib::LocalMsgHanderAttribute;
using ClientServerLib::MethodTable;
using ClientServerLib::Object;
using ExcelReadCode::GameVipConfig;

// Every wealth announcement as "code:A,B" ("53" alone for the VIP level), with its frame.
class WealthJournal {
 public:
  // The frame is kept beside the text because delayed messages are checked for when they arrive as
  // well as for what they say.
  struct Entry {
    std::string text;
    uint64_t frame;
  };
  std::vector<Entry> entries;

  // Leaves the frames out but keeps the order of delivery, so one comparison with a list of
  // strings checks content, count and order together.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.text);
    return out;
  }

  // Binds message codes to the private handlers below. The split follows the payload type: coins,
  // diamonds and powers share one handler because all three send the same pair of 64-bit numbers.
  static void TwMethods(MethodTable<WealthJournal>& t) {
    t.PrivateMethod(
        "OnWide", &WealthJournal::OnWide,
        LocalMsgHanderAttribute(ProjectMessage::CoinCountChange, ProjectMessage::DiamonCountChange,
                                ProjectMessage::PowerDataChange));
    // The level message carries a pair of 32-bit numbers, a different type from the wealth pair,
    // so it has a handler of its own to unpack it.
    t.PrivateMethod("OnLevel", &WealthJournal::OnLevel,
                    LocalMsgHanderAttribute(ProjectMessage::PlayerLevelUp));
    t.PrivateMethod("OnVip", &WealthJournal::OnVip,
                    LocalMsgHanderAttribute(ProjectMessage::OnVipLevelChange));
  }

 private:
  // The frame is read while the handler runs, so an entry holds the frame of delivery, not the
  // frame of the call that caused the message.
  void Note(std::string text) { entries.push_back({std::move(text), vantor::Time::frameCount()}); }
  // A is the amount before the change and B the amount when the message goes out, so a credit of
  // 250 on 1000 coins is noted as "1:1000,1250". For powers both numbers are sums over all kinds.
  void OnWide(int code, Object payload) {
    auto t = payload.Get<std::shared_ptr<CTuple<int64_t, int64_t>>>();
    Note(std::to_string(code) + ":" + std::to_string(t->A) + "," + std::to_string(t->B));
  }
  void OnLevel(int code, Object payload) {
    auto t = payload.Get<std::shared_ptr<CTuple<int32_t, int32_t>>>();
    Note(std::to_string(code) + ":" + std::to_string(t->A) + "," + std::to_string(t->B));
  }
  // The VIP message must come without a payload: a listener learns that the level changed and has
  // to read the new level from the record.
  void OnVip(int code, Object payload) {
    EXPECT_TRUE(payload.IsNull());
    Note(std::to_string(code));
  }
};

// Builds a VIP table from level and points pairs. The ids count up from 1 whatever the levels are,
// so a table with a gap in its levels has ids that differ from them, which shows whether a lookup
// goes by Level or by id.
std::shared_ptr<const PDM::VipRows> Rows(std::vector<std::pair<int32_t, int32_t>> levelsAndPoints) {
  auto rows = std::make_shared<PDM::VipRows>();
  int32_t id = 1;
  for (auto [level, points] : levelsAndPoints) {
    auto row = std::make_shared<GameVipConfig>();
    row->id = id++;
    row->Level = level;
    row->NeedPoint = points;
    rows->push_back(row);
  }
  return rows;
}

class PdmTest : public storagetest::StorageTest {
 protected:
  // The storage base goes first because the preferences and PDM are reset on top of its fresh
  // folder and clock; TearDown undoes the steps in the opposite order.
  void SetUp() override {
    StorageTest::SetUp();
    vantor::PlayerPrefs::ResetForTests();
    PDM::ResetForTests();
  }
  void TearDown() override {
    PDM::ResetForTests();
    vantor::PlayerPrefs::ResetForTests();
    StorageTest::TearDown();
  }

  // Opens "Guest" as start-up does and listens to the bus.
  void Start() {
    // A failed ASSERT leaves only this helper, not the calling test, so later failures in a test
    // can be the result of a failed start.
    ASSERT_TRUE(LoginManager::I().OutInit());
    // The bus gets a pointer to the fixture's journal. The journal outlives the drivers, which are
    // locals of the test bodies, so it can still be read after any number of frames.
    CFramework::MessageManger::I()->AddEvent<WealthJournal>(&journal_);
  }

  // Sets the local wall time of the clock.
  void SetLocalNow(int y, int mo, int d, int h, int mi = 0) {
    // The fixture's clock counts UTC ticks while the daily rules are about local days, so the wall
    // time is converted here. In the fixture's UTC+8 zone, 20:00 on 4 March becomes 12:00 UTC.
    nowUtcTicks_ = DateTime(y, mo, d, h, mi, 0, 0, DateTimeKind::Local).ToUniversalTime().Ticks();
  }
  static DateTime Local(int y, int mo, int d, int h, int mi = 0) {
    return DateTime(y, mo, d, h, mi, 0, 0, DateTimeKind::Local);
  }

  // Reads the account's table, not the records in memory. The nullopt default keeps a key that was
  // never stored apart from one stored with an empty text.
  ClientServerLib::NullableString Stored(const std::string& key) {
    return AccountDataManager::GetString(key, std::nullopt);
  }

  WealthJournal journal_;
};

// ---- coins and diamonds ----

TEST_F(PdmTest, CoinAndDiamondChangesAreCheckedAndAnnouncedAtOnce) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    bool diamonds;
    int64_t balance;
    int64_t count;
    bool accepted;
    int64_t after;
    std::vector<std::string> sent;
  };
  // The limits are tried from both sides: a debit down to exactly 0 passes and one coin less is
  // refused; a credit up to the largest 64-bit value passes and anything beyond it is refused. A
  // zero change succeeds but sends no message.
  const std::vector<Case> cases = {
      {false, 100, -100, true, 0, {"1:100,0"}},
      {false, 99, -100, false, 99, {}},
      {false, 500, 0, true, 500, {}},
      {false, 1000, 250, true, 1250, {"1:1000,1250"}},
      {false, kMax - 5, 10, false, kMax - 5, {}},  // past the 64-bit range: refused like an overdraft
      {false, kMax - 5, 5, true, kMax, {"1:" + std::to_string(kMax - 5) + "," + std::to_string(kMax)}},
      {true, 50, -60, false, 50, {}},  // a negative diamond balance is refused
      {true, 50, -50, true, 0, {"20:50,0"}},
      {true, 50, 0, true, 50, {}},
      {true, kMax, 1, false, kMax, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + (c.diamonds ? " diamonds " : " coins ") +
                 std::to_string(c.count));
    // The journal belongs to the fixture and lives through the whole loop, so the messages of the
    // previous case must be removed first.
    journal_.entries.clear();
    vantor::HeadlessDriver driver;
    Start();
    (c.diamonds ? PlayerGD::w().DiamonCount : PlayerGD::w().CoinCount) = c.balance;
    // Lets the save caused by setting the balance run, so that the version read next is a settled
    // starting point.
    driver.Step(2);
    const int64_t version = PlayerGD::r().Version;
    bool ok = c.diamonds ? PDM::ChangeDiamon(c.count, 0, true) : PDM::ChangeCoin(c.count, 0, true);
    EXPECT_EQ(ok, c.accepted);
    EXPECT_EQ(c.diamonds ? PlayerGD::r().DiamonCount : PlayerGD::r().CoinCount, c.after);
    // A refusal or a zero change does not even touch the record.
    EXPECT_EQ(PlayerGD::r().Version, version + (c.after != c.balance ? 1 : 0));
    // Delivery happens in a later frame even with a delay of 0, so frames have to run before the
    // journal is compared.
    driver.Step(3);
    EXPECT_EQ(journal_.Texts(), c.sent);
    ResetStores();
    PDM::ResetForTests();
  }
}

// The old amount in a message is fixed at the call, the new one is read when the message goes out.
// With 1000 coins, the credits of 500 and 300 fix 1000 and 1500 as old amounts; after the debit of
// 100 both messages report 1700 as the new one.
TEST_F(PdmTest, DelayedAnnouncementsCarryTheBalanceAtSendingTime) {
  vantor::HeadlessDriver driver;
  Start();
  PlayerGD::w().CoinCount = 1000;
  driver.Step(2);
  auto* probe = storagetest::AddProbe();
  // Two credits in one frame, each announced a second later; a silent debit in between.
  probe->actions[3] = [] {
    ASSERT_TRUE(PDM::ChangeCoin(500, 1.0f, true));
    ASSERT_TRUE(PDM::ChangeCoin(300, 1.0f, true));
    ASSERT_TRUE(PDM::ChangeDiamon(5, 0.5f, true));
  };
  // This debit falls between the credits and their messages. It sends nothing itself, yet it shows
  // in both of them through the later balance.
  probe->actions[20] = [] { ASSERT_TRUE(PDM::ChangeCoin(-100, 0, false)); };
  // Frames 3 to 32 run here, ending just before the one-second messages of frame 3 can go out at
  // 30 frames a second.
  driver.Step(30);
  // Only the diamond change (half a second) is out yet.
  EXPECT_EQ(journal_.Texts(), (std::vector<std::string>{"20:50,55"}));
  driver.Step(10);
  EXPECT_EQ(journal_.Texts(), (std::vector<std::string>{"20:50,55", "1:1000,1700", "1:1500,1700"}));
  // Sent about one second (30 frames) after the call, delivered one a frame.
  ASSERT_EQ(journal_.entries.size(), 3u);
  // A small range instead of one exact frame leaves room for rounding of the delay and for the
  // step from sending to delivery.
  EXPECT_GE(journal_.entries[1].frame, 33u);
  EXPECT_LE(journal_.entries[1].frame, 36u);
  // Both credits fall due together, but the bus hands out one message a frame, so the second
  // arrives exactly one frame later and keeps the order of the calls.
  EXPECT_EQ(journal_.entries[2].frame, journal_.entries[1].frame + 1);
}

// ---- powers ----

TEST_F(PdmTest, PowerChangesFollowTheStock) {
  struct Case {
    std::optional<ToolsItem> item;
    bool accepted;
    int32_t countAfter;  // of the item's kind
    std::vector<std::string> sent;
  };
  // A new player holds 2 of each of the 8 powers (sum 16); AutoSelect2 is one of them,
  // AutoSelect4 is not.
  const std::vector<Case> cases = {
      {ToolsItem(ItemType::AutoSelect4, 3), true, 3, {"21:16,19"}},
      {ToolsItem(ItemType::AutoSelect4, -1), false, 0, {}},
      {ToolsItem(ItemType::AutoSelect2, -3), false, 2, {}},
      {ToolsItem(ItemType::AutoSelect2, -2), true, 0, {"21:16,14"}},
      {ToolsItem(ItemType::AutoSelect2, 0), false, 2, {}},
      {std::nullopt, false, 0, {}},
      {ToolsItem(ItemType::AutoSelect2, std::numeric_limits<int32_t>::max()), false, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item ? std::to_string(static_cast<int>(c.item->Type)) + " " + std::to_string(c.item->Count)
                        : std::string("none"));
    journal_.entries.clear();
    vantor::HeadlessDriver driver;
    Start();
    // Taken before the change, because a kind the player never held must add one row to the list,
    // while a kind used up to 0 keeps its row.
    const size_t kinds = PlayerGD::r().PowerData->size();
    EXPECT_EQ(PDM::ChangePower(c.item, true), c.accepted);
    if (c.item) {
      EXPECT_EQ(PDM::GetPowerCount(c.item->Type), c.countAfter);
    }
    // The accepted flag is tested first, so the case without an item never reaches the access to
    // its type.
    EXPECT_EQ(PlayerGD::r().PowerData->size(), kinds + (c.accepted && c.item->Type == ItemType::AutoSelect4));
    driver.Step(3);
    EXPECT_EQ(journal_.Texts(), c.sent);
    if (c.accepted) {
      // The change reaches the store on the next frame.
      EXPECT_NE(Stored(SampleDataKey::playerGameDatakey)
                    ->find(R"({"Type":)" + std::to_string(static_cast<int>(c.item->Type)) + R"(,"Count":)" +
                           std::to_string(c.countAfter) + "}"),
                std::string::npos);
    }
    // The next case expects a new player's stock of 16 again, so the change made in this pass must
    // not carry over.
    ResetStores();
  }
}

// ---- VIP ----

TEST_F(PdmTest, VipPointsClimbOneLevelAtATimeStrictlyPastEachRow) {
  // Points are compared with the row of the next level: from level 0 with 500 points, 500 is past
  // 100 and then past 400, so level 2 is reached and the climb stops for lack of a level 3 row.
  PDM::SetVipTableSource([] { return Rows({{0, 0}, {1, 100}, {2, 400}}); });
  struct Case {
    int32_t startPoints;
    int32_t startLevel;
    int32_t add;
    bool accepted;
    int32_t level;
    int32_t points;
    size_t messages;
  };
  // The last case shows that a sum past the 32-bit range is refused as a whole, leaving points and
  // level as they were.
  const std::vector<Case> cases = {
      {0, 0, 500, true, 2, 500, 2},  // two levels, two messages; the points stay
      {0, 0, 100, true, 0, 100, 0},  // exactly a row's points is not past it
      {100, 0, 1, true, 1, 101, 1},
      {401, 2, 1000, true, 2, 1401, 0},  // the top level: points still add up
      {std::numeric_limits<int32_t>::max() - 1, 2, 5, false, 2, std::numeric_limits<int32_t>::max() - 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.startPoints) + " + " + std::to_string(c.add));
    journal_.entries.clear();
    vantor::HeadlessDriver driver;
    Start();
    PlayerGD::w().NowVipPoint = c.startPoints;
    PlayerGD::w().VipLevel = c.startLevel;
    EXPECT_EQ(PDM::AddVipPoint(c.add, true), c.accepted);
    EXPECT_EQ(PlayerGD::r().VipLevel, c.level);
    EXPECT_EQ(PlayerGD::r().NowVipPoint, c.points);
    // Messages arrive one a frame, so a climb of two levels needs more than one frame before both
    // can be counted.
    driver.Step(4);
    EXPECT_EQ(journal_.Texts(), std::vector<std::string>(c.messages, "53"));
    ResetStores();
  }
  // Without broadcast nothing is sent.
  journal_.entries.clear();
  vantor::HeadlessDriver driver;
  Start();
  PDM::AddVipPoint(500, false);
  driver.Step(3);
  // The level still rises when broadcasting is off; the flag silences the message and nothing
  // else.
  EXPECT_EQ(PlayerGD::r().VipLevel, 2);
  EXPECT_TRUE(journal_.entries.empty());
}

TEST_F(PdmTest, VipProgressTreatsAMissingOrEmptyNextRowAsTheTop) {
  vantor::HeadlessDriver driver;
  Start();
  // Level 3 is left out and level 4 needs 0 points, which gives the two ways a next row can be
  // unusable. A plain division would have no row to read in the first and a zero divisor in the
  // second.
  PDM::SetVipTableSource([] { return Rows({{1, 100}, {2, 400}, {4, 0}}); });
  struct Case {
    int32_t level;
    int32_t points;
    float progress;
    std::string text;
  };
  // Progress is the total points over the next row's need, not the part earned since the last
  // level: at level 1 with 100 points it is 100/400, or 0.25. At the top the text repeats the
  // points on both sides.
  const std::vector<Case> cases = {
      {0, 50, 0.5f, "50/100"},
      {1, 100, 0.25f, "100/400"},
      {2, 900, 1.0f, "900/900"},  // no row for level 3
      {3, 10, 1.0f, "10/10"},     // the next row needs 0 points
  };
  for (const Case& c : cases) {
    PlayerGD::w().VipLevel = c.level;
    PlayerGD::w().NowVipPoint = c.points;
    EXPECT_FLOAT_EQ(PDM::GetVipProgress(), c.progress) << c.text;
    EXPECT_EQ(PDM::GetVipProgressString(), c.text);
  }
  EXPECT_EQ(PDM::GetVipConfig(2)->NeedPoint, 400);
  // The row of level 4 has id 3 here, so the null result shows that rows are found by Level.
  EXPECT_EQ(PDM::GetVipConfig(3), nullptr);
  // A source that returns no table at all must end in a null row, not in a crash.
  PDM::SetVipTableSource([] { return nullptr; });
  EXPECT_EQ(PDM::GetVipConfig(1), nullptr);
}

TEST_F(PdmTest, TheShippedVipTableIsReadThroughTheTableManager) {
  // No source is set in this test, so the lookup goes to the table manager, which must be loaded
  // first.
  ASSERT_TRUE(StartMainTables::InitTableDataManager());
  auto silver = PDM::GetVipConfig(2);
  ASSERT_NE(silver, nullptr);
  EXPECT_EQ(silver->Name, "Silver");
  EXPECT_EQ(silver->NeedPoint, 500);
  ASSERT_NE(PDM::GetVipConfig(6), nullptr);
  EXPECT_EQ(PDM::GetVipConfig(7), nullptr);
}

// ---- experience ----

TEST_F(PdmTest, ExperienceRaisesOneLevelAndDropsTheRest) {
  vantor::HeadlessDriver driver;
  Start();
  // Level 1 needs 100 points and level 2 needs 200, so the totals below can be followed by hand.
  auto need = [](int32_t level) { return level * 100; };
  EXPECT_FALSE(PDM::AddLevelXp(need, 60, nullptr, true));
  EXPECT_EQ(PlayerGD::r().NowXpCount, 60);
  EXPECT_FLOAT_EQ(PDM::NowLevelUpProgress(need, nullptr), 0.6f);
  // The test of the old level can hold the level back; the experience still counts.
  EXPECT_FALSE(PDM::AddLevelXp(
      need, 50, [](int32_t) { return false; }, true));
  EXPECT_EQ(PlayerGD::r().NowXpCount, 110);
  // The share is capped at 1 before the curve is applied: 110/100 becomes 1, and doubling gives
  // 2.0 instead of 2.2. The curve's own result is not capped.
  EXPECT_FLOAT_EQ(PDM::NowLevelUpProgress(need, [](float p) { return p * 2; }), 2.0f);
  // The total is now 610, enough for more than one level, yet the level rises only from 1 to 2 and
  // the remainder is lost. The test function receives the level being left, here 1.
  EXPECT_TRUE(PDM::AddLevelXp(
      need, 500, [](int32_t level) { return level == 1; }, true));
  EXPECT_EQ(PlayerGD::r().PlayerLevel, 2);
  EXPECT_EQ(PlayerGD::r().NowXpCount, 0);
  EXPECT_FALSE(PDM::AddLevelXp(need, 10, nullptr, true));
  // 10 plus the largest 32-bit number would overflow, so the call is refused and the 10 points
  // stay.
  EXPECT_FALSE(PDM::AddLevelXp(need, std::numeric_limits<int32_t>::max(), nullptr, true));
  EXPECT_EQ(PlayerGD::r().NowXpCount, 10);
  EXPECT_FALSE(PDM::AddLevelXp(nullptr, 10, nullptr, true));
  // A need of 0 gives progress 0 instead of a division by zero.
  EXPECT_FLOAT_EQ(PDM::NowLevelUpProgress(
                      5, 10, [](int32_t) { return 0; }, nullptr),
                  0.0f);
  driver.Step(3);
  EXPECT_EQ(journal_.Texts(), (std::vector<std::string>{"55:1,2"}));
}

// ---- the daily-collect record ----

TEST_F(PdmTest, TheStreakBreaksOnGapsOverTwoDaysOrAFullRecord) {
  struct Case {
    std::string name;
    std::vector<DateTime> record;
    DateTime now;
    bool kept;
    bool todayHasReward;
  };
  // Both the gaps between entries and the gap from the last entry to now count, and exactly 48
  // hours still passes. A record of five is full: it stays while its last entry is from today and
  // is dropped the next day. Reward and streak are separate questions, so a broken streak can
  // still have a reward today.
  const std::vector<Case> cases = {
      {"23 h since the last",
       {Local(2026, 3, 1, 10), Local(2026, 3, 2, 9)},
       Local(2026, 3, 3, 8),
       true,
       true},
      {"49 h since the last",
       {Local(2026, 3, 1, 10), Local(2026, 3, 2, 9)},
       Local(2026, 3, 4, 10),
       false,
       true},
      {"36 h: 20:00 to 08:00 two days later", {Local(2026, 3, 1, 20)}, Local(2026, 3, 3, 8), true, true},
      {"exactly 48 h", {Local(2026, 3, 1, 8)}, Local(2026, 3, 3, 8), true, true},
      {"49 h", {Local(2026, 3, 1, 8)}, Local(2026, 3, 3, 9), false, true},
      {"49 h between two entries",
       {Local(2026, 3, 1, 8), Local(2026, 3, 3, 9), Local(2026, 3, 4, 9)},
       Local(2026, 3, 5, 9),
       false,
       true},
      {"five entries, the last yesterday",
       {Local(2026, 3, 1, 9), Local(2026, 3, 2, 9), Local(2026, 3, 3, 9), Local(2026, 3, 4, 9),
        Local(2026, 3, 5, 9)},
       Local(2026, 3, 6, 9),
       false,
       true},
      {"five entries, the last today",
       {Local(2026, 3, 1, 9), Local(2026, 3, 2, 9), Local(2026, 3, 3, 9), Local(2026, 3, 4, 9),
        Local(2026, 3, 5, 9)},
       Local(2026, 3, 5, 22),
       true,
       false},
      {"six entries", std::vector<DateTime>(6, Local(2026, 3, 5, 9)), Local(2026, 3, 6, 9), false, true},
      {"the last entry in the future", {Local(2026, 3, 9, 9)}, Local(2026, 3, 6, 9), false, true},
      {"one entry today", {Local(2026, 3, 6, 0, 5)}, Local(2026, 3, 6, 23, 55), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vantor::HeadlessDriver driver;
    Start();
    // The clock is moved after the account has been opened and before the record is saved and
    // judged, so every check of this case uses the same moment.
    nowUtcTicks_ = c.now.ToUniversalTime().Ticks();
    PDM::SaveCollectRecord(c.record);
    EXPECT_EQ(PDM::TodayHaveRewward(), c.todayHasReward);
    if (c.kept) {
      EXPECT_EQ(PDM::GetCollectRecord(), c.record);
    } else {
      EXPECT_TRUE(PDM::GetCollectRecord().empty());
      // A broken streak is cleared in the account's table as well, not just hidden from the
      // caller.
      EXPECT_EQ(Stored(SampleDataKey::DailyBounsRecord), std::string());
    }
    ResetStores();
  }
}

TEST_F(PdmTest, CollectingAppendsNowAndReachesTheFile) {
  vantor::HeadlessDriver driver;
  Start();
  EXPECT_TRUE(PDM::GetCollectRecord().empty());
  EXPECT_TRUE(PDM::TodayHaveRewward());
  SetLocalNow(2026, 3, 4, 20);
  // Without a list the call appends the current time to the stored record; with a list, as in the
  // test above, it replaces the record.
  PDM::SaveCollectRecord(std::nullopt);
  EXPECT_FALSE(PDM::TodayHaveRewward());
  EXPECT_EQ(Stored(SampleDataKey::DailyBounsRecord), R"(["2026-03-04T20:00:00+08:00"])");
  SetLocalNow(2026, 3, 6, 8);  // 36 h later: the streak goes on
  EXPECT_TRUE(PDM::TodayHaveRewward());
  PDM::SaveCollectRecord(std::nullopt);
  EXPECT_EQ(PDM::GetCollectRecord(), (std::vector<DateTime>{Local(2026, 3, 4, 20), Local(2026, 3, 6, 8)}));
  // Both collections happened before any frame ran, so the file changes once for the two of them.
  EXPECT_EQ(storagetest::FramesThatChanged(driver, AccountFile("Guest"), 16).size(), 1u);
  // A text that is no record is kept aside and reads as an empty record.
  AccountDataManager::SetString(SampleDataKey::DailyBounsRecord, "[broken", true);
  EXPECT_TRUE(PDM::GetCollectRecord().empty());
  EXPECT_EQ(Stored(std::string(SampleDataKey::DailyBounsRecord) + ".damaged-1"), "[broken");
  EXPECT_TRUE(logs_.Has(vantor::LogType::Error, SampleDataKey::DailyBounsRecord));
}

// ---- per-level tables ----

TEST_F(PdmTest, LevelTablesStoreDefaultsOnlyWhenAsked) {
  vantor::HeadlessDriver driver;
  Start();
  // The last argument decides whether a missing level's default is also written to the table;
  // without it, reading leaves no trace in the account.
  EXPECT_EQ(PDM::GetLevelData<int>("stars", 3, 7, false), 7);
  driver.Step(2);
  EXPECT_EQ(Stored("stars"), std::nullopt);
  EXPECT_EQ(PDM::GetLevelData<int>("stars", 3, 7, true), 7);
  EXPECT_EQ(Stored("stars"), std::nullopt);  // stored in the next frame's late pass
  driver.Step(2);
  EXPECT_EQ(Stored("stars"), R"({"3":7})");
  PDM::SetLevelData<int>("stars", 10, 2);
  EXPECT_EQ(PDM::UpdateLevelData<int>("stars", 3, [](int v) { return v + 1; }), 8);
  // Level 4 has no value yet, so the function starts from the given default: 40 becomes 41, and
  // that result is stored.
  EXPECT_EQ(PDM::UpdateLevelData<int>(
                "stars", 4, [](int v) { return v + 1; }, 40),
            41);
  driver.Step(2);
  // Levels are ordered as numbers. Sorted as text, "10" would come before "3".
  EXPECT_EQ(Stored("stars"), R"({"3":8,"4":41,"10":2})");
  EXPECT_EQ(PDM::GetLevelData<int>("stars", 10), 2);
  // An empty key still answers with the default, although no table can exist under it.
  EXPECT_EQ(PDM::GetLevelData<int>("", 10, 5, true), 5);
  EXPECT_EQ(PDM::GetLevelData<int>(PDM::GetCacheLevelData<int>("stars").get(), 4, 0), 41);
  EXPECT_EQ(PDM::GetLevelData<int>(nullptr, 4, -1), -1);

  // One key holds one value type.
  EXPECT_EQ(PDM::GetCacheLevelData<std::string>("stars"), nullptr);
  // A read with another value type throws, while fetching the cached table with it gives null.
  // Returning the default here would hide that two callers disagree about the key.
  EXPECT_THROW(PDM::GetLevelData<std::string>("stars", 3), std::logic_error);
  EXPECT_EQ(PDM::GetCacheLevelData<int>(""), nullptr);

  // Null and empty tables are both turned away, so this call cannot be used to clear a stored
  // table.
  EXPECT_FALSE(PDM::SetCacheLevelData<std::string>("names", nullptr));
  EXPECT_FALSE(
      PDM::SetCacheLevelData<std::string>("names", std::make_shared<PDM::LevelTable<std::string>>()));
  auto names =
      std::make_shared<PDM::LevelTable<std::string>>(PDM::LevelTable<std::string>{{1, "a"}, {2, "b"}});
  EXPECT_TRUE(PDM::SetCacheLevelData<std::string>("names", names));
  // The cache keeps the very table it was given, so the caller and PDM share it from here on.
  EXPECT_EQ(PDM::GetCacheLevelData<std::string>("names"), names);
  driver.Step(2);
  EXPECT_EQ(Stored("names"), R"({"1":"a","2":"b"})");
}

// ---- accounts ----

TEST_F(PdmTest, ChangingAccountsStoresEverythingIntoTheOldAccountFirst) {
  vantor::HeadlessDriver driver;
  Start();
  driver.Step(2);
  // Loads the table into the cache without storing the default, so level 1 must be absent from the
  // old account's file later.
  PDM::GetLevelData<int>("stars", 1, 3, false);
  // Everything below is still pending when the account changes.
  PDM::ChangeCoin(700, 0, false);
  PDM::SetLevelData<int>("stars", 2, 9);
  vantor::PlayerPrefs::SetString("music", "off");
  // Taken after the coin change, so the version expected in the file is one higher: closing the
  // account saves the record once more.
  const int64_t version = PlayerGD::r().Version;

  ASSERT_TRUE(PDM::ChangeAccount("12345"));
  EXPECT_EQ(AccountDataManager::nowUserId(), std::optional<std::string>("12345"));
  EXPECT_EQ(CFramework::GameDataBaseManger::I()->nowUserId, std::optional<std::string>("12345"));
  EXPECT_TRUE(CFramework::GameDataBaseManger::I()->isInited);
  // The old account's file was written at once, with the pending record and table saves.
  auto guest = AccountDataManager::ParseStore(storagetest::ReadAll(AccountFile("Guest")));
  ASSERT_TRUE(guest.contains(SampleDataKey::playerGameDatakey));
  const std::string record = std::get<std::string>(guest.at(SampleDataKey::playerGameDatakey).data);
  EXPECT_NE(record.find("\"CoinCount\":3700"), std::string::npos);
  EXPECT_NE(record.find("\"Version\":" + std::to_string(version + 1)), std::string::npos);
  ASSERT_TRUE(guest.contains("stars"));
  EXPECT_EQ(std::get<std::string>(guest.at("stars").data), R"({"2":9})");
  // The preferences reached their file.
  vantor::PlayerPrefs::Reload();
  EXPECT_EQ(vantor::PlayerPrefs::GetString("music"), "off");

  // Nothing of the old account lands in the new one, later frames included.
  driver.Step(20);
  EXPECT_EQ(PlayerGD::r().CoinCount, 3000);
  EXPECT_EQ(PDM::GetLevelData<int>("stars", 2, -1, false), -1);
  EXPECT_EQ(Stored("stars"), std::nullopt);

  // The new account's own table is what the cache now reads.
  AccountDataManager::SetString("stars", R"({"2":4})", true);
  // Going away and back empties the cache, so the 4 can only come from the text stored in this
  // account.
  ASSERT_TRUE(PDM::ChangeAccount("Guest"));
  ASSERT_TRUE(PDM::ChangeAccount("12345"));
  EXPECT_EQ(PDM::GetLevelData<int>("stars", 2, -1, false), 4);
}

TEST_F(PdmTest, AnAccountIdThatCannotNameAFolderIsRefusedBeforeAnythingCloses) {
  vantor::HeadlessDriver driver;
  Start();
  PDM::ChangeCoin(5, 0, false);
  for (const char* id : {"", "..", "../x", "a/b", "Guest 2"}) {
    EXPECT_FALSE(PDM::ChangeAccount(id)) << id;
    EXPECT_EQ(AccountDataManager::nowUserId(), std::optional<std::string>("Guest"));
  }
  // The unsaved credit of 5 is still in memory, which shows that a refused id leaves the open
  // account and its records alone.
  EXPECT_EQ(PlayerGD::r().CoinCount, 3005);
  EXPECT_TRUE(logs_.Has(vantor::LogType::Error, "../x"));
}

TEST_F(PdmTest, ARestartAfterTheQuitPathKeepsEveryCoinCredited) {
  int64_t credited = 0;
  {
    vantor::HeadlessDriver driver;
    Start();
    auto* probe = storagetest::AddProbe();
    for (uint64_t frame = 1; frame <= 40; ++frame) {
      // The frame is captured by value because the action runs long after the loop has moved on;
      // the sum is captured by reference so that all 40 actions add to one total, 820 at the end.
      probe->actions[frame] = [&credited, frame] {
        ASSERT_TRUE(PDM::ChangeCoin(static_cast<int64_t>(frame), 0.5f, true));
        credited += static_cast<int64_t>(frame);
      };
    }
    driver.Step(40);
    // The last credit is only one frame old: its record save and the file write still wait,
    // and so do this table save and collection.
    PDM::SetLevelData<int>("stars", 1, 3);
    PDM::SaveCollectRecord(std::nullopt);
    ASSERT_TRUE(PDM::Save());
  }
  // The process ends: nothing in memory survives.
  ResetStores();
  // PDM's cache is emptied as well, otherwise the level table could be answered from memory and
  // the file would not be tested.
  PDM::ResetForTests();
  vantor::PlayerPrefs::ResetForTests();

  vantor::HeadlessDriver driver;
  ASSERT_TRUE(LoginManager::I().OutInit());
  // The delay of half a second applies to the messages alone. The coins count at the call, so even
  // credits whose message never went out are expected: 3000 plus 820.
  EXPECT_EQ(PlayerGD::r().CoinCount, 3000 + credited);
  EXPECT_EQ(PDM::GetLevelData<int>("stars", 1), 3);
  EXPECT_EQ(PDM::GetCollectRecord().size(), 1u);
}

TEST_F(PdmTest, ARestartOpensTheSavedLoginsAccount) {
  {
    vantor::HeadlessDriver driver;
    Start();
    ASSERT_TRUE(PDM::ChangeAccount("p-77"));
    PDM::ChangeCoin(1, 0, false);
    PlayerData::w().UniqueId = "p-77";
    PlayerData::w().UserType = 2;
    LoginSaveInfo::Save();
    ASSERT_TRUE(PDM::Save());
  }
  ResetStores();
  vantor::PlayerPrefs::ResetForTests();
  vantor::HeadlessDriver driver;
  // The same call that opens "Guest" on a new device must now pick the account of the saved login.
  ASSERT_TRUE(LoginManager::I().OutInit());
  EXPECT_EQ(AccountDataManager::nowUserId(), std::optional<std::string>("p-77"));
  EXPECT_EQ(PlayerGD::r().CoinCount, 3001);
  // A new record has user type 1, so the 2 must have come from the file.
  EXPECT_EQ(PlayerData::r().UserType, 2);
}

}  // namespace
