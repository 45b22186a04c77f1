#include "foundation/ThreadHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "vantor/platform/ThreadPool.h"

using namespace ClientServerLib;

namespace {

TEST(ThreadHelper, SpawnRunsOnAnotherThreadAndReportsFailures) {
  std::atomic<bool> ran{false};
  std::thread::id worker;
  auto h = ThreadHelper::Spawn([&] {
    worker = std::this_thread::get_id();
    ran = true;
  });
  ASSERT_TRUE(h.valid());
  h.get();
  EXPECT_TRUE(ran);
  EXPECT_NE(worker, std::this_thread::get_id());

  auto failing = ThreadHelper::Spawn([] { throw std::runtime_error("boom"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
}

// Guards the waits below, so a broken Spawn fails the test instead of hanging it.
constexpr auto kGuard = std::chrono::seconds(5);

TEST(ThreadHelper, SpawnReturnsAtOnceAlsoWhenTheHandleIsDropped) {
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::promise<void> ran;
  std::future<void> ranDone = ran.get_future();
  std::promise<void> returned;
  std::future<void> returnedDone = returned.get_future();
  // The caller drops the handle at once; the work waits for the gate, which opens only
  // after Spawn has come back.
  std::thread caller([&] {
    (void)ThreadHelper::Spawn([open, &ran] {
      open.wait();
      ran.set_value();
    });
    returned.set_value();
  });
  const bool cameBack = returnedDone.wait_for(kGuard) == std::future_status::ready;
  gate.set_value();
  caller.join();
  EXPECT_TRUE(cameBack) << "Spawn waited for the work its caller dropped";
  // The dropped work still runs to its end.
  EXPECT_EQ(ranDone.wait_for(kGuard), std::future_status::ready);
}

TEST(ThreadHelper, SpawnedWorkWaitsForAFreeWorkerOfThePool) {
  int workers = 0, io = 0;
  vantor::ThreadPool::GetMaxThreads(workers, io);
  ASSERT_GT(workers, 0);
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::atomic<int> busy{0};
  std::vector<std::shared_future<void>> blockers;
  for (int i = 0; i < workers; ++i) {
    blockers.push_back(ThreadHelper::Spawn([open, &busy] {
      ++busy;
      open.wait();
    }));
  }
  const auto until = std::chrono::steady_clock::now() + kGuard;
  while (busy < workers && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  ASSERT_EQ(busy, workers);
  std::atomic<bool> extraRan{false};
  auto extra = ThreadHelper::Spawn([&] { extraRan = true; });
  // Every worker is taken: the new work is queued on the pool, not run on a thread of its own.
  EXPECT_GE(vantor::ThreadPool::PendingCount(), 1u);
  EXPECT_FALSE(extraRan);
  gate.set_value();
  ASSERT_EQ(extra.wait_for(kGuard), std::future_status::ready);
  EXPECT_TRUE(extraRan);
  for (auto& b : blockers) EXPECT_EQ(b.wait_for(kGuard), std::future_status::ready);
}

TEST(ThreadHelper, SpawnWithoutActionGivesNoHandle) {
  EXPECT_FALSE(ThreadHelper::Spawn(nullptr).valid());
}

TEST(ThreadHelper, Delay) {
  auto now = ThreadHelper::Delay(0);
  EXPECT_EQ(now.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  // Completion only; the test does not measure time.
  ThreadHelper::Delay(1).wait();
  EXPECT_THROW(ThreadHelper::Delay(-1), std::invalid_argument);
}

}  // namespace
