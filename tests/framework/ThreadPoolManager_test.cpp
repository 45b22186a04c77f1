/*
 * Checks the limits ThreadPoolManager puts on the shared vantor::ThreadPool and how DoThing hands
 * work and its state object to pool threads. Work items that capture a test's locals by reference
 * are waited for through a condition variable before those locals go away. The pool is common to
 * the whole process, so the tests rely on the five-and-five limits that the first I() installs.
 */
#include "framework/ThreadPoolManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "framework/LogManger.h"
#include "vantor/platform/ThreadPool.h"

namespace CFramework {
namespace {

TEST(ThreadPoolManagerTest, FirstUseLimitsThePoolToFiveAndFive) {
  ThreadPoolManager::I();
  int workers = 0, io = 0;
  vantor::ThreadPool::GetMaxThreads(workers, io);
  EXPECT_EQ(workers, 5);
  EXPECT_EQ(io, 5);
  // A limit of zero workers is refused, and the refused call leaves the old limit in place.
  EXPECT_FALSE(vantor::ThreadPool::SetMaxThreads(0, 5));
  vantor::ThreadPool::GetMaxThreads(workers, io);
  EXPECT_EQ(workers, 5);
}

TEST(ThreadPoolManagerTest, WorkRunsOnPoolThreadsWithItsState) {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<int> states;
  bool onMainThread = false;
  const auto mainId = std::this_thread::get_id();
  for (int i = 0; i < 8; ++i) {
    ThreadPoolManager::I().DoThing(
        [&](ClientServerLib::Object state) {
          std::lock_guard<std::mutex> guard(lock);
          states.push_back(state.Get<int>());
          onMainThread |= std::this_thread::get_id() == mainId;
          changed.notify_all();
        },
        i);
  }
  ThreadPoolManager::I().DoThing(nullptr, 1);  // nothing queued
  std::unique_lock<std::mutex> guard(lock);
  ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return states.size() == 8; }));
  // Items on several workers finish in no fixed order, so the states are sorted before the
  // comparison.
  std::sort(states.begin(), states.end());
  EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(onMainThread);
}

TEST(ThreadPoolManagerTest, AtMostFiveItemsRunAtOnce) {
  ThreadPoolManager::I();
  std::mutex lock;
  std::condition_variable changed;
  int running = 0, most = 0, done = 0;
  bool open = false;
  for (int i = 0; i < 12; ++i) {
    ThreadPoolManager::I().DoThing(
        [&](ClientServerLib::Object) {
          std::unique_lock<std::mutex> guard(lock);
          // An item counts itself and then blocks until open is set, so the running items pile up
          // to the pool's limit. The wait gives up the lock; otherwise the next item could not
          // count itself.
          most = std::max(most, ++running);
          changed.notify_all();
          changed.wait(guard, [&] { return open; });
          --running;
          ++done;
          changed.notify_all();
        },
        nullptr);
  }
  std::unique_lock<std::mutex> guard(lock);
  ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return running == 5; }));
  // 12 items queued less 5 running leaves 7 waiting.
  EXPECT_EQ(vantor::ThreadPool::PendingCount(), 7u);
  open = true;
  changed.notify_all();
  ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return done == 12; }));
  EXPECT_EQ(most, 5);
}

TEST(ThreadPoolManagerTest, AFailingItemIsPostedToTheLogQueue) {
  // Needed before the limit is lowered: the first I() sets five and five, and would undo a limit
  // of one set earlier.
  ThreadPoolManager::I();
  // One worker: the items run in order, so the failure is posted before the second starts.
  vantor::ThreadPool::SetMaxThreads(1, 5);
  const size_t before = LogManger::PendingCount();
  std::mutex lock;
  std::condition_variable changed;
  bool after = false;
  ThreadPoolManager::I().DoThing([](ClientServerLib::Object) { throw std::runtime_error("worker failed"); },
                                 nullptr);
  ThreadPoolManager::I().DoThing(
      [&](ClientServerLib::Object) {
        std::lock_guard<std::mutex> guard(lock);
        after = true;
        changed.notify_all();
      },
      nullptr);
  {
    std::unique_lock<std::mutex> guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return after; }));
  }
  EXPECT_EQ(LogManger::PendingCount(), before + 1);
  // The pool outlives this test, so the normal limits are put back for the others.
  vantor::ThreadPool::SetMaxThreads(ThreadPoolManager::kMaxWorkerThreads, ThreadPoolManager::kMaxIoThreads);
}

}  // namespace
}  // namespace CFramework
