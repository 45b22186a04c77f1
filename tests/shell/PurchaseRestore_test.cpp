/*
 * Checks what restoring a purchase by its number gives the player. Of the numbers tried,
 * RestoryVIP acts on 7 alone and RePurchase on 1 to 6. The tests prepare the player through
 * PlayerGD::w(), restore, and compare what PlayerGD::r() then holds; where the journal is read,
 * Settle runs first.
 */
#include "shell/PurchaseRestore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/PurchaseTestSupport.h"

namespace {

class PurchaseRestoreTest : public purchasetest::StoreTest {};

TEST_F(PurchaseRestoreTest, VipPackGrantsTheTopLevelItsCoinsAndTheFlag) {
  PlayerGD::w().VipLevel = 2;
  PlayerGD::w().NowVipPoint = 1500;
  int64_t coins = PlayerGD::r().CoinCount;
  PurchaseRestore::RestoryVIP(7);
  EXPECT_EQ(PlayerGD::r().VipLevel, 6);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 100000);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 180000);
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  Settle();
  // One coin entry, written "before,after", and a single "vip" entry, although the level jumps
  // from 2 to 6.
  EXPECT_EQ(journal.entries,
            (std::vector<std::string>{std::to_string(coins) + "," + std::to_string(coins + 180000), "vip"}));
}

TEST_F(PurchaseRestoreTest, VipPackNeverLowersWhatThePlayerHas) {
  PlayerGD::w().VipLevel = 6;
  // Above the 100000 points the pack sets, so the higher value must stay.
  PlayerGD::w().NowVipPoint = 250000;
  PurchaseRestore::RestoryVIP(7);
  EXPECT_EQ(PlayerGD::r().VipLevel, 6);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 250000);
}

TEST_F(PurchaseRestoreTest, EachRestoreActsOnlyOnItsOwnGoods) {
  int64_t coins = PlayerGD::r().CoinCount;
  for (int id : {0, 1, 6, 8, -1}) PurchaseRestore::RestoryVIP(id);
  for (int id : {0, 7, 8, -1}) PurchaseRestore::RePurchase(id);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_FALSE(PlayerGD::r().IsBuyRemoveAd);
  EXPECT_EQ(PlayerGD::r().VipLevel, 0);
}

TEST_F(PurchaseRestoreTest, CoinPacksPayTheirCoinsWithTheVipBonusAndPoints) {
  struct Case {
    int sku;
    int vipLevel;
    int64_t credited;
    int32_t points;
  };
  // `credited` is the pack's coins plus the bonus of the level held before the purchase. Pack 5 at
  // level 3 pays 45000 plus 30 %, 13500, so 58500. Pack 1 pays no bonus, although its own points
  // are enough to raise the level.
  const Case cases[] = {
      {1, 0, 3600000, 10000},          // no bonus at level 0
      {2, 2, 1050000 + 210000, 5000},  // 20 %
      {3, 1, 300000 + 30000, 2000},    // 10 %
      {4, 6, 105000 + 105000, 1000},   // 100 %
      {5, 3, 45000 + 13500, 500},     {6, 5, 12000 + 9600, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sku);
    // Reset in each round, since the pack before it added points and set the flag.
    PlayerGD::w().VipLevel = c.vipLevel;
    PlayerGD::w().NowVipPoint = 0;
    PlayerGD::w().IsBuyRemoveAd = false;
    int64_t coins = PlayerGD::r().CoinCount;
    PurchaseRestore::RePurchase(c.sku);
    EXPECT_EQ(PlayerGD::r().CoinCount - coins, c.credited);
    EXPECT_EQ(PlayerGD::r().NowVipPoint, c.points);
    EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  }
}

TEST_F(PurchaseRestoreTest, PackPointsCanRaiseTheVipLevel) {
  PurchaseRestore::RePurchase(1);  // 10000 points: past levels 1 to 3
  EXPECT_EQ(PlayerGD::r().VipLevel, 3);
  Settle();
  // Here each level gained, 1, 2 and 3, leaves its own "vip" entry, unlike the single one of the
  // VIP pack.
  EXPECT_EQ(std::count(journal.entries.begin(), journal.entries.end(), "vip"), 3);
}

}  // namespace
