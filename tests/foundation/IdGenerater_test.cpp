/*
 * Checks two kinds of id: 64-bit ones packed from a mask, the time in seconds and a counter, and a
 * 32-bit counter shared by the process. The clock is frozen where exact values matter.
 */
#include "foundation/IdGenerater.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "foundation/RandomHelper.h"
#include "foundation/TimeHelper.h"
#include "foundation/UniqueIdGenerater.h"

using namespace ClientServerLib;

namespace {

class FixedClock : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clock values are in units of 100 ns, hence the factor of 10000000 per second.
    TimeHelper::SetClock([] { return TimeHelper::epoch + 1600000000LL * 10000000; });
  }
  void TearDown() override { TimeHelper::SetClock(nullptr); }
};

TEST_F(FixedClock, UniqueIdLayout) {
  UniqueIdGenerater g;
  g.SetMask(5);
  int64_t id = g.GetUniqueId();
  // The mask sits from bit 48 up, the seconds in bits 16 to 47 and the counter in the low 16 bits,
  // starting at 1.
  EXPECT_EQ(id, 5LL * (1LL << 48) + 1600000000LL * (1LL << 16) + 1);
  EXPECT_EQ(IdGenerater::GetAppId(id), 5);
  EXPECT_EQ(g.GetUniqueId(), id + 1);
}

TEST_F(FixedClock, UniqueIdCounterWrapsAndMaskIsDrawnWhenUnset) {
  RandomHelper::SetSource([] { return 0.25; });
  UniqueIdGenerater g;
  int64_t first = g.GetUniqueId();
  // With no mask set, one is drawn at random; a draw of 0.25 gives 2500.
  EXPECT_EQ(IdGenerater::GetAppId(first), 2500);
  // Uses up counters 2 to 65535, so the next one wraps to 0 without carrying into the seconds.
  for (int i = 1; i < 65535; ++i) g.GetUniqueId();
  int64_t last = g.GetUniqueId();  // the 65536th id has counter 0
  EXPECT_EQ(last & 0xFFFF, 0);
  EXPECT_EQ(last >> 16, first >> 16);
  RandomHelper::Seed(1);
}

TEST(IdGenerater, GetAppIdIsSigned) {
  EXPECT_EQ(IdGenerater::GetAppId(static_cast<int64_t>(0xFFFF000000000000ULL)), -1);
  // Mask 0x8000 sets the sign bit, so it reads back as -32768.
  EXPECT_EQ(IdGenerater::GetAppId(UniqueIdGenerater::Compose(0x8000, 0, 0)), -32768);
}

TEST(IdGenerater, CirculationIdStartsAtOneInAFreshProcess) {
  // Run in a re-executed process so no other test's ids count.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool ok = IdGenerater::GetCirculationId() == 1 && IdGenerater::GetCirculationId() == 2;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(IdGenerater, CirculationIdsAreDistinctAcrossThreads) {
  std::vector<std::vector<uint32_t>> got(4);
  std::vector<std::thread> threads;
  for (auto& g : got) {
    threads.emplace_back([&g] {
      for (int i = 0; i < 1000; ++i) g.push_back(IdGenerater::GetCirculationId());
    });
  }
  for (auto& t : threads) t.join();
  std::set<uint32_t> all;
  for (const auto& g : got) all.insert(g.begin(), g.end());
  EXPECT_EQ(all.size(), 4000u);
}

TEST_F(FixedClock, SharedUniqueIdsUseTheSetMask) {
  IdGenerater::SetUniqueIdMask(7);
  int64_t a = IdGenerater::GetUniqueId();
  int64_t b = IdGenerater::GetUniqueId();
  EXPECT_EQ(IdGenerater::GetAppId(a), 7);
  EXPECT_EQ(b, a + 1);
  // The mask's bits must be cut off after the shift to leave just the seconds.
  EXPECT_EQ((a >> 16) & 0xFFFFFFFF, 1600000000);
}

}  // namespace
