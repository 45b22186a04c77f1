/*
 * Exercises the helpers that play a clip forward from its start or backward from its end, stop it,
 * and flash an image. The fixture gives one node three linear clips and advances it in frames of
 * 0.25 s, so an expected pose is the start value plus slope times elapsed time times speed. The
 * helpers work through the Animation's own clip states, and the tests read speed and time back
 * from there.
 */
#include "uitoolkit/AnimationExtent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "vantor/anim/Animation.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

using vantor::AnimationClip;
using vantor::AnimationCurve;

// The empty path aims the curve at the node that carries the Animation. The value runs in a
// straight line from `from` at time 0 to `to` at `length`.
std::shared_ptr<AnimationClip> MoveClip(const std::string& name, const std::string& property, float from,
                                        float to, float length) {
  auto clip = std::make_shared<AnimationClip>(name);
  clip->SetCurve("", property, AnimationCurve::Linear(0, from, length, to));
  return clip;
}

class AnimationExtentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    node = vantor::Node::Create("Popup");
    animation = node->AddComponent<vantor::Animation>();
    // Open: x from 0 to 100 in 0.5 s (default). Win: scale x from 2 to 4; Spin: y from 10 to 20.
    animation->SetClip(MoveClip("Open", "localPosition.x", 0, 100, 0.5f));
    animation->AddClip(MoveClip("Win", "localScale.x", 2, 4, 1.0f));
    animation->AddClip(MoveClip("Spin", "localPosition.y", 10, 20, 1.0f));
    driver.Step(1);
  }
  vantor::HeadlessDriver driver{0.25};
  vantor::Node* node = nullptr;
  vantor::Animation* animation = nullptr;
};

TEST_F(AnimationExtentTest, OrderPlayRunsForwardFromTheStartAtTheSpeedsMagnitude) {
  // A leftover time and a negative speed are set up on purpose: forward play must start again from
  // 0 and use 2, not -2.
  animation->DefaultState()->time = 0.4f;
  AnimationExtent::OrderPlay(animation, "", -2);
  EXPECT_EQ(animation->DefaultState()->speed, 2.0f);
  EXPECT_EQ(animation->DefaultState()->time, 0.0f);
  EXPECT_TRUE(animation->IsPlaying("Open"));
  driver.Step(1);
  EXPECT_FLOAT_EQ(node->localPosition().x, 100.0f);  // 0.25 s at speed 2 is the whole clip
  EXPECT_FALSE(animation->isPlaying());
}

TEST_F(AnimationExtentTest, ReserverPlayRunsBackwardFromTheEnd) {
  // Going backward means a negative speed and a start at the clip's end, here 1.0 s. Starting at 0
  // would leave nothing to play.
  AnimationExtent::ReserverPlay(animation, "Win", 1);
  EXPECT_EQ(animation->GetState("Win")->speed, -1.0f);
  EXPECT_EQ(animation->GetState("Win")->time, 1.0f);
  driver.Step(1);
  // One frame takes the time from 1.0 to 0.75, and 2 + 2 * 0.75 = 3.5. Three more frames reach
  // time 0, where the scale is 2 and the clip ends.
  EXPECT_FLOAT_EQ(node->localScale().x, 3.5f);
  driver.Step(3);
  EXPECT_FLOAT_EQ(node->localScale().x, 2.0f);
  EXPECT_FALSE(animation->IsPlaying("Win"));

  AnimationExtent::ReserverPlay(animation, "", -4);  // the default clip, backward at 4
  EXPECT_EQ(animation->DefaultState()->speed, -4.0f);
  EXPECT_EQ(animation->DefaultState()->time, 0.5f);
}

TEST_F(AnimationExtentTest, MyStopWithResetPosesTheFirstFrameAndStopsOnlyThatClip) {
  AnimationExtent::OrderPlay(animation, "Win");
  // Starting Spin must leave Win running. The two drive different properties, so their progress
  // can be checked separately.
  AnimationExtent::OrderPlay(animation, "Spin");
  driver.Step(2);
  EXPECT_FLOAT_EQ(node->localScale().x, 3.0f);
  // The reset poses the first frame during the call itself: the scale is back at 2 before another
  // frame runs.
  AnimationExtent::MyStop(animation, "Win", true);
  EXPECT_FLOAT_EQ(node->localScale().x, 2.0f);
  EXPECT_FALSE(animation->IsPlaying("Win"));
  EXPECT_TRUE(animation->IsPlaying("Spin"));
  driver.Step(1);
  EXPECT_FLOAT_EQ(node->localScale().x, 2.0f);
  // Spin has run for three frames in total, 0.75 s, so y is 10 + 10 * 0.75 = 17.5. Stopping Win
  // cost it no time.
  EXPECT_FLOAT_EQ(node->localPosition().y, 17.5f);
}

TEST_F(AnimationExtentTest, MyStopWithoutResetStopsEverythingInPlace) {
  AnimationExtent::OrderPlay(animation, "Win");
  AnimationExtent::OrderPlay(animation, "Spin");
  driver.Step(2);
  // Without a clip name the stop covers both running clips. Without a reset they stay where 0.5 s
  // had brought them, at 3 and 15.
  AnimationExtent::MyStop(animation, false);
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_FLOAT_EQ(node->localScale().x, 3.0f);
  EXPECT_FLOAT_EQ(node->localPosition().y, 15.0f);
}

TEST_F(AnimationExtentTest, UnknownClipsAndMissingDefaultsDoNothing) {
  AnimationExtent::OrderPlay(animation, "Nope");
  AnimationExtent::MyStop(animation, "Nope", true);
  EXPECT_FALSE(animation->isPlaying());

  vantor::Node* bare = vantor::Node::Create("Bare");
  auto* noDefault = bare->AddComponent<vantor::Animation>();
  // AddClip alone does not make a default clip, so the calls without a name find nothing to play
  // or stop.
  noDefault->AddClip(MoveClip("Win", "localScale.x", 2, 4, 1.0f));
  AnimationExtent::ReserverPlay(noDefault);
  AnimationExtent::OrderPlay(noDefault);
  AnimationExtent::MyStop(noDefault, true);
  WelcomeUI::AnimationExtent::OrderPlay(noDefault);
  EXPECT_FALSE(noDefault->isPlaying());
  AnimationExtent::OrderPlay(nullptr);
  AnimationExtent::ReserverPlay(nullptr, "Win");
  AnimationExtent::MyStop(nullptr, "Win", true);
  WelcomeUI::AnimationExtent::ReserverPlay(nullptr);
}

TEST_F(AnimationExtentTest, WelcomeFormsPlayTheDefaultClip) {
  WelcomeUI::AnimationExtent::ReserverPlay(animation);
  EXPECT_EQ(animation->DefaultState()->speed, -1.0f);
  EXPECT_EQ(animation->DefaultState()->time, 0.5f);
  driver.Step(1);
  // Backward from 0.5 s, one frame leaves the time at 0.25, the middle of the clip, so x is 50.
  EXPECT_FLOAT_EQ(node->localPosition().x, 50.0f);
  WelcomeUI::AnimationExtent::OrderPlay(animation);
  EXPECT_EQ(animation->DefaultState()->speed, 1.0f);
  driver.Step(1);
  // The forward call starts again from 0 instead of going on from 0.25, so one frame gives 50 once
  // more. Going on would have given 100.
  EXPECT_FLOAT_EQ(node->localPosition().x, 50.0f);
}

TEST(AnimationExtentFlashTest, BlinksAndEndsOpaque) {
  vantor::HeadlessDriver driver;
  auto* image = vantor::Node::Create("Icon")->AddComponent<vantor::Image>();
  driver.Step(1);
  vantor::Sequence flash = AnimationExtent::DoAFlash(image, 3, 0.1f);
  // Three blinks, each a fade down and a fade up of 0.1 s: 3 * 2 * 0.1 = 0.6 s.
  EXPECT_FLOAT_EQ(flash.Duration(), 0.6f);
  float lowest = 1;
  for (int i = 0; i < 17; ++i) {
    driver.Step(1);
    lowest = std::min(lowest, image->color.a);
  }
  // At 18 frames for 0.6 s, a fade takes three frames, so the low point of 0.5 falls on a frame
  // and can be sampled exactly.
  EXPECT_FLOAT_EQ(lowest, 0.5f);
  EXPECT_LT(image->color.a, 1.0f);  // still blinking after 17 frames
  driver.Step(1);                   // 0.6 s
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
  EXPECT_FALSE(flash.IsActive());
  // A count of zero or less, or a null image, gives an empty sequence instead of a failure.
  EXPECT_EQ(AnimationExtent::DoAFlash(image, 0).Duration(), 0.0f);
  EXPECT_EQ(AnimationExtent::DoAFlash(image, -2).Duration(), 0.0f);
  EXPECT_EQ(AnimationExtent::DoAFlash(nullptr, 3).Duration(), 0.0f);
}

}  // namespace
