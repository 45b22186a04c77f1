/*
 * Drives simulated pointer input through a small canvas and checks which callbacks the pointer
 * listeners, the swipe capture and the press-scaling button fire. A test builds boxes under the
 * UIRoot node, puts the component on one of them, then presses, moves or drags through the driver,
 * and the callbacks fill a log or vectors that the checks read. Raw pointer calls are followed by
 * stepped frames before a result is checked. The base fixture supplies canvas, driver and log; two
 * derived fixtures add a ready-made capture or button and let frames pass before the test body
 * starts.
 */
#include "uitoolkit/PointerListeners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uitoolkit/GustureCapture.h"
#include "uitoolkit/ScaleButton.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/RectTransform.h"

namespace {

using vantor::Vector2;
using vantor::Vector3;

// The Image gives the box a graphic that the pointer can hit. Siblings made later, and children,
// lie on top of what was made before them.
vantor::Node* ListenerBox(const char* name, vantor::Node* parent, Vector2 pos, Vector2 size = {200, 200}) {
  vantor::Node* n = vantor::Node::Create(name, parent);
  n->SetSizeDelta(size);
  n->SetAnchoredPosition(pos);
  n->AddComponent<vantor::Image>();
  return n;
}

Vector2 CentreOf(vantor::Node* n) {
  return vantor::RectTransform::WorldCenter(*n).xy();
}

class PointerListenersTest : public ::testing::Test {
 protected:
  // The driver member is constructed before SetUp runs, so the canvas is created with a driver
  // already in place.
  void SetUp() override { root = vantor::Canvas::CreateRoot()->Find("UIRoot"); }
  std::vector<std::string> log;
  vantor::HeadlessDriver driver;
  vantor::Node* root = nullptr;
};

TEST_F(PointerListenersTest, APressLightsTheHoverListenerOfTheTopHit) {
  vantor::Node* box = ListenerBox("Box", root, {0, 0});
  auto* downUp = box->AddComponent<PointerDonwUpListener>();
  auto* inOut = box->AddComponent<PointerInOutListener>();
  downUp->onPointerDown.AddListener([this] { log.push_back("down"); });
  downUp->onPoinerUp.AddListener([this] { log.push_back("up"); });
  inOut->onPointerIn.AddListener([this] { log.push_back("in"); });
  inOut->onPoinerOut.AddListener([this] { log.push_back("out"); });
  driver.Step(1);
  driver.MovePointer(CentreOf(box));
  driver.Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"in"}));  // the hover itself
  log.clear();
  // The pointer is already inside, yet the press reports "in" again, after "down".
  driver.PointerDown(CentreOf(box));
  driver.Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "in"}));
  driver.PointerUp(CentreOf(box));
  driver.Step(1);
  EXPECT_EQ(log.back(), "up");
  log.clear();
  // The box covers 100 units to each side of the canvas centre, so a point near the corner is well
  // outside it and the move counts as leaving.
  driver.MovePointer({5, 5});
  driver.Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"out"}));
  // Silenced: nothing at all.
  log.clear();
  downUp->interactable = false;
  inOut->interactable = false;
  // With the listeners active, this click and the move away would log entries from both of them,
  // so an empty log shows that both flags are obeyed.
  ASSERT_TRUE(driver.Click("Canvas/UIRoot/Box"));
  driver.MovePointer({5, 5});
  driver.Step(1);
  EXPECT_TRUE(log.empty());
}

TEST_F(PointerListenersTest, OnlyTheTopHitsOwnNodeIsAskedForAHoverListener) {
  vantor::Node* box = ListenerBox("Box", root, {0, 0});
  // Cover is centred on Box, so a pointer at the centre of Box hits Cover first.
  ListenerBox("Cover", box, {0, 0}, {100, 100});  // top-most, without a listener
  auto* downUp = box->AddComponent<PointerDonwUpListener>();
  auto* inOut = box->AddComponent<PointerInOutListener>();
  int ins = 0, downs = 0;
  downUp->onPointerDown.AddListener([&downs] { ++downs; });
  inOut->onPointerIn.AddListener([&ins] { ++ins; });
  driver.Step(1);
  driver.MovePointer(CentreOf(box));
  driver.Step(1);
  // The count after hovering is taken as the baseline, so the test makes no claim about whether
  // the hover itself reached Box.
  const int hoverIns = ins;
  ASSERT_TRUE(driver.Press("Canvas/UIRoot/Box/Cover"));
  // The press climbs from Cover to the listener on its parent, while the extra "in" of a press
  // looks at the hit node alone and so adds nothing.
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ins, hoverIns);
}

TEST_F(PointerListenersTest, DragListenersReportNodeAndPositions) {
  vantor::Node* box = ListenerBox("Box", root, {0, 0});
  auto* drag = box->AddComponent<DragEventListener>();
  auto* move = box->AddComponent<PointerMoveListener>();
  std::vector<DragEventParm> begins, drags, ends;
  std::vector<Vector3> moves;
  drag->onBeginDrag = [&](DragEventParm p) { begins.push_back(p); };
  drag->onDrag = [&](DragEventParm p) { drags.push_back(p); };
  drag->onEndDrag = [&](DragEventParm p) { ends.push_back(p); };
  move->onPointerMove.AddListener([&moves](Vector3 p) { moves.push_back(p); });
  driver.Step(1);
  const Vector2 start = CentreOf(box);
  driver.Drag("Canvas/UIRoot/Box", {100, 0}, 5);
  // One drag gives exactly one begin and one end, however many frames it is spread over.
  ASSERT_EQ(begins.size(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_FALSE(drags.empty());
  EXPECT_EQ(begins[0].target.Get(), box);
  EXPECT_EQ(ends[0].position, Vector3(start.x + 100, start.y, 0));
  // Both listeners sit on the same node, and the drag reports as many pointer moves as drag steps.
  EXPECT_EQ(drags.size(), moves.size());
  EXPECT_EQ(moves.back(), Vector3(start.x + 100, start.y, 0));
  // Absent callbacks and a silenced move listener are skipped.
  drag->onDrag = nullptr;
  move->interactable = false;
  moves.clear();
  const size_t dragsBefore = drags.size();
  driver.Drag("Canvas/UIRoot/Box", {-100, 0}, 5);
  EXPECT_EQ(drags.size(), dragsBefore);
  EXPECT_TRUE(moves.empty());
  // The begin callback still ran, so the unchanged drag and move counts come from the cleared
  // callback and the flag, not from a drag that missed the box.
  EXPECT_EQ(begins.size(), 2u);
}

class GustureCaptureTest : public PointerListenersTest {
 protected:
  // Area fills the 1080 by 1920 screen and carries the capture. Outside is its sibling, so a press
  // there has no capture among its parents even though Area lies beneath it.
  void SetUp() override {
    PointerListenersTest::SetUp();
    vantor::Node* area = ListenerBox("Area", root, {0, 0}, {1080, 1920});
    ListenerBox("Item", area, {0, 0}, {200, 200});     // UI inside the area counts too
    ListenerBox("Outside", root, {0, 0}, {100, 100});  // on top, not under a capture
    root->Find("Outside")->SetAnchoredPosition({400, 800});
    capture = area->AddComponent<GustureCapture>();
    capture->dir = GustureDir::Vert;
    // The callback receives the signed distance along the capture's direction, not a bare notice.
    capture->onGustureEnd = [this](float d) { swipes.push_back(d); };
    driver.Step(12);  // past the quiet time of the start
  }
  // The release position is given without a move in between, so the distance comes from the press
  // and release points. A swipe takes three frames, 0.1 s.
  void Swipe(Vector2 from, Vector2 to) {
    driver.PointerDown(from);
    driver.Step(2);
    driver.PointerUp(to);
    driver.Step(1);
  }
  std::vector<float> swipes;
  GustureCapture* capture = nullptr;
};

// 5 % of 1920 is 96, and the distance must exceed it: 96 stays silent, 97 fires. The sideways 300
// is far above the limit for x, but must not count while the direction is vertical.
TEST_F(GustureCaptureTest, TheThresholdIsAFractionOfTheScreen) {
  EXPECT_EQ(capture->screenSize(), Vector2(1080, 1920));
  struct Case {
    float dy;
    bool fires;
  };
  for (Case c : {Case{96, false}, Case{97, true}, Case{-97, true}, Case{-96, false}, Case{0, false}}) {
    SCOPED_TRACE(c.dy);
    swipes.clear();
    driver.Step(10);  // out of the quiet time of the previous case
    Swipe({540, 900}, {540 + 300, 900 + c.dy});
    if (c.fires) {
      ASSERT_EQ(swipes.size(), 1u);
      EXPECT_FLOAT_EQ(swipes[0], c.dy);
    } else {
      EXPECT_TRUE(swipes.empty());
    }
  }
  // Along x with the same rule: 5 % of 1080 is 54.
  capture->dir = GustureDir::Hori;
  swipes.clear();
  driver.Step(10);
  Swipe({540, 900}, {540 - 55, 900});
  EXPECT_EQ(swipes, (std::vector<float>{-55}));
}

TEST_F(GustureCaptureTest, AQuietTimeFollowsASwipe) {
  Swipe({540, 900}, {540, 1100});
  ASSERT_EQ(swipes.size(), 1u);
  Swipe({540, 900}, {540, 1100});  // pressed 0.1 s after: ignored
  EXPECT_EQ(swipes.size(), 1u);
  // After the ignored press and its release, the capture must not be left waiting for another
  // release.
  EXPECT_FALSE(capture->isWaitPreeUp());
  driver.Step(9);
  Swipe({540, 900}, {540, 700});
  EXPECT_EQ(swipes, (std::vector<float>{200, -200}));
}

TEST_F(GustureCaptureTest, APressOutsideACaptureIsIgnoredWithItsRelease) {
  const Vector2 outside = CentreOf(root->Find("Outside"));
  // 400 is far above the limit of 96, so the silence can come only from where the press began.
  Swipe(outside, {outside.x, outside.y + 400});
  EXPECT_TRUE(swipes.empty());
  // This swipe starts right after the ignored one and still fires, so an ignored press begins no
  // quiet time.
  Swipe({540, 960}, {540, 1160});  // on the item inside the area
  EXPECT_EQ(swipes.size(), 1u);
}

class ScaleButtonTest : public PointerListenersTest {
 protected:
  // One frame passes before the test body, so that the button has started when it is pressed.
  void SetUp() override {
    PointerListenersTest::SetUp();
    node = ListenerBox("Scale", root, {0, 0});
    button = node->AddComponent<ScaleButton>();
    driver.Step(1);
  }
  vantor::Node* node = nullptr;
  ScaleButton* button = nullptr;
};

TEST_F(ScaleButtonTest, ShrinksWhilePressedAndSpringsBack) {
  EXPECT_EQ(button->PressScale, Vector3(0.85f, 0.85f, 1));
  ASSERT_TRUE(driver.Press("Canvas/UIRoot/Scale"));
  // 0.3 s is long enough for the shrink to settle; z keeps its 1 because the pressed scale has 1
  // there.
  driver.RunFor(0.3);
  EXPECT_NEAR(node->localScale().x, 0.85f, 1e-4);
  EXPECT_NEAR(node->localScale().z, 1, 1e-4);
  ASSERT_TRUE(driver.Release("Canvas/UIRoot/Scale"));
  driver.RunFor(0.3);
  EXPECT_NEAR(node->localScale().x, 1, 1e-4);
}

TEST_F(ScaleButtonTest, ReleasedOutsideItStillComesBack) {
  ASSERT_TRUE(driver.Press("Canvas/UIRoot/Scale"));
  driver.RunFor(0.3);
  ASSERT_NEAR(node->localScale().x, 0.85f, 1e-4);
  // The release happens away from the node, so the button has to get it as the pressed object
  // rather than as the one under the pointer.
  driver.MovePointer({5, 5});
  driver.Step(1);
  driver.PointerUp({5, 5});
  driver.RunFor(0.3);
  EXPECT_NEAR(node->localScale().x, 1, 1e-4);
  EXPECT_NEAR(node->localScale().y, 1, 1e-4);
}

TEST_F(ScaleButtonTest, NotInteractableDoesNotShrinkButStillRestores) {
  button->SetInteractable(false);
  // 0.5 is neither the normal nor the pressed scale, so the check after the press shows that the
  // scale was left alone. The release then leads to 1, not back to the 0.5 found at the press.
  node->SetLocalScale(Vector3(0.5f, 0.5f, 1));
  driver.PointerDown(CentreOf(node));
  driver.RunFor(0.3);
  EXPECT_FLOAT_EQ(node->localScale().x, 0.5f);
  driver.PointerUp(CentreOf(node));
  driver.RunFor(0.3);
  EXPECT_NEAR(node->localScale().x, 1, 1e-4);
}

}  // namespace
