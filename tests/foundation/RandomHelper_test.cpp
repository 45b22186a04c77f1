/*
 * Tests random ranges, weighted choice, shuffling, picking and splitting a sum. Two ways of
 * controlling chance are used: ScriptedDraws replaces the source with chosen numbers, so exact
 * results and boundaries can be checked, while SeededRandom starts its tests from a fixed seed and
 * checks properties that hold for whatever is drawn. The source is shared by all of RandomHelper,
 * so two scripts must not be alive at once; the inner blocks end one before the next begins.
 */
#include "foundation/RandomHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <set>

using namespace ClientServerLib;

namespace {

// Plays a fixed list of draws, then repeats the last one.
class ScriptedDraws {
 public:
  explicit ScriptedDraws(std::vector<double> draws) {
    // Shared ownership keeps the queue alive after the constructor returns, and copies of the
    // lambda go on reading the same queue.
    auto q = std::make_shared<std::deque<double>>(draws.begin(), draws.end());
    RandomHelper::SetSource([q] {
      double v = q->front();
      // The last draw stays in the queue, so front() remains valid however often the source is
      // called.
      if (q->size() > 1) q->pop_front();
      return v;
    });
  }
  // Reseeds so that a later test does not go on with this script.
  ~ScriptedDraws() { RandomHelper::Seed(1); }
};

class SeededRandom : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so results do not depend on which tests ran earlier.
  void SetUp() override { RandomHelper::Seed(20240607); }
};

TEST(RandomHelperScripted, IntegerRange) {
  {
    // A draw just under 1 reaches the top of a range without touching the excluded bound: -5 +
    // 9.99... is 4.99..., which becomes 4.
    ScriptedDraws d({0.999999999});
    EXPECT_EQ(RandomHelper::Random(3, 3), 3);
    EXPECT_EQ(RandomHelper::Random(0, 1), 0);
    EXPECT_EQ(RandomHelper::Random(0, 10), 9);
    EXPECT_EQ(RandomHelper::Random(-5, 5), 4);
    EXPECT_EQ(RandomHelper::Random(10, 0), 0);  // 10 - 9.99..., truncated toward zero
  }
  {
    ScriptedDraws d({0.5});
    EXPECT_EQ(RandomHelper::Random(10, 0), 5);
    EXPECT_EQ(RandomHelper::Random(-3, 0), -1);  // -1.5 truncated toward zero
  }
  ScriptedDraws d({0.0});
  EXPECT_EQ(RandomHelper::Random(-7, 7), -7);
  EXPECT_EQ(RandomHelper::Random(2.5, 4.5), 2.5);
}

TEST(RandomHelperScripted, RandomValueStaysBelowOne) {
  // The largest double below 1 rounds up to exactly 1.0f when converted to float, so the result
  // must be held below 1 separately.
  ScriptedDraws d({std::nextafter(1.0, 0.0)});
  float v = RandomHelper::randomValue();
  EXPECT_LT(v, 1.0f);
  EXPECT_GT(v, 0.9999f);
  EXPECT_LT(RandomHelper::Random(0.0f, 10.0f), 10.0f);
}

TEST(RandomHelperScripted, WeightedIndex) {
  auto weight = [](float w) { return w; };
  std::vector<float> p = {0, 0, 1};
  {
    // The target is 0.5 of a total of 1. The running sums are 0, 0 and 1, so the third position is
    // the first to reach it.
    ScriptedDraws d({0.5});
    EXPECT_EQ(RandomHelper::GetIndexByWeight(p, weight), 2);
  }
  {
    ScriptedDraws d({0.0});  // exactly zero hits the first position
    EXPECT_EQ(RandomHelper::GetIndexByWeight(p, weight), 0);
  }
  std::vector<float> q = {1, 2, 5};
  // The weights sum to 8 and their running sums are 1, 3 and 8. One draw is used per call, in this
  // order.
  ScriptedDraws d({0.1, 0.3, 0.375, 0.5});
  EXPECT_EQ(RandomHelper::GetIndexByWeight(q, weight), 0);  // 0.8 of 8
  EXPECT_EQ(RandomHelper::GetIndexByWeight(q, weight), 1);  // 2.4
  EXPECT_EQ(RandomHelper::GetIndexByWeight(q, weight), 1);  // 3.0, on the boundary: still the second
  EXPECT_EQ(RandomHelper::GetByWeight(q, weight), 5.0f);    // 4.0 falls on the third
  // An empty list still gives index 0, so callers must check for emptiness themselves; GetByWeight
  // throws because there is no element to return.
  EXPECT_EQ(RandomHelper::GetIndexByWeight(std::vector<float>{}, weight), 0);
  EXPECT_THROW(RandomHelper::GetByWeight(std::vector<float>{}, weight), std::out_of_range);
}

TEST_F(SeededRandom, SeedMakesDrawsRepeatable) {
  std::vector<int> a, b;
  for (int i = 0; i < 20; ++i) a.push_back(RandomHelper::Random(0, 1000));
  RandomHelper::Seed(20240607);
  for (int i = 0; i < 20; ++i) b.push_back(RandomHelper::Random(0, 1000));
  EXPECT_EQ(a, b);
}

TEST_F(SeededRandom, ConfuseIsAPermutationAndKeepsThePrefix) {
  std::vector<int> v(50);
  std::iota(v.begin(), v.end(), 0);
  // The second argument is the first position that may move, so the ten elements before it stay in
  // place. The shuffle works on v itself.
  auto& r = RandomHelper::Confuse(v, 10);
  EXPECT_EQ(&r, &v);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(v[static_cast<size_t>(i)], i);
  auto sorted = v;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(50);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(sorted, expected);
  EXPECT_NE(v, expected);
}

TEST_F(SeededRandom, ConfuseIsUniformOverPermutations) {
  // Fisher–Yates gives each of the 6 orders of three elements the same chance; the naive swap
  // with a position from the whole range would not (it favours some orders by 4 to 5).
  std::map<std::vector<int>, int> seen;
  const int rounds = 60000;
  for (int i = 0; i < rounds; ++i) {
    std::vector<int> v = {0, 1, 2};
    seen[RandomHelper::Confuse(v, 0)]++;
  }
  ASSERT_EQ(seen.size(), 6u);
  // The expected count is 10000 with a margin of 500, more than five standard deviations (about
  // 91). The naive swap would give about 8889 or 11111, well outside it.
  for (const auto& [order, n] : seen) EXPECT_NEAR(n, rounds / 6, rounds / 6 * 0.05);
}

TEST_F(SeededRandom, RandomGetSingle) {
  std::vector<int> v = {4, 5, 6};
  // With true the element picked is also taken out of the list; with false the list is unchanged.
  int x = RandomHelper::RandomGet(v, true);
  EXPECT_EQ(v.size(), 2u);
  EXPECT_EQ(std::count(v.begin(), v.end(), x), 0);
  int y = RandomHelper::RandomGet(v, false);
  EXPECT_EQ(v.size(), 2u);
  EXPECT_EQ(std::count(v.begin(), v.end(), y), 1);
  std::vector<int> empty;
  EXPECT_EQ(RandomHelper::RandomGet(empty, true), 0);
}

TEST_F(SeededRandom, RandomGetSeveral) {
  std::vector<int> v = {1, 2, 3};
  // Asking for as many elements as there are, or more, returns the whole list in its original
  // order.
  EXPECT_EQ(RandomHelper::RandomGet(v, 5), v);
  EXPECT_EQ(RandomHelper::RandomGet(v, 3), v);
  EXPECT_TRUE(RandomHelper::RandomGet(v, 0).empty());
  std::vector<int> big(20);
  std::iota(big.begin(), big.end(), 100);
  for (int round = 0; round < 50; ++round) {
    auto pick = RandomHelper::RandomGet(big, 7);
    ASSERT_EQ(pick.size(), 7u);
    // A set drops repeats, and the values in big are distinct, so seven left means that no
    // position was picked twice.
    std::set<int> distinct(pick.begin(), pick.end());
    EXPECT_EQ(distinct.size(), 7u);
    for (int p : pick) EXPECT_TRUE(p >= 100 && p < 120);
  }
}

TEST_F(SeededRandom, Create) {
  auto three = RandomHelper::Create(3, 5, 8);
  ASSERT_TRUE(three.has_value());
  std::vector<int> sorted = *three;
  std::sort(sorted.begin(), sorted.end());
  // The upper bound is excluded: 5 to 8 holds three values, so asking for three must give all of
  // them, and asking for four fails.
  EXPECT_EQ(sorted, (std::vector<int>{5, 6, 7}));
  EXPECT_FALSE(RandomHelper::Create(4, 5, 8).has_value());
  EXPECT_FALSE(RandomHelper::Create(0, 5, 8).has_value());
  auto two = RandomHelper::Create(2, -3, 3);
  ASSERT_TRUE(two.has_value());
  EXPECT_NE((*two)[0], (*two)[1]);
}

TEST_F(SeededRandom, Alloc) {
  struct Case {
    int sum, c, max, min;
    bool possible;
  };
  // A max of -1 means no upper limit. A split must fit the bounds: 2 over 3 parts of at least 1 is
  // impossible, as is 10 over 3 parts of at most 3. A minimum of 0 is refused too.
  const Case cases[] = {
      {10, 3, -1, 1, true},  {2, 3, -1, 1, false},  {9, 3, 3, 3, true},
      {10, 3, 3, 1, false},  {10, 0, -1, 1, false}, {0, 1, -1, 1, false},
      {10, 2, -1, 0, false}, {100, 7, 20, 5, true}, {2147483647, 2, -1, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sum << " " << c.c << " " << c.max << " " << c.min);
    for (int round = 0; round < 20; ++round) {
      auto r = RandomHelper::Alloc(c.sum, c.c, c.max, c.min);
      ASSERT_EQ(r.has_value(), c.possible);
      if (!r) break;
      ASSERT_EQ(r->size(), static_cast<size_t>(c.c));
      // Wider than int, so that a wrong split near 2147483647 shows up as a wrong total and does
      // not overflow.
      int64_t total = 0;
      for (int v : *r) {
        total += v;
        EXPECT_GE(v, c.min);
        if (c.max != -1) {
          EXPECT_LE(v, c.max);
        }
      }
      EXPECT_EQ(total, c.sum);
    }
  }
}

}  // namespace
