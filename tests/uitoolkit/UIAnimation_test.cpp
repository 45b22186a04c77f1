#include "uitoolkit/UIAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

UIAnimation* Make(int children, bool autoPlay = true) {
  vantor::Node* n = vantor::Node::Create("Blink");
  for (int i = 0; i < children; ++i) vantor::Node::Create("c" + std::to_string(i), n);
  auto* a = n->AddComponent<UIAnimation>();
  a->isAutoPlay = autoPlay;
  return a;
}

// The active children by index, e.g. "1" or "" or "02".
std::string On(const UIAnimation* a) {
  std::string s;
  for (size_t i = 0; i < a->node()->childCount(); ++i) {
    if (a->node()->GetChild(i)->activeSelf()) s += std::to_string(i);
  }
  return s;
}

class UIAnimationTest : public ::testing::Test {
 protected:
  vantor::HeadlessDriver driver{0.05};  // one step a frame
};

TEST_F(UIAnimationTest, CyclesOneChildAtATime) {
  UIAnimation* a = Make(3);
  EXPECT_EQ(On(a), "012");  // untouched before it starts
  std::vector<std::string> seen;
  for (int i = 0; i < 7; ++i) {
    driver.Step(1);
    seen.push_back(On(a));
  }
  // Start shows child 0 and the same frame's update steps on.
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "0", "1", "2", "0", "1"}));
}

TEST_F(UIAnimationTest, RounderFinishStopsOnTheLastChildOnceTheFirstCycleIsDone) {
  UIAnimation* a = Make(3);
  int asked = 0;
  bool goOn = true;
  a->rounderFinish = [&] {
    ++asked;
    return goOn;
  };
  driver.Step(2);  // children 1, 2
  EXPECT_EQ(On(a), "2");
  EXPECT_EQ(asked, 0);
  driver.Step(1);  // at the last child: asked, goes on
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(On(a), "0");
  driver.Step(1);  // from now on asked before every step
  EXPECT_EQ(asked, 2);
  goOn = false;
  driver.Step(1);
  EXPECT_EQ(On(a), "1");
  EXPECT_FALSE(a->m_CanPlay);
  driver.Step(3);
  EXPECT_EQ(On(a), "1");
  EXPECT_EQ(asked, 3);
}

TEST_F(UIAnimationTest, PlayStopHideAndEdgeCases) {
  UIAnimation* a = Make(3, false);
  driver.Step(1);
  EXPECT_EQ(On(a), "");
  a->Play();
  EXPECT_EQ(On(a), "0");
  driver.Step(2);
  EXPECT_EQ(On(a), "2");
  a->Stop();
  driver.Step(2);
  EXPECT_EQ(On(a), "2");
  a->Play();  // the child shown before stays until the cycle passes it
  EXPECT_EQ(On(a), "02");
  driver.Step(1);
  EXPECT_EQ(On(a), "12");
  a->Stop(true);
  EXPECT_EQ(On(a), "2");
  a->m_CurFrameIndex = 5;  // the counter is taken modulo the children
  a->HiddenCur(false);     // whatever the flag
  EXPECT_EQ(On(a), "");

  // A single child stays shown; no children: nothing fails.
  UIAnimation* one = Make(1);
  driver.Step(4);
  EXPECT_EQ(On(one), "0");
  UIAnimation* none = Make(0);
  driver.Step(2);
  none->Play();
  none->Stop(true);
  none->HiddenCur();
  driver.Step(1);
  EXPECT_EQ(none->m_CurFrameIndex, 0);
}

TEST(UIAnimationStepTest, TheRemainderOfAnIntervalIsKept) {
  vantor::HeadlessDriver slow{0.03};
  UIAnimation* a = Make(4);
  a->m_TimeInterval = 0.05f;
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    slow.Step(1);
    seen.push_back(On(a));
  }
  // 0.03, 0.06 (step, 0.01 kept), 0.04, 0.07 (step, 0.02), 0.05 (step, 0), 0.03.
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "1", "2", "3", "3"}));
}

}  // namespace
