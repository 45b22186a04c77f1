// The bonus multiplier reel of the bigbonus machine panel: grey and covered from a spin start,
// the bonus step's 3.0 s sequence (announcement, normal look, the reel turning, the stop on the
// drawn multiplier, then the win display and the reward), a spin without bonus passing the
// step at once, the cell renderer's choice of multiplier, and a panel destroyed mid-sequence.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTestSupport.h"
#include "slots/MachinePanelTestSupport.h"
#include "slots/quillmoor/BigBounsGameContentCtrl.h"
#include "slots/quillmoor/QuillmoorMachine.h"
#include "vantor/core/Time.h"

namespace machine_panels {
namespace {

using SlotsGame::Commom::SGMState;
using SlotsGame::Quillmoor::BigBounsGameContentCtrl;

class BigBonusPanelTest : public MachinePanelTest {
 protected:
  void SetUp() override {
    MachinePanelTest::SetUp();
    QuillmoorGameMainUI::FlyCoins = [this](const TipUIManagerCtrl::MultipleFlyData&) {
      flightFrames.push_back(vantor::Time::frameCount());
    };
    PlayerGD::w().CoinCount = 1000000;
    panel = OpenMachine(4);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(QuillmoorGameMain::LevelConfig->MachineId, "bigbonus");
    bonus = panel->GetComponent<BigBounsGameContentCtrl>();
    ASSERT_NE(bonus, nullptr);
    flow = QuillmoorGameMain::I;
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(bonus->GreyMaterial, nullptr);
    ASSERT_TRUE(bonus->bounsSpinner);
  }

  // The multiplier label of the bonus reel's visible row.
  std::string BonusShown() {
    Node* cell = bonus->bounsSpinner->GetItemByPosIndex(0);
    if (!cell) return "";
    auto* image = cell->Find("Center/Icon")->GetComponent<vantor::Image>();
    return image && image->sprite ? image->sprite->label : "";
  }
  bool AllImages(const std::shared_ptr<vantor::Material>& material) {
    for (auto* image : bonus->bounsSpinner->node()->GetComponentsInChildren<vantor::Image>(true)) {
      if (image->material != material) return false;
    }
    return true;
  }
  // Spins with the bonus decision forced onto the draw; steps frame by frame until the after-spin
  // chain starts (the flow leaves the spinning state): the frame of that start.
  uint64_t SpinTo(bool bonusAvailable, int bonusIndex) {
    EXPECT_TRUE(driver().Click(PanelPath() + "/Content/QuillmoorBetUI/SpinButton"));
    auto& game = flow->QLMMachine()->QLMGame();
    game.isBonusAvailable = bonusAvailable;
    game.bonus_index = bonusIndex;
    for (int i = 0; i < 300 && flow->GameMainState == SGMState::Spining; ++i) {
      driver().Step(1);
      if (flow->GameMainState == SGMState::Spining) sawSpinning = true;
    }
    return vantor::Time::frameCount();
  }

  Node* panel = nullptr;
  BigBounsGameContentCtrl* bonus = nullptr;
  QuillmoorGameMain* flow = nullptr;
  std::vector<uint64_t> flightFrames;
  bool sawSpinning = false;
};

TEST_F(BigBonusPanelTest, TheBonusStepTurnsTheReelAndStopsOnTheDrawnMultiplier) {
  // Before the first spin the reel shows its cells in their own look and the cover as placed.
  EXPECT_TRUE(AllImages(bonus->normalMaterial));
  ASSERT_EQ(flow->QLMMachine()->QLMGame().BONUS, (std::vector<int>{4, 8, 3, 6, 2, 10, 5}));

  const int64_t before = PlayerGD::r().CoinCount;
  const int64_t bet = flow->GetTotalBetCount();
  EXPECT_TRUE(driver().Click(PanelPath() + "/Content/QuillmoorBetUI/SpinButton"));
  auto& game = flow->QLMMachine()->QLMGame();
  game.isBonusAvailable = true;
  game.bonus_index = 5;  // x10
  driver().Step(2);
  // From the spin start the reel is grey and covered.
  EXPECT_TRUE(bonus->bounsIc->diableMask->activeSelf());
  EXPECT_TRUE(AllImages(bonus->GreyMaterial));

  while (flow->GameMainState == SGMState::Spining) driver().Step(1);
  const uint64_t start = vantor::Time::frameCount();
  ASSERT_EQ(flow->GameMainState, SGMState::SpinTask);
  Node* tip = bonus->_startBounsTip.Get();
  EXPECT_TRUE(tip->activeSelf());
  auto* clip = tip->GetComponentInChildren<vantor::Animation>(true);
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->isPlaying());
  EXPECT_EQ(PlayerGD::r().CoinCount, before - bet) << "nothing credited before the sequence ends";

  driver().Step(31);  // past 1.0 s: the reel takes its own look, still covered
  EXPECT_TRUE(AllImages(bonus->normalMaterial));
  EXPECT_TRUE(bonus->bounsIc->diableMask->activeSelf());
  EXPECT_TRUE(tip->activeSelf());
  driver().Step(15);  // past 1.5 s: uncovered and turning
  EXPECT_FALSE(tip->activeSelf());
  EXPECT_FALSE(bonus->bounsIc->diableMask->activeSelf());
  EXPECT_TRUE(bonus->bounsSpinner->IsSpining());
  EXPECT_EQ(flow->GameMainState, SGMState::SpinTask);

  // The reward follows 3.0 s after the step began.
  uint64_t end = 0;
  for (int i = 0; i < 120 && !end; ++i) {
    driver().Step(1);
    if (flow->GameMainState == SGMState::ReadingSpin) end = vantor::Time::frameCount();
  }
  ASSERT_NE(end, 0u);
  EXPECT_NEAR(static_cast<double>(end - start), 90.0, 1.0);
  EXPECT_FALSE(bonus->bounsSpinner->IsSpining());
  EXPECT_EQ(BonusShown(), "x10");
  EXPECT_EQ(PlayerGD::r().CoinCount, before - bet + flow->TotalWinCount);
  // The win display comes from the bonus step (the finish itself leaves it with a bonus pending).
  driver().Step(10);
  if (flow->TotalWinCount > 0) {
    ASSERT_EQ(flightFrames.size(), 1u);
    EXPECT_GE(flightFrames[0], end);
  }
}

TEST_F(BigBonusPanelTest, ASpinWithoutBonusPassesTheStepAtOnce) {
  SpinTo(false, 0);
  EXPECT_TRUE(sawSpinning);
  // The reward and the end of the chain run in the frame the spin finished.
  EXPECT_EQ(flow->GameMainState, SGMState::ReadingSpin);
  EXPECT_FALSE(bonus->_startBounsTip->activeSelf());
  EXPECT_FALSE(bonus->BounsSequence().IsActive());
  // It stays grey and covered until the next spin start.
  driver().Step(120);
  EXPECT_TRUE(bonus->bounsIc->diableMask->activeSelf());
  EXPECT_TRUE(AllImages(bonus->GreyMaterial));
}

TEST_F(BigBonusPanelTest, TheVisibleRowAlwaysShowsTheDrawnMultiplier) {
  auto& game = flow->QLMMachine()->QLMGame();
  game.bonus_index = 1;  // 8
  EXPECT_EQ(bonus->BounsValue(12345, 0), 8);
  EXPECT_EQ(bonus->BounsValue(-7, 0), 8);
  struct Case {
    int64_t dataIndex;
    int value;
  } cases[] = {{3, 6}, {-2, 3}, {9, 3}, {0, 4}, {7, 4}, {-1, 8}, {-6, 5}};
  for (const auto& c : cases) EXPECT_EQ(bonus->BounsValue(c.dataIndex, 1), c.value) << c.dataIndex;
  // The renderer paints the cell with that multiplier's picture and shows its middle child only.
  Node* cell = bonus->bounsSpinner->GetItemByPosIndex(0);
  ASSERT_NE(cell, nullptr);
  bonus->OnSpinerItemUpdate(cell, 3, 0);
  EXPECT_EQ(BonusShown(), "x8");
  bonus->OnSpinerItemUpdate(cell, 3, -1);
  EXPECT_EQ(cell->Find("Center/Icon")->GetComponent<vantor::Image>()->sprite->label, "x6");
  EXPECT_TRUE(cell->Find("Center")->activeSelf());
  EXPECT_FALSE(cell->Find("Up")->activeSelf());
  EXPECT_FALSE(cell->Find("Down")->activeSelf());
  EXPECT_FALSE(cell->Find("DataIndex")->activeSelf());
}

TEST_F(BigBonusPanelTest, LeavingTheMachineMidSequenceRunsNoneOfItsRest) {
  vantor::testing::LogCapture log;
  SpinTo(true, 2);
  ASSERT_EQ(flow->GameMainState, SGMState::SpinTask);
  const int64_t coins = PlayerGD::r().CoinCount;
  driver().Step(40);
  ASSERT_TRUE(PressBack());
  driver().RunFor(4);
  EXPECT_EQ(Find(PanelPath()), nullptr);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_TRUE(flightFrames.empty());
  EXPECT_TRUE(PCF::TaskIsFinish(SlotsGame::Commom::SGMTask::UserSpinFnish));
  EXPECT_NE(Find("Canvas/UIRoot/LevelMapUI"), nullptr);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
}  // namespace machine_panels
