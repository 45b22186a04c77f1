// Panel templates place the list, snap and pointer components by type name and set their
// settings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "uitoolkit/DynamicScrollRect.h"
#include "uitoolkit/FixPosScrollRectCtrl.h"
#include "uitoolkit/GustureCapture.h"
#include "uitoolkit/LoopDynamicScrollRect.h"
#include "uitoolkit/PointerListeners.h"
#include "uitoolkit/ScaleButton.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"

namespace {

// Reference fields hold node paths that start at the component's own node: "View" is a child of
// Wheel, and "../Wheel" goes up to the panel first. Enum fields are given as numbers; 1 is the
// vertical value for the capture and for both lists. Field names are case-sensitive, so
// "direction" and "Direction" belong to different components.
constexpr const char* kPickerPanel = R"({
  "name": "PickerUI",
  "components": [{"type": "GustureCapture", "dir": 1, "missRate": 0.1, "oprationRate": 0.5}],
  "children": [
    {"name": "Wheel", "components": [{"type": "LoopDynamicScrollRect", "direction": 1, "content": "View"}],
     "children": [{"name": "View"}]},
    {"name": "Snap", "components": [{"type": "FixPosScrollRectCtrl", "itemHalfLength": 60,
                                     "fixPosMaxUseTime": 0.5, "scrollRect": "../Wheel"}]},
    {"name": "List", "components": [{"type": "ScrollRect"}, {"type": "DynamicScrollRect", "Direction": 1}]},
    {"name": "Ok", "components": [{"type": "Image"}, {"type": "ScaleButton", "beforeScale": [2, 2, 1]},
                                  {"type": "PointerDonwUpListener", "interactable": false},
                                  {"type": "PointerInOutListener", "interactable": false},
                                  {"type": "PointerMoveListener", "interactable": false},
                                  {"type": "DragEventListener"}]},
    {"name": "Cover", "components": [{"type": "FixPosScrollRectEventBloack", "fixPosScrollRectCtrl": "../Snap"},
                                     {"type": "ExecuteParentScroll",
                                                                               "vertical": false}]}
  ]
})";

TEST(ScrollAndPointerTypesTest, TemplatesSetTheComponentsFields) {
  // Templates find components by type name, so the types are registered before the panel is
  // instantiated. Both tests register what they use and can therefore run alone.
  CFramework::DynamicScrollRect::RegisterType();
  LoopDynamicScrollRect::RegisterType();
  FixPosScrollRectCtrl::RegisterType();
  FixPosScrollRectEventBloack::RegisterType();
  ExecuteParentScroll::RegisterType();
  GustureCapture::RegisterType();
  ScaleButton::RegisterType();
  PointerDonwUpListener::RegisterType();
  PointerInOutListener::RegisterType();
  PointerMoveListener::RegisterType();
  DragEventListener::RegisterType();
  vantor::HeadlessDriver driver;
  // The capture is in place before the template is parsed, so errors from parsing and from
  // instantiating both land in it.
  vantor::testing::LogCapture log;
  auto tmpl = vantor::NodeTemplate::Parse(kPickerPanel, "PickerUI");
  ASSERT_TRUE(tmpl);
  // No frame is stepped in this test, so the checks read the fields as instantiation left them.
  vantor::Node* panel = vantor::Instantiate(tmpl);
  ASSERT_NE(panel, nullptr);
  // The message part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();

  auto* capture = panel->GetComponent<GustureCapture>();
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->dir, GustureDir::Vert);
  EXPECT_FLOAT_EQ(capture->missRate, 0.1f);
  EXPECT_FLOAT_EQ(capture->oprationRate, 0.5f);
  auto* wheel = panel->Find("Wheel")->GetComponent<LoopDynamicScrollRect>();
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->direction, LoopDynamicScrollRect::Direction::Vert);
  // This field refers to a node, so the path resolves to the View node itself.
  EXPECT_EQ(wheel->content.Get(), panel->Find("Wheel/View"));
  auto* snap = panel->Find("Snap")->GetComponent<FixPosScrollRectCtrl>();
  ASSERT_NE(snap, nullptr);
  EXPECT_FLOAT_EQ(snap->itemHalfLength, 60);
  EXPECT_FLOAT_EQ(snap->fixPosMaxUseTime, 0.5f);
  // This field refers to a component, so the same kind of path resolves to the list on the Wheel
  // node.
  EXPECT_EQ(snap->scrollRect.Get(), wheel);
  auto* list = panel->Find("List")->GetComponent<CFramework::DynamicScrollRect>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Direction, CFramework::Direction::DirY);
  vantor::Node* ok = panel->Find("Ok");
  ASSERT_NE(ok->GetComponent<ScaleButton>(), nullptr);
  EXPECT_EQ(ok->GetComponent<ScaleButton>()->beforeScale, vantor::Vector3(2, 2, 1));
  // The listeners work without this flag being touched, so false here must come from the template.
  EXPECT_FALSE(ok->GetComponent<PointerDonwUpListener>()->interactable);
  EXPECT_FALSE(ok->GetComponent<PointerInOutListener>()->interactable);
  EXPECT_FALSE(ok->GetComponent<PointerMoveListener>()->interactable);
  // The template sets no fields on this listener, so its presence is the whole check.
  EXPECT_NE(ok->GetComponent<DragEventListener>(), nullptr);
  vantor::Node* cover = panel->Find("Cover");
  ASSERT_NE(cover->GetComponent<FixPosScrollRectEventBloack>(), nullptr);
  EXPECT_EQ(cover->GetComponent<FixPosScrollRectEventBloack>()->fixPosScrollRectCtrl.Get(), snap);
  ASSERT_NE(cover->GetComponent<ExecuteParentScroll>(), nullptr);
  EXPECT_FALSE(cover->GetComponent<ExecuteParentScroll>()->vertical);
}

// A carousel wired wholly by its template: the drag lands on a cover that relays it to the
// snap control, which drives the endless list and rests one cell on the centre.
constexpr const char* kCarouselPanel = R"({
  "name": "CarouselUI",
  "children": [
    {"name": "Wheel", "rect": {"sizeDelta": [550, 200]}, "components": [{"type": "LoopDynamicScrollRect"}]},
    {"name": "Cell", "active": false, "rect": {"sizeDelta": [100, 100]}},
    {"name": "Snap", "rect": {"sizeDelta": [550, 200]},
     "components": [{"type": "FixPosScrollRectCtrl", "scrollRect": "../Wheel"}],
     "children": [{"name": "Cover", "rect": {"sizeDelta": [300, 150]},
                   "components": [{"type": "Image"},
                                  {"type": "FixPosScrollRectEventBloack", "fixPosScrollRectCtrl": ".."}]}]}
  ]
})";

// The drag is aimed at Cover, so the list moves only if the relay to Snap and Snap's link to Wheel
// both resolved from their paths. Afterwards the snap control has to bring one cell to the centre
// and report it once.
TEST(ScrollAndPointerTypesTest, ATemplateWiredCarouselSnapsAfterADrag) {
  LoopDynamicScrollRect::RegisterType();
  FixPosScrollRectCtrl::RegisterType();
  FixPosScrollRectEventBloack::RegisterType();
  vantor::HeadlessDriver driver;
  vantor::testing::LogCapture log;
  vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
  auto tmpl = vantor::NodeTemplate::Parse(kCarouselPanel, "CarouselUI");
  ASSERT_TRUE(tmpl);
  // The panel is placed under UIRoot because the drag below finds Cover by its full path from the
  // canvas.
  vantor::Node* panel = vantor::Instantiate(tmpl, root);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  auto* list = panel->Find("Wheel")->GetComponent<LoopDynamicScrollRect>();
  auto* snap = panel->Find("Snap")->GetComponent<FixPosScrollRectCtrl>();
  ASSERT_TRUE(list && snap);
  std::vector<vantor::Node*> rested;
  // The callback is set before the drag, so a rest reported at any point afterwards is recorded.
  snap->OnFixFinish = [&](vantor::Node* n) { rested.push_back(n); };
  // One frame runs first, so the new panel's components have started before the list is filled.
  driver.Step(1);
  list->Init(100, nullptr, panel->Find("Cell"));
  // The template cannot supply the cells, because Init makes them. They are handed to the snap
  // control by hand after that, and it picks the one to centre from this collection.
  for (auto& item : list->items()) snap->scrollItems().push_back(item.obj);

  // A drag that leaves the cells off the centre.
  ASSERT_TRUE(driver.Drag("Canvas/UIRoot/CarouselUI/Snap/Cover", {-130, 0}, 4));
  // The drag of 130 is longer than one 100-wide cell, so the first item has moved on from index 0.
  EXPECT_NE(list->items().front().dataIndex, 0);
  // Four seconds leave time for the list to run out and for the snap to finish.
  driver.RunFor(4);
  ASSERT_EQ(rested.size(), 1u);
  EXPECT_EQ(rested[0], snap->selectItem());
  // Position 0 on the list's axis is the centre.
  EXPECT_NEAR(list->AxisPos(rested[0]), 0, 1e-3);
  for (auto& item : list->items()) {
    const float pos = list->AxisPos(item.obj.Get());
    // The remainder is taken to the nearest multiple, so it can be negative: a cell at 199.995
    // gives -0.005, close to 0, where a plain modulo would give 99.995 and fail.
    EXPECT_NEAR(std::remainder(pos, 100.0f), 0, 1e-2) << "cells rest on the 100 grid";
  }
}

}  // namespace
