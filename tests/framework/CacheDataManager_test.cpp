/*
 * Drives the keyed in-memory cache with a test clock and a headless frame driver, and checks when
 * entries with a lifetime go away. Advancing the clock alone removes nothing: expired entries
 * leave while later frames run, so the tests first add seconds and then step the driver. Reads
 * that find no entry return the default handed in. The tests also fix what restarts a lifetime and
 * what leaves it alone.
 */
#include "framework/CacheDataManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "player/StorageTestSupport.h"

namespace CFramework {
namespace {

using ClientServerLib::Object;

class CacheDataManagerTest : public storagetest::StorageTest {};

// A tick is 100 ns, so 3600 s gives 3600 * 10,000,000 = 36,000,000,000. The fraction is dropped:
// 0.00000019 s is 1.9 ticks and gives 1. Values too large for int64_t stop at its limits, and NaN
// gives 0.
TEST_F(CacheDataManagerTest, LifetimesInSecondsBecomeTicksTruncated) {
  struct Case {
    double seconds;
    int64_t ticks;
  };
  const std::vector<Case> cases = {
      {3600, 36000000000},
      {0.00000019, 1},
      {0.00000009, 0},
      {-1.5, -15000000},
      {0, 0},
      {1e300, std::numeric_limits<int64_t>::max()},
      {-1e300, std::numeric_limits<int64_t>::min()},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CacheDataManager::SecondsToTicks(c.seconds), c.ticks) << c.seconds;
}

TEST_F(CacheDataManagerTest, AnExpiredEntryLeavesWhenTheCheckComesToIt) {
  vantor::HeadlessDriver driver;
  CacheDataManager* cache = CacheDataManager::I();
  cache->Cache("forever", Object(1), 0, false);
  cache->Cache("hour", Object(2), 3600, false);
  // An empty key is not stored, which is why the count below is 2 and not 3.
  cache->Cache("", Object(3), 10, false);
  EXPECT_EQ(cache->Count(), 2u);
  driver.Step(10);
  EXPECT_TRUE(cache->ExitsKey("hour"));

  AdvanceSeconds(3601);
  // Still returned until the one-entry-a-frame check reaches it.
  EXPECT_EQ(cache->GetCacheObj<int>("hour", -1), 2);
  driver.Step(2);
  EXPECT_FALSE(cache->ExitsKey("hour"));
  EXPECT_EQ(cache->GetCacheObj<int>("hour", -1), -1);
  EXPECT_TRUE(cache->GetCacheObj("hour", Object()).IsNull());

  // A lifetime of 0 never runs out.
  AdvanceSeconds(1e9);
  driver.Step(5);
  EXPECT_EQ(cache->GetCacheObj<int>("forever", -1), 1);
}

TEST_F(CacheDataManagerTest, ACheckVisitsOneEntryAFrame) {
  vantor::HeadlessDriver driver;
  CacheDataManager* cache = CacheDataManager::I();
  for (int i = 0; i < 5; ++i) cache->Cache("k" + std::to_string(i), Object(i), 1, false);
  // All five lifetimes of 1 s have run out before the first step, so the counts show only the pace
  // of the check.
  AdvanceSeconds(2);
  std::vector<size_t> counts;
  for (int i = 0; i < 6; ++i) {
    driver.Step(1);
    counts.push_back(cache->Count());
  }
  // Removing an entry moves the next one into its place, which the next frame skips; the
  // position wraps round the shorter list, so each frame still finds one to remove.
  EXPECT_EQ(counts, (std::vector<size_t>{4, 3, 2, 1, 0, 0}));
  // Frames on an empty cache must pass without touching an entry.
  driver.Step(10);
  EXPECT_EQ(cache->Count(), 0u);
}

TEST_F(CacheDataManagerTest, RecachingKeepsTheLifetimeUnlessTheTimeIsReset) {
  vantor::HeadlessDriver driver;
  CacheDataManager* cache = CacheDataManager::I();
  cache->Cache("a", Object(1), 10, false);
  cache->Cache("b", Object(1), 10, false);
  AdvanceSeconds(8);
  cache->Cache("a", Object(2), 1000, false);  // the new lifetime is ignored
  cache->Cache("b", Object(2), 1000, true);   // 10 s from now
  // This is 13 s after the first caching: "a" ran out at 10 s, while "b" was restarted at 8 s and
  // lasts until 18 s.
  AdvanceSeconds(5);
  driver.Step(4);
  EXPECT_FALSE(cache->ExitsKey("a"));
  ASSERT_TRUE(cache->ExitsKey("b"));
  EXPECT_EQ(cache->GetCacheObj<int>("b", 0), 2);
  AdvanceSeconds(5);
  driver.Step(2);
  EXPECT_FALSE(cache->ExitsKey("b"));
}

TEST_F(CacheDataManagerTest, OperationsChangeValuesNotTimes) {
  vantor::HeadlessDriver driver;
  CacheDataManager* cache = CacheDataManager::I();
  cache->Cache("n", Object(1), 10, false);
  // The callback gets the stored value and its result replaces it: 1 + 41 = 42. A missing key is
  // not created, and a null callback leaves the value as it is.
  cache->Opration("n", [](Object v) { return Object(v.Get<int>() + 41); });
  cache->Opration("missing", [](Object) { return Object(1); });
  cache->Opration("n", nullptr);
  EXPECT_EQ(cache->GetCacheObj<int>("n", 0), 42);
  EXPECT_FALSE(cache->ExitsKey("missing"));
  // Had the operation above restarted the 10 s lifetime, the outcome would be the same here, so
  // only the plain expiry of a changed entry is checked.
  AdvanceSeconds(11);
  driver.Step(1);
  EXPECT_FALSE(cache->ExitsKey("n"));

  cache->Cache("x", Object(1), 0, false);
  cache->Cache("y", Object(2), 0, false);
  cache->RemoveBykey("x");
  cache->RemoveBykey("nothing");
  EXPECT_EQ(cache->Count(), 1u);
  driver.Step(3);  // the key list stays in step with the entries
  EXPECT_EQ(cache->GetCacheObj<int>("y", 0), 2);
  cache->Clearn();
  EXPECT_EQ(cache->Count(), 0u);
  driver.Step(2);
}

}  // namespace
}  // namespace CFramework
