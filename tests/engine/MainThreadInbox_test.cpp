/*
 * Checks a queue to which several threads post functions and which one thread empties by running
 * them. Functions from one thread keep their order, work posted during a drain waits for the next
 * one, and a function that throws does not stop those behind it. Drain returns how many it ran,
 * which the tests use to see when everything has arrived.
 */
#include "vantor/core/MainThreadInbox.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/EngineTestSupport.h"

namespace vantor {
namespace {

TEST(MainThreadInboxTest, PostsFromFourThreadsRunInPerThreadOrder) {
  MainThreadInbox inbox;
  constexpr int kThreads = 4, kPosts = 2000;
  std::vector<std::vector<int>> seen(kThreads);  // touched only by the draining thread
  const std::thread::id mainThread = std::this_thread::get_id();
  bool allOnMain = true;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    // The index is copied, because the loop changes it while the thread is running.
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) {
        inbox.Post([&, t, i] {
          // These variables need no lock, since the posted functions run inside Drain on this one
          // thread.
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
          seen[t].push_back(i);
        });
      }
    });
  }
  // Drain while the posters are still busy, as the frame loop would.
  size_t ran = 0;
  while (ran < size_t(kThreads * kPosts)) ran += inbox.Drain();
  for (auto& p : posters) p.join();
  EXPECT_EQ(ran, size_t(kThreads * kPosts));
  EXPECT_EQ(inbox.Pending(), 0u);
  EXPECT_TRUE(allOnMain);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), size_t(kPosts));
    // Order is promised per posting thread only; how the four mix is left open.
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[t][i], i);
  }
}

TEST(MainThreadInboxTest, APostDuringADrainWaitsForTheNextDrain) {
  MainThreadInbox inbox;
  std::vector<std::string> order;
  inbox.Post([&] {
    order.push_back("first");
    inbox.Post([&] { order.push_back("posted inside"); });
  });
  inbox.Post([&] { order.push_back("second"); });
  EXPECT_EQ(inbox.Drain(), 2u);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(inbox.Pending(), 1u);
  EXPECT_EQ(inbox.Drain(), 1u);
  EXPECT_EQ(order.back(), "posted inside");
  EXPECT_EQ(inbox.Drain(), 0u);
}

TEST(MainThreadInboxTest, DrainLimitKeepsTheRestInOrder) {
  MainThreadInbox inbox;
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) inbox.Post([&, i] { order.push_back(i); });
  inbox.Post(nullptr);  // nothing to run: not queued
  EXPECT_EQ(inbox.Drain(2), 2u);
  EXPECT_EQ(inbox.Pending(), 3u);
  // A limit of zero runs nothing; it does not mean "no limit".
  EXPECT_EQ(inbox.Drain(0), 0u);
  EXPECT_EQ(inbox.Drain(), 3u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  inbox.Post([&] { order.push_back(99); });
  inbox.Clear();
  EXPECT_EQ(inbox.Drain(), 0u);
  // Still five: the cleared function never ran.
  EXPECT_EQ(order.size(), 5u);
}

TEST(MainThreadInboxTest, ExceptionsAreLoggedAndTheDrainGoesOn) {
  vantor::testing::LogCapture log;
  MainThreadInbox inbox;
  bool after = false;
  inbox.Post([] { throw std::runtime_error("socket closed"); });
  // Not a std::exception, so it has to be caught separately.
  inbox.Post([] { throw 42; });
  inbox.Post([&] { after = true; });
  // Functions that threw count as run.
  EXPECT_EQ(inbox.Drain(), 3u);
  EXPECT_TRUE(after);
  ASSERT_EQ(log.Count(LogType::Exception), 2u);
  EXPECT_NE(log.lines[0].message.find("socket closed"), std::string::npos);
  EXPECT_EQ(&MainThreadInbox::Main(), &MainThreadInbox::Main());
}

}  // namespace
}  // namespace vantor
