/*
 * Drives toggles, sliders, input fields, a scroll snap, images and UIEvent through a
 * HeadlessDriver, then checks their state and the events they raise. The fixture builds a canvas
 * and hands its UIRoot to the tests, which place boxes under it and reach them by paths such as
 * Canvas/UIRoot/Group/T1. Listeners copy events into vectors, so a test can compare their order
 * and number as well as the final state. Where a control settles at start or moves over time, the
 * driver has to step frames before the result is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/ScrollSnap.h"

namespace vantor {
namespace {

using testing::MakeBox;

class UiControlsTest : public ::testing::Test {
 protected:
  HeadlessDriver driver;
  Node* root = nullptr;
  void SetUp() override { root = Canvas::CreateRoot()->Find("UIRoot"); }
};

TEST_F(UiControlsTest, ToggleGroupKeepsOneOn) {
  Node* g = Node::Create("Group", root);
  auto* group = g->AddComponent<ToggleGroup>();
  std::vector<std::string> events;
  std::vector<Toggle*> toggles;
  for (int i = 0; i < 3; ++i) {
    // The x positions are -200, 0 and 200. At 100 wide the boxes do not overlap, so a click on one
    // cannot land on its neighbour.
    Node* n = MakeBox("T" + std::to_string(i), g, {100, 100}, {static_cast<float>(i) * 200 - 200, 0});
    auto* t = n->AddComponent<Toggle>();
    t->SetIsOnWithoutNotify(true);  // joining a group on turns the others off: the last one stays
    t->SetGroup(group);
    t->onValueChanged.AddListener(
        [&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  driver.Step(1);
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_FALSE(toggles[1]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  // The listeners were attached while later toggles were still joining, so whatever those joins
  // reported is dropped before the clicks are checked.
  events.clear();

  EXPECT_TRUE(driver.Click("Canvas/UIRoot/Group/T1"));
  // The order matters: the toggle that loses its place reports off before the clicked one reports
  // on.
  EXPECT_EQ(events, (std::vector<std::string>{"2-", "1+"}));
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));
  events.clear();
  driver.Click("Canvas/UIRoot/Group/T1");  // the one that is on cannot be switched off
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_TRUE(events.empty());

  group->allowSwitchOff = true;
  driver.Click("Canvas/UIRoot/Group/T1");
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(events, (std::vector<std::string>{"1-"}));

  // A toggle outside any group just flips; a non-interactable one does not.
  Node* free = MakeBox("Free", root, {50, 50}, {0, 400});
  auto* t = free->AddComponent<Toggle>();
  driver.Click("Canvas/UIRoot/Free");
  // A new toggle starts on, so a single click leaves it off.
  EXPECT_FALSE(t->isOn());
  t->SetInteractable(false);
  driver.Click("Canvas/UIRoot/Free");
  EXPECT_FALSE(t->isOn());
  // A group that does not allow switching off turns its first toggle on at start.
  Node* g2 = Node::Create("Group2", root);
  auto* group2 = g2->AddComponent<ToggleGroup>();
  auto* a = Node::Create("A", g2)->AddComponent<Toggle>();
  a->SetIsOnWithoutNotify(false);
  a->SetGroup(group2);
  // Nothing has turned the toggle on yet: the group picks it when the frame runs its start.
  driver.Step(1);
  EXPECT_TRUE(a->isOn());
}

TEST_F(UiControlsTest, ToggleGroupWiredInATemplateKeepsTheFirstThatIsOn) {
  // Each "group": ".." is a path from the toggle's node to its parent, which holds the
  // ToggleGroup. B and C both ask to be on, so the group has to choose; here the first in child
  // order wins, unlike toggles that join one by one from code.
  auto tmpl = NodeTemplate::Parse(R"({"name": "Tabs", "components": [{"type": "ToggleGroup"}], "children": [
      {"name": "A", "components": [{"type": "Toggle", "isOn": false, "group": ".."}]},
      {"name": "B", "components": [{"type": "Toggle", "isOn": true, "group": ".."}]},
      {"name": "C", "components": [{"type": "Toggle", "isOn": true, "group": ".."}]}]})",
                                  "inline");
  ASSERT_TRUE(tmpl);
  Node* tabs = Instantiate(tmpl, root);
  driver.Step(1);
  auto on = [&](const char* n) { return tabs->Find(n)->GetComponent<Toggle>()->isOn(); };
  EXPECT_FALSE(on("A"));
  EXPECT_TRUE(on("B"));
  EXPECT_FALSE(on("C"));
  // After start the usual rule applies again: turning C on by code switches B off.
  tabs->Find("C")->GetComponent<Toggle>()->SetIsOn(true);
  EXPECT_FALSE(on("B"));
}

TEST_F(UiControlsTest, SliderClampsRoundsAndFollowsThePointer) {
  Node* n = MakeBox("Slider", root, {400, 40});
  auto* slider = n->AddComponent<Slider>();
  Node* fill = Node::Create("Fill", n);
  RectTransform::Stretch(*fill);
  slider->fillRect = Ref<Node>(fill);
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  slider->SetMaxValue(10);
  // With the range 0 to 10, 15 is stored as 10 and -3 as 0. The event carries the clamped value,
  // and the second 10 is compared after clamping, so it raises nothing.
  slider->SetValue(15);
  slider->SetValue(10);  // no change: no event
  slider->SetValue(-3);
  EXPECT_EQ(values, (std::vector<float>{10, 0}));
  slider->SetWholeNumbers(true);
  slider->SetValue(2.6f);
  EXPECT_FLOAT_EQ(slider->value(), 3);
  // The fill follows the value through its right anchor: 3 of 10 puts it at 0.3 of the slider's
  // width.
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.3f);
  slider->SetValueWithoutNotify(5);
  // The third event is the 3 from the rounded 2.6; the silent change to 5 adds none but still
  // moves the normalized value.
  EXPECT_EQ(values.size(), 3u);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
  // Pressing three quarters along sets 7.5, rounded to 8.
  driver.PointerDown(RectTransform::WorldCenter(*n).xy() + Vector2{100, 0});
  driver.Step(1);
  driver.PointerUp(RectTransform::WorldCenter(*n).xy() + Vector2{100, 0});
  driver.Step(1);
  EXPECT_FLOAT_EQ(slider->value(), 8);
}

TEST_F(UiControlsTest, InputFieldEditsAndEnds) {
  Node* n = MakeBox("Name", root, {300, 60});
  auto* field = n->AddComponent<InputField>();
  auto* shown = Node::Create("Text", n)->AddComponent<Text>();
  field->textComponent = Ref<Text>(shown);
  std::vector<std::string> changes, ends;
  field->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
  field->onEndEdit.AddListener([&](std::string s) { ends.push_back(s); });
  EXPECT_TRUE(driver.EnterText("Canvas/UIRoot/Name", "Ada"));
  EXPECT_EQ(field->text(), "Ada");
  EXPECT_EQ(shown->text, "Ada");
  // The whole text arrives as one change, followed by one end of editing that also drops the
  // focus.
  EXPECT_EQ(changes, (std::vector<std::string>{"Ada"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"Ada"}));
  EXPECT_FALSE(field->isFocused());
  field->characterLimit = 4;
  field->SetText("h\xC3\xA9llo");  // "héllo": the limit does not split the two-byte letter
  // The limit counts bytes, not letters: h (1) + é (2) + l (1) = 4.
  EXPECT_EQ(field->text(), "h\xC3\xA9l");
  field->SetText("\xC3\xA9\xC3\xA9\xC3\xA9");
  // Three two-byte letters take 6 bytes; two of them fill the limit of 4.
  EXPECT_EQ(field->text(), "\xC3\xA9\xC3\xA9");
  field->SetInteractable(false);
  EXPECT_FALSE(driver.EnterText("Canvas/UIRoot/Name", "x"));
}

class SnapTest : public UiControlsTest {
 protected:
  HorizontalScrollSnap* snap = nullptr;
  ScrollRect* scroll = nullptr;
  Node* content = nullptr;
  std::vector<int> pages;
  // Builds a 600 wide view whose content holds the pages, then steps a frame so they are laid out.
  // The listener goes on before the pages are added, so an event raised while building would show
  // up in `pages`.
  void Build(int pageCount) {
    Node* view = MakeBox("Levels", root, {600, 400});
    view->AddComponent<RectMask2D>();
    scroll = view->AddComponent<ScrollRect>();
    scroll->vertical = false;
    content = Node::Create("Content", view);
    content->SetSizeDelta({600, 400});
    scroll->content = Ref<Node>(content);
    snap = view->AddComponent<HorizontalScrollSnap>();
    snap->onPageChanged.AddListener([this](int p) { pages.push_back(p); });
    for (int i = 0; i < pageCount; ++i)
      snap->AddChild(MakeBox("Page" + std::to_string(i), nullptr, {500, 300}));
    driver.Step(1);
  }
  // The world x of a page's centre minus the view's centre: 0 when it is the page shown.
  float Offset(int page) {
    return RectTransform::WorldCenter(*content->GetChild(page)).x -
           RectTransform::WorldCenter(*content->parent()).x;
  }
};

TEST_F(SnapTest, PagesGoToPageAndSwipes) {
  Build(3);
  EXPECT_EQ(snap->pageCount(), 3);
  EXPECT_EQ(snap->CurrentPage(), 0);
  EXPECT_NEAR(Offset(0), 0, 1e-3);
  // Pages sit one view width (600) apart, not their own width of 500.
  EXPECT_NEAR(Offset(1), 600, 1e-3);

  snap->GoToScreen(2);
  // The event and the current page change at once, when the move is asked for; the content catches
  // up over the following frames.
  EXPECT_EQ(pages, (std::vector<int>{2}));
  EXPECT_EQ(snap->CurrentPage(), 2);
  driver.RunFor(2);
  EXPECT_FALSE(snap->isMoving());
  EXPECT_NEAR(Offset(2), 0, 1e-3);
  snap->GoToScreen(9);  // clamped to the last page, already shown: no event
  EXPECT_EQ(pages.size(), 1u);

  // A swipe to the right turns back one page; a short drag settles where it was.
  driver.Drag("Canvas/UIRoot/Levels", {200, 0}, 10);
  EXPECT_EQ(pages, (std::vector<int>{2, 1}));
  driver.RunFor(2);
  EXPECT_NEAR(Offset(1), 0, 1e-3);
  driver.Drag("Canvas/UIRoot/Levels", {-40, 0}, 4);
  driver.RunFor(2);
  EXPECT_EQ(pages, (std::vector<int>{2, 1}));
  EXPECT_NEAR(Offset(1), 0, 1e-3);
  // A long drag lands on the nearest page.
  driver.Drag("Canvas/UIRoot/Levels", {-1100, 0}, 22);
  driver.RunFor(2);
  EXPECT_EQ(snap->CurrentPage(), 2);

  // Pages added later go to the end.
  snap->AddPage(MakeBox("Page3", nullptr, {500, 300}));
  EXPECT_EQ(snap->pageCount(), 4);
  // No frame runs between adding the page and this call: the new page counts at once, or page 2
  // would still be the last.
  snap->NextScreen();
  driver.RunFor(2);
  EXPECT_EQ(snap->CurrentPage(), 3);
  EXPECT_NEAR(Offset(3), 0, 1e-3);
}

TEST_F(UiControlsTest, ImageAndGroupState) {
  Node* n = MakeBox("Img", root, {10, 10});
  auto* img = n->GetComponent<Image>();
  img->SetFillAmount(1.5f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1);
  img->SetFillAmount(-1);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0);
  img->SetNativeSize();  // no sprite: nothing
  EXPECT_EQ(n->sizeDelta(), (Vector2{10, 10}));
  auto sprite = std::make_shared<Sprite>();
  sprite->size = {64, 32};
  img->sprite = sprite;
  img->SetNativeSize();
  EXPECT_EQ(n->rectSize(), (Vector2{64, 32}));
  root->AddComponent<CanvasGroup>()->alpha = 0.5f;
  n->AddComponent<CanvasGroup>()->alpha = 0.5f;
  // Group alphas multiply down the tree: 0.5 on the root times 0.5 on the node gives 0.25.
  // Ignoring the parent groups leaves the node's own 0.5.
  EXPECT_FLOAT_EQ(img->shownColor().a, 0.25f);
  n->GetComponent<CanvasGroup>()->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(img->shownColor().a, 0.5f);
  EXPECT_EQ(img->canvas(), root->parent()->GetComponent<Canvas>());
}

TEST(UiEventTest, ListenersAddedOrRemovedWhileRunningAndOwners) {
  HeadlessDriver driver;
  UIEvent<int> ev;
  std::vector<std::string> log;
  int second = 0;
  // The lambda holds `second` by reference, so by the time it runs it sees the id returned here.
  // Ids are handed out in sequence, which makes second + 1 the id of "b".
  second = ev.AddListener([&](int v) {
    log.push_back("a" + std::to_string(v));
    ev.RemoveListener(second + 1);  // removes "b" before it runs
    ev.AddListener([&](int w) { log.push_back("late" + std::to_string(w)); });
  });
  ev.AddListener([&](int v) { log.push_back("b" + std::to_string(v)); });
  Node* owner = Node::Create("Owner");
  ev.AddListener([&](int v) { log.push_back("owned" + std::to_string(v)); }, owner);
  ev.Invoke(1);
  // The "late" listener added during this call waits for the next one.
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "owned1"}));
  DestroyImmediate(owner);
  log.clear();
  ev.Invoke(2);
  // Only the "late" from the first call runs; this call adds another. The owned listener went with
  // its node, and removing "b" a second time does nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "late2"}));
  EXPECT_EQ(ev.GetListenerCount(), 3u);  // a, and two "late" ones
  ev.RemoveAllListeners();
  log.clear();
  ev.Invoke(3);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace vantor
