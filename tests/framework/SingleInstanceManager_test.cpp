/*
 * Checks a process-wide registry that keeps a list of components for each type and gives the last
 * one as current. Because the registry outlives the worlds the tests create, each test uses its
 * own Bar<N> and so starts with an empty list. An entry whose object has died stays until
 * AddInstance or DestroyInstance clears it out; GetInstance and Count leave the list as it is.
 */
#include "framework/SingleInstanceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/RuntimeTestSupport.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"

namespace CFramework {
namespace {

// One class per test: the registry lives for the whole process, like the application's.
template <int N>
class Bar : public vantor::Component {};

template <class T>
T* Make(const std::string& name) {
  return vantor::Node::Create(name)->AddComponent<T>();
}

SingleInstanceManager& Registry() {
  return SingleInstanceManager::I();
}

TEST(SingleInstanceManagerTest, CurrentIsTheLastLiveRegistration) {
  using T = Bar<1>;
  vantor::HeadlessDriver driver;
  EXPECT_EQ(Registry().GetInstance<T>(), nullptr);
  T* x = Make<T>("X");
  T* y = Make<T>("Y");
  Registry().AddInstance(x);
  Registry().AddInstance(y);
  EXPECT_EQ(Registry().GetInstance<T>(), y);
  Registry().DestroyInstance(y);
  EXPECT_EQ(Registry().GetInstance<T>(), x);
  Registry().DestroyInstance(x);
  EXPECT_EQ(Registry().GetInstance<T>(), nullptr);
  EXPECT_EQ(Registry().Count<T>(), 0u);
}

TEST(SingleInstanceManagerTest, DroppingADestroyedEntryKeepsTheOrder) {
  using T = Bar<2>;
  vantor::HeadlessDriver driver;
  T* a = Make<T>("A");
  T* b = Make<T>("B");
  T* c = Make<T>("C");
  T* d = Make<T>("D");
  T* e = Make<T>("E");
  for (T* t : {a, b, c, d}) Registry().AddInstance(t);
  vantor::DestroyImmediate(b->node());  // without unregistering
  Registry().AddInstance(e);            // list is now A, C, D, E
  EXPECT_EQ(Registry().Count<T>(), 4u);
  std::vector<T*> unwound;
  // Ends only because each DestroyInstance takes the current entry off, until GetInstance gives
  // null.
  while (T* current = Registry().GetInstance<T>()) {
    unwound.push_back(current);
    Registry().DestroyInstance(current);
  }
  // Filling b's gap with the last entry would have left A, D, C and unwound as e, c, d, a.
  EXPECT_EQ(unwound, (std::vector<T*>{e, d, c, a}));
}

TEST(SingleInstanceManagerTest, NoneIsIgnoredAndAStaleLastEntryReadsAsNone) {
  using T = Bar<3>;
  vantor::HeadlessDriver driver;
  T* a = Make<T>("A");
  T* b = Make<T>("B");
  T* gone = Make<T>("Gone");
  // Inside a frame, so that destroyed objects keep their memory until the frame ends.
  auto* script = vantor::Node::Create("Script")->AddComponent<testing::FrameScript>();
  script->AtUpdate(2, [&] {
    vantor::DestroyImmediate(gone);
    // nullptr carries no component type, so T has to be named.
    Registry().AddInstance<T>(nullptr);
    Registry().AddInstance(gone);
    EXPECT_EQ(Registry().Count<T>(), 0u);
    Registry().DestroyInstance<T>(nullptr);  // no list yet: nothing

    Registry().AddInstance(a);
    Registry().AddInstance(b);
    vantor::DestroyImmediate(b->node());
    EXPECT_EQ(Registry().GetInstance<T>(), nullptr);  // no liveness test: the stale entry is last
  });
  driver.Step(2);
  // The dead b is still counted. The 2 also shows that the function queued for frame 2 did run.
  EXPECT_EQ(Registry().Count<T>(), 2u);
  T* c = Make<T>("C");
  Registry().DestroyInstance(c);  // not registered, but the call drops the dead entry
  EXPECT_EQ(Registry().Count<T>(), 1u);
  EXPECT_EQ(Registry().GetInstance<T>(), a);
}

TEST(SingleInstanceManagerTest, FiledUnderTheTypeArgument) {
  using Base = Bar<4>;
  struct Special : Base {};
  vantor::HeadlessDriver driver;
  auto* s = Make<Special>("S");
  // Base must be named: deduced from s, the type would be Special and the entry would go to
  // another list.
  Registry().AddInstance<Base>(s);
  EXPECT_EQ(Registry().GetInstance<Base>(), s);
  EXPECT_EQ(Registry().GetInstance<Special>(), nullptr);
}

TEST(SingleInstanceManagerTest, EntriesOfAnEndedRunAreNone) {
  using T = Bar<5>;
  {
    vantor::HeadlessDriver first;
    // Old dies with its world at the end of this block without being unregistered. The count of 1
    // further down shows that adding New cleared it out.
    Registry().AddInstance(Make<T>("Old"));
  }
  vantor::HeadlessDriver second;
  EXPECT_EQ(Registry().GetInstance<T>(), nullptr);
  T* fresh = Make<T>("New");
  Registry().AddInstance(fresh);
  EXPECT_EQ(Registry().Count<T>(), 1u);
  EXPECT_EQ(Registry().GetInstance<T>(), fresh);
}

}  // namespace
}  // namespace CFramework
