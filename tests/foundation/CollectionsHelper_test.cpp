/*
 * Checks list helpers that take the caller's function as test, conversion or action, mostly
 * through small tables of inputs and expected results. Some conventions recur: an absent
 * std::function is tolerated, a helper with nothing to work on may answer with an empty optional
 * or a default value, and some removals fill the hole with the last element and so change the
 * order. Lists are compared in exact order, so the expected values also fix how elements are
 * visited and moved.
 */
#include "foundation/CollectionsHelper.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>

using namespace ClientServerLib;
using CH = CollectionsHelper;
using Ints = std::vector<int>;

namespace {

// An empty std::function, used where a case needs a predicate that is absent; calling it directly
// would throw std::bad_function_call.
const std::function<bool(int, int)> kNoPredicate;

TEST(CollectionsHelper, OperationVisitsAndStops) {
  Ints v = {5, 6, 7};
  std::vector<std::pair<int, int>> seen;
  CH::Operation(v, [&](int i, int x) { seen.emplace_back(i, x); });
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 5}, {1, 6}, {2, 7}}));
  seen.clear();
  // A bool result steers the loop: 5 returns true and goes on, 6 returns false and stops, yet 6
  // has already been recorded, hence two entries.
  CH::Operation(v, [&](int i, int x) {
    seen.emplace_back(i, x);
    return x < 6;
  });
  EXPECT_EQ(seen.size(), 2u);
  CH::Operation(v, std::function<void(int, int)>());  // absent action: nothing
}

TEST(CollectionsHelper, OperationReadsTheCountAfreshAndSurvivesGrowth) {
  Ints v = {1, 2};
  Ints seen;
  // 1 appends 3, 2 appends 4 and 3 appends 5; 4 and 5 append nothing, so the loop ends. A count
  // taken once at the start would stop after 2.
  CH::Operation(v, [&](int, int x) {
    seen.push_back(x);
    if (x < 4) v.push_back(x + 2);  // reallocates while the item is in use
  });
  EXPECT_EQ(seen, (Ints{1, 2, 3, 4, 5}));
}

TEST(CollectionsHelper, Tests) {
  EXPECT_TRUE(CH::IsEmpty(Ints{}));
  EXPECT_FALSE(CH::IsEmpty(Ints{1}));
  EXPECT_TRUE(CH::IsEmpty2(std::list<std::string>{}));
  EXPECT_FALSE(CH::IsEmpty2(std::map<int, int>{{1, 1}}));
  // Index 0 counts because of its place, 2 and 4 because they are even, which makes 3. The
  // predicate gets the index first, then the item.
  EXPECT_EQ(CH::GetCount(Ints{1, 2, 3, 4}, [](int i, int x) { return x % 2 == 0 || i == 0; }), 3);
  EXPECT_EQ(CH::GetCount(Ints{1, 2}, kNoPredicate), 0);

  struct RepeatCase {
    Ints v;
    bool repeat;
  };
  const RepeatCase repeats[] = {
      {{}, false}, {{1}, false}, {{1, 2, 3}, false}, {{1, 2, 1}, true}, {{3, 3}, true}};
  for (const auto& c : repeats) EXPECT_EQ(CH::HaveRepeat(c.v), c.repeat);
  // The pair test sees ordered pairs: (later, earlier) is tried too.
  std::vector<std::pair<int, int>> asked;
  // The search ends at the first true answer: 5 > 1 holds on the first call, so just one pair is
  // recorded.
  EXPECT_TRUE(CH::HaveRepeat(Ints{1, 5}, [&](int a, int b) {
    asked.emplace_back(a, b);
    return a > b;
  }));
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{5, 1}}));
  // Only 1 paired with itself would add up to 2, so a false result shows that an element is not
  // compared with itself.
  EXPECT_FALSE(CH::HaveRepeat(Ints{1, 5}, [](int a, int b) { return a + b == 2; }));

  EXPECT_TRUE(CH::IntersectAB(Ints{1, 2}, Ints{3, 2}));
  EXPECT_FALSE(CH::IntersectAB(Ints{1, 2}, Ints{3, 4}));
  EXPECT_FALSE(CH::IntersectAB(Ints{}, Ints{1}));
  EXPECT_EQ(CH::Last(Ints{1, 9}), 9);
  // An empty list gives the default value of the element type: 0 here, an empty string below.
  EXPECT_EQ(CH::Last(Ints{}), 0);
  EXPECT_EQ(CH::Last(std::vector<std::string>{}), "");
}

TEST(CollectionsHelper, CopiesAndConversions) {
  Ints v = {1, 2, 3};
  EXPECT_EQ(CH::ToList(v), v);
  EXPECT_EQ(CH::ParamsToList(Ints{}), Ints{});
  EXPECT_EQ(CH::IEnumerableToList(std::list<int>{4, 5}), (Ints{4, 5}));
  // std::map iterates in key order, so the pair with key 1 comes first although it was listed
  // second.
  EXPECT_EQ(CH::ToArray(std::map<int, char>{{2, 'b'}, {1, 'a'}}).front().second, 'a');

  // No lists at all gives an empty optional, while lists that are all empty give a present but
  // empty result, as the last of these three lines shows.
  EXPECT_FALSE(CH::Combine(std::vector<Ints>{}).has_value());
  EXPECT_EQ(*CH::Combine(std::vector<Ints>{{1}, {}, {2, 3}}), (Ints{1, 2, 3}));
  EXPECT_EQ(*CH::Combine(std::vector<Ints>{{}, {}}), Ints{});

  EXPECT_EQ(CH::MyClone(v, [](int x) { return x * 10; }), (Ints{10, 20, 30}));
  // The number of parameters of the callable selects the form: with two it gets index and item, so
  // 0 - 1, 1 - 2 and 2 - 3 all give -1.
  EXPECT_EQ(CH::MyClone(v, [](int i, int x) { return i - x; }), (Ints{-1, -1, -1}));
  // Without a clone function the elements are copied as they are.
  EXPECT_EQ(CH::MyClone(v, std::function<int(int)>()), v);
  EXPECT_EQ(CH::MyClone(v), v);

  auto texts = CH::MyConvert(v, [](int i, int x) { return std::to_string(i) + ":" + std::to_string(x); });
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(*texts, (std::vector<std::string>{"0:1", "1:2", "2:3"}));
  // Unlike MyClone, a conversion has no fallback: both an empty source and an absent function give
  // an empty optional.
  EXPECT_FALSE(CH::MyConvert(Ints{}, [](int, int x) { return x; }).has_value());
  EXPECT_FALSE(CH::MyConvert(v, std::function<int(int, int)>()).has_value());
}

TEST(CollectionsHelper, GetRange) {
  const Ints v = {1, 2, 3};
  struct Case {
    int s, e;
    std::optional<Ints> expected;
  };
  // The end is exclusive and cut down to the size, so 0..5 yields all three elements. 2..2 is a
  // valid empty range, but a start at the size (3), a start past the end or a negative start
  // yields nothing at all.
  const Case cases[] = {{0, 3, Ints{1, 2, 3}}, {0, 5, Ints{1, 2, 3}}, {1, 2, Ints{2}},      {2, 2, Ints{}},
                        {3, 4, std::nullopt},  {2, 1, std::nullopt},  {-1, 2, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s << ".." << c.e);
    EXPECT_EQ(CH::GetRange(v, c.s, c.e), c.expected);
  }
}

TEST(CollectionsHelper, GetByCount) {
  struct Case {
    int count;
    bool delet;
    Ints taken, left;
  };
  // Elements are taken from the front, and a count of 5 is cut to the 3 available. The flag
  // decides whether they also leave the source; a count of 0 gives a present, empty list.
  const Case cases[] = {{5, true, {1, 2, 3}, {}},
                        {2, true, {1, 2}, {3}},
                        {2, false, {1, 2}, {1, 2, 3}},
                        {0, true, {}, {1, 2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    Ints v = {1, 2, 3};
    EXPECT_EQ(CH::GetByCount(v, c.count, c.delet), c.taken);
    EXPECT_EQ(v, c.left);
  }
  Ints empty;
  // An empty source is told apart from a count of 0 by the missing value.
  EXPECT_FALSE(CH::GetByCount(empty, 1, true).has_value());
  Ints v = {1};
  EXPECT_THROW(CH::GetByCount(v, -1, false), std::out_of_range);
}

TEST(CollectionsHelper, ConditionGatherAndText) {
  Ints v = {1, 2, 3, 4, 5};
  EXPECT_EQ(*CH::GetByCondition(v, [](int i, int x) { return i == 0 || x % 2 == 0; }), (Ints{1, 2, 4}));
  EXPECT_FALSE(CH::GetByCondition(Ints{}, [](int, int) { return true; }).has_value());

  // The remainders of 1 to 5 are 1, 2, 0, 1, 2. Each group keeps its elements in source order.
  auto groups = CH::Gather(v, [](int, int x) { return x % 3; });
  ASSERT_TRUE(groups.has_value());
  EXPECT_EQ(*groups, (std::map<int, Ints>{{0, {3}}, {1, {1, 4}}, {2, {2, 5}}}));
  EXPECT_FALSE(CH::Gather(Ints{}, [](int, int x) { return x; }).has_value());
  EXPECT_FALSE(CH::Gather(v, std::function<int(int, int)>()).has_value());

  EXPECT_EQ(CH::ListToString(Ints{1, 2, 3}), "1,2,3");
  EXPECT_EQ(CH::ListToString(Ints{}), "");
  EXPECT_EQ(CH::ListToString(std::vector<std::string>{"a", "b"}), "a,b");
  // Doubles print in their shortest form, 2 rather than 2.0, and bools print as capitalised words.
  EXPECT_EQ(CH::ListToString(std::vector<double>{1.5, 2}), "1.5,2");
  EXPECT_EQ(CH::ListToString(std::vector<bool>{true, false}), "True,False");
  EXPECT_EQ(CH::ListToString(Ints{1, 2}, [](int x) { return "<" + std::to_string(x) + ">"; }), "<1>,<2>");
  EXPECT_EQ(CH::ListToString(Ints{1, 2}, std::function<std::string(int)>()), "1,2");
}

TEST(CollectionsHelper, GetIntersectAB) {
  // The result follows the order of the second list, so 3 comes before 2.
  EXPECT_EQ(CH::GetIntersectAB(Ints{1, 2, 3}, Ints{4, 3, 2, 9}), (Ints{3, 2}));
  // match receives (element of b, element of a).
  std::vector<std::pair<int, int>> asked;
  auto got = CH::GetIntersectAB(Ints{10}, Ints{1, 2}, [&](int y, int x) {
    asked.emplace_back(y, x);
    return y * 10 == x;
  });
  EXPECT_EQ(got, Ints{1});
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 10}, {2, 10}}));
  // A b element that matches several a elements is taken once.
  EXPECT_EQ(CH::GetIntersectAB(Ints{1, 1, 1}, Ints{1}), Ints{1});
}

TEST(CollectionsHelper, SumAndMax) {
  // The accumulator starts at the default value of the result type: 0 for int, an empty string for
  // std::string. An empty list returns that start value.
  EXPECT_EQ(CH::Sum<int>(Ints{1, 2, 3}, [](int acc, int x) { return acc + x; }), 6);
  EXPECT_EQ(CH::Sum<std::string>(Ints{1, 2}, [](std::string acc, int x) { return acc + std::to_string(x); }),
            "12");
  EXPECT_EQ(CH::Sum<float>(Ints{}, [](float acc, int x) { return acc + x; }), 0.0f);

  auto greater = [](int best, int item) { return item > best; };
  EXPECT_EQ(CH::Max(Ints{3, 9, 2}, greater), 9);
  EXPECT_EQ(CH::Max(std::list<int>{3, 9, 2}, greater), 9);
  EXPECT_EQ(CH::Max(Ints{}, greater), 0);
  // The first element, 3, is the starting best. Index 1 is refused, so 2 is compared with 3 and
  // not with 9, and wins.
  EXPECT_EQ(CH::Max(Ints{3, 9, 2}, [](int best, int i, int item) { return i == 2 && item < best; }), 2);

  struct Case {
    const char* name;
    std::function<bool(int, int, int)> isChange;
    int index;
  };
  // For {5, 9, 9} a strict test keeps the first 9 at index 1, while >= lets the equal item at
  // index 2 replace it. If the test is never true, the starting index 0 stays.
  const Case cases[] = {
      {"greater", [](int best, int, int item) { return item > best; }, 1},
      {"not less", [](int best, int, int item) { return item >= best; }, 2},
      {"never", [](int, int, int) { return false; }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CH::MaxIndex(Ints{5, 9, 9}, c.isChange), c.index);
  }
  EXPECT_EQ(CH::MaxIndex(Ints{}, cases[0].isChange), -1);
}

TEST(CollectionsHelper, SwapAndPops) {
  struct Case {
    int a, b;
    Ints after;
  };
  // Valid indexes are 0 to 2; if either one lies outside, the list stays as it was.
  const Case cases[] = {{0, 2, {3, 2, 1}}, {2, 0, {3, 2, 1}}, {1, 1, {1, 2, 3}},
                        {3, 0, {1, 2, 3}}, {0, 3, {1, 2, 3}}, {-1, 0, {1, 2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "<->" << c.b);
    Ints v = {1, 2, 3};
    CH::Swap(v, c.a, c.b);
    EXPECT_EQ(v, c.after);
  }
  Ints v = {1, 2, 3};
  EXPECT_EQ(CH::PopHead(v), 1);
  EXPECT_EQ(CH::PopTail(v), 3);
  EXPECT_EQ(v, Ints{2});
  Ints empty;
  // Popping from an empty list returns the default value instead of failing.
  EXPECT_EQ(CH::PopHead(empty), 0);
  EXPECT_EQ(CH::PopTail(empty), 0);
}

TEST(CollectionsHelper, SwapRemovals) {
  struct Case {
    const char* name;
    Ints src;
    std::function<void(Ints&)> op;
    Ints after;
  };
  auto even = [](int, int x) { return x % 2 == 0; };
  // Swap removal puts the last element into the hole and tests that place again. {1, 2, 3, 4, 5}
  // without evens: 2 is replaced by 5, then 4 is dropped, leaving {1, 5, 3}. The index case proves
  // the retest: {7, 8, 9} becomes {9, 8}, then {8}, then empty, because index 0 matches each time.
  // The _SO cases keep the source order, the _NSO case does not.
  const Case cases[] = {
      {"RemoveBy even", {1, 2, 3, 4, 5}, [&](Ints& v) { CH::RemoveBy(v, even); }, {1, 5, 3}},
      {"RemoveBy all", {2, 4}, [&](Ints& v) { CH::RemoveBy(v, even); }, {}},
      {"RemoveBy by index",
       {7, 8, 9},
       [](Ints& v) { CH::RemoveBy(v, [](int i, int) { return i == 0; }); },
       {}},
      {"RemoveBy absent", {1, 2}, [](Ints& v) { CH::RemoveBy(v, kNoPredicate); }, {1, 2}},
      {"ExceptList_NSO", {1, 2, 3, 4}, [](Ints& v) { CH::ExceptList_NSO(v, Ints{2}); }, {1, 4, 3}},
      {"ExceptList_SO", {1, 2, 3, 4}, [](Ints& v) { CH::ExceptList_SO(v, Ints{2}); }, {1, 3, 4}},
      {"ExceptList_SO many",
       {1, 2, 2, 3},
       [](Ints& v) {
         // Both 2s go, and 9, which is not in the source, has no effect.
         CH::ExceptList_SO(v, Ints{2, 3, 9});
       },
       {1}},
      {"DistinctList", {1, 2, 1, 3}, [](Ints& v) { CH::DistinctList(v, std::equal_to<int>()); }, {1, 2, 3}},
      {"DistinctList order",
       {1, 1, 2, 3},
       [](Ints& v) { CH::DistinctList(v, std::equal_to<int>()); },
       {1, 3, 2}},
      {"DistinctList all same", {4, 4, 4}, [](Ints& v) { CH::DistinctList(v, std::equal_to<int>()); }, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ints v = c.src;
    c.op(v);
    EXPECT_EQ(v, c.after);
  }
}

TEST(CollectionsHelper, ArrayFormsLeaveTheSourceAlone) {
  const Ints src = {1, 2, 3, 4};
  // Here RemoveBy returns a new list with the same swap order: 4 fills the place of 2. With no
  // predicate there is no result, whereas the in-place form leaves its list as it was.
  EXPECT_EQ(*CH::RemoveBy(src, [](int, int x) { return x == 2; }), (Ints{1, 4, 3}));
  EXPECT_FALSE(CH::RemoveBy(src, kNoPredicate).has_value());
  EXPECT_EQ(CH::ExceptArray_SO(src, Ints{2}), (Ints{1, 3, 4}));
  EXPECT_EQ(CH::ExceptArray_NSO(src, Ints{2}), (Ints{1, 4, 3}));
  EXPECT_EQ(src, (Ints{1, 2, 3, 4}));
}

TEST(CollectionsHelper, MySortOrdersByTheGivenTest) {
  struct Case {
    Ints src;
    Ints sorted;
  };
  const Case cases[] = {{{3, 1, 2}, {1, 2, 3}},
                        {{}, {}},
                        {{5}, {5}},
                        {{2, 2, 1, 1}, {1, 1, 2, 2}},
                        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
  // True means that the item belongs before the pivot. The test is strict, so equal items answer
  // false; {2, 2, 1, 1} covers that.
  auto ascending = [](int pivot, int item) { return item < pivot; };
  for (const auto& c : cases) {
    Ints v = c.src;
    CH::MySort(v, ascending);
    EXPECT_EQ(v, c.sorted);
  }
  Ints desc = {1, 3, 2};
  CH::MySort(desc, [](int pivot, int item) { return item > pivot; });
  EXPECT_EQ(desc, (Ints{3, 2, 1}));
  Ints untouched = {2, 1};
  CH::MySort(untouched, kNoPredicate);
  EXPECT_EQ(untouched, (Ints{2, 1}));
}

TEST(CollectionsHelper, MySortOfASortedListDoesNotExhaustTheStack) {
  // Sorted input is the worst case of this quicksort: a recursion per element would need far
  // more than the 256 KiB stack of this thread for 20000 elements.
  struct Job {
    Ints v;
    bool sorted = false;
  } job;
  job.v.resize(20000);
  for (int i = 0; i < static_cast<int>(job.v.size()); ++i) job.v[static_cast<size_t>(i)] = i;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // The limit has to be set before the thread is created, as it applies only to threads started
  // with these attributes.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  // The lambda captures nothing, so it converts to the plain function pointer that pthread_create
  // takes; input and result travel through the Job.
  auto run = [](void* p) -> void* {
    auto* j = static_cast<Job*>(p);
    CH::MySort(j->v, [](int pivot, int item) { return item < pivot; });
    j->sorted = std::is_sorted(j->v.begin(), j->v.end());
    return nullptr;
  };
  // The test must stop here on failure, because joining a thread that never started is undefined.
  ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
  // The join keeps job alive while the thread uses it and makes its writes visible before sorted
  // is read.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(job.sorted);
}

TEST(CollectionsHelper, PartitionIsLomuto) {
  Ints v = {3, 7, 1, 5};
  // Both bounds are inclusive and the last element, 5, is the pivot. 3 stays, 7 is passed over, 1
  // swaps with 7, then the pivot swaps with 7 and lands at index 2.
  int p = CH::Partition(v, 0, 3, [](int pivot, int item) { return item < pivot; });
  EXPECT_EQ(p, 2);
  EXPECT_EQ(v, (Ints{3, 1, 5, 7}));
}

TEST(CollectionsHelper, Update) {
  std::map<std::string, int> m;
  auto inc = [](int v) { return v + 1; };
  // The key is missing, so the function is applied to the given default: 0 becomes 1. The same map
  // is returned by reference.
  EXPECT_EQ(&CH::Update(m, std::string("k"), inc, 0), &m);
  EXPECT_EQ(m["k"], 1);
  CH::Update(m, std::string("k"), inc, 0);
  EXPECT_EQ(m["k"], 2);
  CH::Update(m, std::string("j"), std::function<int(int)>(), 0);
  // count is used because m["j"] would itself insert the key.
  EXPECT_EQ(m.count("j"), 0u);
}

}  // namespace
