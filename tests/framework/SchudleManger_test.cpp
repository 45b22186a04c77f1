/*
 * Drives the scheduler frame by frame through a headless engine and checks in which frame each
 * callback runs. Tests queue calls for a chosen frame through a FrameScript, step the driver, and
 * compare the frames that Mark callbacks wrote into runs. The expected numbers rest on a step of
 * 1/30 s and on the manager making its pass late in the frame, after the script's LateUpdate. An
 * item added in frame 10 is therefore first checked in frame 10 at age 0, and a 0.5 s delay falls
 * due 15 frames later, in 25.
 */
#include "framework/SchudleManger.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/MessageManger.h"
#include "framework/RuntimeTestSupport.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"

namespace CFramework {
namespace {

using testing::FrameScript;
using testing::LogCapture;
using Action = SchudleManger::Action;
using LoopAction = SchudleManger::LoopAction;

struct Ran {
  std::string name;
  uint64_t frame;
  bool operator==(const Ran&) const = default;
};
// gtest finds this through the argument's namespace, so a failed comparison of runs prints entries
// like a@40.
std::ostream& operator<<(std::ostream& os, const Ran& r) {
  return os << r.name << "@" << r.frame;
}

// Each test gets its own world, script node and manager. SetUp leaves the driver at frame 1, so
// calls made directly in a test body, outside AtUpdate, meet their first pass in frame 2.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script = vantor::Node::Create("Script")->AddComponent<FrameScript>();
    S();  // the manager exists from the start unless a test says otherwise
    driver.Step();
  }
  static SchudleManger* S() { return SchudleManger::I(); }
  uint64_t Frame() { return driver.frame(); }
  // The name is copied into the lambda because the callback outlives this call. Two results with
  // the same name are still different callbacks when it comes to cancelling.
  Action Mark(std::string name) {
    return [this, name] { runs.push_back({name, Frame()}); };
  }
  // The check comes first because the subtraction is unsigned and a target behind the current
  // frame would wrap. A failed ASSERT leaves only this helper; the calling test goes on.
  void StepTo(uint64_t frame) {
    ASSERT_GE(frame, Frame());
    driver.Step(static_cast<int>(frame - Frame()));
  }
  // Gives one entry per run, so comparing with a one-element vector also proves that the callback
  // ran exactly once.
  std::vector<uint64_t> FramesOf(const std::string& name) const {
    std::vector<uint64_t> out;
    for (const Ran& r : runs) {
      if (r.name == name) out.push_back(r.frame);
    }
    return out;
  }

  std::vector<Ran> runs;  // before the driver: its tear-down may still run callbacks
  vantor::HeadlessDriver driver;
  FrameScript* script = nullptr;
};

// One-shots run in the first late pass at or after their time: ceil(delay / frame) passes
// after the pass that first checks them.
TEST_F(SchedulerTest, OneShotRunsInTheFirstPassAtOrAfterItsTime) {
  // Pairs of delay and expected passes after the first check. 0.05 s is 1.5 frames and waits 2,
  // since 0.0333 s is still short. The exact multiples, such as 0.1 s with 3, check that rounding
  // in the summed frame times does not push an item one pass later.
  const std::vector<std::pair<float, int>> cases = {{0.0f, 0},  {1.0f / 30, 1}, {0.05f, 2}, {0.1f, 3},
                                                    {0.5f, 15}, {1.0f, 30},     {2.0f, 60}, {3.0f, 90}};
  script->AtUpdate(10, [&] {
    for (auto [delay, passes] : cases) S()->Schudle(Mark(std::to_string(passes)), delay);
  });
  StepTo(101);
  for (auto [delay, passes] : cases) {
    EXPECT_EQ(FramesOf(std::to_string(passes)), std::vector<uint64_t>{10u + passes}) << "delay " << delay;
  }
  EXPECT_EQ(S()->ItemCount(), 0u);
}

TEST_F(SchedulerTest, CallsMadeInsideThePassOrInLateUpdateAreCheckedInThatPass) {
  script->AtLateUpdate(10, [&] { S()->Schudle(Mark("late-update"), 0); });
  script->AtUpdate(12, [&] {
    // The inner calls are made while the pass is running, so it must cope with items added under
    // it and still reach them. These lambdas use only this from outside, so they stay valid after
    // the AtUpdate function has returned.
    S()->Schudle([&] { S()->Schudle(Mark("from-pass"), 0); }, 0);
    S()->Schudle([&] { S()->NextFrame(0, Mark("frame0-from-pass")); }, 0);
  });
  StepTo(13);
  EXPECT_EQ(runs, (std::vector<Ran>{{"late-update", 10}, {"from-pass", 12}, {"frame0-from-pass", 12}}));
}

TEST_F(SchedulerTest, NextFrameCounts) {
  script->AtUpdate(10, [&] {
    S()->NextFrame(Mark("next"));
    S()->NextFrame(0, Mark("count0"));
    S()->NextFrame(3, Mark("count3"));
    // Called from inside the pass of frame 10, it still means frame 11: the running pass must not
    // count as the one waited for.
    S()->Schudle([&] { S()->NextFrame(Mark("next-from-pass")); }, 0);
  });
  StepTo(20);
  EXPECT_EQ(FramesOf("next"), std::vector<uint64_t>{11});
  EXPECT_EQ(FramesOf("count0"), std::vector<uint64_t>{10});
  EXPECT_EQ(FramesOf("count3"), std::vector<uint64_t>{13});
  EXPECT_EQ(FramesOf("next-from-pass"), std::vector<uint64_t>{11});
}

// A message handler runs in the bus's update, before the late pass of its frame.
class NextFrameListener {
 public:
  explicit NextFrameListener(std::function<void()> f) : onMessage(std::move(f)) {}
  void OnPing(ClientServerLib::Object, ClientServerLib::Object) { onMessage(); }
  // Ties OnPing to message 77001; the id must match the one the test sends, or the handler is not
  // called.
  static void TwMethods(ClientServerLib::MethodTable<NextFrameListener>& t) {
    t.PrivateMethod("OnPing", &NextFrameListener::OnPing, ClientServerLib::LocalMsgHanderAttribute(77001));
  }
  std::function<void()> onMessage;
};

TEST_F(SchedulerTest, NextFrameFromAMessageHandlerRunsInTheFollowingFrame) {
  uint64_t handled = 0;
  NextFrameListener listener([&] {
    handled = Frame();
    S()->NextFrame(Mark("next"));
  });
  MessageManger::I()->AddEvent(&listener);
  // Sent late in frame 9, after the bus's update, so it is handled in frame 10. NextFrame is then
  // called before that frame's pass and must still wait for 11.
  script->AtLateUpdate(9, [] { MessageManger::SendMessage(77001); });
  StepTo(15);
  // Comes before the ASSERT, which may return early: listener is a local and dies before the
  // fixture's driver, so it has to be off the bus by then.
  MessageManger::I()->RemoveEvent(&listener);
  ASSERT_EQ(handled, 10u);
  EXPECT_EQ(FramesOf("next"), std::vector<uint64_t>{11});
}

TEST_F(SchedulerTest, FirstReadDuringAnUpdateRunsThePassInThatFrame) {
  vantor::HeadlessDriver fresh;  // a new run: no scheduler yet
  auto* probe = vantor::Node::Create("Probe")->AddComponent<FrameScript>();
  fresh.Step(9);
  std::vector<uint64_t> ran;
  // The manager of this run is first made here, in the middle of frame 10's update. It must still
  // get its late pass in that frame, so the zero delay runs in 10 and 0.5 s in 25.
  probe->AtUpdate(10, [&] {
    SchudleManger::I()->Schudle([&] { ran.push_back(fresh.frame()); }, 0);
    SchudleManger::I()->Schudle([&] { ran.push_back(fresh.frame()); }, 0.5f);
  });
  fresh.Step(20);
  EXPECT_EQ(ran, (std::vector<uint64_t>{10, 25}));
}

TEST_F(SchedulerTest, CallOnceIsNotMergedByKey) {
  // The second call with key 7 neither replaces the first nor is swallowed by it: 30 frames after
  // 10 and 13 give 40 and 43.
  script->AtUpdate(10, [&] { S()->CallOnce(7, Mark("a"), 1.0f); });
  script->AtUpdate(13, [&] { S()->CallOnce(7, Mark("b"), 1.0f); });
  StepTo(50);
  EXPECT_EQ(runs, (std::vector<Ran>{{"a", 40}, {"b", 43}}));
}

TEST_F(SchedulerTest, NextFrameCallOnceMergesWhilePending) {
  int saves = 0;
  Action save = [&] {
    ++saves;
    runs.push_back({"save", Frame()});
  };
  // The call at 10 fixes the run at 10 + 15 = 25; those at 12 and 14 find key 5 pending and are
  // ignored without pushing it back. By 30 the key is free, so that call counts anew to 45.
  for (uint64_t f : {10, 12, 14}) script->AtUpdate(f, [&] { S()->NextFrameCallOnce(5, 15, save); });
  script->AtUpdate(30, [&] { S()->NextFrameCallOnce(5, 15, save); });
  StepTo(50);
  EXPECT_EQ(FramesOf("save"), (std::vector<uint64_t>{25, 45}));
  EXPECT_EQ(saves, 2);
}

TEST_F(SchedulerTest, NextFrameCallOnceKeyIsHeldWhileItsCallbackRuns) {
  script->AtUpdate(10, [&] {
    // The key is let go only after the callback returns, so a callback cannot requeue itself under
    // its own key. By frame 12 it is free again, and the call made there runs in 13.
    S()->NextFrameCallOnce(9, [&] {
      runs.push_back({"first", Frame()});
      S()->NextFrameCallOnce(9, Mark("inside"));  // still held: ignored
    });
    S()->NextFrameCallOnce(10, Mark("other-key"));
  });
  script->AtUpdate(12, [&] { S()->NextFrameCallOnce(9, Mark("after")); });
  StepTo(20);
  EXPECT_EQ(runs, (std::vector<Ran>{{"first", 11}, {"other-key", 11}, {"after", 13}}));
}

TEST_F(SchedulerTest, EngineObjectIdsAreDistinctKeys) {
  vantor::Node* a = vantor::Node::Create("A");
  vantor::Node* b = vantor::Node::Create("B");
  script->AtUpdate(10, [&] {
    // If the ids did not stay apart as keys, the second call would be merged into the first and b
    // would be missing.
    S()->NextFrameCallOnce(static_cast<int64_t>(a->GetInstanceID()), Mark("a"));
    S()->NextFrameCallOnce(static_cast<int64_t>(b->GetInstanceID()), Mark("b"));
  });
  StepTo(12);
  EXPECT_EQ(runs, (std::vector<Ran>{{"a", 11}, {"b", 11}}));
}

struct LoopCall {
  uint64_t frame;
  float elapsed;
  int number;
};

TEST_F(SchedulerTest, LoopCallsUntilItsFunctionSaysStop) {
  std::vector<LoopCall> calls;
  int finished = 0;
  LoopAction f = [&](float elapsed, int n) {
    calls.push_back({Frame(), elapsed, n});
    return n < 3;
  };
  // A period of 1 s is 30 passes, so the calls fall in 40, 70 and 100. The false returned for n =
  // 3 ends the loop and runs the finish callback once.
  script->AtUpdate(10, [&] { S()->LoopSchudle(f, 1.0f, [&] { ++finished; }); });
  StepTo(11);
  EXPECT_TRUE(S()->HasLoopSchudle(f));
  StepTo(150);
  ASSERT_EQ(calls.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].frame, 10u + 30u * (i + 1));
    EXPECT_EQ(calls[i].number, i + 1);
    // The elapsed time counts from the start of the loop, not from the previous call; the
    // tolerance covers float summing.
    EXPECT_NEAR(calls[i].elapsed, 1.0f * (i + 1), 1e-4);
  }
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(S()->HasLoopSchudle(f));
  EXPECT_EQ(S()->ItemCount(), 0u);
}

TEST_F(SchedulerTest, LoopPeriodsDropTheFrameRemainder) {
  // 0.05 s at 1/30 s: due after 2 passes (0.0667 s); the clock restarts at 0 after each call.
  std::vector<uint64_t> frames;
  std::vector<uint64_t> immediate;
  script->AtUpdate(10, [&] {
    // Carrying the remainder over would give 12, 13 and 15, where 0.05, 0.10 and 0.15 s are
    // reached. Restarting the clock gives even steps of two.
    S()->LoopSchudle(
        [&](float, int) {
          frames.push_back(Frame());
          return frames.size() < 3;
        },
        0.05f);
    // The final true asks for a first call in the pass of frame 10 itself; the 0.1 s periods of 3
    // passes follow from there.
    S()->LoopSchudle(
        [&](float, int) {
          immediate.push_back(Frame());
          return immediate.size() < 3;
        },
        0.1f, true);
  });
  StepTo(30);
  EXPECT_EQ(frames, (std::vector<uint64_t>{12, 14, 16}));
  EXPECT_EQ(immediate, (std::vector<uint64_t>{10, 13, 16}));
}

TEST_F(SchedulerTest, PerFrameIsCalledEveryPassAndStoppingFreezesOnlyItsClock) {
  std::vector<LoopCall> calls;
  LoopAction f = [&](float elapsed, int n) {
    calls.push_back({Frame(), elapsed, n});
    return true;
  };
  int slowCalls = 0;
  LoopAction slow = [&](float, int) { return ++slowCalls > 0; };
  script->AtUpdate(10, [&] {
    S()->PerFrame(f);
    // Left running, this would first be called in frame 13, inside the stopped stretch.
    S()->LoopSchudle(slow, 0.1f);
  });
  StepTo(11);  // passes 10, 11
  S()->StopLoopSchudle(f);
  S()->StopLoopSchudle(slow);
  StepTo(14);  // passes 12..14: still called, elapsed frozen
  S()->ContinueLoopSchudle(f);
  StepTo(15);  // pass 15: its clock moves again after this pass
  ASSERT_EQ(calls.size(), 6u);
  const float dt = 1.0f / 30;
  // Each call sees the clock before its pass adds the frame time. Pass 11 reports dt and then
  // moves the clock to 2 dt, where the stop holds it; pass 15 still reports 2 dt, and 16 is the
  // first to report 3 dt.
  const std::vector<float> elapsed = {0, dt, 2 * dt, 2 * dt, 2 * dt, 2 * dt};
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].frame, 10 + i);
    EXPECT_EQ(calls[i].number, static_cast<int>(i) + 1);
    EXPECT_NEAR(calls[i].elapsed, elapsed[i], 1e-5) << i;
  }
  EXPECT_EQ(slowCalls, 0);  // a stopped item with a period makes no calls
  StepTo(16);
  EXPECT_NEAR(calls.back().elapsed, 3 * dt, 1e-5);
}

class Target {
 public:
  void Hit() { ++hits; }
  bool Tick(float, int) {
    ++ticks;
    return true;
  }
  int hits = 0;
  int ticks = 0;
};

TEST_F(SchedulerTest, CancelsMatchCallbacksByMethodAndTarget) {
  Target a, b;
  // Each Action here is built anew from object and method, so a match must come from that pair and
  // not from the delegate's own address.
  S()->Schudle(Action(&a, &Target::Hit), 0.1f);
  S()->CallOnce(3, Action(&a, &Target::Hit), 0.1f);
  S()->Schudle(Action(&b, &Target::Hit), 0.1f);
  S()->LoopSchudle(LoopAction(&a, &Target::Tick), 0);
  S()->LoopSchudle(LoopAction(&b, &Target::Tick), 0);
  S()->NextFrame(5, Action(&a, &Target::Hit));

  S()->UnSchudle(Action(&a, &Target::Hit));  // both one-shots of a, not the frame item
  // Takes effect at the next pass: the loop is still listed until then but gets no further call,
  // so a.ticks stays 0.
  S()->RemoveLoopSchudle(LoopAction(&a, &Target::Tick));
  EXPECT_TRUE(S()->HasLoopSchudle(LoopAction(&a, &Target::Tick)));  // until the next pass
  driver.Step(10);
  EXPECT_FALSE(S()->HasLoopSchudle(LoopAction(&a, &Target::Tick)));
  EXPECT_TRUE(S()->HasLoopSchudle(LoopAction(&b, &Target::Tick)));
  EXPECT_EQ(a.hits, 1);  // the frame item only
  EXPECT_EQ(a.ticks, 0);
  EXPECT_EQ(b.hits, 1);
  EXPECT_EQ(b.ticks, 10);

  // A lambda is its own identity: cancel it through the Delegate that was scheduled.
  Action lambda = Mark("lambda");
  S()->Schudle(lambda, 0.1f);
  S()->UnSchudle(Action(Mark("lambda")));
  S()->Schudle(Mark("kept"), 0.1f);
  // A copy of a Delegate keeps its identity, so the local matches the item made from it while kept
  // stays scheduled.
  S()->UnSchudle(lambda);
  driver.Step(10);
  EXPECT_TRUE(FramesOf("lambda").empty());
  EXPECT_EQ(FramesOf("kept").size(), 1u);
}

TEST_F(SchedulerTest, ClearnAllCancelsOnlyOneShots) {
  S()->Schudle(Mark("one"), 0.1f);
  S()->CallOnce(1, Mark("keyed"), 0.1f);
  S()->NextFrame(2, Mark("frame"));
  int loops = 0;
  // Survives ClearnAll and then ends itself: the second call returns false, so ten steps leave
  // loops at 2.
  S()->PerFrame([&](float, int) { return ++loops < 2; });
  S()->ClearnAll();
  driver.Step(10);
  EXPECT_TRUE(FramesOf("one").empty());
  EXPECT_TRUE(FramesOf("keyed").empty());
  EXPECT_EQ(FramesOf("frame").size(), 1u);
  EXPECT_EQ(loops, 2);
  // Added and removed with no pass in between, so it is not called even once.
  S()->PerFrame([&](float, int) { return ++loops < 100; });
  S()->RemoveLoopSchudleAll();
  driver.Step();
  EXPECT_EQ(loops, 2);
}

TEST_F(SchedulerTest, CancelledByAnEarlierCallbackOfThePassDoesNotRun) {
  Action later = Mark("later");
  script->AtUpdate(10, [&] {
    // Both items are due in the same pass, and the first withdraws the second before its turn.
    // Running a list of callbacks fixed at the start of the pass would fail here.
    S()->Schudle([&] { S()->UnSchudle(later); }, 0);
    S()->Schudle(later, 0);
  });
  StepTo(12);
  EXPECT_TRUE(FramesOf("later").empty());
}

TEST_F(SchedulerTest, NullCallbacksAreIgnoredOrDoNothing) {
  S()->Schudle(Action(), 0);
  S()->CallOnce(1, nullptr, 0);
  S()->LoopSchudle(LoopAction(), 0);
  S()->PerFrame(nullptr);
  EXPECT_EQ(S()->ItemCount(), 0u);
  S()->UnSchudle(nullptr);
  S()->RemoveLoopSchudle(nullptr);
  EXPECT_FALSE(S()->HasLoopSchudle(nullptr));
  S()->NextFrameCallOnce(4, nullptr);  // an empty frame item still holds its key
  S()->NextFrameCallOnce(4, Mark("ignored"));
  S()->NextFrame(nullptr);
  // The two are the empty item holding key 4 and the one from NextFrame(nullptr).
  EXPECT_EQ(S()->ItemCount(), 2u);
  driver.Step(2);
  EXPECT_EQ(S()->ItemCount(), 0u);
  EXPECT_TRUE(runs.empty());
}

TEST_F(SchedulerTest, DeadEngineReferencesDropTheirItems) {
  vantor::Node* panel = vantor::Node::Create("Panel");
  auto* onPanel = panel->AddComponent<FrameScript>();
  int plainObject = 0;
  // The third argument ties an item to an engine object. A node, a component, a Ref and a const
  // pointer are tried, all depending on panel, so destroying that one node must drop these four
  // items.
  S()->Schudle(Mark("panel"), 0.5f, panel);
  S()->Schudle(Mark("component"), 0.5f, onPanel);
  S()->Schudle(Mark("ref"), 0.5f, vantor::Ref<vantor::Node>(panel));
  S()->Schudle(Mark("const"), 0.5f, static_cast<const vantor::Node*>(panel));
  // An int is no engine object, so the item has no lifetime to follow and runs like one without a
  // reference.
  S()->Schudle(Mark("plain"), 0.5f, &plainObject);
  S()->Schudle(Mark("none"), 0.5f);
  driver.Step(5);
  vantor::Destroy(panel);  // at the end of the next frame, after its late pass
  driver.Step();
  EXPECT_EQ(S()->ItemCount(), 6u);
  driver.Step();
  EXPECT_EQ(S()->ItemCount(), 2u);  // dropped unrun in the first pass after the destroy
  driver.Step(20);
  EXPECT_TRUE(FramesOf("panel").empty());
  EXPECT_TRUE(FramesOf("component").empty());
  EXPECT_TRUE(FramesOf("ref").empty());
  EXPECT_TRUE(FramesOf("const").empty());
  EXPECT_EQ(FramesOf("plain").size(), 1u);
  EXPECT_EQ(FramesOf("none").size(), 1u);
}

TEST_F(SchedulerTest, IsStopFreezesEverything) {
  script->AtUpdate(10, [&] {
    S()->Schudle(Mark("one"), 0.5f);
    S()->NextFrame(10, Mark("frame"));
  });
  StepTo(13);  // passes 10..13 age the items 4 frames
  const int passes = S()->PassFrme();
  const float time = S()->PassTime();
  S()->SetIsStop(true);
  // Sixty frames go by, more than either item still needs, so one that kept ageing would run here.
  driver.RunFor(2.0);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(S()->PassFrme(), passes);
  EXPECT_FLOAT_EQ(S()->PassTime(), time);
  S()->SetIsStop(false);
  const uint64_t resumed = Frame() + 1;
  driver.Step(20);
  // The item had used 4 of its 10 frames, so it is due 6 after the first resumed pass. For the
  // timed one, 0.5 s is 15 frames and 15 - 4 = 11.
  EXPECT_EQ(FramesOf("frame"), std::vector<uint64_t>{resumed + 6});
  EXPECT_EQ(FramesOf("one"), std::vector<uint64_t>{resumed + 11});
}

TEST_F(SchedulerTest, TimeScaleZeroHoldsTimedItemsButFrameItemsAdvance) {
  driver.world().SetTimeScale(0);
  script->AtUpdate(10, [&] {
    S()->Schudle(Mark("timed"), 0.1f);
    S()->NextFrame(2, Mark("frame"));
  });
  const float before = S()->PassTime();
  StepTo(40);
  EXPECT_EQ(FramesOf("frame"), std::vector<uint64_t>{12});
  EXPECT_TRUE(FramesOf("timed").empty());
  EXPECT_FLOAT_EQ(S()->PassTime(), before);
  EXPECT_EQ(S()->PassFrme(), 40);  // one pass per frame since frame 1
  driver.world().SetTimeScale(1);
  StepTo(50);
  EXPECT_EQ(FramesOf("timed"), std::vector<uint64_t>{44});  // checked at age 0 in 41, 0.1 s in 44
}

TEST_F(SchedulerTest, ExceptionsGoToTheHandlerAndThePassGoesOn) {
  std::vector<std::string> caught;
  S()->ExceptionHandler = [&](const std::exception& e) { caught.push_back(e.what()); };
  int finishes = 0;
  S()->Schudle([] { throw std::runtime_error("one-shot"); }, 0);
  S()->Schudle(Mark("after-one-shot"), 0);
  // A loop whose function throws is dropped without its finish callback, so finishes counts only
  // the loop below.
  S()->LoopSchudle([](float, int) -> bool { throw std::runtime_error("loop"); }, 0, [&] { ++finishes; });
  S()->LoopSchudle([](float, int) { return false; }, 0,
                   [&] {
                     ++finishes;
                     // An exception from a finish callback is swallowed: it does not appear in
                     // caught, although the callback did run.
                     throw std::runtime_error("finish is dropped");
                   });
  // Not a std::exception, so it has no what() text; the handler receives "unknown failure"
  // instead.
  S()->NextFrame(0, [] { throw 42; });
  S()->NextFrameCallOnce(8, 0, [] { throw std::logic_error("frame"); });
  driver.Step();
  EXPECT_EQ(caught, (std::vector<std::string>{"one-shot", "loop", "unknown failure", "frame"}));
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(FramesOf("after-one-shot").size(), 1u);
  EXPECT_EQ(S()->ItemCount(), 0u);
  // The callback under key 8 threw. The key must be freed all the same, or this call would be
  // ignored as a duplicate.
  S()->NextFrameCallOnce(8, 0, Mark("key-released"));
  driver.Step();
  EXPECT_EQ(FramesOf("key-released").size(), 1u);
}

TEST_F(SchedulerTest, DefaultHandlerLogsAWarning) {
  LogCapture warnings;
  S()->Schudle([] { throw std::runtime_error("boom in a callback"); }, 0);
  driver.Step();
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("boom in a callback"), std::string::npos);
}

TEST_F(SchedulerTest, MustExecuteSchudleRunsThroughIsStop) {
  script->AtUpdate(10, [&] {
    // Set before the call below, so the manager's own items would not age from here on.
    S()->SetIsStop(true);
    S()->MustExecuteSchudle(Mark("must"), 0.5f);
    S()->MustExecuteSchudle(nullptr, 0.1f);
  });
  StepTo(40);
  ASSERT_EQ(FramesOf("must").size(), 1u);
  EXPECT_EQ(FramesOf("must")[0], 25u);  // the engine's timed wait: 15 frames of 1/30 s
}

TEST_F(SchedulerTest, DestroyingTheSchedulerEndsItsPass) {
  SchudleManger* s = S();
  // The callback destroys the manager whose pass is running it. When it returns, the pass must
  // notice and touch neither its own members nor the remaining items.
  s->Schudle([&] { vantor::DestroyImmediate(s); }, 0);
  s->Schudle(Mark("after"), 0);
  s->Schudle(Mark("later"), 0.1f);
  driver.Step(10);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(SchudleManger::I(), nullptr);  // never made again in this run
}

}  // namespace
}  // namespace CFramework
