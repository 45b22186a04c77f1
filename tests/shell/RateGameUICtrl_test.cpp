// The rating prompt: declining, rating with the reward when the player comes back, the reward
// granted once, and a store page that does not open.
#include "shell/RateGameUICtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/AppConst.h"
#include "player/PlayerGD.h"
#include "shell/LobbyPanelTestSupport.h"
#include "framework/ProjectDefine.h"
#include "shell/UITypeDefine.h"
#include "framework/VantorExtention.h"
#include "vantor/platform/Application.h"

namespace {

using vantor::Node;

class RatePanelTest : public shell_testing::LobbyPanelTest {
 protected:
  void SetUp() override {
    LobbyPanelTest::SetUp();
    RateGameUICtrl::RegisterType();
    vantor::Application::ClearOpenedURLs();
  }
  // Opened as the lobby queue does it, with a close callback that counts.
  RateGameUICtrl* Open() {
    CFramework::UIManager::I()->OpenUI(UITypeDefine::GameRateUI, "RateGameUICtrl", [this](Node* panel) {
      VantorExtention::AddCloseCallback(panel, VantorExtention::NodeCallback([this](Node*) { ++closed; }));
    });
    Node* panel = Panel("RateGameUI");
    return panel ? panel->GetComponent<RateGameUICtrl>() : nullptr;
  }
  static float ContentScale(RateGameUICtrl* c) { return c->_content->localScale().x; }
  // The player leaves the game for the store and comes back.
  void LeaveAndComeBack() {
    driver().Focus(false);
    driver().Step(3);
    driver().Focus(true);
  }
  int StoreOpenings() const {
    int n = 0;
    for (const auto& url : vantor::Application::OpenedURLs()) n += url == ProjectDefine::AppMarkAppUrl;
    return n;
  }
  int closed = 0;
};

TEST_F(RatePanelTest, TheContentGrowsInAndDecliningClosesWithoutCoins) {
  RateGameUICtrl* c = Open();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->_no);
  ASSERT_TRUE(c->_yes);
  driver().Step(1);
  EXPECT_LT(ContentScale(c), 0.5f);  // from 0, one frame of 0.5 s in
  driver().RunFor(0.5);
  EXPECT_FLOAT_EQ(ContentScale(c), 1.0f);

  const int64_t coins = PlayerGD::r().CoinCount;
  ASSERT_TRUE(driver().Click(UIPath("RateGameUI/Content/No")));
  EXPECT_EQ(PlayerGD::r().GameRateSate, 2);
  driver().Click(UIPath("RateGameUI/Content/Yes"));  // closing: nothing
  EXPECT_EQ(StoreOpenings(), 0);
  driver().RunFor(0.5);
  EXPECT_EQ(Panel("RateGameUI"), nullptr);
  EXPECT_EQ(closed, 1);
  LeaveAndComeBack();
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_EQ(PlayerGD::r().GameRateSate, 2);
  // Saved with the record, so the lobby never asks again.
  ASSERT_TRUE(FlushPlayerStorage());
  Restart();
  EXPECT_EQ(PlayerGD::r().GameRateSate, 2);
}

TEST_F(RatePanelTest, RatingPaysOnceWhenThePlayerComesBack) {
  RateGameUICtrl* c = Open();
  driver().RunFor(0.6);
  const int64_t coins = PlayerGD::r().CoinCount;
  ASSERT_TRUE(driver().Click(UIPath("RateGameUI/Content/Yes")));
  EXPECT_EQ(PlayerGD::r().GameRateSate, 1);
  EXPECT_EQ(StoreOpenings(), 1);
  driver().Click(UIPath("RateGameUI/Content/Yes"));  // the page is open already
  EXPECT_EQ(StoreOpenings(), 1);
  driver().RunFor(1);
  EXPECT_NE(Panel("RateGameUI"), nullptr);  // the prompt stays while the player is away
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);

  LeaveAndComeBack();
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + CFramework::GameConfig::RateGameReward);
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(c->node()));
  LeaveAndComeBack();  // closing: no second reward
  driver().RunFor(0.6);
  EXPECT_EQ(Panel("RateGameUI"), nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 1000);

  // A prompt shown again after rating closes on return without paying again.
  Open();
  driver().RunFor(0.6);
  ASSERT_TRUE(driver().Click(UIPath("RateGameUI/Content/Yes")));
  LeaveAndComeBack();
  driver().RunFor(0.6);
  EXPECT_EQ(Panel("RateGameUI"), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 1000);
}

TEST_F(RatePanelTest, FocusWithoutAnAnswerChangesNothing) {
  Open();
  driver().RunFor(0.6);
  const int64_t coins = PlayerGD::r().CoinCount;
  LeaveAndComeBack();
  driver().RunFor(0.6);
  EXPECT_NE(Panel("RateGameUI"), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_EQ(PlayerGD::r().GameRateSate, 0);
}

TEST_F(RatePanelTest, AStorePageThatDoesNotOpenLeavesThePromptAnswerable) {
  // The desktop opener takes only web and mail links: the store link is refused.
  vantor::Application::SetRealUrlOpener(true);
  std::vector<std::vector<std::string>> launched;
  vantor::Application::SetLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  Open();
  driver().RunFor(0.6);
  const int64_t coins = PlayerGD::r().CoinCount;
  ASSERT_TRUE(driver().Click(UIPath("RateGameUI/Content/Yes")));
  ASSERT_TRUE(driver().Click(UIPath("RateGameUI/Content/Yes")));  // may try again
  EXPECT_EQ(StoreOpenings(), 2);
  EXPECT_TRUE(launched.empty());
  EXPECT_TRUE(logs_.Has(vantor::LogType::Warning, "store page could not be opened"));
  EXPECT_EQ(PlayerGD::r().GameRateSate, 1);
  // Declining now is still possible, and pays nothing.
  ASSERT_TRUE(driver().Click(UIPath("RateGameUI/Content/No")));
  EXPECT_EQ(PlayerGD::r().GameRateSate, 2);
  LeaveAndComeBack();
  driver().RunFor(0.6);
  EXPECT_EQ(Panel("RateGameUI"), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  vantor::Application::SetRealUrlOpener(false);
  vantor::Application::SetLauncher(nullptr);
}

}  // namespace
