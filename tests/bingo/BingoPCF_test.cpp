/*
 * Checks the tool and power helpers, the configuration reads, the puzzle piece records and the
 * sync of those records with a server. The sync tests run against a loopback web server and a
 * headless driver: a test sets the server or the local puzzle version, starts a sync and steps the
 * driver until the callback answers. A higher server version leads to a download, a higher local
 * one to an upload, and equal versions to an immediate answer. The random source, the
 * configuration table, the HTTP settings and the server port are shared by the whole process, so
 * the code that changes them also resets them.
 */
#include "bingo/BingoPCF.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bingo/BingoPCD.h"
#include "foundation/JsonHelper.h"
#include "foundation/RandomHelper.h"
#include "framework/AppConst.h"
#include "player/AccountDataManager.h"
#include "player/PDM.h"
#include "player/SampleDataKey.h"
#include "player/StorageTestSupport.h"
#include "support/LoopbackWebServer.h"
#include "vantor/net/HttpClient.h"
#include "vantor/platform/Application.h"

namespace Bingo::Common {
namespace {

using Core::ItemType;
using Core::ToolsItem;

TEST(BingoPCDTest, PowerGroupsAndKindTests) {
  const auto& all = BingoPCD::AllPowers();
  // Comparing addresses shows that both calls return the same list and not two equal copies.
  EXPECT_EQ(&all, &BingoPCD::AllPowers());
  EXPECT_EQ(all, (std::vector<ItemType>{ItemType::XpTool, ItemType::CoinTool, ItemType::DiamondTool,
                                        ItemType::AutoSelect1, ItemType::DoubleXp, ItemType::BingoTool,
                                        ItemType::AutoSelect2, ItemType::DoubleAllWin}));
  // One row of expected answers for a kind of item; a kind that exchanges to nothing else has
  // itself in exchanged.
  struct Case {
    ItemType type;
    bool power, gather;
    int autoCount;
    ItemType exchanged;
  };
  // Being a power and having an auto-select count are separate: AutoSelect4 has a count of 4 but
  // is no power, because the list above holds just AutoSelect1 and AutoSelect2. Power and
  // OtherPower are not in that list either, yet they count as powers because they stand for
  // groups.
  const Case cases[] = {
      {ItemType::TipNumber, false, false, 0, ItemType::TipNumber},
      {ItemType::PreventBadBingo, false, false, 0, ItemType::PreventBadBingo},
      {ItemType::OtherPower, true, true, 0, ItemType::OtherPower},
      {ItemType::Power, true, true, 0, ItemType::Power},
      {ItemType::AutoSelect1, true, false, 1, ItemType::AutoSelect1},
      {ItemType::AutoSelect4, false, false, 4, ItemType::AutoSelect4},
      {ItemType::CoinTool, true, false, 0, ItemType::Coin},
      {ItemType::XpTool, true, false, 0, ItemType::Xp},
      {ItemType::DiamondTool, true, false, 0, ItemType::Diamond},
      {ItemType::BingoTool, true, false, 0, ItemType::Bingo},
      {ItemType::Coin, false, false, 0, ItemType::Coin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(BingoPCF::IsPower(c.type), c.power);
    EXPECT_EQ(BingoPCF::IsGatherPower(c.type), c.gather);
    EXPECT_EQ(BingoPCF::GetAutoSelectCount(c.type), c.autoCount);
    EXPECT_EQ(BingoPCF::IsAutoSelectTools(c.type), c.autoCount > 0);
    EXPECT_EQ(BingoPCF::ExchangeToolType(c.type), c.exchanged);
  }
  // A kind that is no group answers with an empty optional, which a caller can tell apart from a
  // group with an empty list.
  EXPECT_FALSE(BingoPCF::GetPowerGather(ItemType::Coin).has_value());
  EXPECT_EQ(BingoPCF::GetPowerGather(ItemType::Power), all);
  EXPECT_EQ(BingoPCF::GetPowerGather(ItemType::OtherPower),
            (std::vector<ItemType>{ItemType::PreventBadBingo, ItemType::TipNumber}));
}

TEST(BingoPCDTest, GatherDrawsTakeEveryKindOnceBeforeRepeating) {
  ClientServerLib::RandomHelper::Seed(5);
  // The draws go in rounds that take both kinds once. Five draws over two kinds make two full
  // rounds, 2 and 2, and the fifth draw raises one of them to 3.
  const auto rare = BingoPCF::CreateGatherItems(ItemType::RarePower, 5);
  ASSERT_EQ(rare.size(), 2u);
  EXPECT_EQ(rare[0].Count, 3);  // the kind shuffled first gets the odd draw
  EXPECT_EQ(rare[1].Count, 2);
  EXPECT_NE(rare[0].Type, rare[1].Type);
  const auto epic = BingoPCF::CreateGatherItems(ItemType::EpicPower, 2);
  ASSERT_EQ(epic.size(), 2u);
  EXPECT_EQ(epic[0].Count + epic[1].Count, 2);
  // Zero draws and a kind that has no group both give an empty list.
  EXPECT_TRUE(BingoPCF::CreateGatherItems(ItemType::BasicPower, 0).empty());
  EXPECT_TRUE(BingoPCF::CreateGatherItems(ItemType::Coin, 3).empty());
  // Replaces the seeded source, so that later tests do not go on with this fixed sequence.
  ClientServerLib::RandomHelper::SetSource({});
}

TEST(BingoPCDTest, ConfigurationReadsGiveDefaultsBeforeTheTableIsRead) {
  // BingoConfigs returns a reference to the shared table pointer, so assigning to the call swaps
  // the table for all readers.
  BingoPCD::BingoConfigs() = nullptr;
  // With no table at all the fallback 7 is ignored and the answer is 0. The fallback counts only
  // when a table is there and lacks the key, as with "missing" below.
  EXPECT_EQ(BingoPCD::GetMultiple<int>("x", 7), 0);
  EXPECT_EQ(BingoPCD::GetSampleConfig<int>("x", 7), 0);
  auto table = std::make_shared<ExcelReader::VertTable>();
  (*table)["n"] = ClientServerLib::Object(3);
  (*table)["list"] = ClientServerLib::Object(std::string("[1,2]"));
  BingoPCD::BingoConfigs() = table;
  EXPECT_EQ(BingoPCD::GetSampleConfig<int>("n", 7), 3);
  EXPECT_EQ(BingoPCD::GetSampleConfig<int>("missing", 7), 7);
  // The table holds the list as the text "[1,2]", and the read turns it into a vector.
  EXPECT_EQ(BingoPCD::GetMultiple<std::vector<int>>("list", {}), (std::vector<int>{1, 2}));
  EXPECT_EQ(BingoPCD::GetMultiple<std::vector<int>>("missing", {9}), (std::vector<int>{9}));
  // The pointer outlives this test, so it is set back to null for the tests that follow.
  BingoPCD::BingoConfigs() = nullptr;
}

TEST(PuzzleDeatilTest, FreePiecesAndMarking) {
  PuzzleDeatil p(4);
  EXPECT_EQ(p.NowLevel, 1);
  p.Detail = {1, 0, 0, 1};
  // A 0 in Detail is a free piece, here at positions 1 and 2. Asking for three when two are free
  // gives just those two, in rising order.
  EXPECT_EQ(p.RandomGetUnUsePos(3), (std::vector<int32_t>{1, 2}));
  ClientServerLib::RandomHelper::Seed(3);
  for (int i = 0; i < 10; ++i) {
    const auto one = p.RandomGetUnUsePos(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0] == 1 || one[0] == 2);
  }
  ClientServerLib::RandomHelper::SetSource({});
  PuzzleDeatil q(4);
  const std::vector<int32_t> marks = {-1, 2, 10};
  // Positions outside the four pieces are skipped: -1 and 10 change nothing and 2 marks the third
  // piece. Marking does not touch GetCount.
  q.SetIsUsed(&marks);
  EXPECT_EQ(q.Detail, (std::deque<uint8_t>{0, 0, 1, 0}));
  EXPECT_EQ(q.GetCount, 0);
  q.SetIsUsed(nullptr);
  q.IsReward = true;
  q.GetCount = 3;
  // The reset makes a new row of two free pieces and clears GetCount, but a reward already noted
  // in IsReward stays.
  q.ResetGet(2);
  EXPECT_EQ(q.Detail, (std::deque<uint8_t>{0, 0}));
  EXPECT_EQ(q.GetCount, 0);
  EXPECT_TRUE(q.IsReward);
}

TEST(PuzzleDeatilTest, JsonFormHasPiecesAsNumbers) {
  PDM::LevelTable<PuzzleDeatil> table;
  table[5] = PuzzleDeatil(3);
  table[5].Detail[1] = 1;
  const std::string json = ClientServerLib::JsonHelper::ToJson(table);
  EXPECT_NE(json.find("\"5\""), std::string::npos) << json;
  // Detail holds uint8_t values, which must come out as a list of numbers and not as characters,
  // or reading the text back would not give the same pieces.
  EXPECT_NE(json.find("\"Detail\":[0,1,0]"), std::string::npos) << json;
  const auto back = ClientServerLib::JsonHelper::DecodeJosn<PDM::LevelTable<PuzzleDeatil>>(json);
  ASSERT_EQ(back.count(5), 1u);
  EXPECT_EQ(back.at(5).Detail, table[5].Detail);
}

// The server's copy: one record for level 7 with two pieces, both set, at NowLevel 3. The download
// test looks for these values.
constexpr const char* kPuzzleFile =
    R"({"7":{"IsReward":false,"IsFinish":true,"GetCount":2,"Detail":[1,1],"NowLevel":3}})";

// Runs each sync test with a fresh account, the game id "g42" and a server that accepts both
// directions unless the test sets another reply.
class BingoPuzzleSyncTest : public storagetest::StorageTest {
 protected:
  // One server serves the whole suite; SetUp clears what it recorded, so request counts start at
  // zero in each test.
  static void SetUpTestSuite() { web_ = new webtest::LoopbackWebServer(); }
  static void TearDownTestSuite() {
    delete web_;
    web_ = nullptr;
  }
  // Where the puzzle file of the game id "g42" is downloaded from.
  static std::string DownloadPath() {
    // Spaces are taken out of the product name, so a product called "My Game" would be looked up
    // under "MyGame".
    std::string product = vantor::Application::productName();
    product.erase(std::remove(product.begin(), product.end(), ' '), product.end());
    return "/download/GameFiles/" + product + "/datakey_204_g42.txt";
  }
  void SetUp() override {
    StorageTest::SetUp();
    // A copy is taken before the next lines shorten the waits, because settings() hands out the
    // live object; TearDown writes the copy back.
    savedHttp_ = vantor::HttpClient::Main().settings();
    vantor::HttpClient::Main().settings().pollWaitMs = 5;
    vantor::HttpClient::Main().settings().totalTimeoutMs = 5000;
    savedPort_ = CFramework::AppConst::ResServerPort;
    CFramework::AppConst::ResServerPort = web_->port();
    web_->Clear();
    web_->SetReply(DownloadPath(), {200, kPuzzleFile});
    web_->SetReply("/upLoadGameFile", {200, R"({"SC":1,"EC":0})"});
    // If this fails, SetUp ends here and the test body is not run. TearDown still runs, which is
    // why it must cope with a driver that was never made.
    ASSERT_TRUE(CFramework::AccountDataManager::Init("Guest"));
    PDM::ResetForTests();
    driver = std::make_unique<vantor::HeadlessDriver>();
    PlayerData::w().GameId = "g42";
  }
  void TearDown() override {
    driver.reset();
    PDM::ResetForTests();
    CFramework::AppConst::ResServerPort = savedPort_;
    vantor::HttpClient::Main().settings() = savedHttp_;
    StorageTest::TearDown();
  }
  static int TotalHits() { return static_cast<int>(web_->SeenRequests().size()); }
  // Starts a sync and steps until its callback fired; the answer it got.
  std::optional<bool> Sync() {
    std::optional<bool> got;
    BingoPCF::CheckSyncPuzzleDatail([&got](bool ok) { got = ok; });
    // If the callback does not fire within the limit, the result stays empty and the caller's
    // comparison fails instead of the test hanging.
    driver->RunUntil([&] { return got.has_value(); }, 30);
    return got;
  }
  static inline webtest::LoopbackWebServer* web_ = nullptr;
  std::unique_ptr<vantor::HeadlessDriver> driver;
  vantor::HttpSettings savedHttp_;
  int savedPort_ = 0;
};

TEST_F(BingoPuzzleSyncTest, NewLevelRecordIsStoredOnceAndKept) {
  const PuzzleDeatil first = BingoPCF::GetPuzzleDetail(5, 12);
  EXPECT_EQ(first.Detail.size(), 12u);
  EXPECT_EQ(first.NowLevel, 1);
  EXPECT_EQ(first.GetCount, 0);
  // The second call asks for 3 pieces but gets the stored record with 12: the size counts only
  // when the level has no record yet.
  EXPECT_EQ(BingoPCF::GetPuzzleDetail(5, 3).Detail.size(), 12u);
  driver->Step(2);
  const auto stored = CFramework::AccountDataManager::GetString(SampleDataKey::puzzleDetailData, std::nullopt);
  ASSERT_TRUE(stored.has_value());
  EXPECT_NE(stored->find("\"5\""), std::string::npos);
}

TEST_F(BingoPuzzleSyncTest, EqualVersionsAnswerAtOnceWithoutARequest) {
  bool called = false;
  BingoPCF::CheckSyncPuzzleDatail([&called](bool ok) { called = ok; });
  // This is checked before any step, so the callback must have run inside the call itself.
  EXPECT_TRUE(called);
  driver->Step(5);
  EXPECT_EQ(TotalHits(), 0);
}

TEST_F(BingoPuzzleSyncTest, NewerServerCopyIsDownloadedAndTheLocalVersionRaised) {
  // The local version is 0 here, so 4 on the server means a download.
  PlayerGD::w().ServerPuzzleVersion = 4;
  EXPECT_EQ(Sync(), std::optional<bool>(true));
  EXPECT_EQ(PlayerGOD::r().LocalPuzzleVersion, 4);
  // Level 7 now has a record from the download, so the 9 asked for here is ignored and its two
  // pieces come back.
  const PuzzleDeatil seven = BingoPCF::GetPuzzleDetail(7, 9);
  EXPECT_EQ(seven.NowLevel, 3);
  EXPECT_EQ(seven.Detail, (std::deque<uint8_t>{1, 1}));
  EXPECT_EQ(web_->Hits(DownloadPath()), 1);
}

TEST_F(BingoPuzzleSyncTest, DamagedDownloadKeepsTableAndVersions) {
  // Makes a record with two pieces first, so that the test can see whether a failed download
  // destroys it. A lost record would be made anew with 9 pieces below.
  BingoPCF::GetPuzzleDetail(1, 2);
  web_->SetReply(DownloadPath(), {200, "{not json"});
  PlayerGD::w().ServerPuzzleVersion = 2;
  EXPECT_EQ(Sync(), std::optional<bool>(false));
  EXPECT_EQ(PlayerGOD::r().LocalPuzzleVersion, 0);
  EXPECT_EQ(BingoPCF::GetPuzzleDetail(1, 9).Detail.size(), 2u);
}

TEST_F(BingoPuzzleSyncTest, NewerLocalCopyIsUploadedAndTheServerVersionRaised) {
  BingoPCF::GetPuzzleDetail(2, 3);
  // The server version is still 0, so 6 on this side means an upload.
  PlayerGOD::w().LocalPuzzleVersion = 6;
  EXPECT_EQ(Sync(), std::optional<bool>(true));
  EXPECT_EQ(PlayerGD::r().ServerPuzzleVersion, 6);
  const auto uploads = web_->SeenAt("/upLoadGameFile");
  ASSERT_EQ(uploads.size(), 1u);
  ASSERT_EQ(uploads[0].files.count("datakey_204_g42.txt"), 1u);
  EXPECT_NE(uploads[0].files.at("datakey_204_g42.txt").find("\"2\""), std::string::npos);
  EXPECT_EQ(uploads[0].files.count("GameName"), 1u);
}

TEST_F(BingoPuzzleSyncTest, RefusedUploadChangesNoVersion) {
  BingoPCF::GetPuzzleDetail(2, 3);
  PlayerGOD::w().LocalPuzzleVersion = 6;
  // The HTTP status is still 200; the refusal is in the body, where SC is 0 instead of 1.
  web_->SetReply("/upLoadGameFile", {200, R"({"SC":0,"EC":3})"});
  EXPECT_EQ(Sync(), std::optional<bool>(false));
  EXPECT_EQ(PlayerGD::r().ServerPuzzleVersion, 0);
}

TEST_F(BingoPuzzleSyncTest, NoUsableGameIdSendsNothing) {
  BingoPCF::GetPuzzleDetail(2, 3);
  for (const std::string id : {"", "../admin", "a b", "x/y"}) {
    SCOPED_TRACE(id);
    PlayerData::w().GameId = id;
    std::optional<bool> down, up;
    BingoPCF::DownloadPuzzleDeatil([&down](bool ok) { down = ok; });
    BingoPCF::UploadPuzzleDetail([&up](bool ok) { up = ok; });
    // No step has run since the calls, so both directions must refuse these ids before they
    // return.
    EXPECT_EQ(down, std::optional<bool>(false));
    EXPECT_EQ(up, std::optional<bool>(false));
  }
  driver->Step(5);
  EXPECT_EQ(TotalHits(), 0);
}

TEST_F(BingoPuzzleSyncTest, CallSpeedAndCountDownFollowTheOptions) {
  struct Case {
    int index;
    float speed;
    int countDown;
  };
  // A higher index means a smaller speed value and a longer count-down: 1 gives 6 and 20, 2 gives
  // 5 and 30. Indexes outside the options still get an answer: -1 gives 7 and 10, 9 gives 4 and
  // 45.
  for (const Case& c : {Case{9, 4, 45}, Case{-1, 7, 10}, Case{2, 5, 30}, Case{1, 6, 20}}) {
    PlayerGOD::w().NumberCallSpeedIndex = c.index;
    PlayerGOD::w().CountDownInIndex = c.index;
    EXPECT_EQ(BingoPCD::NumberCallSpeedValue(), c.speed) << c.index;
    EXPECT_EQ(BingoPCD::CountDownInValue(), c.countDown) << c.index;
  }
  const bool debug = CFramework::AppConst::DebugMode;
  CFramework::AppConst::DebugMode = true;
  // The index is still 1 from the last row, which would give 6, so debug mode overrides the
  // option.
  EXPECT_EQ(BingoPCD::NumberCallSpeedValue(), 2);
  EXPECT_TRUE(BingoPCF::CardCountIsUnlock(4));
  CFramework::AppConst::DebugMode = false;
  EXPECT_TRUE(BingoPCF::CardCountIsUnlock(2));
  EXPECT_FALSE(BingoPCF::CardCountIsUnlock(4));
  CFramework::AppConst::DebugMode = debug;
}

}  // namespace
}  // namespace Bingo::Common
