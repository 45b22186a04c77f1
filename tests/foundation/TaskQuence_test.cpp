/*
 * Tests keyed queues of steps: where a step lands when it is added or inserted with an id, which
 * step ExeTask takes, and when a key disappears. A step is removed from its queue before it runs,
 * and a step may itself call ExeTask to start the next, which is how chains work. Keys combine the
 * type and the value, and a key whose queue has run out counts as finished.
 */
#include "foundation/TaskQuence.h"

#include <gtest/gtest.h>

using namespace ClientServerLib;

namespace {
enum class GameTask { One = 1 };
TW_ENUM(GameTask, "TaskTest.GameTask", One)

// Queues named steps that record themselves; returns the queue's names in order.
struct Fixture {
  TaskQuence q;
  std::vector<std::string> ran;
  void Add(const std::string& name, int id) {
    // The step captures this, so a Fixture must stay where it is while its queue holds steps.
    q.AddTask(
        "k", [this, name] { ran.push_back(name); }, id);
  }
  void Insert(const std::string& name, int id) {
    q.InsertTask(
        "k", [this, name] { ran.push_back(name); }, id);
  }
  std::vector<std::string> Order() {
    std::vector<std::string> order;
    // GetTasks gives a null pointer for an absent key, read here as an empty order.
    auto* tasks = q.GetTasks("k");
    if (!tasks) return order;
    for (auto& step : *tasks) {
      ran.clear();
      // Runs the step directly without taking it off the queue, so Order can be called repeatedly.
      // It wipes ran, so check ran before calling it.
      q.DefaultExecuter(step->A, step->B);
      order.push_back(ran.at(0));
    }
    ran.clear();
    return order;
  }
};
}  // namespace

TEST(TaskQuence, AddPlacementById) {
  Fixture f;
  f.Add("A", -1);
  f.Add("B", 7);
  f.Add("C", -1);
  f.Add("D", 7);
  // D joins behind B, the last step with id 7, and so passes C. An id of -1, or one not yet
  // present such as 9, goes to the end.
  EXPECT_EQ(f.Order(), (std::vector<std::string>{"A", "B", "D", "C"}));
  f.Add("E", 9);
  EXPECT_EQ(f.Order(), (std::vector<std::string>{"A", "B", "D", "C", "E"}));

  Fixture g;
  g.Add("A", -1);
  g.Add("B", 7);
  g.Add("D", 7);  // behind the last step: at the end
  EXPECT_EQ(g.Order(), (std::vector<std::string>{"A", "B", "D"}));
}

TEST(TaskQuence, InsertPlacementById) {
  Fixture f;
  f.Add("A", -1);
  f.Add("B", 7);
  // Inserting mirrors adding: X goes in front of the first step with id 7, while an unknown id or
  // -1 goes to the very front.
  f.Insert("X", 7);
  EXPECT_EQ(f.Order(), (std::vector<std::string>{"A", "X", "B"}));
  f.Insert("Y", 9);
  f.Insert("Z", -1);
  EXPECT_EQ(f.Order(), (std::vector<std::string>{"Z", "Y", "A", "X", "B"}));
}

TEST(TaskQuence, ExeTaskById) {
  Fixture f;
  f.Add("A", 1);
  f.Add("B", 2);
  f.Add("C", 3);
  // Jumping to id 3 discards the steps ahead of it: A and B never run, and the key is finished
  // afterwards.
  f.q.ExeTask("k", 3);
  EXPECT_EQ(f.ran, std::vector<std::string>{"C"});
  EXPECT_TRUE(f.q.TaskIsFinish("k"));

  Fixture g;
  g.Add("A", 1);
  g.Add("B", 2);
  g.q.ExeTask("k", 8);  // no step with that id: the head runs
  EXPECT_EQ(g.ran, std::vector<std::string>{"A"});
  EXPECT_EQ(g.Order(), std::vector<std::string>{"B"});
}

TEST(TaskQuence, ChainEndsAndRemovesItsKey) {
  TaskQuence q;
  std::vector<int> ran;
  for (int i = 0; i < 3; ++i) {
    q.AddTask("LevelMapTask", [&, i](TaskQuence& t) {
      ran.push_back(i);
      // Each step starts the next from inside itself. The last call finds the queue empty and
      // removes the key.
      t.ExeTask("LevelMapTask");
    });
  }
  q.ExeTask("LevelMapTask");
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(q.GetTasks("LevelMapTask"), nullptr);
  EXPECT_TRUE(q.TaskIsFinish("LevelMapTask"));

  // Present but empty: ExeTask removes the key, a second one does nothing.
  q.AddTask("e", [] {});
  q.GetTasks("e")->clear();
  q.ExeTask("e");
  // The stored key is the type name, an underscore and the value.
  EXPECT_EQ(q.TaskQueues.count("System.String_e"), 0u);
  q.ExeTask("e");
}

TEST(TaskQuence, StepsThatAreNoCallbacksFail) {
  TaskQuence q;
  q.AddAnyTask("k", Object(42));
  q.AddAnyTask("k", Object());
  // Two rounds, one for the number and one for the null. Both steps are used up although they
  // fail.
  for (int i = 0; i < 2; ++i) {
    try {
      q.ExeTask("k");
      FAIL() << "expected a failure";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "ExeTask Fail, use a executer!");
    }
  }
  EXPECT_TRUE(q.TaskIsFinish("k"));  // both steps are gone
  // A custom executer knows the object.
  q.AddAnyTask("k", Object(42));
  int got = 0;
  q.ExeTask("k", [&](int, const Object& step) { got = step.Get<int>(); });
  EXPECT_EQ(got, 42);
}

TEST(TaskQuence, KeysAndRemoval) {
  TaskQuence q(Object(std::string("state")));
  EXPECT_EQ(q.State.Get<std::string>(), "state");
  int intRuns = 0, enumRuns = 0;
  q.AddTask(1, [&] { ++intRuns; });
  // Has the same numeric value as the key 1 above, yet gets its own queue because the type belongs
  // to the key.
  q.AddTask(GameTask::One, [&] { ++enumRuns; });
  q.ExeTask(1);
  EXPECT_EQ(intRuns, 1);
  EXPECT_EQ(enumRuns, 0);
  EXPECT_FALSE(q.TaskIsFinish(GameTask::One));

  Fixture f;
  f.Add("A", 7);
  f.Add("B", -1);
  f.Add("C", 7);
  f.q.RemoveTask("k", 7);
  EXPECT_EQ(f.Order(), std::vector<std::string>{"B"});
  Fixture g;
  g.Add("A", 7);
  g.q.RemoveTask("k", 7);
  // Removing the last step removes the key as well, so the result is null and not an empty list.
  EXPECT_EQ(g.q.GetTasks("k"), nullptr);
  g.q.RemoveTask("absent", 7);
  g.Add("A", 1);
  g.q.ClearnTask("k");
  EXPECT_TRUE(g.q.TaskIsFinish("k"));
}

TEST(TaskQuence, FailingStepIsAlreadyTaken) {
  TaskQuence q;
  q.AddTask("k", [] { throw std::logic_error("step failed"); });
  q.AddTask("k", [] {});
  EXPECT_THROW(q.ExeTask("k"), std::logic_error);
  // The throwing step was taken off before it ran, so it is not retried; the second one is still
  // waiting.
  EXPECT_EQ(q.GetTasks("k")->size(), 1u);
}
