/*
 * Drives an endless list that fills its view with a few cells and moves those from one end to the
 * other as it scrolls, giving each a new data index. The fixture builds a view of 550 with cells
 * of 100 and records what the binder is told, so a test can compare the cells' order, positions
 * and bound rows. Movement comes from direct DoMoveItems calls, from coasting on velocity, from
 * drags and from timed jumps. After each kind the cells must still be evenly spaced.
 */
#include "uitoolkit/LoopDynamicScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/RectTransform.h"

namespace {

using vantor::Vector2;
using vantor::Vector3;

// A view of 550 on the axis with cells of 100.
class LoopDynamicScrollRectTest : public ::testing::Test {
 protected:
  // The frame before Init lets the list start first, so the cells are built once. The set-up test
  // at the end covers the other order. The cell is inactive because it is only the pattern for the
  // copies.
  void Build(bool vertical = false) {
    vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
    view = vantor::Node::Create("Loop", root);
    view->SetSizeDelta(vertical ? Vector2(200, 550) : Vector2(550, 200));
    view->AddComponent<vantor::Image>();
    cell = vantor::Node::Create("Cell", root);
    cell->SetSizeDelta({100, 100});
    cell->SetActive(false);
    list = view->AddComponent<LoopDynamicScrollRect>();
    list->direction =
        vertical ? LoopDynamicScrollRect::Direction::Vert : LoopDynamicScrollRect::Direction::Hori;
    list->onMove = [this](Vector3 v) { moves.push_back(v); };
    driver.Step(1);
    list->Init(
        1000,
        [this](vantor::Node* n, int index) {
          // bound keeps the order of the binder's calls, while shown keeps the latest row for each
          // node. Together they reveal both needless and missing bindings.
          bound.push_back(index);
          shown[n] = index;
        },
        cell);
  }
  std::vector<int> Indices() const {
    std::vector<int> out;
    for (auto& item : list->items()) out.push_back(item.dataIndex);
    return out;
  }
  std::vector<float> Positions() const {
    std::vector<float> out;
    for (auto& item : list->items()) out.push_back(list->AxisPos(item.obj.Get()));
    return out;
  }
  // Cells stay one length apart, in order from the start edge.
  void ExpectContiguous(float step) const {
    auto p = Positions();
    for (size_t i = 1; i < p.size(); ++i) EXPECT_NEAR(p[i] - p[i - 1], step, 1e-3) << i;
    // A cell that was renumbered but not bound again fails here, so this check has to wait until a
    // jump is over.
    for (auto& item : list->items()) EXPECT_EQ(shown.at(item.obj.Get()), item.dataIndex);
  }
  std::vector<int> bound;
  std::map<vantor::Node*, int> shown;
  std::vector<Vector3> moves;
  vantor::HeadlessDriver driver;
  vantor::Node* view = nullptr;
  vantor::Node* cell = nullptr;
  LoopDynamicScrollRect* list = nullptr;
};

TEST_F(LoopDynamicScrollRectTest, HorizontalLayoutUsesTheFloor) {
  Build();
  EXPECT_EQ(list->content.Get(), view);  // the view falls back to the list's node
  // 550 / 100 is 5.5, rounded down to 5, plus one spare cell to cover the gap while scrolling.
  EXPECT_EQ(list->itemShowCount(), 6);
  EXPECT_EQ(list->active(), Vector2(-275, 275));
  EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Positions are cell centres. The first is half a cell inside the start edge, -275 + 50, and the
  // last reaches to 325, beyond the end edge at 275.
  EXPECT_EQ(Positions(), (std::vector<float>{-225, -125, -25, 75, 175, 275}));
}

TEST_F(LoopDynamicScrollRectTest, RecyclingBothWays) {
  Build();
  bound.clear();
  list->DoMoveItems(Vector3(-30, 0, 0));  // far edge at 295: still outside the view's end
  EXPECT_TRUE(bound.empty());
  list->DoMoveItems(Vector3(-30, 0, 0));  // far edge at 265: a gap, the first cell goes last
  EXPECT_EQ(Indices(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(bound, (std::vector<int>{6}));
  // The last cell was at 275 - 60 = 215, and the recycled one goes one length behind it.
  EXPECT_FLOAT_EQ(Positions().back(), 315);
  ExpectContiguous(100);
  EXPECT_EQ(moves.size(), 2u);
  // Right past the start: indices below zero reach the binder.
  bound.clear();
  for (int i = 0; i < 12; ++i) list->DoMoveItems(Vector3(30, 0, 0));
  // Row 1 stood at -185 and moves 360 to 175. Four lengths before it, row -3 sits at -225 and just
  // touches the start edge. The list doesn't stop at row 0.
  EXPECT_EQ(Indices().front(), -3);
  EXPECT_EQ(bound, (std::vector<int>{0, -1, -2, -3}));
  ExpectContiguous(100);
  // No move on the axis recycles nothing.
  bound.clear();
  list->DoMoveItems(Vector3(0, 40, 0));
  EXPECT_TRUE(bound.empty());
}

TEST_F(LoopDynamicScrollRectTest, VerticalListRunsDownward) {
  Build(true);
  // The start edge is the upper one, so the start value is larger than the end value and the
  // spacing between cells is negative.
  EXPECT_EQ(list->active(), Vector2(275, -275));
  EXPECT_EQ(Positions().front(), 225);
  list->DoMoveItems(Vector3(0, 60, 0));  // up, toward the start edge
  // The last cell's lower edge rises from -325 to -265, which leaves a gap above -275, so row 0
  // goes to the bottom.
  EXPECT_EQ(Indices(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  ExpectContiguous(-100);
  list->DoMoveItems(Vector3(0, -90, 0));
  EXPECT_EQ(Indices().front(), 0);
  ExpectContiguous(-100);
}

TEST_F(LoopDynamicScrollRectTest, CoastingDecaysAndStops) {
  Build();
  list->velocity = Vector3(10, 0, 0);
  const float start = Positions().front();
  driver.Step(1);
  // The velocity is damped by 0.95 before the cells move, so the first step is 9.5, not 10. The
  // sum below starts at k = 1 for that reason.
  EXPECT_FLOAT_EQ(list->velocity.x, 9.5f);
  driver.Step(1);
  EXPECT_NEAR(list->velocity.x, 9.025f, 1e-5);
  driver.Step(110);  // 112 frames: 10 * 0.95^112 squared is still above 0.001
  EXPECT_GT(list->velocity.x, 0);
  const size_t movesBefore = moves.size();
  driver.Step(1);  // the 113th is below it: stop without moving
  EXPECT_EQ(list->velocity, Vector3());
  EXPECT_EQ(moves.size(), movesBefore);
  // Moved the sum of 10 * 0.95^k for k = 1..112, modulo recycled cell lengths.
  double sum = 0;
  for (int k = 1; k <= 112; ++k) sum += 10 * std::pow(0.95, k);
  // Each cell recycled to the front lowers the first index by one and sets the first position back
  // by 100. Here the front is row -2 at about -235.6, so -235.6 + 225 + 200 gives the 189.4
  // travelled.
  const float travelled = Positions().front() - start + 100.0f * static_cast<float>(-Indices().front());
  EXPECT_NEAR(travelled, sum, 0.05);
  ExpectContiguous(100);
}

TEST_F(LoopDynamicScrollRectTest, APlayersDragScrollsAndCoasts) {
  Build();
  ASSERT_TRUE(driver.Drag("Canvas/UIRoot/Loop", {-250, 0}, 5));
  EXPECT_FALSE(list->isDraging());
  EXPECT_GE(Indices().front(), 1);
  EXPECT_LT(list->velocity.x, 0);  // the last step carries on
  driver.RunFor(10);
  EXPECT_EQ(list->velocity, Vector3());
  ExpectContiguous(100);
}

TEST_F(LoopDynamicScrollRectTest, OtherButtonsDoNotDrag) {
  Build();
  vantor::PointerEventData data;
  data.button = vantor::PointerEventData::InputButton::Right;
  data.position = {100, 100};
  list->OnBeginDrag(data);
  data.position = {40, 100};
  // The pointer moved 60 to the left, which would leave a velocity behind if the right button were
  // accepted.
  list->OnDrag(data);
  EXPECT_FALSE(list->isDraging());
  EXPECT_EQ(list->velocity, Vector3());
}

TEST_F(LoopDynamicScrollRectTest, JumpRenumbersAndScrollsTheLastStretch) {
  Build();
  bound.clear();
  list->JumpToDataIndex(50, 1);
  // Six cells are numbered to end just before 50, so the scroll covers 6 lengths instead of 50.
  // Rows 50 to 55 are bound as they come in.
  EXPECT_EQ(Indices(), (std::vector<int>{44, 45, 46, 47, 48, 49}));
  EXPECT_TRUE(bound.empty());  // renumbered without binding
  driver.RunFor(1.2);
  EXPECT_EQ(Indices().front(), 50);
  EXPECT_NEAR(Positions().front(), -225, 1e-2);
  EXPECT_EQ(bound, (std::vector<int>{50, 51, 52, 53, 54, 55}));
  ExpectContiguous(100);
  // Back a short way: through every row, toward the end edge.
  bound.clear();
  list->JumpToDataIndex(48, 0.5f);
  driver.RunFor(0.7);
  EXPECT_EQ(Indices().front(), 48);
  EXPECT_NEAR(Positions().front(), -225, 1e-2);
  // Two rows is less than the six cells, so nothing is renumbered and the rows come in one by one
  // from the start edge.
  EXPECT_EQ(bound, (std::vector<int>{49, 48}));
  // To the index already first: nothing.
  list->JumpToDataIndex(48, 1);
  driver.RunFor(0.5);
  EXPECT_NEAR(Positions().front(), -225, 1e-2);
}

TEST_F(LoopDynamicScrollRectTest, ADragEndsAJumpWhereItIs) {
  Build();
  list->JumpToDataIndex(3, 1);
  // Ten frames are a third of the jump's second, so the drag interrupts it midway. The pointer
  // doesn't move, so no coasting follows and the positions can be compared exactly.
  driver.Step(10);
  vantor::PointerEventData data;
  data.position = {300, 300};
  list->OnBeginDrag(data);
  driver.Step(1);
  list->OnEndDrag(data);
  const auto where = Positions();
  const auto which = Indices();
  driver.RunFor(1.5);
  EXPECT_EQ(Positions(), where);
  EXPECT_EQ(Indices(), which);
  EXPECT_NE(Indices().front(), 3);
}

TEST_F(LoopDynamicScrollRectTest, ZeroTimeJumpsAtOnce) {
  Build();
  // A time of zero must not be divided by; the whole distance is covered within the next frames.
  list->JumpToDataIndex(1, 0);
  driver.Step(2);
  EXPECT_EQ(Indices().front(), 1);
  EXPECT_NEAR(Positions().front(), -225, 1e-3);
}

TEST(LoopDynamicScrollRectSetUpTest, FewerRowsAndBadTemplates) {
  vantor::testing::LogCapture log;
  vantor::HeadlessDriver driver;
  vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
  vantor::Node* view = vantor::Node::Create("Loop", root);
  view->SetSizeDelta({550, 100});
  vantor::Node* cell = vantor::Node::Create("Cell", root);
  cell->SetSizeDelta({100, 100});
  auto* list = view->AddComponent<LoopDynamicScrollRect>();
  list->Init(2, nullptr, cell);  // before start: built now and again at start
  driver.Step(1);
  ASSERT_EQ(list->items().size(), 2u);
  // Start builds the list a second time. Two children, not four, show that the first cells were
  // replaced. There are only two rows, so there are fewer cells than the view could hold.
  EXPECT_EQ(view->children().size(), 2u);
  list->DoMoveItems(Vector3(-500, 0, 0));  // two cells far apart from the view: still no crash
  list->Init(5, nullptr, nullptr);
  vantor::Node* flat = vantor::Node::Create("Flat", root);
  // With no length along the axis, the number of cells that fit can't be worked out, so this
  // template is refused with an error just like the missing one.
  flat->SetSizeDelta({0, 100});
  list->Init(5, nullptr, flat);
  ASSERT_EQ(log.errors.size(), 2u);
  EXPECT_EQ(log.errors[0], "ItemPrefab or ScrollRect is null");
  // A jump after two refused Inits only has to run through without a crash.
  list->JumpToDataIndex(10, 1);
  driver.Step(40);
}

}  // namespace
