/*
 * Checks the value tweens, which feed a step callback with interpolated floats, ints or colours
 * once per frame on a host component and then call a finish callback. Most tests start a tween
 * through the static helpers, step the driver and compare the recorded values; two build the tween
 * record by hand and hand it to a runner. The first value arrives inside the start call, so a
 * tween of n frames records n + 1 values. The remaining tests cover how a tween ends early or does
 * not start: an inactive, destroyed or null host, a replaced tween, a missing callback and a
 * throwing one.
 */
#include "uitoolkit/SampleTweenVaule.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/RuntimeTestSupport.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

using CFramework::SampleTweenVaule;
using vantor::Color;

// It has no behaviour of its own; a tween just needs a component to run on.
class ValueTweenHost : public vantor::Component {};

// Frames of 0.25 s; the tween host lives on its own node. One frame has run, so the
// frame delta a tween starts with is 0.25 s.
class ValueTweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostNode = vantor::Node::Create("Host");
    host = hostNode->AddComponent<ValueTweenHost>();
    driver.Step(1);
  }
  // The records are declared before the driver, so the driver is destroyed first and the
  // callbacks' targets outlive it.
  std::vector<float> floats;
  std::vector<int> ints;
  std::vector<uint64_t> frames;
  int finished = 0;
  // 0.25 and its multiples are exact in binary, which lets the tests compare floats with plain
  // equality.
  vantor::HeadlessDriver driver{0.25};
  vantor::Node* hostNode = nullptr;
  ValueTweenHost* host = nullptr;
};

TEST_F(ValueTweenTest, FloatStepsOncePerFrameThenFinishes) {
  const uint64_t start = driver.frame();
  auto handle = SampleTweenVaule::Float0To1Tween(
      host, 1.0f,
      [&](float v) {
        floats.push_back(v);
        frames.push_back(driver.frame() - start);
      },
      [&] {
        EXPECT_EQ(floats.back(), 1.0f);  // 1 comes right before the finish
        ++finished;
      });
  EXPECT_TRUE(handle.IsValid());
  EXPECT_EQ(floats, (std::vector<float>{0.0f}));  // the first step runs inside the start call
  // Four frames would complete the tween; the six spare ones show that neither callback runs
  // again.
  driver.Step(10);
  EXPECT_EQ(floats, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(frames, (std::vector<uint64_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(handle.IsDone());
}

TEST_F(ValueTweenTest, FloatTweenRunsBetweenItsEnds) {
  // The returned handle is dropped here, and the tween still runs to its end. Half a second is two
  // frames, so the values are the start, the middle and the target.
  SampleTweenVaule::FloatTween(host, 10.0f, -10.0f, 0.5f, [&](float v) { floats.push_back(v); });
  driver.Step(5);
  EXPECT_EQ(floats, (std::vector<float>{10.0f, 0.0f, -10.0f}));
}

// The unrounded values are 0, 0.75, 1.5, 2.25 and 3; 1.5 goes to 2 and 2.25 also gives 2, hence
// the repeated entry.
TEST_F(ValueTweenTest, IntRoundsHalfToEven) {
  SampleTweenVaule::IntTween(host, 0, 3, 1.0f, [&](int v) { ints.push_back(v); });
  driver.Step(10);
  EXPECT_EQ(ints, (std::vector<int>{0, 1, 2, 2, 3}));
}

TEST(IntTweenValueTest, FullRangeDoesNotOverflow) {
  using CFramework::IntTween;
  // The span from min to max is 2^32 - 1, more than an int holds, and the largest int has no exact
  // float. Both ends must still come back exactly.
  EXPECT_EQ(IntTween::ValueAt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 1.0f),
            std::numeric_limits<int>::max());
  EXPECT_EQ(IntTween::ValueAt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0.0f),
            std::numeric_limits<int>::min());
  EXPECT_EQ(IntTween::ValueAt(-4, 4, 0.5f), 0);
  EXPECT_EQ(IntTween::ValueAt(0, 5, 0.5f), 2);    // 2.5 to the even neighbour
  EXPECT_EQ(IntTween::ValueAt(0, 7, 0.5f), 4);    // 3.5 to the even neighbour
  EXPECT_EQ(IntTween::ValueAt(0, 10, 2.0f), 10);  // clamped
}

// Mode 0 blends all four channels, mode 1 blends the colour and keeps the start alpha of 1, and
// mode 2 blends the alpha and keeps the start's red.
TEST_F(ValueTweenTest, ColorModesKeepTheOtherChannels) {
  const Color red{1, 0, 0, 1};
  const Color clearBlue{0, 0, 1, 0};
  struct Case {
    int mode;
    Color half;
    Color end;
  };
  const Case cases[] = {
      {0, {0.5f, 0, 0.5f, 0.5f}, clearBlue},
      {1, {0.5f, 0, 0.5f, 1}, {0, 0, 1, 1}},
      {2, {1, 0, 0, 0.5f}, {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::vector<Color> colors;
    SampleTweenVaule::ColorTween(
        host, red, clearBlue, 1.0f, [&](Color v) { colors.push_back(v); }, nullptr, c.mode);
    driver.Step(2);  // 0, 0.25, 0.5
    // The start call gives the first colour and two frames give two more, so index 2 is the
    // half-way value.
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_TRUE(colors[2] == c.half);
    // The callback holds a reference to this round's vector, so the tween has to finish before the
    // loop body ends.
    driver.Step(5);
    EXPECT_TRUE(colors.back() == c.end);
  }
}

// A duration of zero or less skips the start value: the target is reported once, then the finish
// callback runs, with no frame stepped.
TEST_F(ValueTweenTest, ZeroDurationFinishesInsideTheStartCall) {
  SampleTweenVaule::Float0To1Tween(
      host, 0.0f, [&](float v) { floats.push_back(v); }, [&] { ++finished; });
  EXPECT_EQ(floats, (std::vector<float>{1.0f}));
  EXPECT_EQ(finished, 1);
  SampleTweenVaule::Float0To1Tween(
      host, -1.0f, [&](float v) { floats.push_back(v); }, [&] { ++finished; });
  EXPECT_EQ(finished, 2);
}

TEST_F(ValueTweenTest, InactiveHostJumpsToTheTargetWithoutFinishing) {
  // With the host inactive there is no frame-by-frame run: 50 is set at once, the start value 5 is
  // not reported, and the handle is invalid.
  hostNode->SetActive(false);
  auto handle = SampleTweenVaule::IntTween(
      host, 5, 50, 1.0f, [&](int v) { ints.push_back(v); }, [&] { ++finished; });
  EXPECT_FALSE(handle.IsValid());
  driver.Step(8);
  EXPECT_EQ(ints, (std::vector<int>{50}));
  EXPECT_EQ(finished, 0);
}

TEST_F(ValueTweenTest, DeactivatingOrDestroyingTheHostStopsTheTween) {
  SampleTweenVaule::Float0To1Tween(
      host, 1.0f, [&](float v) { floats.push_back(v); }, [&] { ++finished; });
  driver.Step(1);
  hostNode->SetActive(false);
  driver.Step(6);
  // Activating the node again does not resume the tween; its values stop at 0.25.
  hostNode->SetActive(true);
  driver.Step(6);
  EXPECT_EQ(floats, (std::vector<float>{0.0f, 0.25f}));
  EXPECT_EQ(finished, 0);

  floats.clear();
  // The same host accepts a new tween after the earlier one was cut off.
  SampleTweenVaule::Float0To1Tween(
      host, 1.0f, [&](float v) { floats.push_back(v); }, [&] { ++finished; });
  vantor::Destroy(hostNode);  // at the end of the next frame, after its step
  driver.Step(6);
  EXPECT_EQ(floats, (std::vector<float>{0.0f, 0.25f}));
  EXPECT_EQ(finished, 0);
}

TEST_F(ValueTweenTest, TweensOnOneHostRunSideBySide) {
  std::vector<float> other;
  SampleTweenVaule::Float0To1Tween(
      host, 0.5f, [&](float v) { floats.push_back(v); }, [&] { ++finished; });
  SampleTweenVaule::FloatTween(
      host, 0, 10, 0.5f, [&](float v) { other.push_back(v); }, [&] { ++finished; });
  // The tweens share the host but have separate runs, so starting the second does not stop the
  // first.
  driver.Step(4);
  EXPECT_EQ(floats, (std::vector<float>{0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(other, (std::vector<float>{0.0f, 5.0f, 10.0f}));
  EXPECT_EQ(finished, 2);
}

TEST_F(ValueTweenTest, ARunnerReplacesOnlyItsOwnTween) {
  CFramework::TweenRunner<CFramework::FloatTween> runner;
  CFramework::FloatTween first;
  first.m_Target = [&](float v) { floats.push_back(v); };
  first.m_FishCallBack = [&] { ++finished; };
  first.m_StartValue = 0;
  first.m_TargetValue = 1;
  first.m_Duration = 1;
  runner.StartTween(host, first);
  // The runner keeps no hold on the record: later changes to the caller's copy do nothing.
  first.m_TargetValue = 100;
  // With the later target of 100 this step would give 25; the recorded 0.25 shows that the running
  // tween kept 1.
  driver.Step(1);
  // The copy brings along the duration and the finish callback, so the single finish counted below
  // belongs to the second tween; the replaced one does not finish.
  CFramework::FloatTween second = first;
  second.m_Target = [&](float v) { ints.push_back(static_cast<int>(v)); };
  second.m_StartValue = 7;
  // Equal ends are no shortcut: 7 is reported in the start call and in four frames.
  second.m_TargetValue = 7;
  runner.StartTween(host, second);
  driver.Step(6);
  EXPECT_EQ(floats, (std::vector<float>{0.0f, 0.25f}));
  EXPECT_EQ(ints, (std::vector<int>{7, 7, 7, 7, 7}));
  EXPECT_EQ(finished, 1);
}

TEST_F(ValueTweenTest, TimeScaleZeroHoldsTheFirstValue) {
  driver.world().SetTimeScale(0);
  // A tween takes the current frame's delta when it starts, so the zero scale must first have gone
  // through a frame.
  driver.Step(1);  // a frame of zero delta
  SampleTweenVaule::Float0To1Tween(
      host, 1.0f, [&](float v) { floats.push_back(v); }, [&] { ++finished; });
  driver.Step(5);
  // One zero comes from the start call and five from the frames; elapsed time stays at 0, so the
  // tween does not finish.
  EXPECT_EQ(floats, (std::vector<float>(6, 0.0f)));
  EXPECT_EQ(finished, 0);
}

TEST_F(ValueTweenTest, IgnoringTimeScaleCountsRealFrames) {
  driver.world().SetTimeScale(0);
  driver.Step(1);
  CFramework::TweenRunner<CFramework::FloatTween> runner;
  CFramework::FloatTween info;
  info.m_Target = [&](float v) { floats.push_back(v); };
  info.m_TargetValue = 1;
  info.m_Duration = 0.5f;
  // With the scale at zero, the tween advances by the unscaled 0.25 s a frame and needs two frames
  // for its 0.5 s.
  info.m_IgnoreTimeScale = true;
  runner.StartTween(host, info);
  driver.Step(3);
  EXPECT_EQ(floats, (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

// Without a step callback the tween counts as done, but the finish callback is not called either.
TEST_F(ValueTweenTest, NoStepCallbackRunsNothing) {
  auto handle = SampleTweenVaule::Float0To1Tween(host, 1.0f, nullptr, [&] { ++finished; });
  driver.Step(6);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(handle.IsDone());
}

TEST_F(ValueTweenTest, NullHostWarns) {
  CFramework::testing::LogCapture warnings;
  auto handle = SampleTweenVaule::Float0To1Tween(nullptr, 1.0f, [&](float v) { floats.push_back(v); });
  EXPECT_FALSE(handle.IsValid());
  // Unlike an inactive host, a null one does not make the value jump to its target.
  EXPECT_TRUE(floats.empty());
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("Coroutine container is null"), std::string::npos);
}

TEST_F(ValueTweenTest, AThrowingStepEndsOnlyItsTween) {
  // The thrown error is expected, so its log output is kept off stderr and switched back on after
  // the frames.
  vantor::Debug::SetEchoToStderr(false);
  SampleTweenVaule::Float0To1Tween(
      host, 1.0f,
      [&](float v) {
        // The values 0 and 0.25 pass and 0.5 throws, so the third step ends this tween while the
        // other one on the same host reaches 1.
        if (v > 0.3f) throw std::runtime_error("step failed");
        floats.push_back(v);
      },
      [&] { ++finished; });
  std::vector<float> other;
  SampleTweenVaule::Float0To1Tween(host, 1.0f, [&](float v) { other.push_back(v); });
  driver.Step(6);
  vantor::Debug::SetEchoToStderr(true);
  EXPECT_EQ(floats, (std::vector<float>{0.0f, 0.25f}));
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(other.back(), 1.0f);
}

}  // namespace
