// Panel templates place the list, snap and pointer components by type name and set their
// settings.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "uitoolkit/DynamicScrollRect.h"
#include "uitoolkit/FixPosScrollRectCtrl.h"
#include "uitoolkit/GustureCapture.h"
#include "uitoolkit/LoopDynamicScrollRect.h"
#include "uitoolkit/PointerListeners.h"
#include "uitoolkit/ScaleButton.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

constexpr const char* kPickerPanel = R"({
  "name": "PickerUI",
  "components": [{"type": "GustureCapture", "dir": 1, "missRate": 0.1, "oprationRate": 0.5}],
  "children": [
    {"name": "Wheel", "components": [{"type": "LoopDynamicScrollRect", "direction": 1, "content": "View"}],
     "children": [{"name": "View"}]},
    {"name": "Snap", "components": [{"type": "FixPosScrollRectCtrl", "itemHalfLength": 60,
                                     "fixPosMaxUseTime": 0.5}]},
    {"name": "List", "components": [{"type": "ScrollRect"}, {"type": "DynamicScrollRect", "Direction": 1}]},
    {"name": "Ok", "components": [{"type": "Image"}, {"type": "ScaleButton", "beforeScale": [2, 2, 1]},
                                  {"type": "PointerDonwUpListener", "interactable": false},
                                  {"type": "PointerInOutListener", "interactable": false},
                                  {"type": "PointerMoveListener", "interactable": false},
                                  {"type": "DragEventListener"}]},
    {"name": "Cover", "components": [{"type": "FixPosScrollRectEventBloack"}, {"type": "ExecuteParentScroll",
                                                                               "vertical": false}]}
  ]
})";

TEST(ScrollAndPointerTypesTest, TemplatesSetTheComponentsFields) {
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
  vantor::testing::LogCapture log;
  auto tmpl = vantor::NodeTemplate::Parse(kPickerPanel, "PickerUI");
  ASSERT_TRUE(tmpl);
  vantor::Node* panel = vantor::Instantiate(tmpl);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();

  auto* capture = panel->GetComponent<GustureCapture>();
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->dir, GustureDir::Vert);
  EXPECT_FLOAT_EQ(capture->missRate, 0.1f);
  EXPECT_FLOAT_EQ(capture->oprationRate, 0.5f);
  auto* wheel = panel->Find("Wheel")->GetComponent<LoopDynamicScrollRect>();
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->direction, LoopDynamicScrollRect::Direction::Vert);
  EXPECT_EQ(wheel->content.Get(), panel->Find("Wheel/View"));
  auto* snap = panel->Find("Snap")->GetComponent<FixPosScrollRectCtrl>();
  ASSERT_NE(snap, nullptr);
  EXPECT_FLOAT_EQ(snap->itemHalfLength, 60);
  EXPECT_FLOAT_EQ(snap->fixPosMaxUseTime, 0.5f);
  auto* list = panel->Find("List")->GetComponent<CFramework::DynamicScrollRect>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Direction, CFramework::Direction::DirY);
  vantor::Node* ok = panel->Find("Ok");
  ASSERT_NE(ok->GetComponent<ScaleButton>(), nullptr);
  EXPECT_EQ(ok->GetComponent<ScaleButton>()->beforeScale, vantor::Vector3(2, 2, 1));
  EXPECT_FALSE(ok->GetComponent<PointerDonwUpListener>()->interactable);
  EXPECT_FALSE(ok->GetComponent<PointerInOutListener>()->interactable);
  EXPECT_FALSE(ok->GetComponent<PointerMoveListener>()->interactable);
  EXPECT_NE(ok->GetComponent<DragEventListener>(), nullptr);
  vantor::Node* cover = panel->Find("Cover");
  EXPECT_NE(cover->GetComponent<FixPosScrollRectEventBloack>(), nullptr);
  ASSERT_NE(cover->GetComponent<ExecuteParentScroll>(), nullptr);
  EXPECT_FALSE(cover->GetComponent<ExecuteParentScroll>()->vertical);
}

}  // namespace
