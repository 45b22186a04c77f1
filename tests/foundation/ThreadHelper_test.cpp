#include "foundation/ThreadHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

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
