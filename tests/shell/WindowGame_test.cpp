// The game played in the window (offscreen) as a player plays it with the mouse: every click
// is a window event at the node's centre, so the window's own mapping and hit testing decide
// what is pressed. The lobby is a picture, a click on a machine's picture opens it, and a win
// big enough brings the win banner up on screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/ScenarioTestSupport.h"
#include "shell/TipUIManagerCtrl.h"
#include "slots/quillmoor/LevelMapUICtrl.h"
#include "support/WindowPixels.h"
#include "vantor/platform/Random.h"
#include "vantor/ui/RectTransform.h"

namespace scenariotest {
namespace {

using SlotsGame::Quillmoor::LevelMapUICtrl;
using SlotsGame::Quillmoor::QuillmoorGameMain;

class WindowGameTest : public GameScenarioTest {
 protected:
  void TearDown() override {
    window_.reset();
    GameScenarioTest::TearDown();
  }
  // A first start in the window, up to the lobby with nothing pending.
  void FirstStartInWindow() {
    Start();
    window_ = std::make_unique<windowtest::Window>();
    ASSERT_TRUE(window_->Open(driver(), 540, 960));
    ASSERT_TRUE(RunUntilShown("WelcomeUI")) << "the terms after loading";
    ASSERT_TRUE(Click("WelcomeUI/Content/Accept"));
    ASSERT_TRUE(CollectDailyBonus());
    ASSERT_TRUE(RunUntilQueueDone());
    driver().RunFor(2);
  }
  static std::string Machine() { return UITypeDefine::GameMain->assetName; }

  std::unique_ptr<windowtest::Window> window_;
};

TEST_F(WindowGameTest, TheLobbyIsAPictureAndAClickOnAMachinesPictureOpensIt) {
  FirstStartInWindow();
  windowtest::Frame lobby = window_->Snap();
  EXPECT_GT(lobby.Colours(), 12u) << "the lobby is drawn, not one colour";
  // The machine of the page shown: its icon stands out from the lobby around it.
  vantor::Node* lobbyNode = Shown("LevelMapUI");
  ASSERT_NE(lobbyNode, nullptr);
  auto* list = lobbyNode->GetComponent<LevelMapUICtrl>();
  const auto page = static_cast<size_t>(PlayerGOD::r().LevelMapLastPage);
  ASSERT_LT(page, list->_levelList->childCount());
  vantor::Node* item = list->_levelList->GetChild(page);
  int x0, y0, x1, y1;
  window_->Box(*item, x0, y0, x1, y1, 0.1f);
  EXPECT_GT(lobby.Mean(x0, y0, x1, y1).DistanceTo(lobby.Mean(0, y1 + 10, lobby.image.width, y1 + 30)), 20.0f);

  // A click at the picture's centre, as the mouse gives it.
  const vantor::Vector2 at = vantor::RectTransform::WorldCenter(*item).xy();
  driver().PointerDown(at);
  driver().Step(1);
  driver().PointerUp(at);
  driver().Step(1);
  ASSERT_TRUE(driver().RunUntil([] { return Shown(Machine()) != nullptr && Shown("LevelMapUI") == nullptr; }, 5));
  driver().RunFor(1);
  windowtest::Frame machine = window_->Snap();
  EXPECT_GT(machine.Colours(), 12u);
  EXPECT_GT(machine.Changed(lobby, 0, 0, machine.image.width, machine.image.height),
            machine.image.width * machine.image.height / 4)
      << "the machine screen replaces the lobby";
}

TEST_F(WindowGameTest, AWinBigEnoughShowsTheWinBannerOnScreen) {
  FirstStartInWindow();
  vantor::Node* lobbyNode = Shown("LevelMapUI");
  auto* list = lobbyNode->GetComponent<LevelMapUICtrl>();
  vantor::Node* item = list->_levelList->GetChild(static_cast<size_t>(PlayerGOD::r().LevelMapLastPage));
  const vantor::Vector2 at = vantor::RectTransform::WorldCenter(*item).xy();
  driver().PointerDown(at);
  driver().Step(1);
  driver().PointerUp(at);
  driver().Step(1);
  ASSERT_TRUE(driver().RunUntil([] { return QuillmoorGameMain::I != nullptr; }, 5));
  driver().RunFor(2);
  PlayerGD::w().CoinCount = 100000000;

  // Automatic play (the spin button held) until a win of ten bets or more.
  const std::string spin = std::string(kRoot) + Machine() + "/Content/QuillmoorBetUI/SpinButton";
  ASSERT_TRUE(driver().Press(spin));
  driver().RunFor(2.2);
  driver().Release(spin);
  ASSERT_TRUE(QuillmoorGameMain::I->IsAutoSpin);
  auto banner = [] {
    vantor::Node* b = TipUIManagerCtrl::I()->_bigWinTip.Get();
    return b && b->activeInHierarchy() ? b : nullptr;
  };
  windowtest::Frame last;
  bool shown = false;
  // Spins of a few seconds each; the seeded draws give a big win well within this.
  for (int frames = 0; frames < 30 * 900 && !shown; frames += 15) {
    if (frames % 150 == 0) last = window_->Snap();
    driver().Step(15);
    shown = banner() != nullptr;
  }
  ASSERT_TRUE(shown) << "no big win in 15 minutes of automatic play";
  driver().RunFor(1);  // the banner's entrance
  ASSERT_NE(banner(), nullptr);
  windowtest::Frame withBanner = window_->Snap();
  vantor::Node* content = banner()->Find("Content");
  ASSERT_NE(content, nullptr);
  int x0, y0, x1, y1;
  window_->Box(*content, x0, y0, x1, y1, 0.05f);
  ASSERT_LT(x0, x1);
  const int area = (x1 - x0) * (y1 - y0);
  EXPECT_GT(withBanner.Changed(last, x0, y0, x1, y1), area / 4) << "the banner covers its place on screen";
}

}  // namespace
}  // namespace scenariotest
