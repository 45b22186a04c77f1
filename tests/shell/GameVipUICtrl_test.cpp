// The VIP popup: the progress view below the top level, the top view, the VIP pack bought
// through the store's sandbox, and its restore.
#include "shell/GameVipUICtrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/UIManager.h"
#include "player/PurchaseTestSupport.h"
#include "shell/UITypeDefine.h"
#include "framework/VantorExtention.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/World.h"
#include "vantor/front/ScreenText.h"
#include "vantor/ui/Canvas.h"

namespace {

using vantor::GoogleBillingStandIn;
using vantor::PluginHost;

// Sets the player's level and points, opens the popup over a small VIP table and checks what it
// shows and what a purchase changes. A click on the buy button records a Pay call, the store's
// answer arrives as frames run, and the grant then reaches the player data, the journal and the
// popup if it is still open. The table, store and player data are set before the popup opens,
// because it fills its view from them; a later change needs InitUI.
constexpr const char* kPanel = "Canvas/UIRoot/GameVipUI";

// Levels 0 to 6; level 3 needs 2000 points, the top 30000.
std::shared_ptr<const PDM::VipRows> VipRows(int missingLevel = -1, int zeroNeedLevel = -1) {
  // The index is the level, so level 3 gives a row with Level 3, NeedPoint 2000 and id 4. As id
  // and level differ by one, a lookup that mixes them up picks the wrong row.
  const int32_t points[] = {0, 100, 500, 2000, 5000, 12000, 30000};
  auto rows = std::make_shared<PDM::VipRows>();
  for (int32_t level = 0; level <= 6; ++level) {
    // Skipping a row shifts the later ones: without level 4, index 4 holds level 5, so rows have
    // to be found by their Level. The default of -1 matches no level.
    if (level == missingLevel) continue;
    auto row = std::make_shared<ExcelReadCode::GameVipConfig>();
    row->id = level + 1;
    row->Level = level;
    row->NeedPoint = level == zeroNeedLevel ? 0 : points[level];
    rows->push_back(row);
  }
  return rows;
}

class GameVipPanelTest : public purchasetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The resource root is shared by the whole process, so the old one is kept for TearDown to put
    // back.
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    // The source is a function, so a test can swap the table by setting another one before it
    // opens the popup.
    PDM::SetVipTableSource([] { return VipRows(); });
    vantor::Canvas::CreateRoot();
    GameVipUICtrl::RegisterType();
  }
  void TearDown() override {
    vantor::Resources::SetRoot(savedRoot_);
    StoreTest::TearDown();
  }

  // Opens the popup and lets its first frame run.
  GameVipUICtrl* Open() {
    CFramework::UIManager::I()->OpenUI<GameVipUICtrl>(UITypeDefine::GameVipUI);
    driver().Step(2);
    vantor::Node* panel = vantor::World::Current()->FindActive(kPanel);
    return panel ? panel->GetComponent<GameVipUICtrl>() : nullptr;
  }
  static std::string SpriteName(const vantor::Ref<vantor::Image>& image) {
    // A missing image and an image without a sprite both give an empty name.
    return image && image->sprite ? image->sprite->name : "";
  }
  std::vector<std::string> Paid() {
    std::vector<std::string> products;
    // This lists what the store was asked for, in call order, whether or not the purchase then
    // succeeded.
    for (const auto& call : PluginHost::CallsOf(GoogleBillingStandIn::kClassName, "Pay")) {
      products.push_back(vantor::PluginString(call.args[0]));
    }
    return products;
  }

 private:
  std::filesystem::path savedRoot_;
};

TEST_F(GameVipPanelTest, BelowTheTopItShowsTheProgressTowardTheNextLevel) {
  PlayerGD::w().VipLevel = 2;
  PlayerGD::w().NowVipPoint = 1500;
  GameVipUICtrl* vip = Open();
  ASSERT_NE(vip, nullptr);
  // Every looked-up node of the template is there.
  for (bool found :
       {bool(vip->_content), bool(vip->_close), bool(vip->_topLevel), bool(vip->_topLevelIcon),
        bool(vip->_noTopObj), bool(vip->_levelUpTip), bool(vip->_levelUpNeedPoint), bool(vip->_levelProgress),
        bool(vip->_progressText), bool(vip->_nowLevelIcon), bool(vip->_nextLevelIcon), bool(vip->_buyVip)}) {
    EXPECT_TRUE(found);
  }
  EXPECT_TRUE(vip->_noTopObj->activeSelf());
  EXPECT_FALSE(vip->_topLevel->activeSelf());
  // Progress is counted from zero, not from the current level's own need: 1500 / 2000 = 0.75,
  // where counting from level 2's 500 points would give 1000 / 1500.
  EXPECT_FLOAT_EQ(vip->_levelProgress->value(), 0.75f);
  EXPECT_EQ(vip->_progressText->text, "1500/2000");
  EXPECT_EQ(vip->_levelUpNeedPoint->text, "500");
  // The number 500 stands in its own text node, so the sentence carries a run of spaces where it
  // goes.
  EXPECT_EQ(vip->_levelUpTip->text, "Only                  points left to be a VIP3!");
  EXPECT_EQ(SpriteName(vip->_nowLevelIcon), "vip_2");
  EXPECT_EQ(SpriteName(vip->_nextLevelIcon), "vip_3");
  ASSERT_NE(vip->nextLevelConfig, nullptr);
  EXPECT_EQ(vip->nextLevelConfig->Level, 3);
  EXPECT_TRUE(vip->_buyVip->IsInteractable());

  PlayerGD::w().VipLevel = 5;
  PlayerGD::w().NowVipPoint = 7000;
  // InitUI reads the player data again into the open popup. Level 6 needs 30000, so 30000 - 7000 =
  // 23000 points are left; the progress text stays ungrouped.
  vip->InitUI();
  EXPECT_EQ(vip->_levelUpNeedPoint->text, "23,000");  // grouped by three
  EXPECT_EQ(vip->_progressText->text, "7000/30000");
}

TEST_F(GameVipPanelTest, TheTerminalShowsReadableLevelsAndButtons) {
  PlayerGD::w().VipLevel = 2;
  ASSERT_NE(Open(), nullptr);
  const std::string screen = vantor::ScreenText::Render(nullptr).Text();
  // No points are set here, so all 2000 points of level 3 are still left, shown grouped as 2,000.
  for (const char* part : {"VIP 2 Silver badge", "VIP 3 Gold badge", "Buy VIP Pack", "Close", "2,000"}) {
    EXPECT_NE(screen.find(part), std::string::npos) << part << "\n" << screen;
  }
  EXPECT_EQ(screen.find("Shade"), std::string::npos) << screen;  // backgrounds carry no label
}

TEST_F(GameVipPanelTest, TheTopViewShowsWhenThereIsNothingLeftToReach) {
  struct Case {
    const char* what;
    int level;
    int missingRow;
    int zeroNeedRow;
    bool canBuy;
  };
  const Case cases[] = {
      {"top level", 6, -1, -1, false},
      {"above the top", 7, -1, -1, false},
      {"no row for the next level", 3, 4, -1, true},
      {"next level needs no points", 3, -1, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case is captured by copy, because the source stays installed after this pass of the loop
    // ends.
    PDM::SetVipTableSource([c] { return VipRows(c.missingRow, c.zeroNeedRow); });
    PlayerGD::w().VipLevel = c.level;
    // With the full table, level 3 and 4000 points would show progress toward level 4's 5000. The
    // missing row or the zero need is therefore what brings up the top view in the last two cases.
    PlayerGD::w().NowVipPoint = 4000;
    GameVipUICtrl* vip = Open();
    ASSERT_NE(vip, nullptr);
    EXPECT_TRUE(vip->_topLevel->activeSelf());
    EXPECT_FALSE(vip->_noTopObj->activeSelf());
    // Level 7 lies past the last badge, so its icon has no sprite.
    EXPECT_EQ(SpriteName(vip->_topLevelIcon), c.level <= 6 ? "vip_" + std::to_string(c.level) : "");
    // Buying depends on the level and not on the view: at level 3 the pack can still be bought
    // although the top view shows.
    EXPECT_EQ(vip->_buyVip->IsInteractable(), c.canBuy);
    // The popup is closed before the next case so that Open builds it from the new table.
    CFramework::UIManager::I()->Close(UITypeDefine::GameVipUI, true);
  }
}

TEST_F(GameVipPanelTest, AtTheTopTheBuyButtonAsksTheStoreForNothing) {
  Store(CFramework::GameChannel::Google);
  PlayerGD::w().VipLevel = 6;
  ASSERT_NE(Open(), nullptr);
  // The click's result is not checked, since the button is disabled at the top level; the empty
  // list of Pay calls is what counts.
  driver().Click(std::string(kPanel) + "/Content/BuyVip");
  Settle();
  EXPECT_TRUE(Paid().empty());
}

TEST_F(GameVipPanelTest, TheVipPackBoughtInTheStoreLiftsToTheTopAndPaysItsCoins) {
  Store(CFramework::GameChannel::Google);
  PlayerGD::w().VipLevel = 2;
  PlayerGD::w().NowVipPoint = 1500;
  // The balance is copied before the purchase, so the checks hold for any starting amount.
  const int64_t coins = PlayerGD::r().CoinCount;
  GameVipUICtrl* vip = Open();
  ASSERT_NE(vip, nullptr);
  ASSERT_TRUE(driver().Click(std::string(kPanel) + "/Content/BuyVip"));
  EXPECT_EQ(Paid(), std::vector<std::string>{"com.brellix.tarnwick.vip"});
  EXPECT_EQ(PlayerGD::r().VipLevel, 2);  // nothing before the store answers
  Settle();
  EXPECT_EQ(PlayerGD::r().VipLevel, 6);
  // The points rise to the top level's need in the table, from 1500 to 30000.
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 30000);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 180000);
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  // The popup shows the top level at once.
  EXPECT_TRUE(vip->_topLevel->activeSelf());
  EXPECT_FALSE(vip->_noTopObj->activeSelf());
  EXPECT_FALSE(vip->_buyVip->IsInteractable());
  // The coins are journaled first, as the balance before and after, and then the pack: from 3000
  // coins the entries would be "3000,183000" and "vip".
  EXPECT_EQ(journal.entries,
            (std::vector<std::string>{std::to_string(coins) + "," + std::to_string(coins + 180000), "vip"}));

  // The store reporting the same purchase later grants nothing more.
  VantorInAppPurchManager::I()->RePurchase(7);
  // Being at the top level does not by itself hold back the coins, as the restore test shows, so
  // the repeat has to be recognised as already granted.
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 180000);
}

TEST_F(GameVipPanelTest, AFailedPurchaseChangesNothing) {
  Store(CFramework::GameChannel::Google);
  // The outcome is queued before the click, so that the next purchase is the one to fail.
  GoogleBillingStandIn::Get().nextOutcomes = {vantor::SandboxOutcome::Fail};
  PlayerGD::w().VipLevel = 1;
  PlayerGD::w().NowVipPoint = 200;
  const int64_t coins = PlayerGD::r().CoinCount;
  GameVipUICtrl* vip = Open();
  ASSERT_NE(vip, nullptr);
  driver().Click(std::string(kPanel) + "/Content/BuyVip");
  Settle();
  EXPECT_EQ(PlayerGD::r().VipLevel, 1);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 200);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  // An empty journal shows that nothing was granted and taken back in between.
  EXPECT_TRUE(journal.entries.empty());
  EXPECT_TRUE(vip->_noTopObj->activeSelf());
}

TEST_F(GameVipPanelTest, APurchaseAnsweredAfterThePopupClosedIsStillGranted) {
  Store(CFramework::GameChannel::Google);
  // The answer has to come after the first half second, when the popup is gone, and within the
  // second that follows.
  GoogleBillingStandIn::Get().answerDelayFrames = 40;
  const int64_t coins = PlayerGD::r().CoinCount;
  ASSERT_NE(Open(), nullptr);
  driver().Click(std::string(kPanel) + "/Content/BuyVip");
  driver().Click(std::string(kPanel) + "/Content/Close");
  driver().RunFor(0.5);
  EXPECT_EQ(vantor::World::Current()->FindActive(kPanel), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  driver().RunFor(1.0);
  // The popup no longer exists when the answer arrives, so the grant must not depend on it.
  EXPECT_EQ(PlayerGD::r().VipLevel, 6);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 180000);
}

TEST_F(GameVipPanelTest, CloseTakesFourTenthsOfASecondAndDestroysThePopup) {
  GameVipUICtrl* vip = Open();
  ASSERT_NE(vip, nullptr);
  ASSERT_TRUE(driver().Click(std::string(kPanel) + "/Content/Close"));
  // The node is still alive during the closing delay, so it can be asked for its state.
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(vip->node()));  // no longer open
  driver().RunFor(0.3);
  EXPECT_NE(vantor::World::Current()->FindActive(kPanel), nullptr);
  // The popup is there at 0.3 seconds and gone by 0.5, which brackets the closing time.
  driver().RunFor(0.2);
  EXPECT_EQ(vantor::World::Current()->FindActive(kPanel), nullptr);
  // The manager must drop its entry as well as the node.
  EXPECT_EQ(CFramework::UIManager::I()->FindItem(UITypeDefine::GameVipUI), nullptr);
}

TEST_F(GameVipPanelTest, TheRestoreGrantsOnlyTheVipPackAndAlwaysItsCoins) {
  PlayerGD::w().VipLevel = 6;
  // These points lie above the top level's 30000, so a plain assignment of that need would show as
  // a loss.
  PlayerGD::w().NowVipPoint = 45000;
  const int64_t coins = PlayerGD::r().CoinCount;
  // The refused ids include both neighbours of the pack's id 7 and its negative.
  for (int id : {0, 1, 6, 8, -7}) GameVipUICtrl::RestoryVIP(id);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_FALSE(PlayerGD::r().IsBuyRemoveAd);
  GameVipUICtrl::RestoryVIP(7);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 180000);  // already at the top: the coins still come
  EXPECT_EQ(PlayerGD::r().VipLevel, 6);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 45000);  // never lowered
  EXPECT_TRUE(PlayerGD::r().IsBuyRemoveAd);
  Settle();
  EXPECT_EQ(journal.entries.back(), "vip");
}

}  // namespace
