/*
 * Pins down how nodes and components behave as frames pass: the order of lifecycle calls,
 * destruction, lookups, transforms, timing and posts from other threads. Every test builds its own
 * HeadlessDriver, and nodes made with Node::Create land in that driver's world, so the driver must
 * exist before the first node. Probe components record their calls in a log, and the lifecycle
 * table runs one action per case and compares the whole log with the expected list. Frames advance
 * only when a test steps the driver, which keeps frame counts and times predictable.
 */
#include "vantor/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"
#include "vantor/core/MainThreadInbox.h"
#include "vantor/front/HeadlessDriver.h"

namespace vantor {
namespace {

// Appends every lifecycle call to a shared log as "<name>.<call>".
class Probe : public Component {
 public:
  // Not owned. Each callback writes through it without a null check, so it must be set and must
  // outlive the component, whose last write comes from OnDestroy.
  std::vector<std::string>* log = nullptr;
  std::string tag;
  Probe(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
  void Awake() override { log->push_back(tag + ".Awake"); }
  void OnEnable() override { log->push_back(tag + ".OnEnable"); }
  void Start() override { log->push_back(tag + ".Start"); }
  void Update() override { log->push_back(tag + ".Update"); }
  void LateUpdate() override { log->push_back(tag + ".LateUpdate"); }
  void OnDisable() override { log->push_back(tag + ".OnDisable"); }
  void OnDestroy() override { log->push_back(tag + ".OnDestroy"); }
  // One callback gives two log names: ".Focus" when focus is gained and ".Blur" when it is lost.
  void OnApplicationFocus(bool f) override { log->push_back(tag + (f ? ".Focus" : ".Blur")); }
};

using Log = std::vector<std::string>;

// One row of the lifecycle table. The action is a plain function pointer, so its lambda cannot
// capture and gets the driver, both nodes and the log as arguments.
struct LifecycleCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // letters and digits.
  const char* name;
  // Acts on the world after "a" (on node A) and "b" (on node B, child of A) exist and one
  // frame has run; the log is cleared before the action.
  void (*act)(HeadlessDriver&, Node* a, Node* b, Log& log);
  // Compared with the log as a whole, so a surplus call or a swapped pair fails the case just as a
  // missing call does.
  Log expected;
};

class LifecycleTest : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTest, CallOrder) {
  Debug::SetEchoToStderr(false);
  Log log;  // outlives the driver: tear-down still logs OnDestroy
  HeadlessDriver driver;
  Node* a = Node::Create("A");
  Node* b = Node::Create("B", a);
  a->AddComponent<Probe>(&log, "a");
  b->AddComponent<Probe>(&log, "b");
  // Delivers the pending Start calls of both probes, so they cannot show up in the log of the
  // action under test.
  driver.Step();
  log.clear();
  GetParam().act(driver, a, b, log);
  EXPECT_EQ(log, GetParam().expected);
  Debug::SetEchoToStderr(true);
}

INSTANTIATE_TEST_SUITE_P(
    World, LifecycleTest,
    ::testing::Values(
        LifecycleCase{"AddOnActive",
                      [](HeadlessDriver& d, Node* a, Node*, Log& log) {
                        a->AddComponent<Probe>(&log, "c");
                        // Splits the calls made inside AddComponent (Awake, OnEnable) from those
                        // that wait for the frame (Start and the updates).
                        log.push_back("--frame");
                        d.Step();
                      },
                      // Updates follow creation order, not the hierarchy.
                      {"c.Awake", "c.OnEnable", "--frame", "c.Start", "a.Update", "b.Update", "c.Update",
                       "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}},
        LifecycleCase{"AddOnInactiveWaitsForActivation",
                      [](HeadlessDriver& d, Node* a, Node*, Log& log) {
                        Node* n = Node::Create("N");
                        n->SetActive(false);
                        // On an inactive node even Awake is held back, so the frame that follows
                        // logs only "a" and "b".
                        n->AddComponent<Probe>(&log, "c");
                        d.Step();
                        log.push_back("--activate");
                        // Runs the postponed Awake and OnEnable inside this call; Start still
                        // waits for the next frame.
                        n->SetActive(true);
                        // Takes "b" down along with "a", which leaves "c" alone in the last frame.
                        a->SetActive(false);
                        d.Step();
                      },
                      {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "--activate", "c.Awake",
                       "c.OnEnable", "a.OnDisable", "b.OnDisable", "c.Start", "c.Update", "c.LateUpdate"}},
        LifecycleCase{"DeactivateParentDisablesSubtreeOnce",
                      [](HeadlessDriver&, Node* a, Node* b, Log&) {
                        // "b" is already off when its parent goes off next, so it must not get a
                        // second OnDisable.
                        b->SetActive(false);
                        a->SetActive(false);
                        // Logs nothing, because the parent is still inactive. It only sets the
                        // node's own flag, which lets "b" come back once "a" is activated.
                        b->SetActive(true);
                        a->SetActive(true);
                      },
                      {"b.OnDisable", "a.OnDisable", "a.OnEnable", "b.OnEnable"}},
        LifecycleCase{"ReparentUnderInactiveDisables",
                      [](HeadlessDriver&, Node*, Node* b, Log&) {
                        Node* hidden = Node::Create("Hidden");
                        hidden->SetActive(false);
                        // The node's own active flag stays set; it is the inactive ancestor that
                        // disables "b". Moving it back to the root on the next line is therefore
                        // enough to enable it again.
                        b->SetParent(hidden);
                        b->SetParent(nullptr);
                      },
                      {"b.OnDisable", "b.OnEnable"}},
        LifecycleCase{"DisableComponentSkipsUpdate",
                      [](HeadlessDriver& d, Node* a, Node*, Log&) {
                        // Switches off one component, not its node, so the probe on child B still
                        // gets its updates.
                        a->GetComponent<Probe>()->SetEnabled(false);
                        d.Step();
                        a->GetComponent<Probe>()->SetEnabled(true);
                      },
                      {"a.OnDisable", "b.Update", "b.LateUpdate", "a.OnEnable"}},
        LifecycleCase{"DestroyImmediateParentFirst",
                      [](HeadlessDriver&, Node* a, Node*, Log&) { DestroyImmediate(a); },
                      {"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}},
        LifecycleCase{"DestroyIsDeferredToEndOfFrame",
                      [](HeadlessDriver& d, Node*, Node* b, Log& log) {
                        // Only marks the node: "b" still gets Update and LateUpdate in the coming
                        // frame, then OnDisable and OnDestroy after all LateUpdate calls.
                        Destroy(b);
                        log.push_back("--frame");
                        d.Step();
                        // A second frame shows that "b" is really gone, as only "a" logs anything.
                        d.Step();
                      },
                      {"--frame", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable",
                       "b.OnDestroy", "a.Update", "a.LateUpdate"}},
        LifecycleCase{"InactiveNeverAwokeGetsNoDestroy",
                      [](HeadlessDriver&, Node*, Node*, Log& log) {
                        Node* n = Node::Create("N");
                        n->SetActive(false);
                        n->AddComponent<Probe>(&log, "c");
                        // A component that never had Awake gets neither OnDisable nor OnDestroy,
                        // so the log stays empty.
                        DestroyImmediate(n);
                      },
                      {}},
        LifecycleCase{"FocusReachesActiveComponents",
                      [](HeadlessDriver& d, Node*, Node* b, Log&) {
                        // Leaves "a" as the only active probe, so the focus change must log a
                        // single ".Blur".
                        b->SetActive(false);
                        d.world().SetFocus(false);
                      },
                      {"b.OnDisable", "a.Blur"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Destroying a parent must also clear references to its child node and to the child's component,
// although only the parent was passed to Destroy.
TEST(WorldTest, RefTestsFalseOnceDestroyed) {
  Log log;
  HeadlessDriver driver;
  Node* n = Node::Create("N");
  Node* child = Node::Create("C", n);
  Ref<Probe> probe = child->AddComponent<Probe>(&log, "p");
  Ref<Node> ref = n;
  Ref<Node> childRef = child;
  Destroy(n);
  EXPECT_TRUE(ref) << "a deferred destroy keeps the object until the end of the frame";
  driver.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probe);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST(WorldTest, DestroyWithDelayUsesScaledTime) {
  HeadlessDriver driver;
  Ref<Node> n = Node::Create("N");
  // With the driver's default step of 1/30 s, 14 frames reach about 0.467 s and the node survives;
  // the 15th reaches 0.5 s and removes it.
  driver.world().Destroy(n.Get(), 0.5);
  driver.Step(14);
  EXPECT_TRUE(n);
  driver.Step(1);
  EXPECT_FALSE(n);
}

// The killer was created first, so it updates first and removes "b" in the middle of the update
// pass. "b" has had its Start by then, since Start calls come before updates, but its Update must
// not run.
TEST(WorldTest, DestroyFromUpdateOfAnotherComponentIsSafe) {
  struct Killer : Component {
    Ref<Node> victim;
    void Update() override {
      // In the second frame the reference tests false, which keeps the node from being destroyed
      // twice.
      if (victim) DestroyImmediate(victim.Get());
    }
  };
  Log log;  // outlives the driver: tear-down still logs OnDestroy
  HeadlessDriver driver;
  Node* a = Node::Create("A");
  Node* b = Node::Create("B");
  a->AddComponent<Killer>()->victim = b;
  b->AddComponent<Probe>(&log, "b");
  driver.Step(2);
  EXPECT_EQ(log, (Log{"b.Awake", "b.OnEnable", "b.Start", "b.OnDisable", "b.OnDestroy"}));
  // The one component left is the killer itself.
  EXPECT_EQ(driver.world().componentCount(), 1u);
}

TEST(WorldTest, ManagersUpdateBeforeOtherComponents) {
  Log log;  // outlives the driver: tear-down still logs OnDestroy
  HeadlessDriver driver;
  Node* other = Node::Create("Other");
  other->AddComponent<Probe>(&log, "other");
  // Created after "Other", so plain creation order would put its probe last; the expected log has
  // it first in both the Update and the LateUpdate pass.
  Node* managers = Node::Create("[GameManager]");
  managers->AddComponent<Probe>(&log, "manager");
  driver.Step();
  log.clear();
  driver.Step();
  EXPECT_EQ(log, (Log{"manager.Update", "other.Update", "manager.LateUpdate", "other.LateUpdate"}));
}

TEST(WorldTest, SceneLoadKeepsOnlySurvivingRoots) {
  HeadlessDriver driver;
  Ref<Node> kept = Node::Create("[GameManager]");
  kept.Get()->DontDestroyOnLoad();
  Ref<Node> dropped = Node::Create("Panel");
  // Takes effect within the call: the checks below follow with no frame in between.
  driver.world().LoadScene("Next");
  EXPECT_TRUE(kept);
  EXPECT_FALSE(dropped);
  EXPECT_TRUE(kept->survivesSceneLoad());
  EXPECT_EQ(driver.world().FindActive("[GameManager]"), kept.Get());
}

TEST(WorldTest, ComponentLookups) {
  Log log;  // outlives the driver: tear-down still logs OnDestroy
  HeadlessDriver driver;
  Node* root = Node::Create("Canvas");
  Node* panel = Node::Create("Panel", root);
  Node* hidden = Node::Create("Hidden", panel);
  hidden->AddComponent<Probe>(&log, "h");
  panel->AddComponent<Probe>(&log, "p");
  hidden->SetActive(false);
  // The flag says whether components on inactive nodes count: false finds only "p", true finds "h"
  // as well.
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(false).size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
  // "h" was added first but sits on an inactive node, so the search has to pass over it.
  EXPECT_EQ(driver.world().FindObjectOfType<Probe>()->tag, "p");
  // A path lookup from a node does reach inactive children, unlike FindActive below.
  EXPECT_EQ(root->Find("Panel/Hidden"), hidden);
  EXPECT_EQ(root->Find("Panel/Missing"), nullptr);
  EXPECT_EQ(driver.world().FindActive("Canvas/Panel"), panel);
  EXPECT_EQ(driver.world().FindActive("Hidden"), nullptr) << "inactive nodes are not found by name";
  // The search begins at the node itself, not at its parent, and here it works from an inactive
  // node; otherwise it would return "p".
  EXPECT_EQ(hidden->GetComponentInParent<Probe>()->tag, "h");
}

TEST(WorldTest, SiblingOrderAndReparentingKeepWorldPlacement) {
  HeadlessDriver driver;
  Node* a = Node::Create("A");
  Node* x = Node::Create("X", a);
  Node* y = Node::Create("Y", a);
  Node* z = Node::Create("Z", a);
  // The order goes from X, Y, Z to Z, X, Y, and after X moves last it is Z, Y, X.
  z->SetAsFirstSibling();
  EXPECT_EQ(a->GetChild(0), z);
  EXPECT_EQ(x->GetSiblingIndex(), 1);
  x->SetAsLastSibling();
  EXPECT_EQ(a->GetChild(2), x);
  EXPECT_EQ(y->GetSiblingIndex(), 1);

  Node* parent = Node::Create("P");
  parent->SetLocalPosition({100, 50});
  parent->SetLocalScale({2, 2, 1});
  parent->SetLocalRotationZ(90);
  Node* n = Node::Create("N");
  n->SetLocalPosition({10, 0});
  // True keeps the world placement: N stays at (10, 0), and its local scale has to become 0.5 to
  // cancel the parent's 2.
  n->SetParent(parent, true);
  EXPECT_NEAR(n->position().x, 10, 1e-4);
  EXPECT_NEAR(n->position().y, 0, 1e-4);
  EXPECT_NEAR(n->lossyScale().x, 1, 1e-6);
  Node* m = Node::Create("M");
  m->SetLocalPosition({10, 0});
  // False keeps the local values, so the parent's transform applies: (10, 0) doubles to (20, 0),
  // turns by 90 degrees to (0, 20) and shifts by (100, 50) to (100, 70).
  m->SetParent(parent, false);
  EXPECT_NEAR(m->position().x, 100, 1e-4);
  EXPECT_NEAR(m->position().y, 70, 1e-4);
  EXPECT_FALSE(parent->IsChildOf(n));
  Debug::SetEchoToStderr(false);
  parent->SetParent(n);  // a cycle is refused
  Debug::SetEchoToStderr(true);
  EXPECT_EQ(parent->parent(), nullptr);
}

TEST(WorldTest, RectTransformAnchorsAndCorners) {
  HeadlessDriver driver;
  Node* canvas = Node::Create("Canvas");
  canvas->SetSizeDelta({800, 600});
  Node* panel = Node::Create("Panel", canvas);
  panel->SetAnchors({0, 0}, {1, 1});
  // With anchors stretched over the whole parent, the size delta is added to the parent's size:
  // 800 - 100 = 700 and 600 - 100 = 500.
  panel->SetSizeDelta({-100, -100});
  EXPECT_EQ(panel->rectSize(), (Vector2{700, 500}));
  Node* corner = Node::Create("Corner", panel);
  corner->SetSizeDelta({10, 20});
  // Both anchors sit at the panel's top left, which is (-350, 250) measured from its centre. The
  // anchored position (5, -5) is an offset from there, giving (-345, 245).
  corner->SetAnchors({0, 1}, {0, 1});
  corner->SetAnchoredPosition({5, -5});
  EXPECT_NEAR(corner->localPosition().x, -350 + 5, 1e-4);
  EXPECT_NEAR(corner->localPosition().y, 250 - 5, 1e-4);
  EXPECT_EQ(corner->anchoredPosition(), (Vector2{5, -5}));
  Vector3 c[4];
  // Index 0 is the bottom left and index 2 the top right. Half of the 10 by 20 size around (-345,
  // 245) gives (-350, 235) and (-340, 255).
  corner->GetWorldCorners(c);
  EXPECT_NEAR(c[0].x, -350, 1e-4);
  EXPECT_NEAR(c[0].y, 235, 1e-4);
  EXPECT_NEAR(c[2].x, -340, 1e-4);
  EXPECT_NEAR(c[2].y, 255, 1e-4);
}

TEST(WorldTest, ExceptionInUpdateIsLoggedAndLoopGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  Log log;  // outlives the driver: tear-down still logs OnDestroy
  HeadlessDriver driver;
  // Made before "P", so it throws ahead of the probe's update in each frame; two "p.Update"
  // entries prove that the rest of the frame still ran.
  Node::Create("T")->AddComponent<Thrower>();
  Node::Create("P")->AddComponent<Probe>(&log, "p");
  std::vector<std::string> errors;
  Debug::SetEchoToStderr(false);
  int token = Debug::AddListener([&](const std::string& m, const std::string&, LogType t) {
    if (t == LogType::Exception) errors.push_back(m);
  });
  driver.Step(2);
  // The listener holds a reference to the local error list, so it has to be removed before the
  // test returns.
  Debug::RemoveListener(token);
  Debug::SetEchoToStderr(true);
  EXPECT_EQ(errors.size(), 2u) << "one per frame, and the frame goes on";
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_EQ(std::count(log.begin(), log.end(), "p.Update"), 2);
}

TEST(WorldTest, TimeScaleScalesDeltaButNotUnscaled) {
  HeadlessDriver driver(0.1);
  driver.Step(2);
  driver.world().SetTimeScale(0.5);
  driver.Step(2);
  // Two frames of 0.1 s and two at half speed give 0.2 + 0.1 = 0.3 s, while unscaled time counts
  // all four in full.
  EXPECT_NEAR(driver.world().time().time, 0.3, 1e-9);
  EXPECT_NEAR(driver.world().time().unscaledTime, 0.4, 1e-9);
  EXPECT_EQ(Time::frameCount(), 4u);
  EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6);
}

TEST(WorldTest, InboxPostsFromOtherThreadsRunAtTheNextFrameStart) {
  HeadlessDriver driver;
  std::vector<uint64_t> ranAt;
  std::thread worker([&] { MainThreadInbox::Main().Post([&] { ranAt.push_back(Time::frameCount()); }); });
  // Once the worker is joined the post is certainly queued, so an empty list means that it is
  // waiting and not merely late.
  worker.join();
  EXPECT_TRUE(ranAt.empty()) << "nothing runs off the frame loop";
  driver.Step();
  // The frame count is already 1 when the first frame runs the posted work.
  EXPECT_EQ(ranAt, (std::vector<uint64_t>{1}));
}

TEST(HeadlessDriverTest, RunForAndRunUntilCountFrames) {
  HeadlessDriver driver;
  EXPECT_EQ(driver.RunFor(0.5), 15);
  // A time shorter than one frame still runs one whole frame.
  EXPECT_EQ(driver.RunFor(0.01), 1);
  EXPECT_EQ(driver.frame(), 16u);
  EXPECT_TRUE(driver.RunUntil([&] { return driver.frame() == 20; }, 1.0));
  EXPECT_EQ(driver.frame(), 20u);
  // When the condition never holds, the time limit ends the run: 0.2 s is 6 frames, from 20 to 26.
  EXPECT_FALSE(driver.RunUntil([] { return false; }, 0.2));
  EXPECT_EQ(driver.frame(), 26u);
}

}  // namespace
}  // namespace vantor
