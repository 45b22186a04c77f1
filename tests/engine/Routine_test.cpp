/*
 * Runs coroutines on a HeadlessDriver and checks the exact frames in which waits end. A Host
 * component on a node starts a routine, Step advances frames of 1/30 s, and Mark notes the frame
 * number when the routine gets past a wait. Starting outside the loop runs a routine to its first
 * wait at once, so the expected frames count from the frame current at the start. The routines
 * work on the test's locals through references or pointers, so these must live as long as the
 * routine uses them.
 */
#include "vantor/core/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"

namespace vantor {
namespace {

struct Host : Component {};

using Marks = std::vector<std::pair<std::string, uint64_t>>;

void Mark(Marks& marks, const std::string& what) { marks.emplace_back(what, Time::frameCount()); }

Routine Waits(Marks& marks) {
  Mark(marks, "begin");
  co_await NextFrame{};
  Mark(marks, "next");
  co_await WaitForSeconds{0.5};
  Mark(marks, "half");
  co_await WaitForSecondsRealtime{0.1};
  Mark(marks, "real");
}

TEST(RoutineTest, WaitsResumeOnExactFrames) {
  Marks marks;
  HeadlessDriver driver;
  Host* host = Node::Create("H")->AddComponent<Host>();
  driver.Step();  // frame 1
  Coroutine c = host->StartCoroutine(Waits(marks));
  EXPECT_FALSE(c.IsDone());
  driver.Step(30);
  // Started in frame 1 outside the loop: runs to the first wait at once, resumes in frame 2,
  // waits 15 frames of 1/30 s, then 3 frames of real time.
  EXPECT_EQ(marks, (Marks{{"begin", 1}, {"next", 2}, {"half", 17}, {"real", 20}}));
  EXPECT_TRUE(c.IsDone());
  EXPECT_EQ(driver.world().routineCount(), 0u);
}

TEST(RoutineTest, TimeScaleZeroHoldsScaledWaitsOnly) {
  Marks marks;
  HeadlessDriver driver;
  Host* host = Node::Create("H")->AddComponent<Host>();
  driver.world().SetTimeScale(0);
  host->StartCoroutine([](Marks& m) -> Routine {
    co_await WaitForSeconds{0.1};
    Mark(m, "scaled");
  }(marks));
  host->StartCoroutine([](Marks& m) -> Routine {
    co_await WaitForSecondsRealtime{0.1};
    Mark(m, "real");
  }(marks));
  driver.Step(60);
  // 0.1 s is 3 frames, counted from frame 0. The scaled wait gains nothing in 60 frames at scale
  // 0, so it needs its full 3 frames afterwards and ends in frame 63.
  EXPECT_EQ(marks, (Marks{{"real", 3}}));
  driver.world().SetTimeScale(1);
  driver.Step(3);
  EXPECT_EQ(marks, (Marks{{"real", 3}, {"scaled", 63}}));
}

TEST(RoutineTest, EndsWhenHostDeactivatedOrDestroyed) {
  int ticks = 0;
  HeadlessDriver driver;
  auto forever = [](int& t) -> Routine {
    while (true) {
      ++t;
      co_await NextFrame{};
    }
  };
  Node* a = Node::Create("A");
  Host* ha = a->AddComponent<Host>();
  ha->StartCoroutine(forever(ticks));
  driver.Step(2);
  // One tick at the start and one in each of the 2 frames make 3.
  EXPECT_EQ(ticks, 3);
  a->SetActive(false);
  a->SetActive(true);
  driver.Step(2);
  EXPECT_EQ(ticks, 3) << "deactivating the node ends its routines for good";

  Node* b = Node::Create("B");
  Host* hb = b->AddComponent<Host>();
  hb->StartCoroutine(forever(ticks));
  hb->SetEnabled(false);
  driver.Step();
  EXPECT_EQ(ticks, 5) << "disabling only the component keeps its routines";
  Destroy(b);
  driver.Step(3);
  // Destroy takes effect only after routines have run in the next frame, so there is one last tick
  // before this one ends.
  EXPECT_EQ(ticks, 6);
  EXPECT_EQ(driver.world().routineCount(), 0u);
}

TEST(RoutineTest, StartOnInactiveNodeIsRefused) {
  HeadlessDriver driver;
  Node* n = Node::Create("N");
  Host* h = n->AddComponent<Host>();
  n->SetActive(false);
  bool ran = false;
  Debug::SetEchoToStderr(false);
  Coroutine c = h->StartCoroutine([](bool& r) -> Routine {
    r = true;
    co_return;
  }(ran));
  Debug::SetEchoToStderr(true);
  // A started routine would run its body at once, so false here shows that it never began.
  EXPECT_FALSE(ran);
  EXPECT_FALSE(c.IsValid());
}

Routine Child(Marks& m) {
  co_await WaitForSeconds{0.1};
  Mark(m, "child");
}

// Coroutine lambdas must not capture: the lambda object dies before the routine does.
Routine Parent(Marks& m, AsyncOperation op, const bool& flag) {
  co_await Child(m);
  Mark(m, "after child");
  co_await op;
  Mark(m, "op");
  co_await WaitUntil{[&flag] { return flag; }};
  Mark(m, "until");
}

TEST(RoutineTest, ChildRoutinesOperationsAndPredicates) {
  Marks marks;
  HeadlessDriver driver;
  Host* host = Node::Create("H")->AddComponent<Host>();
  AsyncOperation op;
  bool flag = false;
  host->StartCoroutine(Parent(marks, op, flag));
  driver.Step(5);
  // The routine holds its own copy of op, so copies must share their state for this to reach it.
  op.Complete();
  driver.Step(2);
  flag = true;
  driver.Step(2);
  // The child ends after 3 frames and its parent goes on one frame later. op is completed after
  // frame 5 and noticed in 6; flag is set after frame 7 and noticed in 8.
  EXPECT_EQ(marks, (Marks{{"child", 3}, {"after child", 4}, {"op", 6}, {"until", 8}}));
}

TEST(RoutineTest, StoppingItselfAndThrowingEndCleanly) {
  HeadlessDriver driver;
  Host* host = Node::Create("H")->AddComponent<Host>();
  int after = 0;
  Coroutine self;
  // The handle goes in by reference because self is assigned only after StartCoroutine returns; by
  // the time it is read, one frame later, it is set.
  self = host->StartCoroutine([](Host* h, Coroutine& me, int& a) -> Routine {
    co_await NextFrame{};
    h->StopCoroutine(me);
    co_await NextFrame{};
    ++a;
  }(host, self, after));
  host->StartCoroutine([]() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
  }());
  std::vector<std::string> errors;
  Debug::SetEchoToStderr(false);
  int token = Debug::AddListener([&](const std::string& m, const std::string&, LogType t) {
    if (t == LogType::Exception) errors.push_back(m);
  });
  driver.Step(4);
  Debug::RemoveListener(token);
  Debug::SetEchoToStderr(true);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(self.IsDone());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("routine failed"), std::string::npos);
  EXPECT_EQ(driver.world().routineCount(), 0u);
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

Routine WaitOnShared(std::shared_ptr<int> value, bool* done) {
  // Named, not a temporary inside co_await (see Routine.h).
  WaitUntil until{[value] { return *value > 0; }};
  co_await until;
  *done = true;
}

TEST(RoutineTest, PredicateHoldingSharedStateEndsCleanly) {
  HeadlessDriver driver;
  Host* host = Node::Create("H")->AddComponent<Host>();
  auto value = std::make_shared<int>(0);
  bool done = false;
  host->StartCoroutine(WaitOnShared(value, &done));
  driver.Step(2);
  EXPECT_FALSE(done);
  *value = 1;
  driver.Step(2);
  EXPECT_TRUE(done);
  // While waiting, the routine holds value in its parameter and in the predicate's capture. A
  // count of 1 means both are gone with its frame.
  EXPECT_EQ(value.use_count(), 1) << "the finished routine released what its wait held";
}

}  // namespace
}  // namespace vantor
