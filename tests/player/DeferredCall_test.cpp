/*
 * Checks calls put off by a number of frames. A probe node runs chosen actions in the update of
 * chosen frames, those actions schedule calls, and Mark records which call ran in which frame, so
 * each expected list fixes both order and timing. A key passed to CallAfterFrames ties requests
 * together while one of them is pending.
 */
#include "player/DeferredCall.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "player/StorageTestSupport.h"

namespace CFramework {
namespace {

class DeferredCallTest : public storagetest::StorageTest {
 protected:
  // Records the frame a call ran in.
  std::function<void()> Mark(int id) {
    // The frame is read when the call runs, not when it is scheduled. The lambda writes into the
    // fixture through this.
    return [this, id] { ran.push_back({id, vantor::Time::frameCount()}); };
  }
  std::vector<std::pair<int, uint64_t>> ran;
};

TEST_F(DeferredCallTest, ACallFromFrameNsUpdateRunsInTheLatePassOfFrameNPlusCount) {
  vantor::HeadlessDriver driver;
  auto* probe = storagetest::AddProbe();
  probe->actions[10] = [this] {
    CallNextFrame(Mark(1));
    CallAfterFrames(100, 1, Mark(2));
    CallAfterFrames(101, 15, Mark(3));
    CallAfterFrames(102, 0, Mark(4));
  };
  // All four are made in frame 10: count 0 runs in that same frame's late pass, count 1 in frame
  // 11 and count 15 in frame 25. Calls 1 and 2 fall due together and run in the order they were
  // made.
  driver.Step(30);
  EXPECT_EQ(ran, (std::vector<std::pair<int, uint64_t>>{{4, 10}, {1, 11}, {2, 11}, {3, 25}}));
}

TEST_F(DeferredCallTest, KeyedCallsMergeWhilePendingOnly) {
  vantor::HeadlessDriver driver;
  auto* probe = storagetest::AddProbe();
  probe->actions[1] = [this] { CallAfterFrames(7, 15, Mark(1)); };
  // Key 7 is pending from frame 1 to frame 16, so this request and the one in frame 5 are dropped.
  // The first request keeps both its function and its due frame, even though the one in frame 5
  // would have been due sooner, in frame 7.
  probe->actions[3] = [this] { CallAfterFrames(7, 15, Mark(2)); };
  probe->actions[5] = [this] { CallAfterFrames(7, 2, Mark(3)); };
  probe->actions[5 + 1] = [this] { CallAfterFrames(8, 1, Mark(4)); };  // another key is its own call
  probe->actions[17] = [this] { CallAfterFrames(7, 1, Mark(5)); };     // after the first ran
  driver.Step(20);
  EXPECT_EQ(ran, (std::vector<std::pair<int, uint64_t>>{{4, 7}, {1, 16}, {5, 18}}));
}

TEST_F(DeferredCallTest, CallsMadeByACallCountFromThatLatePass) {
  vantor::HeadlessDriver driver;
  auto* probe = storagetest::AddProbe();
  probe->actions[2] = [this] {
    CallNextFrame([this] {
      ran.push_back({1, vantor::Time::frameCount()});
      // Made during the late pass of frame 3, so it counts from there and runs in frame 4, not
      // later in the same pass.
      CallNextFrame(Mark(2));
    });
    // The key is released only after the call, so a keyed call cannot re-arm itself.
    CallAfterFrames(5, 1, [this] {
      ran.push_back({3, vantor::Time::frameCount()});
      CallAfterFrames(5, 1, Mark(4));
    });
  };
  driver.Step(8);
  EXPECT_EQ(ran, (std::vector<std::pair<int, uint64_t>>{{1, 3}, {3, 3}, {2, 4}}));
}

TEST_F(DeferredCallTest, AFailingCallIsLoggedAndTheOthersRun) {
  vantor::HeadlessDriver driver;
  // Queued ahead of Mark(1) on purpose: an exception has to be caught for each call, or it would
  // take the calls behind it down as well.
  CallNextFrame([] { throw std::runtime_error("boom"); });
  CallNextFrame(Mark(1));
  driver.Step(3);
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_TRUE(logs_.Has(vantor::LogType::Warning, "boom"));
}

TEST_F(DeferredCallTest, EachWorldHasItsOwnCalls) {
  {
    vantor::HeadlessDriver first;
    // Five frames are asked for but this world is stepped only twice, so the call is still pending
    // when the driver is destroyed and never runs.
    CallAfterFrames(9, 5, Mark(1));
    first.Step(2);
  }
  vantor::HeadlessDriver second;
  // The key of the call lost with the first world is free again.
  CallAfterFrames(9, 1, Mark(2));
  second.Step(10);
  EXPECT_EQ(ran, (std::vector<std::pair<int, uint64_t>>{{2, 2}}));
}

}  // namespace
}  // namespace CFramework
