/*
 * Checks small numeric helpers, mainly at their edges: factors outside 0 to 1, zero and negative
 * divisors, and ranges given in reverse. Most comparisons are exact, so a change in rounding or
 * precision shows up as a failure.
 */
#include "foundation/MathHelper.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace ClientServerLib;

namespace {

TEST(MathHelper, LerpClampBetween) {
  // The factor is clamped first, so -1 gives the start value and 1.5 the end value.
  EXPECT_EQ(MathHelper::LerpDouble(2, 4, -1), 2);
  EXPECT_EQ(MathHelper::LerpDouble(2, 4, 0.5), 3);
  EXPECT_EQ(MathHelper::LerpDouble(2, 4, 1.5), 4);
  EXPECT_EQ(MathHelper::ClampDouble(-1, 0, 1), 0);
  EXPECT_EQ(MathHelper::ClampDouble(2, 0, 1), 1);
  EXPECT_EQ(MathHelper::ClampDouble(0.5, 0, 1), 0.5);
  EXPECT_TRUE(MathHelper::IsBetween(3, 3, 5));
  EXPECT_TRUE(MathHelper::IsBetween(5, 3, 5));
  EXPECT_FALSE(MathHelper::IsBetween(6, 3, 5));
}

TEST(MathHelper, Gcd) {
  struct Case {
    int a, b, gcd;
  };
  // A zero on either side gives 1, not the other number. INT_MIN with -1 is included because the
  // remainder of that pair overflows in C++.
  const Case cases[] = {{12, 18, 6}, {0, 5, 1},     {5, 0, 1},    {7, 7, 7},
                        {17, 5, 1},  {100, 10, 10}, {-12, 18, 6}, {INT_MIN, -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
    EXPECT_EQ(MathHelper::GetGCD(c.a, c.b), c.gcd);
  }
  auto id = [](int v) { return v; };
  EXPECT_EQ(MathHelper::GetGCD(std::vector<int>{}, id), 1);
  // Zero and negative entries are skipped: 12, 18 and 30 give 6, whereas counting -4 would give 2.
  EXPECT_EQ(MathHelper::GetGCD(std::vector<int>{12, 0, 18, -4, 30}, id), 6);
}

TEST(MathHelper, BezierUsesSinglePrecisionWeights) {
  EXPECT_EQ(MathHelper::BezierCurve(1, 5, 9, 0.0f), 1);
  EXPECT_EQ(MathHelper::BezierCurve(1, 5, 9, 1.0f), 9);
  EXPECT_DOUBLE_EQ(MathHelper::BezierCurve(0, 1, 0, 0.5f), 0.5);
  float n = 0.1f;
  float u = 1.0f - n;
  // The weight is squared as a float and only then widened. Squaring in double would differ in the
  // last digits and fail this exact comparison.
  EXPECT_EQ(MathHelper::BezierCurve(3.0, 0, 0, n), static_cast<double>(u * u) * 3.0);
}

TEST(MathHelper, GetRange) {
  auto pairOf = [](const auto& t) { return std::make_pair(t->A, t->B); };
  EXPECT_EQ(pairOf(MathHelper::GetRange(3, 1)), std::make_pair(1, 3));
  EXPECT_EQ(pairOf(MathHelper::GetRange(1, 3)), std::make_pair(1, 3));
  EXPECT_EQ(pairOf(MathHelper::GetRange(2, 2)), std::make_pair(2, 2));
  std::function<int(const std::string&, const std::string&)> byLength = [](const std::string& a,
                                                                           const std::string& b) {
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
  };
  EXPECT_EQ(pairOf(MathHelper::GetRange<std::string>("ccc", "a", byLength)),
            std::make_pair(std::string("a"), std::string("ccc")));
  // Length decides here, so "b" comes before "aa" against alphabetical order.
  EXPECT_EQ(pairOf(MathHelper::GetRange<std::string>("b", "aa", byLength)),
            std::make_pair(std::string("b"), std::string("aa")));
  // Without a comparer the two values keep the order in which they were given.
  EXPECT_EQ(pairOf(MathHelper::GetRange<std::string>("z", "a", nullptr)),
            std::make_pair(std::string("z"), std::string("a")));
}

}  // namespace
