/*
 * Covers the helpers that put a number into a text, either at once or by a tween that counts
 * towards it while the node's default animation plays. A count starts from the number the text
 * shows unless a start value is passed, so parsing that text decides whether it can begin at all.
 * Frames last 0.25 s, which makes the values in between easy to work out.
 */
#include "uitoolkit/CommonAnimion.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "uitoolkit/NumberExtention.h"
#include "vantor/anim/Animation.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/tween/DOTween.h"

namespace {

class CommonAnimionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bump = std::make_shared<vantor::AnimationClip>("Bump");
    bump->SetCurve("", "localScale.x", vantor::AnimationCurve::Linear(0, 1, 1, 2));
    animation = text->node()->AddComponent<vantor::Animation>();
    animation->SetClip(bump);
    driver.Step(1);
  }
  vantor::HeadlessDriver driver{0.25};
  // Members are built in the order they are declared, so the driver exists before this node is
  // created. Keep it that way round.
  vantor::Text* text = vantor::Node::Create("Count")->AddComponent<vantor::Text>();
  vantor::Animation* animation = nullptr;
};

TEST_F(CommonAnimionTest, WithoutAnimationTheTextChangesAtOnce) {
  CommonAnimion::UpdateIntText(text, 1234);
  EXPECT_EQ(text->text, "1234");
  CommonAnimion::UpdateIntText(text, 1234, false, 0.5f, [](int v) { return NumberExtention::ToMoneyStr(v); });
  EXPECT_EQ(text->text, "1,234");
  CommonAnimion::UpdateFloatText(text, 2.5f);
  EXPECT_EQ(text->text, "2.5");
  EXPECT_FALSE(animation->isPlaying());
}

TEST_F(CommonAnimionTest, CountsFromTheShownNumberAndBumps) {
  text->text = " 100 ";
  CommonAnimion::UpdateIntText(text, 200, true, 1.0f);
  // The start value is written back before any frame runs, which removes the spaces around the old
  // text.
  EXPECT_EQ(text->text, "100");
  EXPECT_TRUE(animation->IsPlaying("Bump"));
  EXPECT_EQ(animation->DefaultState()->speed, 1.0f);
  driver.Step(2);
  // Two frames are 0.5 s of a 1 s count: 100 + 100 * 0.5 = 150. The three after it run past the
  // end, and the text stops at 200.
  EXPECT_EQ(text->text, "150");
  driver.Step(3);
  EXPECT_EQ(text->text, "200");
}

TEST_F(CommonAnimionTest, GroupedTextNeedsAStartValue) {
  text->text = "1,200";
  // The comma makes the shown text unreadable as a number. The throw comes before the text or the
  // animation is touched.
  EXPECT_THROW(CommonAnimion::UpdateIntText(text, 2000, true), std::invalid_argument);
  EXPECT_EQ(text->text, "1,200");
  EXPECT_FALSE(animation->isPlaying());

  auto grouped = [](int v) { return NumberExtention::ToMoneyStr(v); };
  // With 1200 passed as the start, the grouped text need not be parsed.
  CommonAnimion::UpdateIntText(text, 2000, true, 0.5f, grouped, 1200);
  EXPECT_EQ(text->text, "1,200");
  driver.Step(4);
  EXPECT_EQ(text->text, "2,000");
}

TEST_F(CommonAnimionTest, FloatCountsFromTheShownNumber) {
  text->text = "1.5";
  CommonAnimion::UpdateFloatText(text, 3.5f, true, 0.5f);
  driver.Step(1);
  // Half of the 0.5 s has passed, so the text is halfway from 1.5 to 3.5.
  EXPECT_EQ(text->text, "2.5");
  driver.Step(2);
  EXPECT_EQ(text->text, "3.5");
  text->text = "abc";
  EXPECT_THROW(CommonAnimion::UpdateFloatText(text, 1, true), std::invalid_argument);
  EXPECT_EQ(text->text, "abc");
}

TEST_F(CommonAnimionTest, ParsingRefusesWhatIsNotAPlainNumber) {
  EXPECT_EQ(CommonAnimion::ParseInt("-42"), -42);
  EXPECT_EQ(CommonAnimion::ParseInt("+7"), 7);
  // The long run of nines does not fit an int, and 1e999 below does not fit a float. Overflow is
  // refused like bad text, not clamped.
  for (const char* bad : {"", " ", "12a", "1,000", "99999999999", "1.5"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(CommonAnimion::ParseInt(bad), std::invalid_argument);
  }
  EXPECT_FLOAT_EQ(CommonAnimion::ParseFloat("0.25"), 0.25f);
  EXPECT_THROW(CommonAnimion::ParseFloat("1e999"), std::invalid_argument);
}

// No text: nothing is formatted, counted, tweened or bumped, with or without animation.
TEST_F(CommonAnimionTest, NullTextDoesNothing) {
  int formatted = 0;
  auto intFormat = [&](int v) {
    ++formatted;
    return std::to_string(v);
  };
  auto floatFormat = [&](float v) {
    ++formatted;
    return std::to_string(v);
  };
  // Compared with a count taken beforehand, so tweens that were already active do not matter.
  const int tweensBefore = vantor::DOTween::TotalActiveTweens();
  for (bool isAnimation : {false, true}) {
    EXPECT_NO_THROW(CommonAnimion::UpdateIntText(nullptr, 5, isAnimation, 0.5f, intFormat));
    EXPECT_NO_THROW(CommonAnimion::UpdateFloatText(nullptr, 5, isAnimation, 0.5f, floatFormat));
  }
  EXPECT_EQ(vantor::DOTween::TotalActiveTweens(), tweensBefore);
  // Running a full second of frames would expose a tween or a formatter call that starts late.
  driver.Step(4);
  EXPECT_EQ(formatted, 0);
  EXPECT_EQ(text->text, "");
  EXPECT_FALSE(animation->isPlaying());
}

}  // namespace
