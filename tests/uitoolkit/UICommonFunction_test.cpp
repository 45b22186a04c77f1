/*
 * Runs LerpNumberText frame by frame and checks the text it leaves, from the start value to the
 * exact end. The fixture's frames last 0.25 s, so a duration turns into a small, known number of
 * steps. Each count's callback raises done, which also ends the loop in Shown. Inactive and null
 * texts get no callback, so those tests step a fixed number of frames instead.
 */
#include "uitoolkit/UICommonFunction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "uitoolkit/NumberExtention.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

class LerpNumberTextTest : public ::testing::Test {
 protected:
  // Runs frames until the count is done (or a bound), collecting the text after each.
  std::vector<std::string> Shown(int maxFrames) {
    std::vector<std::string> shown{text->text};
    // With done already above 0 no frame runs; maxFrames bounds a count that never finishes.
    for (int i = 0; i < maxFrames && done == 0; ++i) {
      driver.Step(1);
      shown.push_back(text->text);
    }
    return shown;
  }
  int done = 0;
  // Declared before text, so the driver exists when the node is created and outlives the text
  // pointer's use.
  vantor::HeadlessDriver driver{0.25};
  vantor::Text* text = vantor::Node::Create("Coins")->AddComponent<vantor::Text>();
  void SetUp() override { driver.Step(1); }
};

TEST_F(LerpNumberTextTest, CountsAndEndsExactlyOnTheTarget) {
  UICommonFunction::LerpNumberText(text, 0, 37037036, 1.0f, nullptr, [&] { ++done; });
  // 1 s is four steps of 37037036 / 4 = 9259259. The third, 27777777, is odd and above 2^24, so
  // single precision could not show it.
  EXPECT_EQ(Shown(10), (std::vector<std::string>{"0", "9259259", "18518518", "27777777", "37037036"}));
  EXPECT_EQ(done, 1);
}

TEST_F(LerpNumberTextTest, FormatsEveryStep) {
  UICommonFunction::LerpNumberText(
      text, 1000, 5000, 0.5f, [](int64_t v) { return NumberExtention::ToMoneyStr(v); }, [&] { ++done; });
  EXPECT_EQ(Shown(10), (std::vector<std::string>{"1,000", "3,000", "5,000"}));
}

TEST_F(LerpNumberTextTest, FallsWithoutGoingBelowTheEnd) {
  vantor::HeadlessDriver fine;  // 1/30 s frames
  vantor::Text* counter = vantor::Node::Create("Counter")->AddComponent<vantor::Text>();
  fine.Step(1);
  int finished = 0;
  UICommonFunction::LerpNumberText(counter, 1000, 0, 0.5f, nullptr, [&] { ++finished; });
  std::vector<int64_t> values{std::stoll(counter->text)};
  for (int i = 0; i < 30 && finished == 0; ++i) {
    fine.Step(1);
    values.push_back(std::stoll(counter->text));
  }
  EXPECT_EQ(finished, 1);
  // Guards the read of values[1] below; 0.5 s at 1/30 s is about 15 steps after the start value.
  ASSERT_GE(values.size(), 10u);
  EXPECT_EQ(values.front(), 1000);
  EXPECT_EQ(values.back(), 0);
  for (size_t i = 1; i < values.size(); ++i) {
    EXPECT_LE(values[i], values[i - 1]);
    EXPECT_GE(values[i], 0);
  }
  // Truncated toward zero: 1000 x (1 - 1/15) = 933.33 shows 933.
  EXPECT_EQ(values[1], 933);
}

TEST_F(LerpNumberTextTest, HugeAmountsLandOnTheirExactValue) {
  // Neither end has an exact double; the last step still shows the end itself.
  const int64_t end = std::numeric_limits<int64_t>::max() - 1;
  // The distance between these ends is 2^64 - 3, too large for int64_t, so a plain integer
  // subtraction would overflow.
  UICommonFunction::LerpNumberText(text, std::numeric_limits<int64_t>::min() + 1, end, 0.5f, nullptr,
                                   [&] { ++done; });
  std::vector<std::string> shown = Shown(10);
  EXPECT_EQ(shown.front(), std::to_string(std::numeric_limits<int64_t>::min() + 1));
  EXPECT_EQ(shown.back(), std::to_string(end));
  // The ends are 2^53 + 1 and 2^53 + 3; halfway is 2^53 + 2.
  EXPECT_EQ(UICommonFunction::LerpValue(9007199254740993, 9007199254740995, 0.5f), 9007199254740994);
}

TEST_F(LerpNumberTextTest, InactiveTextShowsTheEndAtOnceWithoutCallback) {
  text->node()->SetActive(false);
  UICommonFunction::LerpNumberText(text, 5, 77, 1.0f, nullptr, [&] { ++done; });
  EXPECT_EQ(text->text, "77");
  // 6 frames are 1.5 s, longer than the count's 1 s, so a late callback would show up.
  driver.Step(6);
  EXPECT_EQ(done, 0);
}

TEST_F(LerpNumberTextTest, NullTextDoesNothing) {
  UICommonFunction::LerpNumberText(nullptr, 5, 77, 1.0f, nullptr, [&] { ++done; });
  driver.Step(6);
  EXPECT_EQ(done, 0);
}

}  // namespace
