// The game end to end through a machine, started as the executable starts it and restarted
// over the same data folder: the first start to the lobby, a machine opened from the lobby's
// list, spins (the bet taken, the win paid), automatic play by holding the spin button, back
// to the lobby, the quit dialog; then a restart with the coins, VIP points and the daily
// record checked. Also the rating prompt that the lobby shows once the install is three days
// old at level 3. Every clock the game reads follows the driver's virtual time.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/EngineTestSupport.h"
#include "foundation/DateTime.h"
#include "foundation/TimeHelper.h"
#include "framework/AppConst.h"
#include "framework/MessageManger.h"
#include "player/AccountDataManager.h"
#include "player/AdsSuperManager.h"
#include "player/PDM.h"
#include "player/PlayerData.h"
#include "player/PlayerDataBase.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "shell/LevelMapCommonLogic.h"
#include "shell/PCF.h"
#include "shell/ScenarioTestSupport.h"
#include "shell/StartMain.h"
#include "shell/UITypeDefine.h"
#include "shell/WelcomeUICtrl.h"
#include "slots/quillmoor/LevelMapUICtrl.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "slots/quillmoor/QuillmoorGameMainUI.h"
#include "uitoolkit/NumberExtention.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/AdSimulation.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/platform/WallClock.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/RectTransform.h"

namespace {

using namespace scenariotest;
using SlotsGame::Commom::SGMState;
using SlotsGame::Quillmoor::LevelMapUICtrl;
using SlotsGame::Quillmoor::QuillmoorGameMain;
using SlotsGame::Quillmoor::QuillmoorGameMainUI;

// The scenario fixture with a machine's helpers: open one from the lobby, wait for it, count
// its spins.
class MachineScenarioTest : public GameScenarioTest {
 protected:
  static std::string Machine() { return UITypeDefine::GameMain->assetName; }
  static std::string SpinButton() { return Machine() + "/Content/QuillmoorBetUI/SpinButton"; }
  // Taps machine item `index` of the lobby's list as a player does (only the item of the page
  // shown can be hit); true once the machine panel is up, the lobby gone and the spin button free.
  bool OpenMachine(size_t index) {
    vantor::Node* lobby = Shown("LevelMapUI");
    auto* list = lobby ? lobby->GetComponent<LevelMapUICtrl>() : nullptr;
    if (!list || !list->_levelList || index >= list->_levelList->childCount()) return false;
    // The items share one name: the pointer goes to the item itself.
    const vantor::Vector2 at = vantor::RectTransform::WorldCenter(*list->_levelList->GetChild(index)).xy();
    driver().MovePointer(at);
    driver().PointerDown(at);
    driver().Step(1);
    driver().PointerUp(at);
    driver().Step(1);
    return driver().RunUntil(
        [] { return Shown(Machine()) != nullptr && Shown("LevelMapUI") == nullptr && Ready(); }, 5);
  }
  // The machine waits for a spin and the bus has nothing left.
  static bool Ready() {
    QuillmoorGameMain* flow = QuillmoorGameMain::I;
    return flow && flow->GameMainState == SGMState::ReadingSpin &&
           CFramework::MessageManger::PendingCount() == 0 && Shown(SpinButton()) &&
           QuillmoorGameMainUI::Base::I->SpinButton->IsInteractable();
  }
  // Runs `seconds` frame by frame; the number of spins that started meanwhile. `debited`
  // counts those whose frame took exactly the bet `bet` from the coins.
  int RunCountingSpins(double seconds, int64_t bet = 0, int* debited = nullptr) {
    int spins = 0;
    bool idle = Ready();
    for (int f = driver().FramesFor(seconds); f > 0; --f) {
      const int64_t coins = PlayerGD::r().CoinCount;
      driver().Step(1);
      const bool spinning =
          QuillmoorGameMain::I && QuillmoorGameMain::I->GameMainState != SGMState::ReadingSpin;
      if (spinning && idle) {
        ++spins;
        if (debited && coins - PlayerGD::r().CoinCount == bet) ++*debited;
      }
      idle = !spinning;
    }
    return spins;
  }
  bool RunUntilReady(double seconds = 30) {
    return driver().RunUntil([] { return Ready(); }, seconds);
  }
};

TEST_F(MachineScenarioTest, OpenSpinPlayAutomaticallyGoBackQuitAndRestart) {
  FirstStart();
  ASSERT_EQ(PlayerGD::r().CoinCount, 3500);
  // The list opens on the page last looked at (the second machine for a new player).
  const auto shownPage = static_cast<size_t>(PlayerGOD::r().LevelMapLastPage);
  ASSERT_TRUE(OpenMachine(shownPage));
  ASSERT_NE(QuillmoorGameMain::LevelConfig, nullptr);
  QuillmoorGameMain* flow = QuillmoorGameMain::I;
  ASSERT_NE(flow, nullptr);
  const int64_t bet = flow->GetTotalBetCount();
  ASSERT_GT(bet, 0);
  EXPECT_EQ(TextOf(Machine() + "/TopBar/CoinText"), "3,500");

  // Taps of the spin button: each takes the bet at once and pays the win when the reels land,
  // until one of them wins.
  int64_t won = 0;
  for (int spin = 0; spin < 40 && won == 0; ++spin) {
    const int64_t before = PlayerGD::r().CoinCount;
    ASSERT_TRUE(Click(SpinButton())) << "spin " << spin;
    EXPECT_EQ(PlayerGD::r().CoinCount, before - bet) << "spin " << spin;
    ASSERT_TRUE(RunUntilReady()) << "spin " << spin;
    won = flow->TotalWinCount;
    EXPECT_EQ(PlayerGD::r().CoinCount, before - bet + won) << "spin " << spin;
  }
  ASSERT_GT(won, 0) << "no win in 40 spins";
  driver().RunFor(2);
  EXPECT_EQ(TextOf(Machine() + "/TopBar/CoinText"),
            NumberExtention::ToMoneyStr(PlayerGD::r().CoinCount, ',', 3));

  // Holding the spin button two seconds starts automatic play: spins follow one another with
  // nobody touching the game, until stop-auto ends it.
  const int64_t beforeAuto = PlayerGD::r().CoinCount;
  ASSERT_TRUE(driver().Press(kRoot + SpinButton()));
  driver().RunFor(1.5);
  EXPECT_FALSE(flow->IsAutoSpin) << "not yet";
  EXPECT_EQ(PlayerGD::r().CoinCount, beforeAuto);
  driver().RunFor(0.6);
  EXPECT_TRUE(flow->IsAutoSpin);
  EXPECT_EQ(PlayerGD::r().CoinCount, beforeAuto - bet) << "the first automatic spin, while still held";
  driver().Release(kRoot + SpinButton());
  const std::string stopAuto = Machine() + "/Content/QuillmoorBetUI/StopAuto";
  EXPECT_NE(Shown(stopAuto), nullptr);
  int debited = 0;
  const int autoSpins = RunCountingSpins(20, bet, &debited);
  EXPECT_GE(autoSpins, 3) << "several spins in 20 s";
  EXPECT_EQ(debited, autoSpins) << "each took the bet";
  EXPECT_TRUE(flow->IsAutoSpin);
  ASSERT_TRUE(Click(stopAuto));
  EXPECT_FALSE(flow->IsAutoSpin);
  ASSERT_TRUE(RunUntilReady());
  const int64_t afterAuto = PlayerGD::r().CoinCount;
  EXPECT_EQ(RunCountingSpins(10), 0) << "no spin once stopped";
  EXPECT_EQ(PlayerGD::r().CoinCount, afterAuto);
  EXPECT_EQ(Shown(stopAuto), nullptr);

  // Back to the lobby through the module top bar.
  ASSERT_TRUE(driver().Press(kRoot + Machine() + "/TopBar/Back"));
  driver().Release(kRoot + Machine() + "/TopBar/Back");
  ASSERT_TRUE(RunUntilShown("LevelMapUI", 10));
  EXPECT_EQ(Shown(Machine()), nullptr);
  EXPECT_EQ(QuillmoorGameMain::I, nullptr);
  const int64_t coins = PlayerGD::r().CoinCount;
  driver().RunFor(2);
  EXPECT_EQ(TextOf("LevelMapUI/TopBar/CoinText"), NumberExtention::ToMoneyStr(coins, ',', 3));

  // Quit through the dialog.
  driver().BackKey();
  ASSERT_TRUE(driver().RunUntil([] { return Shown("QuitUI") != nullptr; }, 2));
  ASSERT_TRUE(Click("QuitUI/Content/Yes"));
  ASSERT_TRUE(driver().RunUntil([] { return Application::IsQuitRequested(); }, 2));

  // The same day again: what the machine paid and took is kept; no new daily bonus.
  Restart();
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("WelcomeUI"), nullptr);
  EXPECT_EQ(Shown("DailyBounsUI"), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 10);
  ASSERT_EQ(PDM::GetCollectRecord().size(), 1u);
  EXPECT_TRUE(
      ClientServerLib::TimeHelper::IsSameDay(PDM::GetCollectRecord()[0], ClientServerLib::TimeHelper::Now()));
  driver().RunFor(1);
  EXPECT_EQ(TextOf("LevelMapUI/TopBar/CoinText"), NumberExtention::ToMoneyStr(coins, ',', 3));
  // The first machine, one page back, opens too.
  ASSERT_TRUE(Click("LevelMapUI/Content/PreviousMachine"));
  driver().RunFor(1);
  EXPECT_EQ(PlayerGOD::r().LevelMapLastPage, static_cast<int>(shownPage) - 1);
  ASSERT_TRUE(OpenMachine(shownPage - 1));
  EXPECT_EQ(QuillmoorGameMain::I->MachineId, QuillmoorGameMain::LevelConfig->MachineId);
}

TEST_F(MachineScenarioTest, TheRatingPromptComesAfterThreeDaysAtLevelThree) {
  FirstStart();
  EXPECT_EQ(Shown("RateGameUI"), nullptr);
  // Level 3 but the install is not three days old: no prompt.
  PlayerGD::w().PlayerLevel = 3;
  driver().RunFor(2);
  Restart(71 * 3600);
  ASSERT_TRUE(RunUntilShown("DailyBounsUI"));
  ASSERT_TRUE(CollectDailyBonus());
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("RateGameUI"), nullptr);
  driver().RunFor(2);

  // Past 72 hours: the prompt follows the daily bonus, and the queue waits for it.
  Restart(2 * 3600);
  ASSERT_TRUE(RunUntilShown("RateGameUI"));
  EXPECT_EQ(Shown("DailyBounsUI"), nullptr) << "collected today already";
  EXPECT_FALSE(PCF::TaskIsFinish(LevelMapCommonLogic::LevelMapTask));
  driver().RunFor(1);
  ASSERT_TRUE(Click("RateGameUI/Content/No"));
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("RateGameUI"), nullptr);
  EXPECT_NE(PlayerGD::r().GameRateSate, 0);
  driver().RunFor(2);

  // Answered: never again.
  Restart(24 * 3600);
  ASSERT_TRUE(CollectDailyBonus());
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("RateGameUI"), nullptr);
}

TEST_F(MachineScenarioTest, BelowLevelThreeNoRatingPromptEvenAfterThreeDays) {
  FirstStart();
  PlayerGD::w().PlayerLevel = 2;
  driver().RunFor(2);
  Restart(80 * 3600);
  ASSERT_TRUE(CollectDailyBonus());
  ASSERT_TRUE(RunUntilQueueDone());
  EXPECT_EQ(Shown("RateGameUI"), nullptr);
  EXPECT_EQ(PlayerGD::r().GameRateSate, 0);
}

}  // namespace
