/*
 * Exercises the helpers that extend nodes: looking up, visiting and destroying children,
 * converting vectors, colouring, testing overlap, easing a movement, and keeping flags, callbacks
 * and slide positions for a node. Such values are stored on the node itself or on a host node
 * named in the call, and must be read back through the same one. Deferred destruction and slides
 * progress only when the fixture's driver is stepped, so checks after them come behind a Step or
 * RunFor. Null nodes and null callbacks are passed throughout to pin down that they are ignored.
 */
#include "framework/VantorExtention.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/Util.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"

namespace {

using vantor::Node;
using vantor::Ref;
using vantor::Vector3;

// Collects engine log lines of one kind, letting them through the console filter.
class ExtentionLogCapture {
 public:
  // The level is lowered to Log so that the filter holds nothing back from the listener. The
  // listener keeps a pointer to this object, which therefore must stay where it was built.
  explicit ExtentionLogCapture(vantor::LogType kind) : saved_(CFramework::Util::LogLevel()) {
    CFramework::Util::LogLevel() = CFramework::MyLogLevel::Log;
    vantor::Debug::SetEchoToStderr(false);
    token_ = vantor::Debug::AddListener(
        [this, kind](const std::string& msg, const std::string&, vantor::LogType t) {
          if (t == kind) lines.push_back(msg);
        });
  }
  // Unregisters before lines is destroyed, so no later log call can write into a dead vector.
  ~ExtentionLogCapture() {
    vantor::Debug::RemoveListener(token_);
    vantor::Debug::SetEchoToStderr(true);
    CFramework::Util::LogLevel() = saved_;
  }
  std::vector<std::string> lines;

 private:
  CFramework::MyLogLevel saved_;
  int token_ = 0;
};

std::vector<std::string> Names(const std::vector<Node*>& nodes) {
  std::vector<std::string> out;
  for (Node* n : nodes) out.push_back(n->name());
  return out;
}

// The driver is a member, so it exists before a test body creates its first node and outlives the
// locals of that body.
class VantorExtentionTest : public ::testing::Test {
 protected:
  vantor::HeadlessDriver driver;
};

TEST_F(VantorExtentionTest, ChildLookUpsVisitFromTheLastChild) {
  Node* root = Node::Create("root");
  for (const char* name : {"A", "B", "C"}) Node::Create(name, root);
  EXPECT_EQ(Names(VantorExtention::GetChilds(root)), (std::vector<std::string>{"C", "B", "A"}));
  auto aOrC = [](Node* n) { return n->name() != "B"; };
  auto notC = [](Node* n) { return n->name() != "C"; };
  // Among children that pass, the one nearest the end wins: A and C both fit, and C is returned.
  EXPECT_EQ(VantorExtention::GetChild(root, {aOrC})->name(), "C");
  // With several filters a child must pass all of them. C fails notC and B fails aOrC, which
  // leaves A.
  EXPECT_EQ(VantorExtention::GetChild(root, {aOrC, notC})->name(), "A");
  EXPECT_EQ(Names(VantorExtention::GetChilds(root, {aOrC, notC})), (std::vector<std::string>{"A"}));
  EXPECT_EQ(VantorExtention::GetChild(root, {[](Node*) { return false; }}), nullptr);
  EXPECT_EQ(VantorExtention::GetLastChild(root)->name(), "C");
  EXPECT_EQ(VantorExtention::GetLastChild(root->GetChild(0)), nullptr);
  EXPECT_TRUE(VantorExtention::GetChilds(nullptr).empty());
  EXPECT_EQ(VantorExtention::GetChild(nullptr), nullptr);

  std::vector<std::string> calls;
  auto record = [&](int i, Node* n) { calls.push_back(std::to_string(i) + n->name()); };
  // With true the visit starts at the last child. The number passed along counts visits and is not
  // the sibling index: C sits at index 2 but is reported as 0.
  VantorExtention::OprationChilds(root, record, true);
  EXPECT_EQ(calls, (std::vector<std::string>{"0C", "1B", "2A"}));
  calls.clear();
  // The visit runs over a snapshot: moving children meanwhile does not change it.
  VantorExtention::OprationChilds(root, [&](int i, Node* n) {
    record(i, n);
    // After three such moves the children stand as C, B, A, yet the calls still follow the order
    // at the start, A, B, C.
    n->SetAsFirstSibling();
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"0A", "1B", "2C"}));
  VantorExtention::OprationChilds(root, nullptr);
  VantorExtention::OprationChilds(nullptr, record);
}

TEST_F(VantorExtentionTest, DestroyChildsSparesTheListedIndices) {
  Node* root = Node::Create("root");
  // A Ref turns false once its node is destroyed, which makes the outcome testable; a raw pointer
  // would be left dangling.
  std::vector<Ref<Node>> kids;
  for (const char* name : {"A", "B", "C", "D"}) kids.emplace_back(Node::Create(name, root));
  // The indices mean positions before anything is destroyed. Sparing 0 and 2 keeps A and C, and
  // the loss of B does not shift C out of the list.
  VantorExtention::DestroyChilds(root, {0, 2});
  // The destruction is checked after a step, when the engine has carried it out.
  driver.Step(1);
  EXPECT_TRUE(kids[0]);
  EXPECT_FALSE(kids[1]);
  EXPECT_TRUE(kids[2]);
  EXPECT_FALSE(kids[3]);
  // An empty list spares nothing, so A and C go as well.
  VantorExtention::DestroyChilds(root, {});
  driver.Step(1);
  EXPECT_EQ(root->childCount(), 0u);
  VantorExtention::DestroyChilds(nullptr);
}

TEST_F(VantorExtentionTest, VectorConversions) {
  struct Case {
    std::vector<float> in;
    Vector3 out;
  };
  // Values fill x, y and z in turn, missing ones become 0 and those past the third are ignored:
  // {1, 2, 3, 4} gives (1, 2, 3).
  const Case cases[] = {{{5}, {5, 0, 0}}, {{1, 2, 3, 4}, {1, 2, 3}}, {{}, {0, 0, 0}}, {{1, 2}, {1, 2, 0}}};
  for (const auto& c : cases) EXPECT_EQ(VantorExtention::ArrayToVector3(c.in), c.out);
  EXPECT_EQ(VantorExtention::ArrayToVector3(nullptr), (Vector3{0, 0, 0}));
  EXPECT_EQ(VantorExtention::ToArray({1, 2, 3}), (std::vector<float>{1, 2, 3}));
}

TEST_F(VantorExtentionTest, SetUIColorColoursTheActiveGraphicsOfTheSubtree) {
  vantor::Node* canvas = vantor::Canvas::CreateRoot();
  Node* panel = Node::Create("panel", canvas);
  auto* own = panel->AddComponent<vantor::Image>();
  auto* child = Node::Create("child", panel)->AddComponent<vantor::Text>();
  Node* hidden = Node::Create("hidden", panel);
  auto* hiddenImage = hidden->AddComponent<vantor::Image>();
  // Hidden before the colouring, so its image is skipped and keeps the default white, while the
  // panel's own graphic and its active child turn red.
  hidden->SetActive(false);
  vantor::Color red{1, 0, 0, 1};
  VantorExtention::SetUIColor(panel, red);
  EXPECT_EQ(own->color, red);
  EXPECT_EQ(child->color, red);
  EXPECT_EQ(hiddenImage->color, vantor::Color::white());
}

TEST_F(VantorExtentionTest, RectangleOverlap) {
  Node* canvas = vantor::Canvas::CreateRoot();
  struct Case {
    float dx, dy;
    bool overlap;
  };
  // Both squares have sides of 100, so along one axis they touch at an offset of 100. Touching
  // counts as overlap, 101 does not, and 95 on both axes leaves a shared corner of 5 by 5.
  const Case cases[] = {{150, 0, false}, {90, 0, true},    {0, 99, true},
                        {100, 0, true},  {0, -101, false}, {95, 95, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    Node* a = Node::Create("a", canvas);
    Node* b = Node::Create("b", canvas);
    a->SetSizeDelta({100, 100});
    b->SetSizeDelta({100, 100});
    b->SetAnchoredPosition({c.dx, c.dy});
    EXPECT_EQ(VantorExtention::IsIntersect(a, b), c.overlap);
    EXPECT_EQ(VantorExtention::RectIsIntersect(a, b), c.overlap);
    // Removed at once so that the next case starts with only its own pair under the canvas.
    vantor::DestroyImmediate(a);
    vantor::DestroyImmediate(b);
  }
  Node* a = Node::Create("a", canvas);
  EXPECT_FALSE(VantorExtention::IsIntersect(a, nullptr));
  EXPECT_FALSE(VantorExtention::RectIsIntersect(nullptr, a));
  // A small rectangle inside a big one: b's corners alone decide the one-sided test.
  Node* big = Node::Create("big", canvas);
  big->SetSizeDelta({400, 400});
  Node* small = Node::Create("small", canvas);
  small->SetSizeDelta({10, 10});
  // The argument order matters: the small node's corners, 5 from its centre, fall inside the big
  // one, whereas the big one's corners lie far outside the small one.
  EXPECT_TRUE(VantorExtention::IsIntersect(big, small));
}

TEST_F(VantorExtentionTest, AccelerateMoveLerp) {
  auto x = [](float now) { return VantorExtention::AccelerateMoveLerp({0, 0, 0}, {3, 0, 0}, 1, now).x; };
  // The way is v * t + v / T * t * t / 2, with v = distance * 0.66666 / T. For distance 3, T = 1
  // and t = 0.5, v is 1.99998 and the sum is 0.99999 + 0.25, about 1.24999.
  EXPECT_NEAR(x(0.5f), 1.24999f, 1e-5);
  EXPECT_EQ(x(0), 0.0f);
  EXPECT_EQ(x(-1), 0.0f);
  // The formula alone would give 2.99997 at the full time, so the exact 3 shows that the target
  // itself is returned from there on. Times at or below 0 give the start in the same way.
  EXPECT_EQ(x(1), 3.0f);
  EXPECT_EQ(x(2), 3.0f);
  // Speed grows: the first half covers less than half of the way.
  EXPECT_LT(x(0.5f), 1.5f);
  Vector3 p = VantorExtention::AccelerateMoveLerp({1, 2, 3}, {1, 12, -3}, 2, 1);
  EXPECT_FLOAT_EQ(p.x, 1);
  // Here v is 10 * 0.66666 / 2, about 3.3333, and the second term adds about 0.8333, so y is about
  // 6.1666. An axis without distance, like x, stays put.
  EXPECT_NEAR(p.y, 2 + 10 * 0.66666f / 2 + (10 * 0.66666f / 2 / 2) * 0.5f, 1e-5);
}

TEST_F(VantorExtentionTest, OpenFlagAndAnimationFlagDefaultToFalse) {
  Node* panel = Node::Create("panel");
  // A flag that was never written reads as false, and so does one asked of a null node. Writing to
  // a null node is ignored.
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(panel));
  VantorExtention::SetUIIsOpen(panel, true);
  EXPECT_TRUE(VantorExtention::GetUIIsOpen(panel));
  EXPECT_FALSE(VantorExtention::IsAnimation(panel));
  VantorExtention::SetIsAnimation(panel, true);
  EXPECT_TRUE(VantorExtention::IsAnimation(panel));
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(nullptr));
  VantorExtention::SetUIIsOpen(nullptr, true);
}

TEST_F(VantorExtentionTest, ValuesKeptOnAHostGoWithTheHost) {
  Node* panel = Node::Create("panel");
  Node* host = Node::Create("host");
  // The value describes panel but is stored on host, so a read must name the same host. A read
  // without a host looks at the panel's own values and finds nothing.
  VantorExtention::SetUIIsOpen(panel, true, host);
  EXPECT_TRUE(VantorExtention::GetUIIsOpen(panel, host));
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(panel));  // not on the node itself
  vantor::DestroyImmediate(host);
  Node* other = Node::Create("other");
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(panel, other));
}

TEST_F(VantorExtentionTest, CloseCallbacksRunInOrderAndStopAtTheFirstFailure) {
  ExtentionLogCapture exceptions(vantor::LogType::Exception);
  Node* panel = Node::Create("panel");
  std::vector<std::string> order;
  // A named callback is needed because removal has to recognise it again; a lambda passed directly
  // could not be singled out later.
  VantorExtention::NodeCallback twice([&order](Node* n) { order.push_back("twice " + n->name()); });
  VantorExtention::AddCloseCallback(panel, twice);
  VantorExtention::AddCloseCallback(panel, twice);
  // The null entry is stored and counted but skipped when the list runs, which is why the size
  // below is 5.
  VantorExtention::AddCloseCallback(panel, nullptr);
  VantorExtention::AddCloseCallback(panel, [&order](Node*) {
    order.push_back("throws");
    throw std::runtime_error("handler failed");
  });
  VantorExtention::AddCloseCallback(panel, [&order](Node*) { order.push_back("after"); });
  VantorExtention::ExecuteCloseCallback(panel);
  // The exception is caught and logged instead of reaching the caller, but it ends the run, so
  // "after" is never recorded.
  EXPECT_EQ(order, (std::vector<std::string>{"twice panel", "twice panel", "throws"}));
  ASSERT_EQ(exceptions.lines.size(), 1u);
  EXPECT_NE(exceptions.lines[0].find("handler failed"), std::string::npos);
  // Running never empties the list.
  EXPECT_EQ(VantorExtention::GetCloseCallbacks(panel)->size(), 5u);

  VantorExtention::RemoveCloseCallback(panel, twice);  // the first occurrence only
  // The same callback was added twice; one copy goes and four entries remain. Without a callback
  // argument the whole list is dropped.
  EXPECT_EQ(VantorExtention::GetCloseCallbacks(panel)->size(), 4u);
  VantorExtention::RemoveCloseCallback(panel);
  order.clear();
  VantorExtention::ExecuteCloseCallback(panel);
  EXPECT_TRUE(order.empty());
  VantorExtention::ExecuteCloseCallback(nullptr);
  // Removing from a node that never had a list must do no harm.
  VantorExtention::RemoveCloseCallback(Node::Create("never"));
}

TEST_F(VantorExtentionTest, CallbacksAddedOrRemovedDuringARunCountFromTheNextRun) {
  Node* panel = Node::Create("panel");
  std::vector<std::string> order;
  VantorExtention::NodeCallback second([&order](Node*) { order.push_back("second"); });
  VantorExtention::AddCloseCallback(panel, [&](Node* n) {
    order.push_back("first");
    // Each run of the first callback adds one more "added" entry and asks for second to be
    // removed. The first run still calls second and not the new entry. The second run calls first
    // and one added, since the entry it adds itself waits for a third run.
    VantorExtention::AddCloseCallback(n, [&order](Node*) { order.push_back("added"); });
    VantorExtention::RemoveCloseCallback(n, second);
  });
  VantorExtention::AddCloseCallback(panel, second);
  VantorExtention::ExecuteCloseCallback(panel);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  order.clear();
  VantorExtention::ExecuteCloseCallback(panel);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "added"}));
}

TEST_F(VantorExtentionTest, WillCloseCallbacksThatEditTheirListDoNotBreakTheRun) {
  ExtentionLogCapture exceptions(vantor::LogType::Exception);
  Node* panel = Node::Create("panel");
  std::vector<std::string> order;
  VantorExtention::AddWillCloseCallback(panel, [&](Node* n) {
    order.push_back("first");
    VantorExtention::AddWillCloseCallback(n, [&order](Node*) { order.push_back("added"); });
  });
  VantorExtention::AddWillCloseCallback(panel, [&order](Node*) { order.push_back("second"); });
  VantorExtention::ExecuteWillCloseCallback(panel);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(exceptions.lines.empty());
  // Kept apart from the close callbacks.
  EXPECT_EQ(VantorExtention::GetCloseCallbacks(panel), nullptr);
  VantorExtention::RemoveWillCloseCallback(panel);
  order.clear();
  VantorExtention::ExecuteWillCloseCallback(panel);
  EXPECT_TRUE(order.empty());
}

TEST_F(VantorExtentionTest, SlideBetweenRecordedPositions) {
  Node* bar = Node::Create("bar");
  Node* host = Node::Create("host");
  // The shown position comes first, then the hidden one, then whether the node counts as shown
  // now.
  VantorExtention::RecoderShowHiddenPos(bar, host, {0, 0, 0}, {0, -200, 0}, true);
  EXPECT_TRUE(VantorExtention::GetIsShowForSwapByPos(bar, host));
  int done = 0;
  VantorExtention::SwapHiddenAndShowByPos(bar, host, false, 0.5f, true, [&] { ++done; });
  EXPECT_TRUE(VantorExtention::IsAnimation(bar));  // on the node itself, whatever the host
  EXPECT_FALSE(VantorExtention::IsAnimation(bar, host));
  // The shown flag changes when the slide starts, not when it ends, so it tells the direction
  // while the node is still moving.
  EXPECT_FALSE(VantorExtention::GetIsShowForSwapByPos(bar, host));
  // A second call towards the same place does nothing while the first still runs.
  VantorExtention::SwapHiddenAndShowByPos(bar, host, false, 0.5f, true, [&] { done += 10; });
  driver.RunFor(0.6);
  // A result of 1 rather than 11 or 10 proves that the repeated call was dropped along with its
  // callback.
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(VantorExtention::IsAnimation(bar));
  // With isSetActive the node is switched off only after it has reached the hidden place; on the
  // way back it is switched on first, since a slide of an inactive node would not be seen.
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_NEAR(bar->position().y, -200, 1e-3);

  VantorExtention::SwapHiddenAndShowByPos(bar, host, true, 0.5f);
  EXPECT_TRUE(bar->activeSelf());  // shown at the start of the slide
  EXPECT_NEAR(bar->position().y, -200, 1e-3);
  driver.RunFor(0.6);
  EXPECT_NEAR(bar->position().y, 0, 1e-3);
  EXPECT_TRUE(bar->activeSelf());

  // Without isSetActive the active state is left alone.
  VantorExtention::SwapHiddenAndShowByPos(bar, host, false, 0.2f, false);
  driver.RunFor(0.3);
  EXPECT_TRUE(bar->activeSelf());
  // Changes only the recorded flag, neither position nor active state. It can therefore disagree
  // with where the node stands, as the check below shows.
  VantorExtention::SetShowForSwapByPos(bar, true, host);
  EXPECT_TRUE(VantorExtention::GetIsShowForSwapByPos(bar, host));
  EXPECT_NEAR(bar->position().y, -200, 1e-3);  // nothing moved
  VantorExtention::SwapHiddenAndShowByPos(nullptr, host, true);
}

}  // namespace
