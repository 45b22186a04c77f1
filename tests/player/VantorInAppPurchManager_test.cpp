#include "player/VantorInAppPurchManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/PurchaseTestSupport.h"

namespace {

using CFramework::AccountDataManager;
using CFramework::GameChannel;
using vantor::PluginHost;

class StoreFacadeTest : public purchasetest::StoreTest {};

TEST_F(StoreFacadeTest, TheChannelPicksTheBridgeOnce) {
  struct Case {
    GameChannel channel;
    bool google;
    bool amazon;
  };
  const Case cases[] = {{GameChannel::Google, true, false},
                        {GameChannel::Amazon, false, true},
                        {GameChannel::AppleStore, false, false},
                        {GameChannel::None, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.channel));
    RestartGame();
    VantorInAppPurchManager* store = Store(c.channel);
    auto bridge = store->purchManager();
    EXPECT_EQ(dynamic_cast<GoogleInAppPurchManager*>(bridge.get()) != nullptr, c.google);
    EXPECT_EQ(dynamic_cast<AmzInAppPurchManager*>(bridge.get()) != nullptr, c.amazon);
    store->Init();  // later starts keep the bridge (or keep trying and make none)
    EXPECT_EQ(store->purchManager(), bridge);
  }
}

TEST_F(StoreFacadeTest, WithoutABridgeAPurchaseIsNeverAnswered) {
  VantorInAppPurchManager* store = Store(GameChannel::None);
  store->Purch("7", Recorder());
  Settle();
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(PluginHost::CallsOf(vantor::GoogleBillingStandIn::kClassName).empty());
  EXPECT_TRUE(PluginHost::CallsOf(vantor::AmazonIapStandIn::kClassName).empty());
}

TEST_F(StoreFacadeTest, RestoresGrantEachGoodOnceAndOnlyKnownGoods) {
  VantorInAppPurchManager* store = Store(GameChannel::Google);
  int64_t coins = PlayerGD::r().CoinCount;
  for (int id : {0, 8, -1}) store->RePurchase(id);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_TRUE(VantorInAppPurchManager::GrantedGoods().empty());

  store->RePurchase(6);
  store->RePurchase(6);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 12000);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 200);
  EXPECT_EQ(VantorInAppPurchManager::GrantedGoods(), std::set<int>{6});

  // The ledger is in the account store: it survives a restart.
  RestartGame();
  store = Store(GameChannel::Google);
  store->RePurchase(6);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 12000);
  EXPECT_TRUE(AccountDataManager::HasKey(VantorInAppPurchManager::kGrantedGoodsKey));
}

TEST_F(StoreFacadeTest, AnUnreadableLedgerGrantsNothingMore) {
  VantorInAppPurchManager* store = Store(GameChannel::Google);
  AccountDataManager::SetString(VantorInAppPurchManager::kGrantedGoodsKey, std::string("{broken"), true);
  int64_t coins = PlayerGD::r().CoinCount;
  store->RePurchase(1);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_EQ(AccountDataManager::GetString(VantorInAppPurchManager::kGrantedGoodsKey, std::nullopt),
            "{broken");
  EXPECT_TRUE(logs_.Has(vantor::LogType::Error, "unreadable"));
}

TEST_F(StoreFacadeTest, OnlyASuccessSetsTheRemoveAdsFlag) {
  VantorInAppPurchManager* store = Store(GameChannel::Google);
  vantor::GoogleBillingStandIn::Get().nextOutcomes = {vantor::SandboxOutcome::Fail};
  store->Purch("6", Recorder());
  Settle();
  EXPECT_FALSE(PlayerGD::r().IsBuyRemoveAd);
  store->Purch("6", Recorder());
  Settle();
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0].ok);
  EXPECT_TRUE(results[1].ok);
}

}  // namespace
