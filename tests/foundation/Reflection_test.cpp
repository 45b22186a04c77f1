#include "foundation/Reflection.h"

#include <gtest/gtest.h>

namespace ReflTest {
enum class Color { Red = 1, Green = 2, Blue = -1 };
TW_ENUM(Color, "ReflTest.Color", Red, Green, Blue)

struct Inner {
  int X = 0;
  TW_REFLECT(Inner, "ReflTest.Inner", X)
};

struct Rec {
  bool B = false;
  int I = 3;
  int64_t L = 0;
  float F = 1.0f;
  double D = 0.5;
  std::string S;
  ClientServerLib::NullableString N;
  Color C = Color::Red;
  std::vector<int> V{1, 2};
  std::map<std::string, int> M;
  std::map<int, std::string> IM;
  Inner In;
  std::shared_ptr<Inner> P;
  TW_REFLECT(Rec, "ReflTest.Rec", B, I, L, F, D, S, N, C, V, M, IM, In, P)
};
}  // namespace ReflTest

using namespace ClientServerLib;

TEST(Reflection, Smoke) {
  ReflTest::Rec r;
  std::string out;
  JsonValueTraits<ReflTest::Rec>::Write(r, out);
  EXPECT_EQ(out, "");
}
