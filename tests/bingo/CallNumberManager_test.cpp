/*
 * Drives the number caller frame by frame and compares what it has scheduled, what it has called
 * and what it has announced. A test gives the caller a schedule, steps the headless driver so that
 * time passes, then reads AleryCallNumbers on one side and the journal on the other. The journal
 * hears calls through the message manager, so it must be registered before the first call.
 * Randomly drawn schedules are checked for size, range and distinct numbers, not for exact values.
 */
#include "bingo/CallNumberManager.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <set>
#include <vector>

#include "bingo/BingoEngine.h"
#include "foundation/HandlerAttribute.h"
#include "foundation/RandomHelper.h"
#include "framework/MessageManger.h"
#include "vantor/core/Time.h"
#include "vantor/front/HeadlessDriver.h"

namespace Bingo::Core {
namespace {

using ClientServerLib::LocalMsgHanderAttribute;
using ClientServerLib::MethodTable;
using ClientServerLib::Object;

// Calls as (number, frame); -1 for the finish message.
class CallJournal {
 public:
  std::vector<std::pair<int32_t, uint64_t>> calls;
  // One handler is registered for both codes, so numbers and the finish message land in a single
  // list and their order can be compared.
  static void TwMethods(MethodTable<CallJournal>& t) {
    t.PrivateMethod("On", &CallJournal::On,
                    LocalMsgHanderAttribute(BingoGameEvent::CallNumber, BingoGameEvent::CallNumberFinish));
  }

 private:
  void On(BingoGameEvent code, Object payload) {
    const uint64_t frame = vantor::Time::frameCount();
    // The payload is read as an integer for CallNumber alone; the finish branch leaves it
    // untouched.
    calls.emplace_back(code == BingoGameEvent::CallNumber ? payload.Get<int32_t>() : -1, frame);
  }
};

class CallNumberManagerTest : public ::testing::Test {
 protected:
  // The fixed seed makes the random schedules repeatable. The journal is registered by address, so
  // TearDown has to remove it before the fixture is destroyed.
  void SetUp() override {
    ClientServerLib::RandomHelper::Seed(11);
    caller = CallNumberManager::I();
    CFramework::MessageManger::I()->AddEvent<CallJournal>(&journal);
  }
  void TearDown() override {
    CFramework::MessageManger::I()->RemoveEvent<CallJournal>(&journal);
    ClientServerLib::RandomHelper::SetSource({});
  }
  std::vector<int32_t> Numbers() const {
    std::vector<int32_t> out;
    for (const auto& c : journal.calls) out.push_back(c.first);
    return out;
  }

  CallJournal journal;
  // With 0.3 s frames the default interval of 1 s falls between frames: three frames give 0.9 s,
  // the fourth gives 1.2 s and triggers the call.
  vantor::HeadlessDriver driver{0.3};
  CallNumberManager* caller = nullptr;
};

// An empty schedule already counts as finished, and CallNumber answers -1 when there is no number
// to give.
TEST_F(CallNumberManagerTest, StartsPausedAndEmpty) {
  EXPECT_TRUE(caller->IsStop);
  EXPECT_TRUE(caller->CallNumberIsFinish());
  EXPECT_FLOAT_EQ(caller->callNumberIntarval, 1.0f);
  EXPECT_EQ(caller->CallNumber(), -1);
  EXPECT_EQ(CallNumberManager::I(), caller);
}

// A call at 1.2 s is 0.2 s late, and that excess is thrown away. If it were carried over, the
// second call would come at 2.1 s, on frame 7 instead of frame 8.
TEST_F(CallNumberManagerTest, CallsAtTheIntervalDroppingTheExcess) {
  std::vector<int32_t> order;
  for (int i = 1; i <= 5; ++i) order.push_back(i * 10);
  caller->StartCallNumber(order, false);
  std::vector<uint64_t> callFrames;
  size_t called = 0;
  for (int frame = 1; frame <= 20; ++frame) {
    driver.Step(1);
    // Growth of the called list is polled after every single step, which ties each call to the
    // frame it happened on.
    if (caller->AleryCallNumbers.size() != called) {
      called = caller->AleryCallNumbers.size();
      callFrames.push_back(driver.frame());
    }
  }
  // 0.3 s frames: 1.2 s, 2.4 s, 3.6 s ... = every 4th frame.
  EXPECT_EQ(callFrames, (std::vector<uint64_t>{4, 8, 12, 16, 20}));
  EXPECT_EQ(caller->AleryCallNumbers, order);
  EXPECT_TRUE(caller->IsStop);
  // The caller is already stopped at the last number; the extra frames leave room for the finish
  // message, which ends the journal as -1.
  driver.Step(10);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{10, 20, 30, 40, 50, -1}));
}

TEST_F(CallNumberManagerTest, ImmediateStartThenFinish) {
  caller->StartCallNumber({5, 9}, true);
  // The first number is called inside StartCallNumber, before any frame has run, which leaves one
  // of the two in SurplusCount.
  EXPECT_EQ(caller->AleryCallNumbers, (std::vector<int32_t>{5}));
  EXPECT_FALSE(caller->IsStop);
  EXPECT_EQ(caller->SurplusCount(), 1);
  EXPECT_TRUE(caller->IsCalled(5));
  EXPECT_FALSE(caller->IsCalled(9));  // scheduled, not yet called
  EXPECT_FALSE(caller->CheckNumberIsCalled(9));
  driver.Step(4);
  EXPECT_EQ(caller->AleryCallNumbers, (std::vector<int32_t>{5, 9}));
  EXPECT_TRUE(caller->IsStop);
  EXPECT_TRUE(caller->CallNumberIsFinish());
  driver.Step(6);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 9, -1}));
  // Nothing more happens once finished, even when resumed.
  caller->Contiune(true, false);
  // The immediate call requested from a finished caller adds neither a number nor a second finish
  // message, so the journal stays at three entries.
  driver.Step(10);
  EXPECT_EQ(Numbers().size(), 3u);
  caller->StartCallNumber({}, true);
  // Starting with an empty list leaves the two numbers called earlier in place.
  EXPECT_EQ(caller->AleryCallNumbers.size(), 2u);
}

TEST_F(CallNumberManagerTest, PauseKeepsTheGatheredTime) {
  caller->StartCallNumber({1, 2, 3}, false);
  driver.Step(3);  // 0.9 s gathered
  caller->Stop();
  driver.Step(10);
  EXPECT_TRUE(caller->AleryCallNumbers.empty());
  caller->Contiune(false, false);
  driver.Step(1);  // 1.2 s: the first call
  EXPECT_EQ(caller->AleryCallNumbers.size(), 1u);
  driver.Step(2);
  caller->Contiune(false, true);  // clears the 0.6 s gathered
  // Three frames after the reset make 0.9 s, too little for a call. Had the 0.6 s been kept, the
  // total of 1.5 s would have produced one.
  driver.Step(3);
  EXPECT_EQ(caller->AleryCallNumbers.size(), 1u);
  driver.Step(1);
  EXPECT_EQ(caller->AleryCallNumbers.size(), 2u);
  caller->Contiune(true, false);  // one call now
  EXPECT_EQ(caller->AleryCallNumbers.size(), 3u);
}

TEST_F(CallNumberManagerTest, ListsAndReplacements) {
  caller->StartCallNumber({1, 2, 3}, true);
  caller->AddWillCallNumber({4});
  caller->AddWillCallNumber({});
  EXPECT_EQ(caller->WillCallNumbers, (std::vector<int32_t>{1, 2, 3, 4}));
  caller->ResetNumbers({3, 4}, {});
  EXPECT_EQ(caller->WillCallNumbers, (std::vector<int32_t>{3, 4}));
  // An empty called list passed to ResetNumbers keeps the previous one, even though 1 is no longer
  // in the schedule. A list with entries replaces it, as the next call shows.
  EXPECT_EQ(caller->AleryCallNumbers, (std::vector<int32_t>{1}));
  caller->ResetNumbers({3, 4, 8}, {3, 4});
  EXPECT_EQ(caller->AleryCallNumbers, (std::vector<int32_t>{3, 4}));
  // The next number is found by position: two numbers are called, so the entry at index 2 of the
  // schedule, 8, comes next.
  EXPECT_EQ(caller->CallNumber(), 8);
  // A called list longer than the schedule: finished, never read past the end.
  caller->ResetNumbers({1}, {5, 6, 7});
  EXPECT_TRUE(caller->CallNumberIsFinish());
  EXPECT_EQ(caller->CallNumber(), -1);
  caller->DoCallNumber();
  EXPECT_EQ(caller->AleryCallNumbers.size(), 3u);
  caller->NoCallNubmers = {9};
  caller->Claern();
  EXPECT_TRUE(caller->WillCallNumbers.empty());
  EXPECT_TRUE(caller->AleryCallNumbers.empty());
  // Claern empties the scheduled and called lists but leaves the unscheduled numbers alone.
  EXPECT_EQ(caller->NoCallNubmers, (std::vector<int32_t>{9}));
}

// A scheduled -1 uses up its turn and enters the called list without a message. The journal's
// closing -1 is therefore the finish; an announced one would have given -1, 12, -1.
TEST_F(CallNumberManagerTest, AScheduledMinusOneIsConsumedSilently) {
  caller->StartCallNumber({-1, 12}, true);
  EXPECT_EQ(caller->AleryCallNumbers, (std::vector<int32_t>{-1}));
  driver.Step(10);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{12, -1}));
}

TEST_F(CallNumberManagerTest, RandomScheduleOverBlocks) {
  // Blocks start at 1, hence n - 1: with width 15, number 15 falls in block 0 and 16 in block 1.
  // Numbers must lie in 1 to 75 for the index to fit.
  auto perBlock = [&](int width) {
    std::vector<int> counts(75 / width, 0);
    for (int32_t n : caller->WillCallNumbers) counts[static_cast<size_t>((n - 1) / width)]++;
    return counts;
  };
  caller->RandomInitCallNumber(1, 75, 30, 15);
  EXPECT_EQ(caller->WillCallNumbers.size(), 30u);
  // Thirty numbers over five blocks give exactly six each, and the other 45 go to NoCallNubmers.
  EXPECT_EQ(perBlock(15), (std::vector<int>{6, 6, 6, 6, 6}));
  EXPECT_EQ(caller->NoCallNubmers.size(), 45u);

  caller->RandomInitCallNumber(1, 75, 32, 15);
  ASSERT_EQ(caller->WillCallNumbers.size(), 32u);
  std::vector<int> counts = perBlock(15);
  // 32 is five times six plus two. The two extra numbers may fall in any block, so only the
  // minimum of six is fixed.
  for (int c : counts) EXPECT_GE(c, 6);
  EXPECT_EQ(std::set<int32_t>(caller->WillCallNumbers.begin(), caller->WillCallNumbers.end()).size(), 32u);

  caller->RandomInitCallNumber(1, 75, 30, -1);
  EXPECT_EQ(caller->WillCallNumbers.size(), 30u);
  for (int32_t n : caller->WillCallNumbers) {
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 75);
  }
  // A range of 20 in blocks of 7: two whole blocks of 3 each, the rest from the remainder.
  caller->RandomInitCallNumber(1, 20, 8, 7);
  EXPECT_EQ(caller->WillCallNumbers.size(), 8u);
  EXPECT_EQ(caller->WillCallNumbers.size() + caller->NoCallNubmers.size(), 20u);
}

TEST_F(CallNumberManagerTest, RandomScheduleRefusalsAndGuards) {
  struct Case {
    int min, max, count, step;
    size_t scheduled;
    size_t unscheduled;
  };
  const Case cases[] = {
      {1, 2000, 5, -1, 0, 0},    // range over 1000: refused
      {1, 10, 11, 5, 0, 0},      // fewer numbers than asked: refused
      {1, 75, 30, 0, 30, 45},    // width 0: one block
      {1, 75, 30, 200, 30, 45},  // wider than the range: one block
      {1, 75, -4, 15, 0, 75},    // a negative count is taken as 0
      {10, 1, 1, 1, 0, 0},       // an empty range: refused
  };
  for (const Case& c : cases) {
    // The marker 99 shows that a refused request also clears the old unscheduled list: both sizes
    // must then be 0.
    caller->NoCallNubmers = {99};
    caller->RandomInitCallNumber(c.min, c.max, c.count, c.step);
    EXPECT_EQ(caller->WillCallNumbers.size(), c.scheduled)
        << c.min << ".." << c.max << " x" << c.count << " /" << c.step;
    EXPECT_EQ(caller->NoCallNubmers.size(), c.unscheduled);
    EXPECT_TRUE(caller->AleryCallNumbers.empty());
  }
}

TEST_F(CallNumberManagerTest, AddedNumbersAreNewAndDistinct) {
  caller->RandomInitCallNumber(1, 75, 30, 15);
  const std::vector<int32_t> first = caller->WillCallNumbers;
  // The upper bound is exclusive here, so 76 covers the same numbers as the inclusive 75 of
  // RandomInitCallNumber.
  caller->RandomAddCallNumber(1, 76, 3);
  ASSERT_EQ(caller->WillCallNumbers.size(), 33u);
  std::set<int32_t> all(caller->WillCallNumbers.begin(), caller->WillCallNumbers.end());
  EXPECT_EQ(all.size(), 33u);
  // Added numbers go behind the existing ones, whose order must not change.
  EXPECT_TRUE(std::equal(first.begin(), first.end(), caller->WillCallNumbers.begin()));
  // Asked for more than remain: the rest of the range, no more.
  caller->RandomAddCallNumber(1, 76, 100);
  EXPECT_EQ(caller->WillCallNumbers.size(), 75u);
  caller->RandomAddCallNumber(1, 76, 5);
  EXPECT_EQ(caller->WillCallNumbers.size(), 75u);
  caller->RandomAddCallNumber(1, 76, -2);
  EXPECT_EQ(caller->WillCallNumbers.size(), 75u);
}

// Added numbers come from a range bounded like a new schedule's: wider ones add nothing
// (and never list billions of candidates).
TEST_F(CallNumberManagerTest, AddedNumbersComeFromABoundedRange) {
  struct Case {
    int32_t min, max;
    size_t added;
  };
  // As the maximum is exclusive, 1 to 1 + kMaxRange holds exactly kMaxRange candidates. In the
  // third case the difference of the bounds does not fit in an int32_t.
  const Case cases[] = {
      {1, 1 + CallNumberManager::kMaxRange, 5},  // exactly the largest range
      {1, 2 + CallNumberManager::kMaxRange, 0},
      {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0},
      {10, 10, 0},
      {10, 3, 0},
  };
  for (const Case& c : cases) {
    // Clearing first makes the schedule size equal to the count added by this case alone.
    caller->Claern();
    caller->RandomAddCallNumber(c.min, c.max, 5);
    EXPECT_EQ(caller->WillCallNumbers.size(), c.added) << c.min << ".." << c.max;
    for (int32_t v : caller->WillCallNumbers) {
      EXPECT_GE(v, c.min);
      EXPECT_LT(v, c.max);
    }
  }
}

TEST_F(CallNumberManagerTest, AFullGameOfCallsReachesTheFinish) {
  caller->RandomInitCallNumber(1, 75, 40, 15);
  caller->SetCallSpeed(0.5f);
  caller->Contiune(true, false);
  EXPECT_TRUE(driver.RunUntil([&] { return caller->CallNumberIsFinish(); }, 60));
  EXPECT_EQ(caller->AleryCallNumbers, caller->WillCallNumbers);
  EXPECT_TRUE(caller->IsStop);
  driver.Step(60);
  // Forty numbers plus a single finish message make 41; the additional frames before this check
  // would expose a repeated finish.
  ASSERT_EQ(journal.calls.size(), 41u);
  EXPECT_EQ(journal.calls.back().first, -1);
}

}  // namespace
}  // namespace Bingo::Core
