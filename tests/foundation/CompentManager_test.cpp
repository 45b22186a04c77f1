/*
 * Checks how a manager keeps components for actors and drives their lifecycle. Actors forward add,
 * get and remove calls to the manager they hold; adding runs Awake at once, while Start waits in a
 * queue that ExeUpdate empties before it runs the updates. Probe components write their calls into
 * one shared journal, so a test can compare the exact order. Many tests clear that journal after
 * the setup, to leave only the calls of the step being checked.
 */
#include "foundation/CompentManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

using namespace ClientServerLib;

namespace {

// Every probe writes its lifecycle calls into one journal: "<name>.<call>".
std::vector<std::string>* journal = nullptr;
// Outside a running test the journal is null and notes are dropped, so a late call cannot write
// into a list that is gone.
void Note(const std::string& what) {
  if (journal) journal->push_back(what);
}

struct Plain : ComponentBase {
  void Awake() override { Note("plain.awake"); }
  void OnDestroy() override { Note("plain.destroy"); }
};
struct Starter : ComponentBase, IStart {
  void Start() override { Note("starter.start"); }
};
struct Updater : ComponentBase, IUpdate {
  void Update() override { Note("updater.update"); }
};
// Implements both interfaces, so one component shows the order between the start phase and the
// update phase.
struct Both : ComponentBase, IStart, IUpdate {
  void Start() override { Note("both.start"); }
  void Update() override { Note("both.update"); }
};
struct Failing : ComponentBase, IStart, IUpdate {
  void Start() override { throw std::runtime_error("start failed"); }
  void Update() override { throw std::runtime_error("update failed"); }
};
struct AwakeFails : ComponentBase {
  void Awake() override { throw std::runtime_error("awake failed"); }
};
// Not a ComponentBase: the manager only calls the interface.
struct Bare : IComponent, IUpdate {
  void Awake() override { Note("bare.awake"); }
  void OnDestroy() override { Note("bare.destroy"); }
  void Update() override { Note("bare.update"); }
};
// Adds nothing of its own; only Factory makes it, which lets a test tell the factory's product
// from a component made by default.
struct DerivedPlain : Plain {};

class Hero : public ActorBase {
 public:
  // The pointer is not owned and may be null, which stands for an actor without a manager. A
  // manager has to outlive the actors that point to it.
  explicit Hero(ICompentManager* manager) : manager_(manager) {}
  ICompentManager* CompentManager() override { return manager_; }

 private:
  ICompentManager* manager_;
};

// An actor that makes its components itself.
class Factory : public Hero, public IComponentCreater {
 public:
  using Hero::Hero;
  // The type must match Plain exactly. The count goes up before the check, so requests answered
  // with null are counted too.
  std::shared_ptr<IComponent> CreateComponent(std::type_index type) override {
    ++made;
    if (type == std::type_index(typeid(Plain))) return std::make_shared<DerivedPlain>();
    return nullptr;
  }
  int made = 0;
};

class CompentManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { journal = &calls; }
  void TearDown() override { journal = nullptr; }
  std::vector<std::string> calls;
  // Declared before hero, which keeps its address: members are destroyed in reverse order, so the
  // manager goes last of the two.
  CompentManager manager;
  Hero hero{&manager};
};

TEST_F(CompentManagerTest, OneComponentPerTypeAwakeOnceAndKnowsItsActor) {
  auto first = hero.AddComponent<Plain>();
  // The second add finds the existing Plain and returns it, which is why the journal holds a
  // single awake.
  auto second = hero.AddComponent<Plain>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(calls, std::vector<std::string>{"plain.awake"});
  EXPECT_EQ(first->Actor(), &hero);
  EXPECT_EQ(hero.GetComponent<Plain>(), first);
  // The lookup also accepts a base class, while an unrelated type such as Starter finds nothing.
  EXPECT_EQ(hero.GetComponent<ComponentBase>(), first);  // the first that is one
  EXPECT_EQ(hero.GetComponent<Starter>(), nullptr);
  ASSERT_EQ(manager.allCompents().at(&hero).size(), 1u);
  // A null actor is served nothing.
  EXPECT_EQ(manager.AddComponent<Plain>(nullptr), nullptr);
  EXPECT_EQ(manager.GetComponent<Plain>(nullptr), nullptr);
  // Removal reports true even for a null actor, as there is nothing left to remove.
  EXPECT_TRUE(manager.RemoveComponent<Plain>(nullptr));
  manager.RemoveAllCompoent(nullptr);
}

TEST_F(CompentManagerTest, RemovalsDropTheEntryAndTheUpdates) {
  struct Case {
    const char* name;
    bool removeAll;
    std::vector<std::string> calls;  // after the adds' awakes
  };
  const Case cases[] = {
      {"remove one", false, {"plain.destroy"}},
      {"remove all", true, {}},  // no OnDestroy for a bulk removal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own manager and actor, but the journal belongs to the fixture, so it is
    // cleared after the adds.
    CompentManager m;
    Hero h(&m);
    // The test holds its own shared pointer, so the component outlives its removal and its cleared
    // actor link can be checked.
    auto plain = h.AddComponent<Plain>();
    auto updater = c.removeAll ? h.AddComponent<Updater>() : nullptr;
    calls.clear();
    if (c.removeAll) {
      h.RemoveAllCompoent();
    } else {
      EXPECT_TRUE(h.RemoveComponent<Plain>());
    }
    EXPECT_EQ(calls, c.calls);
    // Once its last component is gone, the actor's whole entry disappears instead of staying as an
    // empty list.
    EXPECT_EQ(m.allCompents().count(&h), 0u);
    EXPECT_EQ(h.GetComponent<Plain>(), nullptr);
    EXPECT_EQ(plain->Actor(), nullptr);
    if (updater) {
      EXPECT_EQ(updater->Actor(), nullptr);
    }
    // The bulk case also had an Updater, so this shows that removal clears the update list as well
    // as the actor's entry.
    EXPECT_TRUE(m.updateCompents().empty());
    m.ExeUpdate(nullptr);
    EXPECT_EQ(calls, c.calls) << "a removed component is not updated";
  }
  // Nothing to remove is still true.
  EXPECT_TRUE(hero.RemoveComponent<Plain>());
  hero.AddComponent<Updater>();
  // Hero holds an Updater but no Plain: the call still returns true and leaves the Updater in
  // place.
  EXPECT_TRUE(hero.RemoveComponent<Plain>());
  EXPECT_EQ(manager.allCompents().at(&hero).size(), 1u);
}

TEST_F(CompentManagerTest, StartsRunOnceBeforeTheUpdates) {
  hero.AddComponent<Both>();
  hero.AddComponent<Starter>();
  hero.AddComponent<Updater>();
  calls.clear();
  manager.ExeUpdate(nullptr);
  // All starts run before the first update, and each phase keeps the order of adding. The second
  // pass has no starts left.
  EXPECT_EQ(calls, (std::vector<std::string>{"both.start", "starter.start", "both.update", "updater.update"}));
  calls.clear();
  manager.ExeUpdate(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"both.update", "updater.update"}));
}

TEST_F(CompentManagerTest, ARemovedComponentStillGetsItsQueuedStart) {
  auto both = hero.AddComponent<Both>();
  hero.RemoveComponent<Both>();
  calls.clear();
  manager.ExeUpdate(nullptr);
  // Removal takes the component off the update list but not out of the start queue, so Start runs
  // and Update does not.
  EXPECT_EQ(calls, std::vector<std::string>{"both.start"});
  EXPECT_EQ(manager.startCount(), 0u);
}

TEST_F(CompentManagerTest, FailuresOfStartsAndUpdatesGoToTheHandlerAndTheLoopGoesOn) {
  hero.AddComponent<Failing>();
  hero.AddComponent<Both>();
  calls.clear();
  std::vector<std::string> failures;
  manager.ExeUpdate([&](const std::exception& e) { failures.push_back(e.what()); });
  // One pass reports both failures of the same component: a failed Start does not keep its Update
  // from running, nor does it stop the component added after it.
  EXPECT_EQ(failures, (std::vector<std::string>{"start failed", "update failed"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"both.start", "both.update"}));
  calls.clear();
  EXPECT_NO_THROW(manager.ExeUpdate(nullptr));  // without a handler they are dropped
  EXPECT_EQ(calls, std::vector<std::string>{"both.update"});
  // A failing Awake leaves the call and adds nothing.
  EXPECT_THROW(hero.AddComponent<AwakeFails>(), std::runtime_error);
  EXPECT_EQ(hero.GetComponent<AwakeFails>(), nullptr);
}

TEST_F(CompentManagerTest, ComponentsAddedDuringTheUpdatesAreUpdatedInTheSamePass) {
  struct Spawner : ComponentBase, IUpdate {
    void Update() override {
      Note("spawner.update");
      // This runs on every pass, but from the second on it just returns the Both that is already
      // there.
      Actor()->AddComponent<Both>();
    }
  };
  hero.AddComponent<Spawner>();
  calls.clear();
  manager.ExeUpdate(nullptr);
  // The update list is read to its current end; the newcomer's Start waits for the next pass.
  EXPECT_EQ(calls, (std::vector<std::string>{"spawner.update", "both.update"}));
  calls.clear();
  manager.ExeUpdate(nullptr);
  // The Start queued during the first pass now runs ahead of both updates, and no second Both
  // appears.
  EXPECT_EQ(calls, (std::vector<std::string>{"both.start", "spawner.update", "both.update"}));
}

TEST_F(CompentManagerTest, ComponentsOfOtherKindsAndCreaters) {
  auto bare = hero.AddComponent<Bare>();
  manager.ExeUpdate(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"bare.awake", "bare.update"}));
  hero.RemoveComponent<Bare>();
  // The journal was not cleared here, so only its last entry is compared.
  EXPECT_EQ(calls.back(), "bare.destroy");

  Factory factory(&manager);
  auto made = factory.AddComponent<Plain>();
  // The caller asked for Plain and gets a Plain pointer; the cast shows that the object came from
  // the actor's own CreateComponent.
  EXPECT_NE(std::dynamic_pointer_cast<DerivedPlain>(made), nullptr);
  EXPECT_EQ(made->Actor(), &factory);
  EXPECT_EQ(factory.made, 1);
  // A creater that makes nothing for a type fails the add.
  EXPECT_THROW(factory.AddComponent<Updater>(), std::runtime_error);
  // The failed add leaves no trace of the type behind.
  EXPECT_EQ(factory.GetComponent<Updater>(), nullptr);
}

TEST_F(CompentManagerTest, AnActorWithoutAManager) {
  Hero lone(nullptr);
  EXPECT_EQ(lone.AddComponent<Plain>(), nullptr);
  EXPECT_EQ(lone.GetComponent<Plain>(), nullptr);
  // Without a manager, add and get return null, remove still answers true and the bulk removal
  // does nothing.
  EXPECT_TRUE(lone.RemoveComponent<Plain>());
  lone.RemoveAllCompoent();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
