/*
 * Checks the shared tuple type and the function helpers that use it. Tuples are made directly,
 * unpacked from a boxed list of objects, or read from JSON, and each route has its own answer to
 * bad input. The function helpers divide by how they treat failure: Do lets exceptions through,
 * while Try and SafeInvoke catch them and fall back to a handler or a default value.
 */
#include <gtest/gtest.h>

#include "foundation/CTuple.h"
#include "foundation/FunHelper.h"
#include "foundation/JsonHelper.h"

using namespace ClientServerLib;

TEST(CTuple, CreateMakesDistinctSharedObjects) {
  auto a = CTuple<>::Create(1, std::string("x"));
  auto b = CTuple<>::Create(1, std::string("x"));
  static_assert(std::is_same_v<decltype(a), std::shared_ptr<CTuple<int, std::string>>>);
  // The comparison is between pointers, so equal contents do not make two tuples equal.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->A, 1);
  EXPECT_EQ(a->B, "x");
  auto six = CTuple<>::Create(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(six->F, 6);
}

// A value that is not a list of objects gives null, and that includes a vector of int. Once there
// is a list, surplus elements are ignored, but too few elements or one of the wrong type throws.
TEST(CTuple, DeBox) {
  EXPECT_EQ((CTuple<>::DeBox<int, int>(Object(5))), nullptr);
  EXPECT_EQ((CTuple<>::DeBox<int, int>(Object(std::vector<int>{1, 2}))), nullptr);
  EXPECT_EQ((CTuple<>::DeBox<int, int>(Object())), nullptr);
  auto two = CTuple<>::DeBox<int, std::string>(Object(std::vector<Object>{1, "b", 3.0}));
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->A, 1);
  EXPECT_EQ(two->B, "b");
  auto withNull = CTuple<>::DeBox<NullableString, int>(Object(std::vector<Object>{Object(), 7}));
  EXPECT_EQ(withNull->A, std::nullopt);
  EXPECT_THROW((CTuple<>::DeBox<int, int, int>(Object(std::vector<Object>{1, 2}))), std::out_of_range);
  EXPECT_THROW((CTuple<>::DeBox<int, int>(Object(std::vector<Object>{1, "two"}))), InvalidCastException);
}

TEST(CTuple, JsonMembersAToF) {
  EXPECT_EQ(JsonHelper::ToJson(CTuple<>::Create(std::string("game1"), std::string("uid9"))),
            R"({"A":"game1","B":"uid9"})");
  EXPECT_EQ(JsonHelper::ToJson(CTuple<>::Create(std::string("n"), 3, NullableString())),
            R"({"A":"n","B":3,"C":null})");
  // Member names are matched without regard to case, so "b" fills B.
  auto back = JsonHelper::DecodeJosn<std::shared_ptr<CTuple<int64_t, int64_t>>>(R"({"A":5,"b":9})");
  EXPECT_EQ(back->A, 5);
  EXPECT_EQ(back->B, 9);
}

// The range form includes both ends and counts down when the first bound is larger: 5 to 2 visits
// 5, 4, 3, 2. The count form visits 0 up to, but not including, the count.
TEST(FunHelper, DoWalks) {
  std::vector<int> seen;
  FunHelper::Do(3, 3, [&](int i) { seen.push_back(i); });
  EXPECT_EQ(seen, std::vector<int>{3});
  seen.clear();
  FunHelper::Do(5, 2, [&](int i) { seen.push_back(i); });
  EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2}));
  seen.clear();
  // A callback that returns bool can end the walk. The index that returns false has already been
  // visited, so 2 is still in the list.
  FunHelper::Do(0, 4, [&](int i) {
    seen.push_back(i);
    return i != 2;
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  seen.clear();
  FunHelper::Do([&](int i) { seen.push_back(i); }, 0);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(FunHelper::Do([](int i) { return i * 10; }, 3), (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(FunHelper::Do([] { return 7; }), 7);
  EXPECT_THROW(FunHelper::Do(std::function<void()>()), std::bad_function_call);
  // Do catches nothing.
  EXPECT_THROW(FunHelper::Do(0, 3,
                             [](int i) {
                               if (i == 1) throw std::runtime_error("x");
                             }),
               std::runtime_error);
}

// Without a handler, or with one that returns nothing, a failed Try yields the default value; a
// handler's own return value replaces it.
TEST(FunHelper, TryAndSafeInvoke) {
  auto fails = []() -> int { throw std::runtime_error("boom"); };
  EXPECT_EQ(FunHelper::Try(fails), 0);
  std::string seen;
  EXPECT_EQ(FunHelper::Try(fails, [&](const std::exception& e) { seen = e.what(); }), 0);
  EXPECT_EQ(seen, "boom");
  EXPECT_EQ(FunHelper::Try(fails, [](const std::exception&) { return 9; }), 9);
  EXPECT_EQ(FunHelper::Try([] { return 3; }), 3);

  // Tuple results: a failure without a handler gives a tuple of defaults, not null.
  auto tupleFails = []() -> std::shared_ptr<CTuple<int, std::string>> { throw std::runtime_error("t"); };
  auto t = FunHelper::Try(tupleFails);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->A, 0);
  // Calling an empty std::function throws bad_function_call, which Try handles like any other
  // failure.
  EXPECT_NE(FunHelper::Try(std::function<std::shared_ptr<CTuple<int, int>>()>()), nullptr);

  // SafeInvoke: absent callback does nothing; failures go to the handler or vanish.
  std::function<int(int)> absent;
  EXPECT_EQ(FunHelper::SafeInvoke(absent, 1, nullptr), 0);
  int got = 0;
  FunHelper::SafeInvoke([&](int a, const std::string& b) { got = a + static_cast<int>(b.size()); }, 2,
                        std::string("abc"), nullptr);
  EXPECT_EQ(got, 5);
  EXPECT_EQ(FunHelper::SafeInvoke([](int) -> int { throw std::runtime_error("x"); }, 1, nullptr), 0);
  int handled = 0;
  // The thrown int does not derive from std::exception, yet the handler is still called once and
  // receives one.
  FunHelper::SafeInvoke([] { throw 5; }, [&](const std::exception&) { ++handled; });
  EXPECT_EQ(handled, 1);
  // A handler that itself fails lets its failure through.
  EXPECT_THROW(FunHelper::SafeInvoke([] { throw std::runtime_error("a"); },
                                     [](const std::exception&) { throw std::logic_error("handler"); }),
               std::logic_error);
}
