/*
 * Checks that seeded sequences repeat, that ranges keep to their bounds and that scripted sources
 * can stand in for the generator. SetSource answers integer draws and SetValueSource answers float
 * ones, each without touching the other. The generator and its sources are static, so the fixture
 * restores the default before and after each test.
 */
#include "vantor/platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace vantor {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::ResetSource();
    Random::InitState(Random::kDefaultSeed);
  }
  // Scripted sources capture locals of a test by reference, so they have to be dropped before
  // another test draws.
  void TearDown() override { SetUp(); }
};

// Draws through Range, so a scripted source answers here too; max itself is never returned.
std::vector<int> Draw(int n, int min, int max) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::Range(min, max));
  return out;
}

TEST_F(RandomTest, SeededSequencesRepeatAndStateRestores) {
  Random::InitState(42);
  std::vector<int> first = Draw(200, 0, 1000);
  Random::InitState(42);
  EXPECT_EQ(Draw(200, 0, 1000), first);
  Random::InitState(43);
  EXPECT_NE(Draw(200, 0, 1000), first);

  // Saved in the middle of a sequence. Replaying needs the same draws in the same order, fifty
  // integers and then one float.
  Random::State saved = Random::state();
  std::vector<int> ints = Draw(50, -5, 5);
  float f = Random::value();
  Random::SetState(saved);
  EXPECT_EQ(Draw(50, -5, 5), ints);
  EXPECT_EQ(Random::value(), f);
}

TEST_F(RandomTest, IntegerRangesRespectTheirBounds) {
  struct Case {
    int min, max;
  };
  // INT_MIN to INT_MAX is wider than an int can hold, so a plain max - min would overflow. {0, 1}
  // and the last pair leave just one possible value.
  const Case cases[] = {{0, 1},
                        {0, 3},
                        {-3, 3},
                        {10, 12},
                        {0, 1 << 30},
                        {INT_MIN, INT_MAX},
                        {INT_MIN, INT_MIN + 2},
                        {INT_MAX - 1, INT_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    for (int i = 0; i < 2000; ++i) {
      int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
    }
  }
  // Every value of a small range comes up, about equally often (fixed seed: no flakes).
  int counts[7] = {};
  // Adding 3 maps -3..3 to the indexes 0..6. Each of the seven values is expected 70000 / 7 =
  // 10000 times, and the checks allow 5 percent either way.
  for (int i = 0; i < 70000; ++i) ++counts[Random::Range(-3, 4) + 3];
  for (int count : counts) {
    EXPECT_GT(count, 9500);
    EXPECT_LT(count, 10500);
  }
}

TEST_F(RandomTest, EmptyOrReversedIntegerRangeGivesMinWithoutDrawing) {
  int sourceCalls = 0;
  Random::State before = Random::state();
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(7, 3), 7);
  EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
  // An unchanged state shows that no number was used up, so an empty range does not shift later
  // draws.
  EXPECT_EQ(Random::state(), before);
  Random::SetSource([&](int, int) {
    ++sourceCalls;
    return 0;
  });
  EXPECT_EQ(Random::Range(2, 2), 2);
  EXPECT_EQ(sourceCalls, 0);
}

TEST_F(RandomTest, FloatRangesIncludeBothEnds) {
  float lowest = 1, highest = 0;
  for (int i = 0; i < 20000; ++i) {
    float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    float r = Random::Range(2.0f, 5.0f);
    ASSERT_GE(r, 2.0f);
    ASSERT_LE(r, 5.0f);
    // Float bounds may come in either order, whereas a reversed integer range simply gives min.
    float reversed = Random::Range(5.0f, 2.0f);
    ASSERT_GE(reversed, 2.0f);
    ASSERT_LE(reversed, 5.0f);
  }
  EXPECT_LT(lowest, 0.01f);
  EXPECT_GT(highest, 0.99f);
  EXPECT_EQ(Random::Range(3.5f, 3.5f), 3.5f);
  // The scripted ends are reachable exactly.
  Random::SetValueSource([] { return 1.0f; });
  // A value of 1 lands on the upper end, -1 + 1 * 5 = 4, and a value of 0 gives the lower end.
  EXPECT_EQ(Random::Range(-1.0f, 4.0f), 4.0f);
  Random::SetValueSource([] { return 0.0f; });
  EXPECT_EQ(Random::Range(-1.0f, 4.0f), -1.0f);
}

TEST_F(RandomTest, ScriptedSourceDrivesIntegerDrawsAndLeavesTheGenerator) {
  Random::InitState(7);
  Random::State before = Random::state();
  std::vector<std::pair<int, int>> asked;
  std::vector<int> script = {2, 0, 1};
  size_t next = 0;
  Random::SetSource([&](int min, int max) {
    asked.emplace_back(min, max);
    // Wraps around, so the fourth draw uses index 3 % 3 = 0 and gives 2 again.
    return script[next++ % script.size()];
  });
  EXPECT_EQ(Draw(4, 0, 3), (std::vector<int>{2, 0, 1, 2}));
  EXPECT_EQ(asked.front(), std::make_pair(0, 3));
  EXPECT_EQ(Random::state(), before);
  float unscripted = Random::value();  // values still come from the generator
  Random::ResetSource();
  // Starting again from the saved state must give the same float, which proves that it came from
  // the generator.
  Random::SetState(before);
  EXPECT_EQ(Random::value(), unscripted);
  const size_t calls = asked.size();
  Draw(20, 0, 3);
  EXPECT_EQ(asked.size(), calls);  // the script no longer answers
}

TEST_F(RandomTest, AllZeroStateDoesNotStick) {
  // A default state must still lead to a working generator: ten draws have to give more than five
  // different numbers.
  Random::SetState(Random::State{});
  std::set<uint32_t> seen;
  for (int i = 0; i < 10; ++i) seen.insert(Random::NextUInt());
  EXPECT_GT(seen.size(), 5u);
}

}  // namespace
}  // namespace vantor
