/*
 * Checks when two delegates count as equal, that calls reach their targets, and how an event keeps
 * and runs its list of delegates. Equality carries the rest, because an event finds the entry to
 * remove by comparing. Targets write their names into one shared list, and the tests compare that
 * list to see what ran and in which order.
 */
#include "vantor/core/Delegate.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vantor {
namespace {

// Points at the running test's list, so free functions and plain objects can record without
// holding a reference. It is null outside a test, and the recording functions must not be called
// then.
std::vector<std::string>* gCalls = nullptr;

// Gives methods of different kinds to bind: plain, const, virtual, and one with arguments and a
// result.
struct Counter {
  explicit Counter(std::string n = "") : name(std::move(n)) {}
  std::string name;
  void Tick() { gCalls->push_back(name + ".Tick"); }
  void Tock() { gCalls->push_back(name + ".Tock"); }
  void Peek() const { gCalls->push_back(name + ".Peek"); }
  int Add(int a, int b) { return a + b; }
  virtual void Virt() { gCalls->push_back("base"); }
  virtual ~Counter() = default;
};

struct Special : Counter {
  void Virt() override { gCalls->push_back("special"); }
};

void FreeA() {
  gCalls->push_back("FreeA");
}
void FreeB() {
  gCalls->push_back("FreeB");
}

class DelegateTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls = &calls; }
  void TearDown() override { gCalls = nullptr; }
  std::vector<std::string> calls;
};

using Action = Delegate<void()>;

TEST_F(DelegateTest, IdentityFollowsTargetAndMethod) {
  Counter a{"a"}, b{"b"};
  Special s;
  auto lambda = [] { gCalls->push_back("lambda"); };
  Action fromLambda(lambda);
  // Copying a delegate keeps its identity, while wrapping the same lambda again makes a new one.
  // To remove a lambda from an event later, keep the delegate that was added or a copy of it.
  Action copied = fromLambda;
  Action fromSameLambdaAgain(lambda);
  std::function<void()> emptyFunction;

  struct Case {
    const char* what;
    Action left, right;
    bool equal;
  };
  const Case cases[] = {
      {"same object and method", Action(&a, &Counter::Tick), Action(&a, &Counter::Tick), true},
      {"same method, other object", Action(&a, &Counter::Tick), Action(&b, &Counter::Tick), false},
      {"same object, other method", Action(&a, &Counter::Tick), Action(&a, &Counter::Tock), false},
      {"const method", Action(&a, &Counter::Peek), Action(&a, &Counter::Peek), true},
      {"base method through a derived pointer", Action(&s, &Counter::Virt), Action(&s, &Counter::Virt), true},
      {"same free function", Action(&FreeA), Action(FreeA), true},
      {"other free function", Action(&FreeA), Action(&FreeB), false},
      {"a copied lambda delegate", fromLambda, copied, true},
      {"one lambda wrapped twice", fromLambda, fromSameLambdaAgain, false},
      {"two separate lambdas", Action([] {}), Action([] {}), false},
      {"empty and empty", Action(), Action(nullptr), true},
      {"empty std::function is empty", Action(emptyFunction), Action(), true},
      {"empty and a function", Action(), Action(&FreeA), false},
      {"member and free", Action(&a, &Counter::Tick), Action(&FreeA), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compared both ways round, so an equality that depends on the order of its operands is
    // caught.
    EXPECT_EQ(c.left == c.right, c.equal);
    EXPECT_EQ(c.right == c.left, c.equal);
  }
}

TEST_F(DelegateTest, CallsReachTheirTargets) {
  Counter a{"a"};
  Special s;
  Action(&a, &Counter::Tick)();
  Action(&s, &Counter::Virt)();  // virtual dispatch still applies
  Action{&FreeB}();
  Delegate<int(int, int)> add(&a, &Counter::Add);
  EXPECT_EQ(add(2, 3), 5);
  int captured = 10;
  Delegate<int(int)> plus([captured](int x) { return x + captured; });
  EXPECT_EQ(plus(1), 11);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Tick", "special", "FreeB"}));
  EXPECT_FALSE(Action());
  EXPECT_TRUE(Action(&FreeA));
  // Calling an empty delegate throws like an empty std::function, so callers test it first.
  EXPECT_THROW(Action()(), std::bad_function_call);
}

TEST_F(DelegateTest, RemoveTakesTheLastMatchingEntry) {
  Counter a{"a"}, b{"b"};
  Event<void()> event;
  event += Action(&a, &Counter::Tick);
  event += Action(&b, &Counter::Tick);
  event += Action(&a, &Counter::Tick);
  event += Action(&FreeA);
  event += Action();  // ignored
  ASSERT_EQ(event.Count(), 4u);
  // The list is a, b, a, FreeA. Taking the last match leaves a, b, FreeA; taking the first would
  // leave b, a, FreeA, which the order below rules out.
  EXPECT_TRUE(event.Remove(Action(&a, &Counter::Tick)));
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Tick", "b.Tick", "FreeA"}));
  EXPECT_FALSE(event.Remove(Action(&a, &Counter::Tock)));
  // A fresh lambda equals no stored entry, so nothing is removed.
  EXPECT_FALSE(event.Remove(Action([] {})));
  event -= Action(&FreeA);
  EXPECT_EQ(event.Count(), 2u);
  EXPECT_TRUE(event.Contains(Action(&b, &Counter::Tick)));
  // Removes by object whatever the method, and returns how many entries went: one, since the other
  // entry for a was removed above.
  EXPECT_EQ(event.RemoveTarget(&a), 1u);
  EXPECT_EQ(event.Count(), 1u);
  event.Clear();
  EXPECT_TRUE(event.Empty());
  event.Invoke();  // nothing to call
}

TEST_F(DelegateTest, InvokeCallsTheListAsItWasWhenItBegan) {
  Event<void(int)> event;
  Delegate<void(int)> late([this](int v) { calls.push_back("late " + std::to_string(v)); });
  Delegate<void(int)> added([this](int v) { calls.push_back("added " + std::to_string(v)); });
  // Changes the event from inside its own call. On 1 it takes out late and adds added, yet late
  // still runs in that round and added first runs on 2.
  Delegate<void(int)> editor([&](int v) {
    calls.push_back("editor " + std::to_string(v));
    if (v == 1) {
      event.Remove(late);
      event.Add(added);
    }
  });
  event += editor;
  event += late;
  event.Invoke(1);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"editor 1", "late 1", "editor 2", "added 2"}));

  calls.clear();
  // Even emptying the list does not cut the running round short: late still gets 3, and the event
  // is empty afterwards.
  Delegate<void(int)> clearer([&](int) {
    calls.push_back("clearer");
    event.Clear();
  });
  event.Clear();
  event += clearer;
  event += late;
  event.Invoke(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"clearer", "late 3"}));
  EXPECT_EQ(event.Count(), 0u);
}

TEST_F(DelegateTest, AHandlerExceptionEndsTheInvokeAndReachesTheCaller) {
  Event<void()> event;
  // Placed first so that FreeA would still be due when it throws; the empty list shows that later
  // handlers are skipped.
  event += Action([] { throw std::runtime_error("boom"); });
  event += Action(&FreeA);
  EXPECT_THROW(event.Invoke(), std::runtime_error);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace vantor
