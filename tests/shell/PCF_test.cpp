/*
 * Exercises PCF's keyed queues of steps, then its enumeration parsing and node copying, and the
 * controls ProjectExtent keeps for nodes. A queued step appends its name to ran, so ran shows both
 * which steps were executed and in what order. The queues are static and shared between tests, so
 * the fixture clears its keys after each one.
 */
#include "shell/PCF.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/ProjectExtent.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

// Spin has the same number as the int key 7 used below, so the two would collide if queues were
// told apart by number alone. No member is 0, which keeps a failed parse distinct from a real
// value.
enum class PcfTestTask { Spin = 7, Other = 9 };
TW_ENUM(PcfTestTask, "PcfTest.PcfTestTask", Spin, Other)

// Steps that record their names; Drain runs the queue of key to its end.
class PCFTest : public ::testing::Test {
 protected:
  // Waiting steps hold a pointer to this fixture while the queues live on, so leftovers must go
  // before the next test.
  void TearDown() override {
    PCF::ClearnTask(kKey);
    PCF::ClearnTask(7);
    PCF::ClearnTask(PcfTestTask::Spin);
  }
  static constexpr const char* kKey = "PcfTestQueue";
  std::vector<std::string> ran;
  PCF::Action Step(const std::string& name) {
    return [this, name] { ran.push_back(name); };
  }
  void Add(const std::string& name, int id) { PCF::AddTask(std::string(kKey), Step(name), id); }
  void Insert(const std::string& name, int id) { PCF::InsertTask(std::string(kKey), Step(name), id); }
  // Forgets what ran earlier, so the result lists only the steps still waiting at the time of the
  // call.
  std::vector<std::string> Drain() {
    ran.clear();
    while (!PCF::TaskIsFinish(std::string(kKey))) PCF::ExeTask(std::string(kKey));
    return ran;
  }
};

TEST_F(PCFTest, StepsRunOnePerCallAndTheEmptyQueueIsDropped) {
  Add("a", -1);
  Add("b", -1);
  Add("c", -1);
  const std::string key = kKey;
  for (const char* expected : {"a", "b", "c"}) {
    PCF::ExeTask(key);
    EXPECT_EQ(ran.back(), expected);
  }
  EXPECT_EQ(ran.size(), 3u);
  ASSERT_NE(PCF::taskQueues().GetTasks(key), nullptr);  // empty but still there
  // The third step left an empty queue behind; it takes this fourth call to drop it.
  PCF::ExeTask(key);
  EXPECT_EQ(PCF::taskQueues().GetTasks(key), nullptr);
  PCF::ExeTask(key);  // nothing to do
  EXPECT_EQ(ran.size(), 3u);
  EXPECT_TRUE(PCF::TaskIsFinish(std::string("NeverUsedKey")));
}

TEST_F(PCFTest, PlacementTable) {
  struct Case {
    std::vector<std::pair<std::string, int>> queued;
    bool insert;
    int id;
    std::vector<std::string> expected;
  };
  // Add places x right behind the step with the same id, or at the end if there is none. Insert
  // places it right before that step, or at the front. So x with id 7 on b, a(7) gives b, a, x
  // when added and b, x, a when inserted.
  const Case cases[] = {
      {{{"a", 7}, {"b", -1}}, false, 7, {"a", "x", "b"}}, {{{"b", -1}, {"a", 7}}, false, 7, {"b", "a", "x"}},
      {{{"b", -1}, {"a", 7}}, false, 9, {"b", "a", "x"}}, {{}, false, 7, {"x"}},
      {{{"b", -1}, {"a", 7}}, true, 7, {"b", "x", "a"}},  {{{"b", -1}, {"a", 7}}, true, 9, {"x", "b", "a"}},
      {{{"b", -1}, {"a", 7}}, true, -1, {"x", "b", "a"}},
  };
  for (const auto& c : cases) {
    for (auto& [name, id] : c.queued) Add(name, id);
    c.insert ? Insert("x", c.id) : Add("x", c.id);
    EXPECT_EQ(Drain(), c.expected) << (c.insert ? "insert " : "add ") << c.id;
  }
}

TEST_F(PCFTest, ExecutingByIdDropsTheStepsAhead) {
  Add("b", -1);
  Add("c", -1);
  Add("a", 7);
  Add("d", -1);
  // Steps b and c ahead of the match are thrown away without running; d behind it stays queued.
  PCF::ExeTask(std::string(kKey), 7);
  EXPECT_EQ(ran, std::vector<std::string>{"a"});
  EXPECT_EQ(Drain(), std::vector<std::string>{"d"});

  Add("b", -1);
  ran.clear();
  // The step at the front runs, as in a call without an id.
  PCF::ExeTask(std::string(kKey), 9);  // no such step: nothing dropped
  EXPECT_EQ(ran, std::vector<std::string>{"b"});
}

TEST_F(PCFTest, RemoveAndClear) {
  Add("a", 3);
  Add("b", -1);
  Add("c", 3);
  // Takes out both steps with id 3, not just the first.
  PCF::RemoveTask(std::string(kKey), 3);
  EXPECT_EQ(Drain(), std::vector<std::string>{"b"});
  Add("a", 3);
  PCF::RemoveTask(std::string(kKey), 3);
  // Removing the last step drops the queue at once, whereas running the last step leaves it empty
  // until the next call.
  EXPECT_EQ(PCF::taskQueues().GetTasks(std::string(kKey)), nullptr);
  Add("a", -1);
  PCF::ClearnTask(std::string(kKey));
  EXPECT_TRUE(PCF::TaskIsFinish(std::string(kKey)));
}

TEST_F(PCFTest, IntAndEnumerationKeysNameDifferentQueues) {
  PCF::AddTask(7, Step("int"));
  PCF::AddTask(PcfTestTask::Spin, Step("enum"));
  EXPECT_FALSE(PCF::TaskIsFinish(7));
  PCF::ExeTask(PcfTestTask::Spin);
  EXPECT_EQ(ran, std::vector<std::string>{"enum"});
  EXPECT_FALSE(PCF::TaskIsFinish(7));
  PCF::ExeTask(7);
  EXPECT_EQ(ran.back(), "int");
}

TEST_F(PCFTest, AStepThatChainsRunsTheWholeFlowAndErrorsReachTheCaller) {
  const std::string key = kKey;
  // A step may execute its own queue because it is taken off before it runs; otherwise "one" would
  // call itself without end.
  PCF::AddTask(key, [this, key] {
    ran.push_back("one");
    PCF::ExeTask(key);
  });
  PCF::AddTask(key, [this] { ran.push_back("two"); });
  PCF::ExeTask(key);
  EXPECT_EQ(ran, (std::vector<std::string>{"one", "two"}));

  PCF::AddTask(key, [] { throw std::runtime_error("step failed"); });
  PCF::AddTask(key, Step("after"));
  // The failing step is already off the queue when it throws, so the caller can carry on with
  // "after".
  EXPECT_THROW(PCF::ExeTask(key), std::runtime_error);
  EXPECT_EQ(Drain(), std::vector<std::string>{"after"});
}

TEST(PCFEnumTest, PraseEnum) {
  EXPECT_EQ(PCF::PraseEnum<PcfTestTask>("Spin"), PcfTestTask::Spin);
  EXPECT_EQ(PCF::PraseEnum<PcfTestTask>("9"), PcfTestTask::Other);
  // A number is converted without checking that a member has it, so callers can receive a value
  // outside the enumeration.
  EXPECT_EQ(static_cast<int>(PCF::PraseEnum<PcfTestTask>("42")), 42);
  EXPECT_EQ(static_cast<int>(PCF::PraseEnum<PcfTestTask>("spin")), 0);  // exact case only
  EXPECT_EQ(static_cast<int>(PCF::PraseEnum<PcfTestTask>("")), 0);
  EXPECT_EQ(static_cast<int>(PCF::PraseEnum<PcfTestTask>("7x")), 0);
  EXPECT_EQ(PCF::A(std::vector<int>{1, 2}), (std::vector<int>{1, 2}));
}

TEST(PCFNodeTest, CopiesKeepTheirLocalPlacementUnderTheNewParent) {
  vantor::HeadlessDriver driver;
  vantor::Node* far = vantor::Node::Create("Far");
  far->SetLocalPosition({500, 500, 0});
  vantor::Node* tmpl = vantor::Node::Create("Coin", far);
  tmpl->SetLocalPosition({10, 20, 0});
  vantor::Node* parent = vantor::Node::Create("Parent");
  parent->SetLocalPosition({100, 0, 0});

  // Keeping the world position (510, 520) instead would give a local (410, 520) under Parent, so
  // the expected (10, 20) proves the local placement is kept.
  vantor::Node* copy = PCF::CreateObj(tmpl, parent, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->localPosition(), (vantor::Vector3{10, 20, 0}));
  EXPECT_FALSE(copy->activeSelf());

  // This overload takes a world position: 150 less the parent's 100 leaves a local x of 50.
  // CreateLocalObj below takes a local one.
  vantor::Node* placed = PCF::CreateObj(tmpl, parent, vantor::Vector3{150, 40, 0}, true);
  EXPECT_EQ(placed->position(), (vantor::Vector3{150, 40, 0}));
  EXPECT_EQ(placed->localPosition(), (vantor::Vector3{50, 40, 0}));
  EXPECT_TRUE(placed->activeSelf());

  vantor::Node* local = PCF::CreateLocalObj(tmpl, parent, vantor::Vector3{1, 2, 3}, true);
  EXPECT_EQ(local->localPosition(), (vantor::Vector3{1, 2, 3}));
  EXPECT_EQ(PCF::CreateObj(nullptr, parent, true), nullptr);
}

struct PcfTestItem {
  explicit PcfTestItem(vantor::Node* n) : self(n) {}
  vantor::Node* self;
  int inits = 0;
};

TEST(PCFNodeTest, ItemControlIsMadeAndInitialisedOncePerNodeAndHost) {
  vantor::HeadlessDriver driver;
  vantor::Node* host = vantor::Node::Create("Host");
  vantor::Node* item = vantor::Node::Create("Item", host);
  int made = 0;
  auto creater = [&](vantor::Node* n) {
    ++made;
    return std::make_shared<PcfTestItem>(n);
  };
  auto initer = [](const std::shared_ptr<PcfTestItem>& ic) { ++ic->inits; };
  // With nothing stored and no creater the result is null, and that null is not remembered: the
  // next call still makes a control.
  EXPECT_EQ(ProjectExtent::GetItemCtrl<PcfTestItem>(item, host, nullptr), nullptr);
  auto first = ProjectExtent::GetItemCtrl<PcfTestItem>(item, host, creater, initer);
  auto second = ProjectExtent::GetItemCtrl<PcfTestItem>(item, host, creater, initer);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->self, item);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(first->inits, 1);
  // Another host keeps its own control.
  auto other = ProjectExtent::GetItemCtrl<PcfTestItem>(item, item, creater, initer);
  // Controls are kept by node and host together, so the same item under a second host gets a new
  // one.
  EXPECT_NE(other, first);
  EXPECT_EQ(ProjectExtent::GetItemCtrl<PcfTestItem>(nullptr, host, creater), nullptr);
  auto replaced = std::make_shared<PcfTestItem>(item);
  // A control set by hand takes the place of the stored one, and later lookups return it without
  // calling creater.
  ProjectExtent::SetItemCtrl(item, host, replaced);
  EXPECT_EQ(ProjectExtent::GetItemCtrl<PcfTestItem>(item, host, creater), replaced);
}

}  // namespace
