/*
 * Checks the win banner and the module win picture of the tip layer: the title shown, the counting
 * amount, the sound and the moment the closing callback arrives. Show stores the start time in t0
 * and opens the banner, tests then run frames or press Skip, and closedAt collects the callback
 * times. Its size matters as much as its values, because an automatic close and a pressed Skip
 * could both report.
 */
#include <gtest/gtest.h>

#include "shell/TipButtons.h"
#include "shell/TipLayerTestSupport.h"
#include "shell/TipUIManagerCtrl.h"
#include "slots/common/WinType.h"
#include "slots/quillmoor/Game.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/ui/Graphic.h"

namespace {

using shell_testing::TipLayerWorld;
using SlotsGame::Commom::WinType;
using vantor::Node;

constexpr double kFrame = 1.0 / 30;

// The lists are declared before world so that they outlive it, and world comes before tip and
// driver, which are taken from it.
class TipBannerTest : public ::testing::Test {
 protected:
  std::vector<double> closedAt;
  std::vector<std::string> calls;
  TipLayerWorld world;
  TipUIManagerCtrl* tip = world.tip;
  vantor::HeadlessDriver& driver = world.driver;
  double t0 = 0;

  // Sets t0 before opening, so closedAt holds seconds since the banner appeared. The automatic
  // delay is fixed at 5 s and the closing itself adds half a second.
  void Show(WinType type, int64_t win, bool autoClose = true) {
    t0 = TipLayerWorld::Now();
    tip->ShowSlotWinTip(type, win, autoClose, 5, [this] { closedAt.push_back(TipLayerWorld::Now() - t0); });
  }
  Node* Banner() { return tip->_bigWinTip.Get(); }
  std::string Amount() {
    return Banner()->Find("Content/WinCount/WinCountText")->GetComponent<vantor::Text>()->text;
  }
  std::string SkipPath() { return std::string(TipLayerWorld::kLayer) + "BigWinTip/Content/Skip"; }
  // Counts the recorded one-shot plays of a clip, so a result of 1 also rules out a repeated
  // sound.
  static size_t Played(const std::string& clip) {
    return vantor::AudioRecorder::Events(vantor::AudioEventKind::AtPoint, clip).size();
  }
};

// Huge uses the SuperWin title but the HugeWin sound. The amount runs for about 2 s: partway at 1
// s, exact at 2.05 s. The close comes at 5 + 0.5 = 5.5 s.
TEST_F(TipBannerTest, HugeWinCountsUpToTheExactWinAndClosesAtFiveAndAHalfSeconds) {
  Show(WinType::Huge, 1234567);
  EXPECT_TRUE(Banner()->activeSelf());
  EXPECT_TRUE(Banner()->Find("Content/SuperWin")->activeSelf());
  EXPECT_FALSE(Banner()->Find("Content/BigWin")->activeSelf());
  EXPECT_FALSE(Banner()->Find("Content/MegaWin")->activeSelf());
  EXPECT_EQ(Amount(), "0");
  driver.RunFor(1);
  EXPECT_NE(Amount(), "0");
  EXPECT_NE(Amount(), "1,234,567");
  driver.RunFor(1.05);
  EXPECT_EQ(Amount(), "1,234,567");
  EXPECT_EQ(Played("HugeWin"), 1u);
  driver.RunUntil([&] { return !closedAt.empty(); }, 6);
  ASSERT_EQ(closedAt.size(), 1u);
  EXPECT_NEAR(closedAt[0], 5.5, 2 * kFrame + 1e-6);
  EXPECT_FALSE(Banner()->activeSelf());
  // Running on shows that the callback is not delivered a second time.
  driver.RunFor(2);
  EXPECT_EQ(closedAt.size(), 1u);
}

// A press at 1 s falls inside the count: the amount jumps to its final value at once, Skip is
// disabled, and the banner closes 1.0 s after the press instead of 0.5 s.
TEST_F(TipBannerTest, SkipDuringTheCountJumpsToTheWinAndClosesInOneSecond) {
  Show(WinType::Big, 987654321);
  driver.RunFor(1);
  ASSERT_TRUE(driver.Click(SkipPath()));
  const double pressed = TipLayerWorld::Now() - t0;
  EXPECT_EQ(Amount(), "987,654,321");
  EXPECT_FALSE(TipButtons::Interactable(Banner()->Find("Content/Skip")));
  // The run reaches about 7 s after opening, beyond the 5.5 s of the automatic close, which would
  // show up as a second entry.
  driver.RunFor(6);  // past the cancelled automatic close
  ASSERT_EQ(closedAt.size(), 1u);
  EXPECT_NEAR(closedAt[0] - pressed, 1.0, 2 * kFrame + 1e-6);
  EXPECT_EQ(Played("BigWin"), 1u);
}

TEST_F(TipBannerTest, SkipAfterTheCountClosesInHalfASecondOnce) {
  Show(WinType::Epic, 5000);
  // The count is over after about 2 s, so this press only closes the banner.
  driver.RunFor(2.5);
  ASSERT_TRUE(driver.Click(SkipPath()));
  const double pressed = TipLayerWorld::Now() - t0;
  tip->DoSlotWinTipClose();  // a second close while closing does nothing
  driver.RunFor(6);
  ASSERT_EQ(closedAt.size(), 1u);
  EXPECT_NEAR(closedAt[0] - pressed, 0.5, 2 * kFrame + 1e-6);
  EXPECT_EQ(Amount(), "5,000");
  EXPECT_TRUE(Banner()->Find("Content/MegaWin") != nullptr);
}

// Eight seconds are well beyond the 5.5 s of an automatic close. A win of zero is valid and shows
// "0".
TEST_F(TipBannerTest, WithoutAutomaticCloseItWaitsForSkip) {
  Show(WinType::Big, 0, false);
  driver.RunFor(8);
  EXPECT_TRUE(closedAt.empty());
  EXPECT_TRUE(Banner()->activeSelf());
  EXPECT_EQ(Amount(), "0");
  ASSERT_TRUE(driver.Click(SkipPath()));
  driver.RunFor(0.6);
  EXPECT_EQ(closedAt.size(), 1u);
  // Shown again, Skip works again.
  Show(WinType::Big, 10, false);
  // The earlier press disabled Skip, so opening the banner has to enable it again or it could
  // never be closed.
  EXPECT_TRUE(TipButtons::Interactable(Banner()->Find("Content/Skip")));
}

// A request made while a banner is showing changes neither title nor amount, but its callback runs
// before the call returns, so a caller waiting on it is not held up.
TEST_F(TipBannerTest, KindsWithoutATitleShowNoneAndASecondBannerIsPassedThrough) {
  Show(WinType::Normal, 100);
  for (const char* title : {"BigWin", "SuperWin", "MegaWin"}) {
    EXPECT_FALSE(Banner()->Find(std::string("Content/") + title)->activeSelf()) << title;
  }
  tip->ShowSlotWinTip(WinType::Epic, 999, true, 5, [this] { calls.push_back("dropped"); });
  EXPECT_EQ(calls, std::vector<std::string>{"dropped"});  // at once: the chain goes on
  EXPECT_FALSE(Banner()->Find("Content/MegaWin")->activeSelf());
  driver.RunFor(2.1);
  EXPECT_EQ(Amount(), "100");
  EXPECT_EQ(TipUIManagerCtrl::WinSoundName(WinType::Normal), "");
  EXPECT_EQ(TipUIManagerCtrl::WinSoundName(WinType::Epic), "EpicWin");
  EXPECT_EQ(TipUIManagerCtrl::WinTitleNode(WinType::Huge), "SuperWin");
}

TEST_F(TipBannerTest, ModuleWinPictureShowsTheCaptionForAMoment) {
  // Here closedAt receives absolute clock times, not times since t0, so start is taken separately
  // and subtracted below.
  tip->ShowSlotWinTip(SlotsGame::Quillmoor::Game::Types::super_triple__diamond,
                      [this] { closedAt.push_back(TipLayerWorld::Now()); });
  Node* picture = tip->_qLMWinType.Get();
  EXPECT_TRUE(picture->activeSelf());
  auto* image = picture->Find("Content/WinType")->GetComponent<vantor::Image>();
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->name, "txt_super_triple");
  const double start = TipLayerWorld::Now();
  driver.RunUntil([&] { return !closedAt.empty(); }, 3);
  ASSERT_EQ(closedAt.size(), 1u);
  EXPECT_NEAR(closedAt[0] - start, 1.5, 2 * kFrame + 1e-6);
  EXPECT_FALSE(picture->activeSelf());
}

}  // namespace
