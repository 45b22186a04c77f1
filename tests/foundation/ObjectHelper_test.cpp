/*
 * Exercises copying between unrelated structs by member name, typed object pools, calls by method
 * name, enum lookups and the list-based equality helpers. The types in OHTest supply the
 * reflection data that these helpers read, and their defaults differ so that a copied value can be
 * told from an untouched one. Pools live behind static functions, so the tests use separate keys
 * to keep out of each other's way. Calls also keeps static state, which its test reads after
 * running a method.
 */
#include "foundation/ObjectHelper.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

using namespace ClientServerLib;

namespace OHTest {
// Declared out of numeric order and with a negative value, so positions by declaration, by signed
// value and by unsigned value all differ.
enum class Kind { A = 3, B = 1, Neg = -2 };
TW_ENUM(Kind, "OHTest.Kind", A, B, Neg)

struct Record {
  NullableString Name;
  int Level = 0;
  int64_t Version = 0;
  std::vector<int> Powers;
  TW_REFLECT(Record, "OHTest.Record", Name, Level, Version, Powers)
};
struct ServerRecord {
  NullableString Name{"server"};
  int Level = 9;
  int64_t Version = 77;
  std::string Powers;  // same name, different type
  // Powers is left out of this list, so the copy from Record finds no reflected counterpart and
  // never meets the differing type.
  TW_REFLECT(ServerRecord, "OHTest.ServerRecord", Name, Level, Version)
};
struct Mismatch {
  std::string Level;
  TW_REFLECT(Mismatch, "OHTest.Mismatch", Level)
};

struct Calls {
  // Static because Record3 has no instance on which to leave its arguments.
  static inline std::vector<Object> lastArgs;
  int value = 0;
  static int Sum(int a, int b) { return a + b; }
  static void Record3(Object o, int a, int b) { lastArgs = {o, a, b}; }
  void Add(int by) { value += by; }

 private:
  int Secret(int x) { return x * 3 + value; }

 public:
  // The order of registration matters: CallsByName fetches Record3 as methods[1] and Add as
  // methods[2].
  static void TwMethods(MethodTable<Calls>& t) {
    t.Method("Sum", &Calls::Sum);
    t.Method("Record3", &Calls::Record3);
    t.Method("Add", &Calls::Add);
    t.PrivateMethod("Secret", &Calls::Secret);
  }
};
}  // namespace OHTest

using namespace OHTest;

TEST(ObjectHelper, LCBFNSkipsNullsAndCopiesZeros) {
  Record from;  // Name null, Level 0
  ServerRecord to;
  ObjectHelper::LCBFN(&from, &to);
  EXPECT_EQ(to.Name, "server");  // a null never overwrites
  EXPECT_EQ(to.Level, 0);        // 0 is not null: copied
  EXPECT_EQ(to.Version, 0);
  ObjectHelper::LCBFN<Record, ServerRecord>(nullptr, &to);  // nothing happens
}

TEST(ObjectHelper, LCBFNExcluderOnEitherSide) {
  Record from;
  from.Name = "n";
  from.Level = 4;
  from.Version = 5;
  ServerRecord to;
  // Returning true excludes a member. This one ignores the object it is given, so it matches
  // Version on both sides, and the target keeps its default of 77.
  ObjectHelper::LCBFN(&from, &to,
                      [](const ObjectView&, const MemberInfo& m) { return m.Name() == "Version"; });
  EXPECT_EQ(to.Name, "n");
  EXPECT_EQ(to.Level, 4);
  EXPECT_EQ(to.Version, 77);
  // Excluding only on the target side also protects it.
  ServerRecord to2;
  ObjectHelper::LCBFN(&from, &to2, [](const ObjectView& o, const MemberInfo& m) {
    return o.type->Name() == "OHTest.ServerRecord" && m.Name() == "Version";
  });
  EXPECT_EQ(to2.Version, 77);
  EXPECT_EQ(to2.Level, 4);
}

TEST(ObjectHelper, LCBFNTypeMismatchFailsAfterEarlierMembers) {
  ServerRecord from;
  Record to;
  Mismatch bad;
  ObjectHelper::LCBFN(&from, &to);
  EXPECT_EQ(to.Version, 77);
  // Level is an int in the source and a string in the target; the copy throws instead of
  // converting.
  EXPECT_THROW(ObjectHelper::LCBFN(&from, &bad), InvalidCastException);
}

TEST(ObjectHelper, PoolsAreFifoPerTypeAndKey) {
  int made = 0;
  // Counts its own calls, so made tells whether a value came from the pool or was newly created.
  std::function<std::shared_ptr<int>()> factory = [&] {
    ++made;
    return std::make_shared<int>(made);
  };
  auto first = ObjectHelper::GetFromPool<std::shared_ptr<int>>("sym", factory);
  EXPECT_EQ(made, 1);
  ObjectHelper::PushToPool("sym", first);
  // The pushed pointer comes back and the factory stays unused, hence made is still 1 below.
  EXPECT_EQ(ObjectHelper::GetFromPool<std::shared_ptr<int>>("sym", factory), first);
  EXPECT_EQ(made, 1);

  auto a = std::make_shared<int>(100), b = std::make_shared<int>(200);
  ObjectHelper::PushToPool("ab", a);
  ObjectHelper::PushToPool("ab", b);
  EXPECT_EQ(ObjectHelper::GetFromPool<std::shared_ptr<int>>("ab"), a);
  EXPECT_EQ(ObjectHelper::GetFromPool<std::shared_ptr<int>>("ab"), b);
  EXPECT_EQ(ObjectHelper::GetFromPool<std::shared_ptr<int>>("ab"), nullptr);

  // An empty key yields the default value even with a factory at hand, and the factory is not run.
  EXPECT_EQ(ObjectHelper::GetFromPool<std::shared_ptr<int>>("", factory), nullptr);
  EXPECT_EQ(made, 1);
  // Same key, other type: another pool.
  ObjectHelper::PushToPool("ab", std::string("text"));
  EXPECT_EQ(ObjectHelper::GetFromPool<std::shared_ptr<int>>("ab"), nullptr);
  EXPECT_EQ(ObjectHelper::GetFromPool<std::string>("ab"), "text");

  ObjectHelper::PushToPool("c", a);
  ObjectHelper::ClearnPool<std::shared_ptr<int>>("c");
  // The pool was emptied, so the factory has to run a second time instead of handing back a.
  ObjectHelper::GetFromPool<std::shared_ptr<int>>("c", factory);
  EXPECT_EQ(made, 2);
  // The type name is part of the key, which is what keeps the int pointers and the strings under
  // "ab" apart.
  EXPECT_EQ(ObjectHelper::PoolKey<Kind>("x"), "OHTest.Kind_x");
}

TEST(ObjectHelper, PoolsUnderConcurrentUse) {
  constexpr int kThreads = 6, kPer = 500;
  // Holds the threads until all six have started, so that their pushes and takes really overlap.
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  std::atomic<int> got{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kPer; ++i) {
        // Thread 2 at step 5 pushes 1005: the numbers are distinct and never negative, so -1 can
        // only come from the factory and means the pool was empty.
        ObjectHelper::PushToPool("conc", t * kPer + i);
        if (ObjectHelper::GetFromPool<int>("conc", std::function<int()>([] { return -1; })) >= 0) ++got;
      }
    });
  }
  for (auto& th : threads) th.join();
  // With the threads joined, the rest is drained alone. Values taken earlier plus those left must
  // add up to 6 * 500 = 3000.
  int left = 0;
  while (ObjectHelper::GetFromPool<int>("conc", std::function<int()>([] { return -1; })) >= 0) ++left;
  EXPECT_EQ(got + left, kThreads * kPer);  // nothing lost, nothing duplicated
}

TEST(ObjectHelper, CallsByName) {
  EXPECT_EQ(ObjectHelper::CallStaticMethod<Calls>("Sum", {2, 3}).Get<int>(), 5);
  EXPECT_TRUE(ObjectHelper::CallStaticMethod<Calls>("Missing", {}).IsNull());
  EXPECT_THROW(ObjectHelper::CallStaticMethod<Calls>("Sum", {2}), std::invalid_argument);
  // Arguments must have the exact parameter type; an int64_t is not narrowed to int, even when the
  // value would fit.
  EXPECT_THROW(ObjectHelper::CallStaticMethod<Calls>("Sum", {2, int64_t{3}}), InvalidCastException);
  Calls c;
  c.value = 1;
  // 4 * 3 + 1 = 13, which also shows that the call reached this instance.
  EXPECT_EQ(ObjectHelper::CallPrivateMethod(&c, "Secret", {4}).Get<int>(), 13);
  EXPECT_TRUE(ObjectHelper::CallPrivateMethod(&c, "Add", {4}).IsNull());  // public: not found
  // The unchanged value proves that Add did not run.
  EXPECT_EQ(c.value, 1);

  const auto& methods = MethodsOf<Calls>();
  const MethodInfo& record3 = *methods[1];
  // For a static method the object is passed as the first argument, ahead of the listed ones; for
  // the instance method Add below it is the target.
  ObjectHelper::Run(record3, Object(std::string("o")), {1, 2});
  ASSERT_EQ(Calls::lastArgs.size(), 3u);
  EXPECT_EQ(Calls::lastArgs[0].Get<std::string>(), "o");
  EXPECT_EQ(Calls::lastArgs[2].Get<int>(), 2);
  ObjectHelper::Run(*methods[2], Object(&c), {5});
  EXPECT_EQ(c.value, 6);

  MethodInfoAction action(methods[2].get(), Object(&c));
  // The action keeps the method and its target together, so Invoke needs just the arguments: 6 + 4
  // = 10.
  action.Invoke({4});
  EXPECT_EQ(c.value, 10);
}

TEST(ObjectHelper, InstanceAndMemberLists) {
  Object made = ObjectHelper::Instance(ClassInfoOf<Record>());
  ASSERT_TRUE(made.Is<std::shared_ptr<Record>>());
  auto members = ObjectHelper::GetMemberInfos(ClassInfoOf<Record>());
  EXPECT_EQ(members.size(), 4u);
  // All four members of Record are public, so asking for non-public ones finds nothing.
  EXPECT_TRUE(
      ObjectHelper::GetMemberInfos(ClassInfoOf<Record>(), BindingFlags::Instance | BindingFlags::NonPublic)
          .empty());
}

TEST(ObjectHelper, EnumLookups) {
  // Ascending as unsigned: B (1), A (3), Neg (-2).
  EXPECT_EQ(ObjectHelper::EnumIndex<Kind>(1), 0);
  EXPECT_EQ(ObjectHelper::EnumIndex<Kind>(3), 1);
  EXPECT_EQ(ObjectHelper::EnumIndex<Kind>(-2), 2);
  EXPECT_EQ(ObjectHelper::EnumIndex<Kind>(7), -1);
  EXPECT_EQ(ObjectHelper::ParseEnum<Kind>("Neg"), Kind::Neg);
  // Parsing accepts exact names, not other casing or digits. A failure gives the zero value, which
  // is none of the enumerators here.
  EXPECT_EQ(ObjectHelper::ParseEnum<Kind>("neg"), Kind{});
  EXPECT_EQ(ObjectHelper::ParseEnum<Kind>("1"), Kind{});
  int x = 1, y = 2;
  ObjectHelper::Swap(x, y);
  EXPECT_EQ(x, 2);
}

TEST(ObjectHelper, SuperEqual) {
  // Keys 5 and 6 share the entry 7, 2 lists 1, and 8 has an empty list, so each way of being
  // related has its own pair.
  std::map<int, std::vector<int>> dic{{2, {1}}, {5, {7}}, {6, {7}}, {8, {}}};
  EXPECT_TRUE(ObjectHelper::IsSuperEqual(3, 3, &dic));
  EXPECT_FALSE(ObjectHelper::IsSuperEqual<int>(1, 2, nullptr));
  EXPECT_TRUE(ObjectHelper::IsSuperEqual(1, 2, &dic));  // only dic[2] lists 1
  // The Angle form looks in one direction: the first argument's list must lead to the second, so
  // (2, 1) holds and (1, 2) does not.
  EXPECT_FALSE(ObjectHelper::IsSuperEqualAngle(1, 2, &dic));
  EXPECT_TRUE(ObjectHelper::IsSuperEqualAngle(2, 1, &dic));
  EXPECT_TRUE(ObjectHelper::IsSuperEqual(5, 6, &dic));  // shared entry 7
  EXPECT_FALSE(ObjectHelper::IsSuperEqual(5, 9, &dic));
  EXPECT_FALSE(ObjectHelper::IsSuperEqualAngle(8, 1, &dic));
}
