/*
 * Sends pointer and key input through a headless driver and checks which nodes are hit, which
 * handlers run and in what order. Probes write to a log shared through the fixture, and tests
 * compare the whole log or the kinds picked out by Only(). PointerDown, MovePointer and PointerUp
 * are followed by a Step() that runs the frame, while Click() and Drag() run frames themselves.
 * The event system belongs to a world, so EventSystem::current() changes when another driver is
 * made.
 */
#include "vantor/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/Input.h"
#include "vantor/ui/ScrollRect.h"
#include "vantor/ui/Selectable.h"

namespace vantor {
namespace {

using testing::MakeBox;

using Log = std::vector<std::string>;

// Logs every pointer event it gets as "<tag>.<event>".
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  // Keeps only the pointer, so the log must outlive the node that carries the probe.
  PointerProbe(Log* l, std::string t) : log(l), tag(std::move(t)) {}
  void OnPointerDown(PointerEventData&) override { log->push_back(tag + ".down"); }
  void OnPointerUp(PointerEventData&) override { log->push_back(tag + ".up"); }
  void OnPointerClick(PointerEventData&) override { log->push_back(tag + ".click"); }
  void OnPointerEnter(PointerEventData&) override { log->push_back(tag + ".enter"); }
  void OnPointerExit(PointerEventData&) override { log->push_back(tag + ".exit"); }
  void OnBeginDrag(PointerEventData&) override { log->push_back(tag + ".begindrag"); }
  void OnDrag(PointerEventData&) override { log->push_back(tag + ".drag"); }
  void OnEndDrag(PointerEventData&) override { log->push_back(tag + ".enddrag"); }
  Log* log;
  std::string tag;
};

// Keeps the entries whose kind occurs anywhere in the given string. It is a substring test, so
// "drag" would also pass when only "begindrag" is listed.
Log Only(const Log& log, const std::string& kinds) {
  Log out;
  for (auto& e : log) {
    // The kind starts after the first dot, so a tag must not contain one.
    std::string kind = e.substr(e.find('.') + 1);
    if (kinds.find(kind) != std::string::npos) out.push_back(e);
  }
  return out;
}

class EventSystemTest : public ::testing::Test {
 protected:
  // Declared before the driver and therefore destroyed after it, because probes in the driver's
  // world point to it.
  Log log;
  HeadlessDriver driver;
  Node* canvas = nullptr;
  Node* root = nullptr;
  void SetUp() override {
    // CreateRoot takes no world and works on the current one, so the driver has to exist by now.
    // As a member it is built before SetUp runs.
    canvas = Canvas::CreateRoot();
    root = canvas->Find("UIRoot");
  }
  // Usable as a pointer position because one world unit is one screen pixel under this canvas.
  Vector2 Center(Node* n) { return RectTransform::WorldCenter(*n).xy(); }
  // The name of the topmost node under a point, or an empty string if nothing is hit. Raycast
  // returns the hits from top to bottom.
  std::string TopAt(Vector2 p) {
    auto hits = EventSystem::current()->Raycast(p);
    return hits.empty() ? "" : hits.front().gameObject->name();
  }
};

TEST_F(EventSystemTest, CanvasRootMapsScreenPixelsToWorld) {
  EXPECT_EQ(canvas->name(), "Canvas");
  EXPECT_EQ(root->rectSize(), (Vector2{1080, 1920}));
  EXPECT_EQ(RectTransform::WorldCenter(*root), (Vector3{540, 960, 0}));
  EXPECT_EQ(Canvas::CreateRoot(), canvas) << "made once";
  EXPECT_EQ(Canvas::FindUIRoot(), root);
  // The offset is from the root's centre: 540 - 440 = 100 and 960 - 860 = 100. A box 100 wide
  // there spans 50..150, so 51 is inside and 49 outside.
  Node* box = MakeBox("Box", root, {100, 100}, {-440, -860});  // bottom-left corner of the screen
  Vector3 c[4];
  box->GetWorldCorners(c);
  EXPECT_EQ(c[0], (Vector3{50, 50, 0}));
  EXPECT_EQ(TopAt({51, 51}), "Box");
  EXPECT_EQ(TopAt({49, 51}), "");
}

TEST_F(EventSystemTest, UpGoesToTheNodeThatGotDownAndClickNeedsBoth) {
  Node* a = MakeBox("A", root, {100, 100}, {-200, 0});
  Node* b = MakeBox("B", root, {100, 100}, {200, 0});
  a->AddComponent<PointerProbe>(&log, "A");
  b->AddComponent<PointerProbe>(&log, "B");
  driver.PointerDown(Center(a));
  driver.Step(1);
  driver.MovePointer(Center(b));
  driver.Step(1);
  driver.PointerUp(Center(b));
  driver.Step(1);
  // The release happens over B, yet A gets the up because it got the down. No click follows for
  // either, as press and release were on different nodes.
  EXPECT_EQ(Only(log, "down up click"), (Log{"A.down", "A.up"}));
  // The probe also handles drags, so moving 400 px dragged A.
  EXPECT_EQ(Only(log, "begindrag drag enddrag"), (Log{"A.begindrag", "A.drag", "A.enddrag"}));
  EXPECT_EQ(Only(log, "enter exit"), (Log{"A.enter", "A.exit", "B.enter"}));
  log.clear();
  // Goes by the node's path and presses and releases in the same place, so B gets all three
  // events.
  EXPECT_TRUE(driver.Click("Canvas/UIRoot/B"));
  EXPECT_EQ(Only(log, "down up click"), (Log{"B.down", "B.up", "B.click"}));
}

TEST_F(EventSystemTest, EnterAndExitFollowThePointerThroughTheHierarchy) {
  Node* panel = MakeBox("Panel", root, {600, 600});
  Node* child = MakeBox("Child", panel, {100, 100}, {200, 0});
  Node* other = MakeBox("Other", root, {100, 100}, {0, 500});
  panel->AddComponent<PointerProbe>(&log, "Panel");
  child->AddComponent<PointerProbe>(&log, "Child");
  other->AddComponent<PointerProbe>(&log, "Other");
  driver.MovePointer(Center(child));
  driver.Step(1);
  // The panel's centre is outside the child, which spans 690..790 in x, but the pointer has not
  // left the panel. Only Child.exit is logged, with no second Panel.enter.
  driver.MovePointer(Center(panel));
  driver.Step(1);
  driver.MovePointer(Center(other));
  driver.Step(1);
  // No box covers this corner, so the move ends the last hover.
  driver.MovePointer({5, 5});
  driver.Step(1);
  EXPECT_EQ(log,
            (Log{"Child.enter", "Panel.enter", "Child.exit", "Panel.exit", "Other.enter", "Other.exit"}));
}

TEST_F(EventSystemTest, RaycastOrderOverlayAndCanvasGroups) {
  Node* back = MakeBox("Back", root, {400, 400});
  Node* front = MakeBox("Front", root, {200, 200});          // later sibling: above Back
  // Covers 125..175 from the centre on both axes. Front reaches only to 100, so the two do not
  // overlap and Deep competes with Back alone.
  Node* deep = MakeBox("Deep", back, {50, 50}, {150, 150});  // deeper inside Back: above Back
  // A tip layer created first, but sorted above every panel.
  Node* tips = Node::Create("Tips", root);
  // By tree order the layer would now be at the bottom, so only the sorting order can put Tip on
  // top.
  tips->SetAsFirstSibling();
  // Fills the root, so Tip's offset counts from the same centre as the other boxes.
  RectTransform::Stretch(*tips);
  auto* tipCanvas = tips->AddComponent<Canvas>();
  tipCanvas->overrideSorting = true;
  tipCanvas->sortingOrder = 10;
  Node* tip = MakeBox("Tip", tips, {60, 60}, {-50, -50});
  Vector2 centre = Center(root);

  EXPECT_EQ(TopAt(centre), "Front");
  EXPECT_EQ(TopAt(centre + Vector2{150, 150}), "Deep");
  EXPECT_EQ(TopAt(centre + Vector2{-150, 150}), "Back");
  EXPECT_EQ(TopAt(centre + Vector2{-50, -50}), "Tip");
  auto all = EventSystem::current()->Raycast(centre + Vector2{-50, -50});
  // Deep lies elsewhere, and Tips itself has no graphic to hit.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].gameObject->name(), "Front");
  EXPECT_EQ(all[2].gameObject->name(), "Back");

  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and get the nodes as
    // arguments.
    void (*change)(Node* back, Node* front, Node* tips);
    const char* topAtCentre;
  };
  const Case cases[] = {
      {"front group stops blocking",
       [](Node*, Node* f, Node*) { f->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "Back"},
      {"non-target front image",
       [](Node*, Node* f, Node*) { f->GetComponent<Image>()->raycastTarget = false; }, "Back"},
      {"inactive front", [](Node*, Node* f, Node*) { f->SetActive(false); }, "Back"},
      {"disabled front image", [](Node*, Node* f, Node*) { f->GetComponent<Image>()->SetEnabled(false); },
       "Back"},
      {"group on the parent of both",
       [](Node*, Node*, Node* t) { t->parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, ""},
      {"ignoreParentGroups lets a child block again",
       [](Node*, Node* f, Node* t) {
         // The parent is UIRoot, so this group stops raycasts for everything below it. Front's own
         // group then ignores it and is hit again.
         t->parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         auto* g = f->AddComponent<CanvasGroup>();
         g->ignoreParentGroups = true;
       },
       "Front"},
  };
  for (const Case& c : cases) {
    // Each case gets a new driver and so a new world; otherwise the changes of earlier cases would
    // add up. From here on EventSystem::current() is the one of this driver.
    HeadlessDriver d;
    Node* cv = Canvas::CreateRoot();
    Node* r = cv->Find("UIRoot");
    Node* b = MakeBox("Back", r, {400, 400});
    Node* f = MakeBox("Front", r, {200, 200});
    // Has no canvas and no image here. It only gives the cases a way to reach the parent.
    Node* t = Node::Create("Tips", r);
    c.change(b, f, t);
    auto hits = EventSystem::current()->Raycast(Center(r));
    EXPECT_EQ(hits.empty() ? "" : hits.front().gameObject->name(), c.topAtCentre) << c.name;
  }
  (void)front;
  (void)deep;
  (void)tip;
}

TEST_F(EventSystemTest, MasksClipRaycastsAndNodesOutsideACanvasAreNotHit) {
  Node* view = MakeBox("Viewport", root, {200, 200});
  view->AddComponent<RectMask2D>();
  // Spans 250..350 above the centre, while the viewport ends at 100. The mask has to hide it from
  // the pointer just as it hides it from view.
  Node* row = MakeBox("Row", view, {100, 100}, {0, 300});  // scrolled out of view
  EXPECT_NE(TopAt(Center(row)), "Row");
  row->SetAnchoredPosition({0, 0});
  EXPECT_EQ(TopAt(Center(row)), "Row");
  // Has an image and lies right under the tested point, but no canvas is above it.
  Node* loose = Node::Create("Loose");
  loose->SetLocalPosition({2000, 2000, 0});
  loose->AddComponent<Image>();
  EXPECT_TRUE(EventSystem::current()->Raycast({2000, 2000}).empty());
}

TEST_F(EventSystemTest, InputLockStopsEveryPointerEvent) {
  Node* a = MakeBox("A", root, {100, 100});
  int clicks = 0;
  a->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  auto* es = EventSystem::current();
  es->SetEnabled(false);
  // With the event system off the press reaches no node, so Click reports failure and the listener
  // does not run.
  EXPECT_FALSE(driver.Click("Canvas/UIRoot/A"));
  EXPECT_EQ(clicks, 0);
  es->SetEnabled(true);
  EXPECT_TRUE(driver.Click("Canvas/UIRoot/A"));
  EXPECT_EQ(clicks, 1);
  // Locking in the middle of a press drops it: the release after unlocking clicks nothing.
  EXPECT_TRUE(driver.Press("Canvas/UIRoot/A"));
  es->SetEnabled(false);
  // A frame passes while input is locked, between the press and the release.
  driver.Step(1);
  es->SetEnabled(true);
  EXPECT_FALSE(driver.Release("Canvas/UIRoot/A"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ButtonInteractableAndLooks) {
  Node* a = MakeBox("A", root, {100, 100});
  auto* button = a->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  driver.Step(1);
  // The test sets no target graphic; the button has taken the image on its own node.
  EXPECT_EQ(button->targetGraphic.Get(), a->GetComponent<Image>());

  button->SetInteractable(false);
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
  // The state shows in the tint, which is multiplied into the image's colour, so the colour itself
  // is left to other code.
  EXPECT_EQ(a->GetComponent<Image>()->tintColor, button->colors.disabledColor);
  EXPECT_TRUE(driver.Click("Canvas/UIRoot/A")) << "the press reaches the node";
  EXPECT_EQ(clicks, 0) << "but a non-interactable button does not fire";
  // Pressing from code obeys the same rule as a pointer click.
  button->Press();
  EXPECT_EQ(clicks, 0);

  button->SetInteractable(true);
  // The button's own flag is true again here, so it is the group alone that blocks it. Both must
  // allow interaction.
  a->AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_FALSE(button->IsInteractable());
  driver.Click("Canvas/UIRoot/A");
  EXPECT_EQ(clicks, 0);
  a->GetComponent<CanvasGroup>()->interactable = true;

  ASSERT_TRUE(driver.Press("Canvas/UIRoot/A"));
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
  EXPECT_EQ(a->GetComponent<Image>()->tintColor, button->colors.pressedColor);
  driver.Release("Canvas/UIRoot/A");
  EXPECT_EQ(clicks, 1);
  // The pointer still rests on the button after the release, so it goes back to Highlighted rather
  // than to its normal look.
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Highlighted);

  // A listener that throws is logged; the others still run.
  testing::LogCapture capture;
  button->onClick.AddListener([] { throw std::runtime_error("boom"); });
  button->onClick.AddListener([&] { ++clicks; });
  driver.Click("Canvas/UIRoot/A");
  // One click before, plus one each from the first and the last listener. The throwing one stands
  // between them, so 3 shows that the call went on past it.
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(capture.exceptions.size(), 1u);
}

TEST_F(EventSystemTest, ClickingACoveredNodeHitsTheCover) {
  Node* a = MakeBox("A", root, {100, 100});
  int aClicks = 0, coverClicks = 0;
  a->AddComponent<Button>()->onClick.AddListener([&] { ++aClicks; });
  Node* label = MakeBox("Label", a, {50, 20});  // a child target still counts as the button
  // The label now takes the hit in the middle of the button. It has no click handler, so the click
  // goes up to its parent, and Click still counts it as a hit on A.
  label->GetComponent<Image>()->raycastTarget = true;
  EXPECT_TRUE(driver.Click("Canvas/UIRoot/A"));
  EXPECT_EQ(aClicks, 1);
  // A later sibling as large as the screen, so it lies above A everywhere.
  Node* cover = MakeBox("Mask", root, {1080, 1920});
  cover->AddComponent<Button>()->onClick.AddListener([&] { ++coverClicks; });
  // The click is really sent at A's position. False says that something else received it, which is
  // why the cover's counter goes up.
  EXPECT_FALSE(driver.Click("Canvas/UIRoot/A"));
  EXPECT_EQ(aClicks, 1);
  EXPECT_EQ(coverClicks, 1);
  // No node has this path, and that gives false as well.
  EXPECT_FALSE(driver.Click("Canvas/UIRoot/Nothing"));
}

TEST_F(EventSystemTest, ADragOnAScrollViewCancelsTheButtonPressAndScrolls) {
  Node* view = MakeBox("Scroll", root, {400, 400});
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  Node* content = Node::Create("Content", view);
  content->SetSizeDelta({400, 1200});
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  // Set again because the width is now stretched between the anchors: a delta of 0 means as wide
  // as the view. With 1200 of height in a view of 400 there are 800 px to scroll.
  content->SetSizeDelta({0, 1200});
  content->SetAnchoredPosition({0, 0});
  scroll->content = Ref<Node>(content);
  scroll->horizontal = false;
  // Stops dead at the ends, which lets the test below expect exactly 800.
  scroll->movementType = ScrollRect::MovementType::Clamped;
  Node* item = MakeBox("Item", content, {200, 100});
  item->SetAnchors({0.5f, 1}, {0.5f, 1});
  item->SetAnchoredPosition({0, -100});
  int clicks = 0;
  item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  std::vector<Vector2> changes;
  scroll->onValueChanged.AddListener([&](Vector2 v) { changes.push_back(v); });
  // Lets the components start before the first reading. The content begins at its top, which is
  // position 1, not 0.
  driver.Step(2);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);

  // 10 px a frame: the first 10 px reach the drag threshold and do not move the content.
  EXPECT_TRUE(driver.Drag("Canvas/UIRoot/Scroll/Content/Item", {0, 210}, 21));
  EXPECT_EQ(clicks, 0) << "a drag taken by the scroll view is no click";
  // 200 dragged, plus the first frame of coasting after the release.
  EXPECT_GT(content->anchoredPosition().y, 200);
  EXPECT_LT(content->anchoredPosition().y, 215);
  EXPECT_FALSE(changes.empty());
  // The position runs from 1 at the top to 0 at the bottom, so 200 px of the 800 would give 0.75.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - content->anchoredPosition().y / 800, 1e-4);
  EXPECT_GT(scroll->velocity().y, 0) << "released moving: it coasts";
  float before = content->anchoredPosition().y;
  driver.RunFor(0.5);
  EXPECT_GT(content->anchoredPosition().y, before);
  driver.RunFor(5);
  // The coasting must end at exactly zero, not fade for ever.
  EXPECT_EQ(scroll->velocity(), (Vector2{0, 0}));

  // Clamped at the end.
  driver.Drag("Canvas/UIRoot/Scroll", {0, 5000}, 4);
  // Time for the coasting to end, so that the position read next is final.
  driver.RunFor(2);
  EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-3);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4);
  scroll->SetVerticalNormalizedPosition(0.5f);
  // Halfway through the 800 px range.
  EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3);
}

TEST_F(EventSystemTest, ElasticContentSpringsBack) {
  Node* view = MakeBox("Scroll", root, {400, 400});
  auto* scroll = view->AddComponent<ScrollRect>();
  Node* content = Node::Create("Content", view);
  content->SetSizeDelta({400, 1200});
  content->SetPivot({0.5f, 1});
  // Half the view's height. With the pivot at the content's top edge, both tops line up and the
  // content starts at rest.
  content->SetLocalPosition({0, 200, 0});
  scroll->content = Ref<Node>(content);
  driver.Step(1);
  float top = content->anchoredPosition().y;
  driver.Drag("Canvas/UIRoot/Scroll", {0, -300}, 3);  // pulled beyond its top
  // Pulled by 300 but only required to follow by more than 100, so the test does not fix how
  // strongly the content resists.
  EXPECT_LT(content->anchoredPosition().y, top - 100);
  driver.RunFor(1);
  // One second is enough to bring it back to within half a pixel of where it started.
  EXPECT_NEAR(content->anchoredPosition().y, top, 0.5f);
}

// Records what polling says each frame.
class InputProbe : public Component {
 public:
  explicit InputProbe(Log* l) : log(l) {}
  // Writes one line per frame, starting with the frame number, so a change that showed for two
  // frames or in the wrong one would alter the log.
  void Update() override {
    std::string s = std::to_string(Time::frameCount()) + ":";
    if (Input::GetKeyDown(KeyCode::Escape)) s += " escDown";
    if (Input::GetKeyUp(KeyCode::Escape)) s += " escUp";
    if (Input::anyKeyDown()) s += " anyDown";
    if (Input::GetMouseButtonDown(0)) s += " mouseDown";
    if (Input::GetMouseButtonUp(0)) s += " mouseUp";
    s += " touches=" + std::to_string(Input::touchCount());
    log->push_back(s);
  }
  Log* log;
};

TEST_F(EventSystemTest, InputPollingSeesEachChangeForOneFrame) {
  Node* n = Node::Create("Probe");
  n->AddComponent<InputProbe>(&log);
  driver.Step(1);
  // Drops the line of the first frame, so the log starts with the back key.
  log.clear();
  driver.BackKey();
  driver.Click("Canvas/UIRoot");  // presses whatever is there; polling does not care
  driver.Step(1);
  // Five frames were logged: two for the back key, two for the click and one for the last step. f
  // is the number of the first.
  uint64_t f = driver.frame() - 4;
  auto at = [&](uint64_t k) { return std::to_string(f + k) + ":"; };
  EXPECT_EQ(
      log, (Log{at(0) + " escDown anyDown touches=0", at(1) + " escUp touches=0",
                at(2) + " anyDown mouseDown touches=1", at(3) + " mouseUp touches=1", at(4) + " touches=0"}));
  driver.PointerDown({10, 20});
  driver.Step(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 20}));
  driver.MovePointer({15, 20});
  driver.Step(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // From x = 10 to x = 15 since the frame before.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 0}));
  EXPECT_EQ(Input::mousePosition(), (Vector3{15, 20, 0}));
  EXPECT_TRUE(Input::GetMouseButton(0));
  driver.SetScreenSize(720, 1280);
  // The new size can be read at once, without running a frame.
  EXPECT_EQ(Screen::width(), 720);
}

TEST_F(EventSystemTest, PerWorldStateGoesWithTheWorld) {
  EventSystem::current()->SetEnabled(false);
  {
    // Making a driver also makes its world the current one.
    HeadlessDriver other;
    EXPECT_TRUE(EventSystem::current()->enabled()) << "a fresh world has its own event system";
    EXPECT_NE(EventSystem::current(), EventSystem::Of(&driver.world()));
  }
  // The inner driver and its world are gone, so the outer world is made current by hand before
  // current() is used again. Its lock must have survived.
  World::SetCurrent(&driver.world());
  EXPECT_FALSE(EventSystem::current()->enabled());
}

}  // namespace
}  // namespace vantor
