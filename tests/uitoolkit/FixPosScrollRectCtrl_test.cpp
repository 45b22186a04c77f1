/*
 * Checks that an endless list comes to rest with one of its cells exactly on the centre once a
 * drag ends. The control sits on a separate node, passes drags on to the list, waits until the
 * list is slow enough, picks the nearest candidate and glides it to position 0. Tests shift the
 * cells by a known amount, release through EndDrag and step frames of 1/30 s, then read the state,
 * the glide time and the finish callback. A final test covers a scroll view whose drags go to
 * replaceable handlers.
 */
#include "uitoolkit/FixPosScrollRectCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"

namespace {

using vantor::Vector2;
using vantor::Vector3;

// A horizontal endless list of 550 with cells of 100, and a picker node over it that takes
// the drags; every cell is a candidate.
class FixPosScrollRectCtrlTest : public ::testing::Test {
 protected:
  // The candidates are copied from items() after Init, since the list has no cells before that.
  // The cells start with centres at -225, -125, -25, 75 and so on, measured from the centre of the
  // view, and the offsets in the tests build on these.
  void SetUp() override {
    vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
    vantor::Node* view = vantor::Node::Create("Loop", root);
    view->SetSizeDelta({550, 200});
    vantor::Node* cell = vantor::Node::Create("Cell", root);
    cell->SetSizeDelta({100, 100});
    cell->SetActive(false);
    list = view->AddComponent<LoopDynamicScrollRect>();
    picker = vantor::Node::Create("Picker", root);
    picker->SetSizeDelta({550, 200});
    picker->AddComponent<vantor::Image>();
    ctrl = picker->AddComponent<FixPosScrollRectCtrl>();
    ctrl->scrollRect = vantor::Ref<LoopDynamicScrollRect>(list);
    ctrl->FixUpdate = [this] { ++updates; };
    ctrl->OnFixFinish = [this](vantor::Node* n) { finished.push_back(n); };
    driver.Step(1);
    list->Init(100, nullptr, cell);
    for (auto& item : list->items()) ctrl->scrollItems().push_back(item.obj);
  }
  // Returns null when no cell lies within 0.01 of x, so callers assert on the result before using
  // it.
  vantor::Node* CellAt(float x) const {
    for (auto& item : list->items()) {
      if (std::abs(list->AxisPos(item.obj.Get()) - x) < 0.01f) return item.obj.Get();
    }
    return nullptr;
  }
  // Begins and ends at the same point, so the list is released without having been moved and the
  // offset set by the test still holds.
  void EndDrag() {
    vantor::PointerEventData data;
    data.position = {540, 960};
    ctrl->OnBeginDrag(data);
    ctrl->OnEndDrag(data);
  }
  int updates = 0;
  std::vector<vantor::Node*> finished;
  vantor::HeadlessDriver driver;
  LoopDynamicScrollRect* list = nullptr;
  vantor::Node* picker = nullptr;
  FixPosScrollRectCtrl* ctrl = nullptr;
};

// The shift of -5 turns -25 into -30, which is nearer than 70. The glide time grows with the
// square of the distance in cells: (30 / 100)² = 0.09 s. That falls between the third and fourth
// update, at 2/30 and 3/30 s, so the fourth one ends the glide.
TEST_F(FixPosScrollRectCtrlTest, TheNearestItemGlidesOntoTheCentre) {
  list->DoMoveItems(Vector3(-5, 0, 0));  // cells at -30 and 70 around the centre
  vantor::Node* near = CellAt(-30);
  ASSERT_NE(near, nullptr);
  EndDrag();
  EXPECT_EQ(ctrl->fixPosState, FixPosScrollRectCtrl::FixPosState::WaitFixPos);
  driver.Step(1);
  EXPECT_EQ(ctrl->fixPosState, FixPosScrollRectCtrl::FixPosState::FixPosing);
  EXPECT_EQ(ctrl->selectItem(), near);
  EXPECT_NEAR(ctrl->fixPosUseTime, 0.09f, 1e-5);
  driver.Step(5);
  ASSERT_EQ(finished, (std::vector<vantor::Node*>{near}));
  EXPECT_NEAR(list->AxisPos(near), 0, 1e-3);
  EXPECT_EQ(updates, 4);                                                       // at 0, 1/30, 2/30 and 3/30 s
  EXPECT_EQ(ctrl->fixPosState, FixPosScrollRectCtrl::FixPosState::FixPosing);  // stays after the glide
  driver.Step(30);
  // The state remains FixPosing after the glide, so this makes sure that further frames do not
  // report the finish again.
  EXPECT_EQ(finished.size(), 1u);
}

// With no distance to cover the glide time is 0, and the first update also finishes. The extra
// frames show that neither callback runs twice.
TEST_F(FixPosScrollRectCtrlTest, AnItemOnTheCentreFinishesInOneStep) {
  list->DoMoveItems(Vector3(25, 0, 0));
  vantor::Node* centre = CellAt(0);
  ASSERT_NE(centre, nullptr);
  ctrl->scrollItems().push_back(list->items().front().obj);  // the recycled cell as well
  EndDrag();
  driver.Step(3);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(finished, (std::vector<vantor::Node*>{centre}));
  EXPECT_FLOAT_EQ(ctrl->fixPosUseTime, 0);
  EXPECT_NEAR(list->AxisPos(centre), 0, 1e-4);
}

// Both cells are 50 away, giving (50 / 100)² = 0.25 s either way. Running the same layout with the
// candidates swapped proves that the order in scrollItems decides, and not the side.
TEST_F(FixPosScrollRectCtrlTest, OnEqualDistancesTheEarlierCandidateWins) {
  list->DoMoveItems(Vector3(-25, 0, 0));  // cells at -50 and 50
  vantor::Node* left = CellAt(-50);
  vantor::Node* right = CellAt(50);
  ASSERT_TRUE(left && right);
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    auto& items = ctrl->scrollItems();
    items = {vantor::Ref<vantor::Node>(reversed ? right : left),
             vantor::Ref<vantor::Node>(reversed ? left : right)};
    EndDrag();
    driver.Step(1);
    EXPECT_EQ(ctrl->selectItem(), reversed ? right : left);
    EXPECT_NEAR(ctrl->fixPosUseTime, 0.25f, 1e-5);
    // Back where it was for the next round.
    vantor::PointerEventData none;
    // Beginning a drag on the control stops the glide. The drag is then ended on the list
    // directly, because ending it through the control would start another wait. One step has run
    // the glide at time 0 only, so the cells are still at -50 and 50.
    ctrl->OnBeginDrag(none);
    list->OnEndDrag(none);
  }
}

TEST_F(FixPosScrollRectCtrlTest, ADragDuringTheGlideStopsItAndTheNextEndWaits) {
  list->DoMoveItems(Vector3(-15, 0, 0));  // cells at -40 and 60: 0.16 s to the first
  vantor::Node* target = CellAt(-40);
  ASSERT_NE(target, nullptr);
  // The second argument multiplies the glide time: (40 / 100)² = 0.16 s, times 3. Four frames
  // therefore stop well inside the glide, with the cell somewhere between -40 and 0.
  ctrl->JumpToItem(target, 3);  // 0.48 s
  driver.Step(4);
  vantor::PointerEventData data;
  ctrl->OnBeginDrag(data);
  const float where = list->AxisPos(target);
  EXPECT_NE(where, -40);
  EXPECT_NE(where, 0);
  // A second passes, longer than the whole glide, so a glide that was still running would move the
  // cell.
  driver.Step(30);
  EXPECT_FLOAT_EQ(list->AxisPos(target), where);
  EXPECT_TRUE(finished.empty());
  // Released while still fast: it waits for the list to slow down.
  list->velocity = Vector3(100, 0, 0);
  ctrl->OnEndDrag(data);
  driver.Step(20);
  EXPECT_EQ(ctrl->fixPosState, FixPosScrollRectCtrl::FixPosState::WaitFixPos);
  driver.Step(60);
  // The list has drifted in the meantime, so whichever cell is nearest by then may finish; the
  // test uses finished[0] and not target.
  EXPECT_EQ(finished.size(), 1u);
  EXPECT_EQ(list->velocity, Vector3());
  EXPECT_NEAR(list->AxisPos(finished[0]), 0, 1e-3);
}

// A node outside scrollItems cannot be jumped to, and the call leaves the state untouched. With no
// candidates the control goes on waiting. With no list, ending a drag changes nothing, so
// WaitFixPos is what the previous EndDrag left behind.
TEST_F(FixPosScrollRectCtrlTest, NonCandidatesAndMissingListsAreIgnored) {
  ctrl->JumpToItem(picker, 1);
  EXPECT_EQ(ctrl->selectItem(), nullptr);
  EXPECT_EQ(ctrl->fixPosState, FixPosScrollRectCtrl::FixPosState::None);
  ctrl->scrollItems().clear();
  EndDrag();
  driver.Step(5);
  EXPECT_TRUE(finished.empty());
  ctrl->scrollRect = nullptr;
  EndDrag();
  EXPECT_EQ(ctrl->fixPosState, FixPosScrollRectCtrl::FixPosState::WaitFixPos);  // left as it was
  driver.Step(5);
  EXPECT_TRUE(finished.empty());
}

// The blocker lies over the picker and receives the drag first, so the control sees it only
// through the relay.
TEST_F(FixPosScrollRectCtrlTest, ARelayHandsAPlayersDragToTheControl) {
  vantor::Node* blocker = vantor::Node::Create("Blocker", picker);
  blocker->SetSizeDelta({100, 100});
  blocker->AddComponent<vantor::Image>();
  blocker->AddComponent<FixPosScrollRectEventBloack>()->fixPosScrollRectCtrl =
      vantor::Ref<FixPosScrollRectCtrl>(ctrl);
  ASSERT_TRUE(driver.Drag("Canvas/UIRoot/Picker/Blocker", {-130, 0}, 4));
  // A move of 130 would take the first cell from -225 to -355, fully past the left edge at -275,
  // so it is recycled and the front item shows another row.
  EXPECT_NE(list->items().front().dataIndex, 0);
  driver.RunFor(4);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_NEAR(list->AxisPos(finished[0]), 0, 1e-3);
}

TEST(ExecuteParentScrollTest, WithoutHandlersADragDoesNotScroll) {
  vantor::HeadlessDriver driver;
  vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
  vantor::Node* view = vantor::Node::Create("View", root);
  view->SetSizeDelta({300, 300});
  view->AddComponent<vantor::Image>();
  auto* scroll = view->AddComponent<ExecuteParentScroll>();
  scroll->vertical = false;
  vantor::Node* content = vantor::Node::Create("Content", view);
  // The content is 900 wider than the view, so a lack of room cannot be the reason that it stays
  // still in the first half.
  content->SetSizeDelta({1200, 300});
  scroll->content = vantor::Ref<vantor::Node>(content);
  driver.Step(1);
  const Vector2 start = content->anchoredPosition();
  ASSERT_TRUE(driver.Drag("Canvas/UIRoot/View", {-200, 0}, 5));
  driver.Step(5);
  EXPECT_EQ(content->anchoredPosition(), start);
  // Handlers that pass the drag back to the view's own handling scroll it.
  int begins = 0;
  scroll->beginHandler = [&](vantor::PointerEventData& e) {
    ++begins;
    scroll->RealDragBegin(e);
  };
  scroll->dragHandler = [&](vantor::PointerEventData& e) { scroll->RealDrag(e); };
  scroll->endDragHander = [&](vantor::PointerEventData& e) { scroll->RealDragEnd(e); };
  ASSERT_TRUE(driver.Drag("Canvas/UIRoot/View", {-200, 0}, 5));
  EXPECT_EQ(begins, 1);
  // Half of the 200 dragged is enough here, which leaves room for movement lost at the start of
  // the drag.
  EXPECT_LT(content->anchoredPosition().x, start.x - 100);
}

}  // namespace
