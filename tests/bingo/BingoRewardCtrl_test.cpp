/*
 * Checks how bingo counts per card are planned for each level and how the plan is kept. A request
 * takes the next values from the level's stored sequence of 20, starts a new sequence when it runs
 * out, and gives low counts instead while the level's use counter is below 2. Requests only mark
 * the table for saving; with a frame loop it is written once in a later late pass, and without one
 * at once. The table belongs to the open account, so the tests also close, reopen and switch
 * accounts with saves pending.
 */
#include "bingo/BingoRewardCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/JsonHelper.h"
#include "foundation/RandomHelper.h"
#include "framework/SchudleManger.h"
#include "player/AccountDataManager.h"
#include "player/StorageTestSupport.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Random.h"

namespace Bingo::Core {
namespace {

using CFramework::AccountDataManager;
using Record = BingoRewardCtrl::CardBingoCountData;

// Gives an empty string both for a missing key and for an empty value; a test that must tell them
// apart uses HasKey.
std::string Stored() {
  return AccountDataManager::GetString(BingoRewardCtrl::SAVEKEY, std::string()).value_or("");
}

// Decodes what is stored, not the table in memory, so it shows a request's effect only after the
// save has run. The at() calls on the result throw if the level was never saved.
BingoRewardCtrl::Table StoredTable() {
  return ClientServerLib::JsonHelper::DecodeJosn<BingoRewardCtrl::Table>(Stored());
}

// Checks the shape every sequence must have.
void ExpectPlanShape(const std::vector<int32_t>& seq, bool special) {
  // A failed ASSERT leaves only this helper, so the calling test still runs on.
  ASSERT_EQ(seq.size(), 20u);
  EXPECT_EQ(seq[0], 0);
  std::vector<int> hits;
  for (int i = 0; i < 20; ++i) {
    const int32_t v = seq[static_cast<size_t>(i)];
    // A 0 means a card without a planned bingo; only the other positions count for the spacing.
    if (v == 0) continue;
    hits.push_back(i);
    EXPECT_GE(v, 1);
    EXPECT_LE(v, special ? 1 : 4);
  }
  ASSERT_FALSE(hits.empty());
  EXPECT_GE(hits[0], 1);
  EXPECT_LE(hits[0], 3);
  for (size_t i = 1; i < hits.size(); ++i) {
    EXPECT_GE(hits[i] - hits[i - 1], 2);
    EXPECT_LE(hits[i] - hits[i - 1], 4);
  }
  // The bounds follow from the spacing: starting at 3 with gaps of 4 gives 3, 7, 11, 15, 19, which
  // is 5 hits, and starting at 1 with gaps of 2 gives 1, 3, ... 19, which is 10.
  EXPECT_GE(hits.size(), 5u);
  EXPECT_LE(hits.size(), 10u);
}

class BingoRewardCtrlTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    // Two separate generators are seeded, so the draws repeat whichever of them is used.
    ClientServerLib::RandomHelper::Seed(5);
    vantor::Random::InitState(5);
    ASSERT_TRUE(AccountDataManager::Init("Guest"));
  }
  void TearDown() override {
    // Removes the fixed source that a test may have set, so it does not reach the next test.
    ClientServerLib::RandomHelper::SetSource({});
    StorageTest::TearDown();
  }
  // Closes the account (writing its file) and opens it again from the file.
  void Restart() {
    ASSERT_TRUE(AccountDataManager::Close(true));
    AccountDataManager::ResetForTests();
    ASSERT_TRUE(AccountDataManager::Init("Guest"));
  }
};

TEST_F(BingoRewardCtrlTest, FirstRequestMakesASequenceAndSavesOnTheNextFrame) {
  vantor::HeadlessDriver driver;
  BingoRewardCtrl plan;
  // The table is loaded by the first request, not by the constructor.
  EXPECT_EQ(plan.probalityData, nullptr);
  std::vector<int32_t> counts = plan.GetCardBingoCount(3, 2, false);
  ASSERT_NE(plan.probalityData, nullptr);
  const Record& record = plan.probalityData->at(3);
  ASSERT_TRUE(record.data);
  ExpectPlanShape(*record.data, false);
  EXPECT_EQ(counts, (std::vector<int32_t>{(*record.data)[0], (*record.data)[1]}));
  EXPECT_EQ(record.index, 2);
  // A new level starts its use counter at 10, above the protected range, and this request raises
  // it to 11.
  EXPECT_EQ(record.getTimes, 11);
  EXPECT_EQ(Stored(), "");
  // Asked between frames: the next frame's late pass is that of the second frame run.
  driver.Step(1);
  EXPECT_EQ(Stored(), "");
  driver.Step(1);
  ASSERT_NE(Stored(), "");
  // Pins the stored format, including the order of the fields, which existing saves depend on.
  const std::string expected =
      "{\"3\":{\"index\":2,\"data\":" + ClientServerLib::JsonHelper::ToJson(*record.data) +
      ",\"getTimes\":11}}";
  EXPECT_EQ(Stored(), expected);
}

TEST_F(BingoRewardCtrlTest, ARequestSpansTheEndOfASequence) {
  vantor::HeadlessDriver driver;
  BingoRewardCtrl plan;
  std::vector<int32_t> counts = plan.GetCardBingoCount(8, 25, false);
  const Record& record = plan.probalityData->at(8);
  ASSERT_EQ(counts.size(), 25u);
  // 25 values use all 20 of the first sequence and 5 of the second, so the index restarts and ends
  // at 5.
  EXPECT_EQ(record.index, 5);
  ASSERT_TRUE(record.data);
  // The last five are the start of the current (second) sequence.
  EXPECT_EQ(std::vector<int32_t>(counts.begin() + 20, counts.end()),
            std::vector<int32_t>(record.data->begin(), record.data->begin() + 5));
  ExpectPlanShape(std::vector<int32_t>(counts.begin(), counts.begin() + 20), false);
  // The next request continues where this one stopped.
  std::vector<int32_t> next = plan.GetCardBingoCount(8, 2, false);
  // The reference points into the table, so it shows the current sequence; positions 5 and 6 are
  // still within it.
  EXPECT_EQ(next, (std::vector<int32_t>{(*record.data)[5], (*record.data)[6]}));
}

TEST_F(BingoRewardCtrlTest, EverySequenceHasTheSpacedShape) {
  BingoRewardCtrl plan;
  for (int i = 0; i < 300; ++i) ExpectPlanShape(plan.GetLevelDatas(1, false), false);
  for (int i = 0; i < 100; ++i) ExpectPlanShape(plan.GetLevelDatas(1, true), true);
  for (int i = 0; i < 50; ++i) {
    const int gap = plan.GetLevelInterval(1, false);
    EXPECT_GE(gap, 2);
    EXPECT_LE(gap, 4);
  }
}

TEST_F(BingoRewardCtrlTest, PlannedCountsFollowTheWeights) {
  BingoRewardCtrl plan;
  struct Case {
    double u;
    int32_t count;
  };
  // A fixed source replaces chance, and each u lies inside one weight band: up to 0.79 gives 1,
  // 0.85 gives 2, 0.95 gives 3 and 0.995 gives 4. Special levels give 1 for each of them.
  for (const Case& c : {Case{0.0, 1}, Case{0.79, 1}, Case{0.85, 2}, Case{0.95, 3}, Case{0.995, 4}}) {
    ClientServerLib::RandomHelper::SetSource([u = c.u] { return u; });
    EXPECT_EQ(plan.GetBingoCount(1, false), c.count) << c.u;
    EXPECT_EQ(plan.GetBingoCount(1, true), 1);
  }
}

TEST_F(BingoRewardCtrlTest, LowUseRecordsGetProtectiveCounts) {
  vantor::HeadlessDriver driver;
  // Holds only 0 and 4, so a 1 or 2 in the answer can't come from this sequence and must be a
  // protective count.
  const std::vector<int32_t> stored = {0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4};
  BingoRewardCtrl::Table table;
  table[2] = Record{0, stored, 0};
  // Stored before the first request, because that is when the table is read.
  AccountDataManager::SetString(BingoRewardCtrl::SAVEKEY, ClientServerLib::JsonHelper::ToJson(table), true);

  BingoRewardCtrl plan;
  for (int round = 0; round < 2; ++round) {
    std::vector<int32_t> counts = plan.GetCardBingoCount(2, 6, false);
    ASSERT_EQ(counts.size(), 6u);
    for (int32_t v : counts) {
      EXPECT_GE(v, 1);
      EXPECT_LE(v, 2);
    }
    const Record& record = plan.probalityData->at(2);
    // Protected requests raise the use counter but leave index and sequence alone, so the stored
    // plan later begins at its first entry.
    EXPECT_EQ(record.getTimes, round + 1);
    EXPECT_EQ(record.index, 0);
    EXPECT_EQ(*record.data, stored);
  }
  // getTimes 2 is above the protection: the stored sequence is used.
  EXPECT_EQ(plan.GetCardBingoCount(2, 2, false), (std::vector<int32_t>{0, 4}));
  // Special levels protect with 1 only.
  plan.probalityData->insert_or_assign(5, Record{0, std::nullopt, 1});
  EXPECT_EQ(plan.GetCardBingoCount(5, 4, true), (std::vector<int32_t>(4, 1)));
  EXPECT_FALSE(plan.probalityData->at(5).data);
}

TEST_F(BingoRewardCtrlTest, RequestsOfOneFrameShareOneSave) {
  vantor::HeadlessDriver driver;
  BingoRewardCtrl plan;
  CFramework::SchudleManger* scheduler = CFramework::SchudleManger::I();
  const size_t before = scheduler->ItemCount();
  plan.GetCardBingoCount(1, 2, false);
  EXPECT_EQ(scheduler->ItemCount(), before + 1);
  plan.GetCardBingoCount(1, 2, false);
  plan.GetCardBingoCount(4, 1, false);
  // One scheduled item serves all requests of the frame, for other levels too, as the save writes
  // the whole table.
  EXPECT_EQ(scheduler->ItemCount(), before + 1);
  driver.Step(2);
  BingoRewardCtrl::Table saved = StoredTable();
  // Two requests of 2 move the index to 4 and raise the counter from 10 to 12.
  EXPECT_EQ(saved.at(1).index, 4);
  EXPECT_EQ(saved.at(1).getTimes, 12);
  EXPECT_EQ(saved.at(4).index, 1);
  // A request in a later frame asks for a save again.
  plan.GetCardBingoCount(1, 1, false);
  driver.Step(2);
  EXPECT_EQ(StoredTable().at(1).index, 5);
}

TEST_F(BingoRewardCtrlTest, ThePlanContinuesAfterARestart) {
  std::vector<int32_t> sequence;
  {
    vantor::HeadlessDriver driver;
    BingoRewardCtrl plan;
    plan.GetCardBingoCount(6, 3, false);
    // Copied, because the plan and its table are gone after this block.
    sequence = *plan.probalityData->at(6).data;
    driver.Step(2);
  }
  Restart();
  vantor::HeadlessDriver driver;
  BingoRewardCtrl again;
  EXPECT_EQ(again.GetCardBingoCount(6, 2, false), (std::vector<int32_t>{sequence[3], sequence[4]}));
  // The counter continues from the saved 11 instead of starting at 10 again.
  EXPECT_EQ(again.probalityData->at(6).getTimes, 12);
}

TEST_F(BingoRewardCtrlTest, APendingSaveLandsInItsOwnAccount) {
  vantor::HeadlessDriver driver;
  BingoRewardCtrl plan;
  plan.GetCardBingoCount(9, 1, false);
  // The account closes before the next frame: the plan goes into it, not into the next one.
  ASSERT_TRUE(AccountDataManager::Close(true));
  ASSERT_TRUE(AccountDataManager::Init("Other"));
  driver.Step(2);
  // The pending save must not leak the Guest plan into the newly opened account.
  EXPECT_EQ(Stored(), "");
  // The plan reads the open account's table from now on.
  plan.GetCardBingoCount(9, 1, false);
  // A fresh record: had the Guest table been carried over, the index would be 2.
  EXPECT_EQ(plan.probalityData->at(9).index, 1);
  driver.Step(2);
  EXPECT_EQ(StoredTable().at(9).getTimes, 11);
  ASSERT_TRUE(AccountDataManager::Close(true));
  ASSERT_TRUE(AccountDataManager::Init("Guest"));
  // The Guest account still holds its own plan, as written when it closed.
  EXPECT_EQ(StoredTable().at(9).index, 1);
}

TEST_F(BingoRewardCtrlTest, AnUnreadableTableIsKeptAside) {
  vantor::HeadlessDriver driver;
  AccountDataManager::SetString(BingoRewardCtrl::SAVEKEY, "{\"3\": [broken", true);
  BingoRewardCtrl plan;
  std::vector<int32_t> counts = plan.GetCardBingoCount(3, 2, false);
  // A damaged table doesn't stop the request, which goes on with a new one. The old text is copied
  // to another key first, because the next save overwrites the original key.
  EXPECT_EQ(counts.size(), 2u);
  EXPECT_EQ(AccountDataManager::GetString("BingoRewardCtrl.damaged-1", std::string()).value_or(""),
            "{\"3\": [broken");
  EXPECT_TRUE(logs_.Has(vantor::LogType::Error, "BingoRewardCtrl"));
  driver.Step(2);
  EXPECT_EQ(StoredTable().at(3).index, 2);
}

TEST_F(BingoRewardCtrlTest, SaveWithoutATableDoesNothing) {
  BingoRewardCtrl plan;
  // With no request made there is no table, and saving must not create the key.
  plan.SaveProbalityData();
  EXPECT_FALSE(AccountDataManager::HasKey(BingoRewardCtrl::SAVEKEY));
  // Without a frame loop the change is written at once instead of being lost.
  plan.GetCardBingoCount(2, 1, false);
  EXPECT_EQ(StoredTable().at(2).index, 1);
  // A request for 0 cards gives an empty list.
  EXPECT_TRUE(plan.GetCardBingoCount(2, 0, false).empty());
}

}  // namespace
}  // namespace Bingo::Core
