/*
 * Checks sequences of delayed actions that an executer advances once per frame. A host component
 * calls the executer's Update, and a replacement clock derived from the frame count makes each
 * frame last exactly 100 ms, so waits can be checked to the millisecond. An update runs at most
 * one step for each entry in the executer's list, and finished, cancelled or empty sequences drop
 * out of that list.
 */
#include "foundation/ActionQuence.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/TimeHelper.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/front/HeadlessDriver.h"

using namespace ClientServerLib;

namespace {

constexpr int64_t kStepMs = 100;
constexpr int64_t kStartMs = 1700000000000;

// The executer is updated once a frame by its owner; the clock moves 100 ms a frame.
class ExecuterHost : public vantor::Component {
 public:
  ActionQuenceExecuter executer;
  void Update() override { executer.Update(); }
};

// Milliseconds on the test clock. Taking off the start value leaves the frame count times 100.
int64_t Now() { return TimeHelper::NowMillisecond() - kStartMs; }

class ActionQuenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TimeHelper::SetClock([] {
      // The clock counts in units of 1/10000 ms from TimeHelper::epoch, hence the factor after the
      // sum in milliseconds.
      return TimeHelper::epoch + (kStartMs + static_cast<int64_t>(vantor::Time::frameCount()) * kStepMs) * 10000;
    });
    host = vantor::Node::Create("Sequences")->AddComponent<ExecuterHost>();
    driver.Step(1);  // the host's Start
  }
  // Runs before the driver member is destroyed, so the frame-based clock never outlasts the world
  // it reads from.
  void TearDown() override { TimeHelper::SetClock(nullptr); }
  ActionQuenceExecuter& executer() { return host->executer; }

  vantor::HeadlessDriver driver;
  // Owned by the world through its node; the fixture only borrows it.
  ExecuterHost* host = nullptr;
};

// A wait starts at the update that first finds the step current, not when the step before it ran.
// For waits {0, 500} the first step runs at 0, the update at 100 starts the second wait, and it
// ends at 600. A wait of 250 ends at 300, the first frame past it, and a negative wait counts as
// none.
TEST_F(ActionQuenceTest, EachStepWaitsFromTheUpdateThatFindsItCurrent) {
  struct Case {
    std::vector<int64_t> waits;
    std::vector<int64_t> ranAt;  // ms after the first update
  };
  const Case cases[] = {
      {{0, 500}, {0, 600}},
      {{0, 0, 0}, {0, 100, 200}},
      {{250}, {300}},
      {{100, 100}, {100, 300}},
      {{-50, 0}, {0, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.waits));
    auto quence = std::make_shared<ActionQuence>();
    std::vector<int64_t> ran;
    for (int64_t wait : c.waits) quence->AddAction([&] { ran.push_back(Now()); }, wait);
    quence->Start(&executer());
    quence.reset();  // the executer keeps it
    driver.Step(1);
    // The frame count does not change between the update and this line, so this is the time of the
    // first update.
    const int64_t first = Now();
    // 20 frames cover 2000 ms, well past the longest case of 600 ms.
    driver.Step(20);
    for (int64_t& t : ran) t -= first;
    EXPECT_EQ(ran, c.ranAt);
    EXPECT_TRUE(executer().allQunece.empty());
  }
}

TEST_F(ActionQuenceTest, CancelledAndEmptySequencesLeaveAtTheNextUpdate) {
  int runs = 0;
  auto cancelled = std::make_shared<ActionQuence>();
  cancelled->AddAction([&] { ++runs; }, 0).AddAction([&] { ++runs; }, 0);
  cancelled->Start(&executer());
  auto empty = std::make_shared<ActionQuence>();
  empty->Start(&executer());
  ASSERT_EQ(executer().allQunece.size(), 2u);
  driver.Step(1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(executer().allQunece.size(), 1u) << "the empty one is gone at once";
  // Comes between the two steps: the first has run, the second must not, and the entry goes at the
  // next update.
  cancelled->Cancel();
  driver.Step(1);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(executer().allQunece.empty());
  // A null sequence and a start without an executer add nothing.
  executer().AddQuence(nullptr);
  cancelled->Start(nullptr);
  EXPECT_TRUE(executer().allQunece.empty());
  ActionQuence unshared;
  // The executer shares ownership of what it runs, which an object on the stack cannot offer, so
  // Start throws instead of queueing it.
  EXPECT_THROW(unshared.Start(&executer()), std::logic_error);
}

TEST_F(ActionQuenceTest, FailuresGoToTheStepsHandlerElseTheDefaultAndTheSequenceGoesOn) {
  std::vector<std::string> seen;
  executer().DefaultOnException = [&](const std::exception& e) { seen.push_back(std::string("default: ") + e.what()); };
  auto quence = std::make_shared<ActionQuence>();
  // A step's own handler takes the exception and the default one is not called as well. A step
  // that throws counts as done, so three frames are enough for three steps.
  quence->AddAction([] { throw std::runtime_error("one"); }, 0,
                    [&](const std::exception& e) { seen.push_back(std::string("own: ") + e.what()); });
  quence->AddAction([] { throw std::runtime_error("two"); }, 0);
  quence->AddAction([&] { seen.push_back("three ran"); }, 0);
  quence->Start(&executer());
  driver.Step(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"own: one", "default: two", "three ran"}));
  // Without any handler a failure is dropped.
  executer().DefaultOnException = nullptr;
  bool after = false;
  auto silent = std::make_shared<ActionQuence>();
  silent->AddAction([] { throw std::runtime_error("dropped"); }, 0).AddAction([&] { after = true; }, 0);
  silent->Start(&executer());
  EXPECT_NO_THROW(driver.Step(2));
  EXPECT_TRUE(after);
}

TEST_F(ActionQuenceTest, DoRunsOneStepAndSharedSequencesRunPerEntry) {
  int64_t ranAt = -1;
  auto one = ActionQuence::Do([&] { ranAt = Now(); }, 300, &executer());
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->items.size(), 1u);
  driver.Step(1);
  const int64_t first = Now();
  driver.Step(5);
  // The only step is current from the first update on, so its 300 ms count from there.
  EXPECT_EQ(ranAt - first, 300);
  EXPECT_EQ(ActionQuence::Do([] {}, 0, nullptr)->items.size(), 1u);  // made, not run

  // The same sequence added twice is advanced by each entry.
  std::vector<int> order;
  auto twice = std::make_shared<ActionQuence>();
  twice->AddAction([&] { order.push_back(1); }, 0).AddAction([&] { order.push_back(2); }, 0);
  executer().AddQuence(twice);
  executer().AddQuence(twice);
  // Both entries share one position in the sequence: in a single update one runs the first step
  // and the other the second, so no step runs twice.
  driver.Step(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(executer().allQunece.size(), 1u);  // the second entry sees it finished next time
  driver.Step(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(executer().allQunece.empty());
  // A step that starts another sequence: the newcomer waits for the next update.
  std::vector<std::string> log;
  auto outer = std::make_shared<ActionQuence>();
  outer->AddAction([&] {
    log.push_back("outer");
    // Adds to the executer's list while its Update is still working through it.
    ActionQuence::Do([&] { log.push_back("inner"); }, 0, &executer());
  }, 0);
  outer->Start(&executer());
  driver.Step(1);
  EXPECT_EQ(log, std::vector<std::string>{"outer"});
  driver.Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

}  // namespace
