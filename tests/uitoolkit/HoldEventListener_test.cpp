/*
 * Tests a button that tells a short press from a long one. A press starts a timer that runs on
 * scaled frame time; reaching holdTimes raises onHold once, and a release before that raises
 * onClick instead. The fixture counts both events and notes the frame of the hold, so the tests
 * can pin the limit to a single frame. The frame in which Press happens counts as held, so Step(n)
 * after it makes n + 1 frames.
 */
#include "uitoolkit/HoldEventListener.h"

#include <gtest/gtest.h>

#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"

namespace {

constexpr const char* kSpin = "Canvas/UIRoot/Spin";
constexpr const char* kElsewhere = "Canvas/UIRoot/Elsewhere";

// Returns the node so that the caller can add the component under test in the same expression.
vantor::Node* HoldBox(const char* name, vantor::Node* parent, vantor::Vector2 pos) {
  vantor::Node* n = vantor::Node::Create(name, parent);
  n->SetSizeDelta({100, 60});
  n->SetAnchoredPosition(pos);
  n->AddComponent<vantor::Image>();
  return n;
}

// The spin button and a plain box beside it; frames of 1/30 s.
class HoldEventListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
    spin = HoldBox("Spin", root, {0, 0})->AddComponent<HoldEventListener>();
    HoldBox("Elsewhere", root, {300, 0});
    spin->onClick.AddListener([this] { ++clicks; });
    spin->onHold.AddListener([this] {
      ++holds;
      // Taken inside the callback, so it tells the frame of the event itself and not of the later
      // check.
      holdFrame = driver.frame();
    });
    driver.Step(1);
  }
  int clicks = 0;
  int holds = 0;
  uint64_t holdFrame = 0;
  vantor::HeadlessDriver driver;
  HoldEventListener* spin = nullptr;
};

TEST_F(HoldEventListenerTest, AShortPressClicks) {
  ASSERT_TRUE(driver.Press(kSpin));
  EXPECT_TRUE(spin->isHanding);
  driver.Step(58);  // 59 frames held: 1.97 s
  ASSERT_TRUE(driver.Release(kSpin));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(holds, 0);
  EXPECT_FALSE(spin->isHanding);
}

// 59 frames are 1.97 s and stay silent, while the 60th brings the time to 2 s. The 90 frames after
// that would hold a second event if the timer started over, and the release must not add a click.
TEST_F(HoldEventListenerTest, AHoldFiresOnceAtTwoSecondsAndNoClick) {
  ASSERT_TRUE(driver.Press(kSpin));
  const uint64_t pressFrame = driver.frame();
  driver.Step(58);
  EXPECT_EQ(holds, 0);
  driver.Step(1);  // the 60th frame since the press: 2 s
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(holdFrame, pressFrame + 59);
  EXPECT_FLOAT_EQ(spin->nowHoldTime, 2.0f);
  driver.Step(90);
  ASSERT_TRUE(driver.Release(kSpin));
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(clicks, 0);
}

// A hold of 1.5 s stays under the limit and counts as a click, which together with the plain click
// makes two.
TEST_F(HoldEventListenerTest, DriverHoldsAndTaps) {
  ASSERT_TRUE(driver.Hold(kSpin, 2.0));
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(clicks, 0);
  ASSERT_TRUE(driver.Hold(kSpin, 1.5));
  ASSERT_TRUE(driver.Click(kSpin));
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(clicks, 2);
}

// 41 frames are below the limit of 60, but 82 are above it, so a timer carried over from the first
// press would raise a hold here.
TEST_F(HoldEventListenerTest, EachPressTimesFromZero) {
  driver.Press(kSpin);
  driver.Step(40);
  driver.Release(kSpin);
  driver.Press(kSpin);
  driver.Step(40);  // 82 frames over both presses, 41 in this one
  EXPECT_EQ(holds, 0);
  driver.Release(kSpin);
  EXPECT_EQ(clicks, 2);
}

// The click belongs to the control that was pressed, wherever the pointer is let go.
TEST_F(HoldEventListenerTest, ReleaseElsewhereStillClicks) {
  driver.Press(kSpin);
  driver.Step(5);
  driver.Release(kElsewhere);
  EXPECT_EQ(clicks, 1);
}

TEST_F(HoldEventListenerTest, NonInteractableControlRaisesNothing) {
  spin->SetInteractable(false);
  driver.Click(kSpin);
  driver.Hold(kSpin, 3.0);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(holds, 0);
}

// Interactable matters when the press begins and when it ends, not while the time runs. The first
// release brings no click because the hold has already fired; the second press is short, and its
// click is dropped because the flag is off at release.
TEST_F(HoldEventListenerTest, ClearingInteractableDuringAPress) {
  driver.Press(kSpin);
  spin->SetInteractable(false);
  driver.Step(70);
  EXPECT_EQ(holds, 1);  // the timing goes on
  spin->SetInteractable(true);
  driver.Release(kSpin);

  driver.Press(kSpin);
  driver.Step(5);
  spin->SetInteractable(false);
  driver.Release(kSpin);
  EXPECT_EQ(clicks, 0);
}

// With a time scale of 0 no time adds up, however many frames pass, so even 200 frames end as a
// click.
TEST_F(HoldEventListenerTest, TimeScaleZeroNeverCompletesAHold) {
  driver.world().SetTimeScale(0);
  driver.Press(kSpin);
  driver.Step(200);
  EXPECT_EQ(holds, 0);
  driver.Release(kSpin);
  EXPECT_EQ(clicks, 1);
}

TEST_F(HoldEventListenerTest, HoldTimeIsASetting) {
  spin->holdTimes = 0.5f;
  driver.Press(kSpin);
  // Together with the press this makes 14 frames or 0.47 s, just short of the new limit.
  driver.Step(13);
  EXPECT_EQ(holds, 0);
  driver.Step(1);  // 15 frames
  EXPECT_EQ(holds, 1);
}

}  // namespace
