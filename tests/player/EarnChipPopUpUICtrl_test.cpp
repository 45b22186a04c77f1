/*
 * Checks the button that pays coins for watching a video. When no video is loaded it asks the ads
 * facade for one on its first frame and every 50 s after that, and a 2 s tick switches the button
 * on or off by whether one is ready. A click shows the video; its reward travels from the AdMob
 * controller through the facade to the button's handler, which credits coins and a VIP point to
 * the player data. The tests count requests and shows in the simulation and compare the player's
 * balance before and after.
 */
#include "player/EarnChipPopUpUICtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "player/GoogleAdMobController.h"
#include "player/PlayerGD.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

namespace {

using vantor::AdSimulation;
using vantor::Node;

class EarnChipPopUpUICtrlTest : public adstest::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // A payment adds a VIP point, so the player data gets a small level table: level 0 from 0
    // points and level 1 from 100, each row's id one above its level.
    PDM::SetVipTableSource([] {
      auto rows = std::make_shared<PDM::VipRows>();
      for (auto [level, points] : {std::pair{0, 0}, std::pair{1, 100}}) {
        auto row = std::make_shared<ExcelReadCode::GameVipConfig>();
        row->id = level + 1;
        row->Level = level;
        row->NeedPoint = points;
        rows->push_back(row);
      }
      return std::shared_ptr<const PDM::VipRows>(rows);
    });
  }

  // The panel's button as a panel asset places it.
  EarnChipPopUpUICtrl* PlaceButton() {
    Node* node = Node::Create("EarnButton", CFramework::UIManager::UIRoot());
    node->SetSizeDelta({200, 100});
    node->AddComponent<vantor::Image>();
    // Placed before the controller, which has to find its button itself: nothing here sets
    // m_EarnButton.
    node->AddComponent<vantor::Button>();
    return node->AddComponent<EarnChipPopUpUICtrl>();
  }
  bool Interactable(EarnChipPopUpUICtrl* c) { return c->m_EarnButton->interactable(); }
  int64_t Coins() { return PlayerGD::r().CoinCount; }
  int32_t VipPoints() { return PlayerGD::r().NowVipPoint; }
};

TEST_F(EarnChipPopUpUICtrlTest, WithNoVideoTheButtonStaysOffAndAsksOnItsFirstFrameThenEvery50Seconds) {
  AdSimulation::settings().videoFills = false;
  AdsSuperManager* ads = ReadyFacade();
  (void)ads;
  // Making the facade ready may already have asked for videos, so requests are counted from this
  // point.
  const int before = Counters().videoLoads;
  EarnChipPopUpUICtrl* button = PlaceButton();
  EXPECT_FALSE(Interactable(button));
  driver().Step(1);
  EXPECT_EQ(Counters().videoLoads, before + 1) << "the first frame asks";
  // 25 ticks of 2 s later (a tick lands on the first frame at or past 2 s, so a shade later).
  for (int request = 2; request <= 3; ++request) {
    // Measured from the first frame, the checks fall at 49, 51, 100 and 102 s. The requests come a
    // shade after 50 s and 100 s, so each pair of checks has exactly one request between them.
    driver().RunFor(49.0);
    EXPECT_EQ(Counters().videoLoads, before + request - 1);
    driver().RunFor(2.0);
    EXPECT_EQ(Counters().videoLoads, before + request);
  }
  EXPECT_FALSE(Interactable(button));
}

TEST_F(EarnChipPopUpUICtrlTest, AVideoLoadedEnablesTheButtonAtTheFirstTwoSecondTick) {
  ReadyFacade();
  ASSERT_TRUE(AdsSuperManager::I()->VideoAdIsLoadOk());
  const int before = Counters().videoLoads;
  EarnChipPopUpUICtrl* button = PlaceButton();
  // The checks at 1.9 s and 2.1 s stand on either side of the first tick.
  driver().RunFor(1.9);
  EXPECT_FALSE(Interactable(button)) << "off for up to 2 s even with a video";
  EXPECT_EQ(Counters().videoLoads, before) << "a loaded video is not asked for again";
  driver().RunFor(0.2);
  EXPECT_TRUE(Interactable(button));
}

TEST_F(EarnChipPopUpUICtrlTest, AWatchedVideoPays100CoinsAndOneVipPoint0Point6SecondsAfterTheReward) {
  ReadyFacade();
  EarnChipPopUpUICtrl* button = PlaceButton();
  driver().RunFor(2.1);
  ASSERT_TRUE(Interactable(button));
  const int64_t coins = Coins();
  const int32_t points = VipPoints();
  const int loads = Counters().videoLoads;
  ASSERT_TRUE(driver().Click("Canvas/UIRoot/EarnButton"));
  ASSERT_EQ(Counters().videoShows, 1);

  uint64_t rewardedAt = 0;
  // The click has just installed this callback, so it can only be wrapped now. The wrapper notes
  // the frame of the reward and then calls the copy it took; without that call the reward would
  // stop here and nothing would be paid.
  auto original = GoogleAdMobController::I()->m_CurrentWatchVidoCallback;
  GoogleAdMobController::I()->m_CurrentWatchVidoCallback = [&, original](bool ok) {
    rewardedAt = driver().frame();
    original(ok);
  };
  uint64_t paidAt = 0;
  // The limit of 300 frames ends the loop when no payment comes, and the assertion on paidAt then
  // reports it.
  for (int i = 0; i < 300 && paidAt == 0; ++i) {
    driver().Step(1);
    if (Coins() != coins) paidAt = driver().frame();
  }
  ASSERT_NE(rewardedAt, 0u);
  ASSERT_NE(paidAt, 0u);
  // 0.5 s in the facade, 0.1 s here; each scheduled call waits one pass more.
  const double seconds = static_cast<double>(paidAt - rewardedAt) * driver().step();
  // The upper bound allows two extra frames, one for each of the two scheduled calls; the 1e-6
  // absorbs rounding in the multiplication.
  EXPECT_GE(seconds, 0.6 - 1e-6);
  EXPECT_LE(seconds, 0.6 + 2 * driver().step() + 1e-6);
  EXPECT_EQ(Coins(), coins + 100);
  EXPECT_EQ(VipPoints(), points + 1);
  // The watched video is used up: the next frame asks for another.
  driver().Step(1);
  EXPECT_EQ(Counters().videoLoads, loads + 1);
}

TEST_F(EarnChipPopUpUICtrlTest, AVideoClosedEarlyPaysNothing) {
  AdSimulation::settings().videoOutcome = vantor::VideoOutcome::ClosedEarly;
  ReadyFacade();
  EarnChipPopUpUICtrl* button = PlaceButton();
  driver().RunFor(2.1);
  const int64_t coins = Coins();
  button->OnClickEarnButton();
  // Ten seconds cover the video and any delay before payment, so an unchanged balance means no
  // reward rather than a late one.
  driver().RunFor(10.0);
  EXPECT_EQ(Counters().videoShows, 1);
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(AdSimulation::ShowingCount(), 0u);
}

TEST_F(EarnChipPopUpUICtrlTest, AClickAfterTheVideoWentDoesNothing) {
  ReadyFacade();
  EarnChipPopUpUICtrl* button = PlaceButton();
  driver().RunFor(2.1);
  ASSERT_TRUE(Interactable(button));
  // Filling is switched off first, because a replacement for the destroyed video could otherwise
  // load and keep the button on.
  AdSimulation::settings().videoFills = false;
  GoogleAdMobController::I()->rewardedAd->Destroy();  // no longer loaded, the button not yet updated
  const int64_t coins = Coins();
  // The button is still enabled until its next tick, so the click does reach the handler, which
  // has to check for a loaded video itself.
  EXPECT_TRUE(driver().Click("Canvas/UIRoot/EarnButton"));
  driver().RunFor(5.0);
  EXPECT_EQ(Counters().videoShows, 0);
  EXPECT_EQ(Coins(), coins);
  EXPECT_FALSE(Interactable(button)) << "the next tick turned it off";
}

TEST_F(EarnChipPopUpUICtrlTest, InTheEditorAClickPaysAfterTheSchedulersDelayOnly) {
  // No facade is made ready here: in the editor the button turns on at its tick without a loaded
  // video, and a click goes to the payment without showing one.
  vantor::Application::SetPlatform(vantor::RuntimePlatform::LinuxEditor);
  EarnChipPopUpUICtrl* button = PlaceButton();
  driver().RunFor(2.1);
  EXPECT_TRUE(Interactable(button));
  const int64_t coins = Coins();
  button->OnClickEarnButton();
  // The balance is read 0.05 s and 0.15 s after the click, on either side of the 0.1 s delay.
  driver().RunFor(0.05);
  EXPECT_EQ(Coins(), coins);
  driver().RunFor(0.1);
  EXPECT_EQ(Coins(), coins + 100);
  EXPECT_EQ(Counters().videoShows, 0);
}

TEST_F(EarnChipPopUpUICtrlTest, TheRewardIsPaidEvenWhenThePanelWentMeanwhile) {
  ReadyFacade();
  EarnChipPopUpUICtrl* button = PlaceButton();
  driver().RunFor(2.1);
  const int64_t coins = Coins();
  button->OnClickEarnButton();
  // The node goes before the video has paid out, so the payment must run without relying on the
  // button or its node.
  vantor::Destroy(button->node());
  driver().RunFor(5.0);
  EXPECT_EQ(Coins(), coins + 100);
}

}  // namespace
