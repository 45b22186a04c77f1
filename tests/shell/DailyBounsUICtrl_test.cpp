// The daily bonus popup: the amounts of each day of a streak with the VIP extra, the reveal's
// timing, and one collection per day.
#include "slots/quillmoor/DailyBounsUICtrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "framework/UIManager.h"
#include "player/PDM.h"
#include "player/PlatformTestSupport.h"
#include "player/PlayerGD.h"
#include "shell/UITypeDefine.h"
#include "vantor/assets/Resources.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/core/World.h"
#include "vantor/front/ScreenText.h"
#include "vantor/ui/Canvas.h"

namespace {

using SlotsGame::Quillmoor::DailyBounsUICtrl;

// Absolute path of the open popup; FindActive returns null for it once the popup has closed.
constexpr const char* kPanel = "Canvas/UIRoot/DailyBounsUI";
const std::string kCollect = std::string(kPanel) + "/Content/CollectButton";

// Levels 0 to 2: no extra, 10 %, 25 %.
std::shared_ptr<const PDM::VipRows> DailyVipRows() {
  const float more[] = {0.0f, 0.1f, 0.25f};
  // Six collections of 10 points give 60, still under the 100 that level 1 needs, so no test here
  // changes its level by collecting.
  const int32_t points[] = {0, 100, 100000};
  auto rows = std::make_shared<PDM::VipRows>();
  for (int32_t level = 0; level < 3; ++level) {
    auto row = std::make_shared<ExcelReadCode::GameVipConfig>();
    row->id = level + 1;
    row->Level = level;
    row->NeedPoint = points[level];
    row->DailyBounsMore = more[level];
    rows->push_back(row);
  }
  return rows;
}

class DailyBonusTest : public platformtest::PlatformTest {
 protected:
  // The old resource root is saved before the project's own replaces it, so TearDown can put it
  // back for later tests. The VIP rows are installed after the reset and before any popup opens.
  void SetUp() override {
    PlatformTest::SetUp();
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    vantor::AudioRecorder::Clear();
    PDM::ResetForTests();
    PDM::SetVipTableSource([] { return DailyVipRows(); });
    vantor::Canvas::CreateRoot();
  }
  void TearDown() override {
    PDM::ResetForTests();
    vantor::AudioRecorder::Clear();
    vantor::Resources::SetRoot(savedRoot_);
    PlatformTest::TearDown();
  }

  // Opens the popup; its first frame runs within the next step.
  DailyBounsUICtrl* Open() {
    // Each run of the callback adds the frame it ran in, so the list's size counts the runs and
    // its values give their timing. A popup that did not appear yields null, which callers check
    // first.
    DailyBounsUICtrl::Show([this] { callbackFrames.push_back(driver().frame()); });
    vantor::Node* panel = vantor::World::Current()->FindActive(kPanel);
    return panel ? panel->GetComponent<DailyBounsUICtrl>() : nullptr;
  }
  // Opens the popup, waits out the reveal, collects and lets the popup close.
  void PlayDay(const std::string& multiplier, int coins, const std::string& vipBonus) {
    // An ASSERT in this helper leaves only the helper; the calling test goes on with its next day.
    const int64_t before = PlayerGD::r().CoinCount;
    DailyBounsUICtrl* daily = Open();
    ASSERT_NE(daily, nullptr);
    // Longer than the reveal, whose count ends 3.2 s after the first frame; an earlier tap on
    // Collect would pay nothing.
    driver().RunFor(3.4);
    EXPECT_EQ(daily->allRewards, coins);
    EXPECT_EQ(daily->_multiplier->text, multiplier);
    EXPECT_EQ(daily->_vipBonus->text, vipBonus);
    // The base of 500 and the 10 points are the same on each day of the streak; the multiplier and
    // the extra alone change the total.
    EXPECT_EQ(daily->_bouns->text, "500");
    EXPECT_EQ(daily->_vipPoints->text, "10");
    ASSERT_TRUE(driver().Click(kCollect));
    // Covers the half second between the tap and the close.
    driver().RunFor(0.6);
    EXPECT_EQ(PlayerGD::r().CoinCount, before + coins);
    EXPECT_EQ(vantor::World::Current()->FindActive(kPanel), nullptr);
  }
  void NextDay() { AdvanceSeconds(24 * 3600); }

  std::vector<uint64_t> callbackFrames;

 private:
  std::filesystem::path savedRoot_;
};

TEST_F(DailyBonusTest, EachDayOfTheStreakPaysItsShareWithTheVipExtra) {
  // Day 3 as an example: 500 x 3 = 1500, 10 % of that is 150, so 1650 is paid.
  PlayerGD::w().VipLevel = 1;  // 10 % more
  const std::pair<const char*, int> days[] = {
      {"x1", 550}, {"x2", 1100}, {"x3", 1650}, {"x4", 2200}, {"x5", 2750}};
  for (auto [multiplier, coins] : days) {
    SCOPED_TRACE(multiplier);
    PlayDay(multiplier, coins, "+10%");
    NextDay();
  }
  // The record holds one entry per collected day of the running streak, which is how the popup
  // knows the day to show.
  EXPECT_EQ(PDM::GetCollectRecord().size(), 5u);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 50);
  // Five collections complete the streak: the next day starts again at day 1.
  PlayDay("x1", 550, "+10%");
  // The full record was replaced, not extended: a sixth entry would make this 6.
  EXPECT_EQ(PDM::GetCollectRecord().size(), 1u);
  EXPECT_EQ(callbackFrames.size(), 6u);
}

TEST_F(DailyBonusTest, AGapOfMoreThanTwoDaysRestartsTheStreak) {
  PlayDay("x1", 500, "+0%");  // level 0: exactly the base
  NextDay();
  PlayDay("x2", 1000, "+0%");
  // Counted from the second collection, as no NextDay follows it.
  AdvanceSeconds(3 * 24 * 3600);
  PlayDay("x1", 500, "+0%");
}

// The index counts days from 0, so index 4 is day 5: 2500 and a quarter of it, 625, make 3125. The
// three ties tell the rounding apart: rounding halves up would give 501, 502 and 503 instead of
// 500, 502 and 502.
TEST_F(DailyBonusTest, TheExtraIsASinglePrecisionProductRoundedHalfToEven) {
  struct Case {
    int index;
    float more;
    int reward;
  };
  const Case cases[] = {
      {2, 0.1f, 1650},  {4, 0.25f, 3125}, {4, 0.0f, 2500},
      {0, 1.0f, 1000},  {0, 0.001f, 500},  // 0.001f x 500 is 0.5 in single precision: a tie, to the even 0
      {0, 0.003f, 502},                    // 1.5: to 2
      {0, 0.005f, 502},                    // 2.5: to 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.more));
    EXPECT_EQ(DailyBounsUICtrl::RewardFor(c.index, c.more), c.reward);
  }
  EXPECT_EQ(DailyBounsUICtrl::VipBonusText(0.1f), "+10%");
  EXPECT_EQ(DailyBounsUICtrl::VipBonusText(0.0f), "+0%");
  EXPECT_EQ(DailyBounsUICtrl::VipBonusText(0.75f), "+75%");
  // A fraction of a percent is kept, while whole percents show no decimals.
  EXPECT_EQ(DailyBounsUICtrl::VipBonusText(0.125f), "+12.5%");
}

TEST_F(DailyBonusTest, TheRevealTurnsTodaysCellThenCountsAndOnlyThenAllowsCollecting) {
  NextDay();
  // Writing the record directly makes yesterday a collected day without paying for it, so the
  // coins stay at the 3000 checked below.
  PDM::SaveCollectRecord(std::vector<ClientServerLib::DateTime>{ClientServerLib::TimeHelper::Now()});
  NextDay();  // day 2 of the streak
  DailyBounsUICtrl* daily = Open();
  ASSERT_NE(daily, nullptr);
  vantor::Node* on = daily->_dailys->GetChild(1)->Find("On");
  vantor::Node* off = daily->_dailys->GetChild(1)->Find("Off");
  // Both places are read before the first frame, while the cell is still unturned; step is the
  // distance from the open face to the wrapped one.
  const vantor::Vector3 offAt = off->localPosition();
  const vantor::Vector3 step = offAt - on->localPosition();
  driver().Step(1);  // the first frame
  for (const auto& text : daily->texts) {
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "0");
    EXPECT_EQ(text->node()->localScale().x, 0.0f);
  }
  EXPECT_FALSE(daily->_collectButton->IsInteractable());

  // The two checks at 0.6 s and 0.8 s bracket the start of the reveal, and the first sound comes
  // before it.
  driver().RunFor(0.6);
  EXPECT_EQ(vantor::AudioRecorder::Events(vantor::AudioEventKind::AtPoint, "dailybonus_1").size(), 1u);
  EXPECT_TRUE(vantor::AudioRecorder::Events(vantor::AudioEventKind::AtPoint, "dailybonus_2").empty());
  EXPECT_EQ(daily->_multiplier->text, "0");  // the reveal has not started
  driver().RunFor(0.2);
  EXPECT_EQ(daily->_multiplier->text, "x2");
  driver().RunFor(1.2);  // the turn is over
  // The faces slide together by one step: the open one lands where the wrapped one was, and the
  // wrapped one moves on by the same distance.
  EXPECT_NEAR(on->localPosition().y, offAt.y, 0.01f);
  EXPECT_NEAR(off->localPosition().y, offAt.y + step.y, 0.01f);
  const vantor::Node* otherOn = daily->_dailys->GetChild(0)->Find("On");
  EXPECT_NE(otherOn->localPosition().y, daily->_dailys->GetChild(0)->Find("Off")->localPosition().y);

  // The total counts up from 2.2 s after the first frame and reaches the reward at 3.2 s.
  driver().RunFor(0.5);  // 2.5 s
  // At 2.5 s the count is under way, so the text must not be the final amount yet.
  const std::string counting = daily->_allCredits->text;
  EXPECT_NE(counting, "1,000");
  EXPECT_NEAR(daily->_bouns->node()->localScale().x, 1.0f, 0.01f);
  EXPECT_FALSE(daily->_collectButton->IsInteractable());
  driver().Click(kCollect);
  EXPECT_EQ(PlayerGD::r().CoinCount, 3000);  // not usable yet: nothing paid
  // 3.1 s and 3.3 s lie on either side of the count's end at 3.2 s, where the button becomes
  // usable.
  driver().RunFor(0.6);                      // 3.1 s
  EXPECT_FALSE(daily->_collectButton->IsInteractable());
  driver().RunFor(0.2);
  EXPECT_TRUE(daily->_collectButton->IsInteractable());
  EXPECT_EQ(daily->_allCredits->text, "1,000");
  EXPECT_EQ(vantor::AudioRecorder::Events(vantor::AudioEventKind::AtPoint, "dailybonus_2").size(), 1u);
  EXPECT_EQ(vantor::AudioRecorder::Events(vantor::AudioEventKind::AtPoint, "dailybonus_3").size(), 1u);
  const std::string screen = vantor::ScreenText::Render(nullptr).Text();
  for (const char* part : {"Daily Bonus", "Day 2", "Open gift", "Wrapped gift", "x2", "1,000", "Collect"}) {
    EXPECT_NE(screen.find(part), std::string::npos) << part << "\n" << screen;
  }
}

TEST_F(DailyBonusTest, OneCollectionPaysOnceAndTheCallbackFollowsHalfASecondLater) {
  DailyBounsUICtrl* daily = Open();
  ASSERT_NE(daily, nullptr);
  driver().RunFor(3.4);
  ASSERT_TRUE(driver().Click(kCollect));
  const uint64_t tapped = driver().frame();
  driver().Click(kCollect);  // closing: the open mark is gone
  // Invoking the handler directly goes past the tap's own checks, so the payment itself must
  // refuse a second run.
  daily->_collectButton->onClick.Invoke();
  EXPECT_EQ(PlayerGD::r().CoinCount, 3000 + 500);
  EXPECT_EQ(PlayerGD::r().NowVipPoint, 10);
  EXPECT_EQ(PDM::GetCollectRecord().size(), 1u);
  EXPECT_FALSE(PDM::TodayHaveRewward());
  driver().RunFor(1.0);
  ASSERT_EQ(callbackFrames.size(), 1u);
  // The window of 14 to 17 frames leaves a little room around half a second.
  EXPECT_GE(callbackFrames[0], tapped + 14);
  EXPECT_LE(callbackFrames[0], tapped + 17);
  EXPECT_EQ(vantor::World::Current()->FindActive(kPanel), nullptr);
  EXPECT_EQ(vantor::AudioRecorder::Events(vantor::AudioEventKind::AtPoint, "hour_coins").size(), 1u);
}

TEST_F(DailyBonusTest, APopupThatCannotBeMadeLetsTheCallerGoOn) {
  vantor::testing::TempFolder empty;
  // With an empty folder as root there is nothing to build the popup from.
  vantor::Resources::SetRoot(empty.str());
  DailyBounsUICtrl* daily = Open();
  EXPECT_EQ(daily, nullptr);
  // No frame has been stepped, so the callback ran inside Show itself; without it the caller would
  // wait forever.
  EXPECT_EQ(callbackFrames.size(), 1u);
  EXPECT_TRUE(logs_.Has(vantor::LogType::Error, "daily bonus"));
}

}  // namespace
