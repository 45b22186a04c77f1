/*
 * Checks how managers come into being and end: I() makes one on first use, on a persistent node
 * the managers share, or takes one already in the scene. Once destroyed, a manager stays gone
 * until a new world begins. A world must exist first, so each test but the last builds its own
 * HeadlessDriver.
 */
#include "framework/SingleObject.h"

#include <gtest/gtest.h>

#include "vantor/front/HeadlessDriver.h"

namespace CFramework {
namespace {

class ManagerA : public SingleObject<ManagerA> {};
class ManagerB : public SingleObject<ManagerB> {};

int CountGameManagerNodes(vantor::World& world) {
  int n = 0;
  world.ForEachRoot([&](vantor::Node* root) { n += root->name() == kGameManagerNodeName ? 1 : 0; });
  return n;
}

TEST(SingleObjectTest, ManagersShareOnePersistentNode) {
  vantor::HeadlessDriver driver;
  ManagerA* a = ManagerA::I();
  ManagerB* b = ManagerB::I();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->node(), b->node());
  EXPECT_EQ(a->node()->name(), kGameManagerNodeName);
  EXPECT_TRUE(a->node()->survivesSceneLoad());
  EXPECT_EQ(CountGameManagerNodes(driver.world()), 1);
  EXPECT_EQ(ManagerA::I(), a);
}

TEST(SingleObjectTest, AdoptsAManagerAlreadyInTheScene) {
  vantor::HeadlessDriver driver;
  vantor::Node* placed = vantor::Node::Create("Managers");
  ManagerA* existing = placed->AddComponent<ManagerA>();
  EXPECT_EQ(ManagerA::I(), existing);
  EXPECT_EQ(CountGameManagerNodes(driver.world()), 0);
}

TEST(SingleObjectTest, NeverRecreatedAfterDestruction) {
  vantor::HeadlessDriver driver;
  ManagerA* a = ManagerA::I();
  vantor::DestroyImmediate(a);
  EXPECT_EQ(ManagerA::I(), nullptr);
  EXPECT_TRUE(ManagerA::ManagerDestroyed());
  // Asks the world itself, so a manager made again by I() would show up even if that call returned
  // null.
  EXPECT_EQ(driver.world().FindObjectOfType<ManagerA>(), nullptr);
}

TEST(SingleObjectTest, ANewWorldStartsAFreshRun) {
  {
    vantor::HeadlessDriver first;
    vantor::DestroyImmediate(ManagerA::I());
    EXPECT_EQ(ManagerA::I(), nullptr);
  }
  vantor::HeadlessDriver second;
  EXPECT_NE(ManagerA::I(), nullptr);
}

TEST(SingleObjectTest, NoWorldIsAClearError) {
  // Needs the drivers of earlier tests to be gone; with a world left over, I() would have no
  // reason to throw.
  ASSERT_EQ(vantor::World::Current(), nullptr);
  EXPECT_THROW(ManagerB::I(), std::logic_error);
}

}  // namespace
}  // namespace CFramework
