/*
 * Drives a scroll list that reuses a small set of cells for many data rows, and checks which row
 * each cell holds, where it sits and how often the bind callback runs. Build makes the view,
 * content and template and calls Init before or after the first frame; ScrollTo then moves the
 * content and raises the scroll event by hand, so results can be read without another frame. The
 * bind callback writes to binds and shown, which the tests compare with the list's own items. The
 * last test stands apart from the fixture and covers set-ups that must be refused.
 */
#include "uitoolkit/DynamicScrollRect.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"

namespace {

using CFramework::DynamicScrollRect;
using vantor::Vector2;

// A scroll view of 300 x 500 with content anchored at its top (or left), and a cell template
// of 100 on the axis.
class DynamicScrollRectTest : public ::testing::Test {
 protected:
  // Puts the list together in the order it needs: the scroll view gets its axis and content before
  // the list component is added, and the list gets its Direction before a frame runs. With
  // initBeforeStart the Init call comes ahead of that first frame, otherwise after it.
  void Build(bool vertical, int rows, bool initBeforeStart = false) {
    vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
    view = vantor::Node::Create("List", root);
    view->SetSizeDelta(vertical ? Vector2(300, 500) : Vector2(500, 300));
    view->AddComponent<vantor::Image>();
    scroll = view->AddComponent<vantor::ScrollRect>();
    scroll->horizontal = !vertical;
    scroll->vertical = vertical;
    // Without inertia the content does not coast on after a drag, so the position read afterwards
    // comes from the drag.
    scroll->inertia = false;
    content = vantor::Node::Create("Content", view);
    if (vertical) {
      // Anchor and pivot both lie on the top edge, so position 0 shows row 0 and scrolling down
      // makes y positive, while the cells sit at negative y. The horizontal branch pins the left
      // edge instead, and there scrolling onward makes x negative.
      content->SetAnchors({0.5f, 1}, {0.5f, 1});
      content->SetPivot({0.5f, 1});
      content->SetSizeDelta({300, 0});
    } else {
      content->SetAnchors({0, 0.5f}, {0, 0.5f});
      content->SetPivot({0, 0.5f});
      content->SetSizeDelta({0, 300});
    }
    content->SetAnchoredPosition({0, 0});
    scroll->content = vantor::Ref<vantor::Node>(content);
    cell = vantor::Node::Create("Cell", root);
    cell->SetSizeDelta(vertical ? Vector2(300, 100) : Vector2(100, 300));
    cell->SetActive(false);
    list = view->AddComponent<DynamicScrollRect>();
    list->Direction = vertical ? CFramework::Direction::DirY : CFramework::Direction::DirX;
    axis = vertical ? 1 : 0;
    if (initBeforeStart) Init(rows);
    driver.Step(1);
    if (!initBeforeStart) Init(rows);
  }
  void Init(int rows) {
    list->Init(
        rows,
        [this](vantor::Node* n, int index) {
          ++binds;
          // Overwrites the node's former row, so the map holds the latest row bound to each node.
          // A cell that was given a new dataIndex without a bind would show up as a mismatch.
          shown[n] = index;
        },
        cell);
  }
  std::vector<int> Rows() const {
    std::vector<int> out;
    for (auto& item : list->items()) out.push_back(item.dataIndex);
    return out;
  }
  // Reads the cell centres along the scroll axis, in the order of items(), relative to the
  // content.
  std::vector<float> Positions() const {
    std::vector<float> out;
    for (auto& item : list->items())
      out.push_back(axis ? item.obj->localPosition().y : item.obj->localPosition().x);
    return out;
  }
  // Moves the content to `p` on the axis and lets the scroll view report it.
  void ScrollTo(float p) {
    content->SetAnchoredPosition(axis ? Vector2(0, p) : Vector2(p, 0));
    scroll->onValueChanged.Invoke(scroll->normalizedPosition());
  }
  // Both ends are included: Range(0, 5) gives six rows.
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
  }
  // These two are declared ahead of driver and so are destroyed after it, which keeps them valid
  // for the callback that captures the fixture.
  int binds = 0;
  std::map<vantor::Node*, int> shown;
  vantor::HeadlessDriver driver;
  vantor::Node* view = nullptr;
  vantor::Node* content = nullptr;
  vantor::Node* cell = nullptr;
  vantor::ScrollRect* scroll = nullptr;
  DynamicScrollRect* list = nullptr;
  int axis = 1;
};

// Five cells of 100 fill the view of 500, and a sixth covers the row that is partly in sight while
// scrolling. The content takes the length of all the data, 20 * 100 = 2000, although six cells
// exist.
TEST_F(DynamicScrollRectTest, VerticalListMeasuresAndPlacesItsCells) {
  Build(true, 20);
  EXPECT_TRUE(list->IsInit());
  EXPECT_EQ(list->itemShowCount(), 6);
  EXPECT_FLOAT_EQ(content->rectSize().y, 2000);
  EXPECT_EQ(Rows(), Range(0, 5));
  EXPECT_EQ(Positions(), (std::vector<float>{-50, -150, -250, -350, -450, -550}));
  EXPECT_EQ(binds, 6);
  for (auto& item : list->items()) EXPECT_EQ(shown[item.obj.Get()], item.dataIndex);
}

// The first row is the position divided by 100, rounded down and held between 0 and 20 - 6 = 14.
// Position 1500 would give 15 but stays at 14, and -60 stays at 0. Moving from row 1 to 14 leaves
// no row in common, so all six cells are bound again; moving by one row binds one cell.
TEST_F(DynamicScrollRectTest, ScrollingRebindsOnlyWhatChangesSides) {
  Build(true, 20);
  struct Step {
    float p;
    int first;
    int newBinds;
  };
  // Down one row at a time, a jump to the bottom, the bottom's hold and the way back.
  const std::vector<Step> steps = {
      {120, 1, 1},   {150, 1, 0},   {230, 2, 1},   {110, 1, 1}, {1500, 14, 6},
      {1450, 14, 0}, {1400, 14, 0}, {1399, 13, 1}, {0, 0, 6},   {-60, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.p);
    const int before = binds;
    ScrollTo(s.p);
    EXPECT_EQ(Rows(), Range(s.first, s.first + 5));
    EXPECT_EQ(binds - before, s.newBinds);
    // Row 0 is centred at -50, so row 14 must lie at -1450. This catches a cell that was bound to
    // the right row but not moved.
    EXPECT_FLOAT_EQ(Positions().front(), -50 - 100.0f * s.first);
    for (auto& item : list->items()) EXPECT_EQ(shown[item.obj.Get()], item.dataIndex);
  }
}

// Here the scroll event comes from the scroll view's own drag handling and not from ScrollTo. The
// row is worked out from the position actually reached, so the test does not depend on how much of
// the 250 the drag delivers, as long as it passes one cell.
TEST_F(DynamicScrollRectTest, ADragOfTheScrollViewMovesTheRows) {
  Build(true, 20);
  ASSERT_TRUE(driver.Drag("Canvas/UIRoot/List", {0, 250}, 5));
  driver.Step(1);
  const float p = content->anchoredPosition().y;
  ASSERT_GT(p, 100);
  EXPECT_EQ(list->items().front().dataIndex, static_cast<int>(p / 100));
}

TEST_F(DynamicScrollRectTest, HorizontalListRunsToTheRight) {
  Build(false, 10);
  EXPECT_EQ(Positions(), (std::vector<float>{50, 150, 250, 350, 450, 550}));
  EXPECT_FLOAT_EQ(content->rectSize().x, 1000);
  ScrollTo(-120);
  EXPECT_EQ(Rows(), Range(1, 6));
  ScrollTo(60);  // pulled past its left end: back to the first rows
  EXPECT_EQ(Rows(), Range(0, 5));
  ScrollTo(80);  // and held there while it is pulled
  EXPECT_EQ(Rows(), Range(0, 5));
}

// An Init that comes before the first frame must still lead to one set of cells. Counting the
// children of the content shows that the frame did not add a second set of six.
TEST_F(DynamicScrollRectTest, InitBeforeStartBuildsAtStart) {
  Build(true, 20, true);
  EXPECT_EQ(Rows(), Range(0, 5));
  EXPECT_EQ(content->children().size(), 6u);
}

TEST_F(DynamicScrollRectTest, FewerRowsThanCellsAndRebuilds) {
  Build(true, 20);
  ScrollTo(300);
  // Three rows need three cells. The other three remain as inactive children, so items() shrinks
  // to 3 while the content keeps 6 children.
  list->ReBuildScrollRect(3);
  EXPECT_EQ(Rows(), Range(0, 2));
  EXPECT_FLOAT_EQ(content->rectSize().y, 300);
  ASSERT_EQ(content->children().size(), 6u);
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(content->children()[k]->activeSelf(), k < 3);
  ScrollTo(50);  // nothing to recycle with all rows shown
  EXPECT_EQ(Rows(), Range(0, 2));
  // The data changed in place: every cell is bound again.
  const int before = binds;
  list->ReInitItems();
  EXPECT_EQ(binds - before, 3);
  // Back to many rows: the kept scroll position picks the first row.
  ScrollTo(300);
  // Position 300 / 100 gives row 3, and the six cells then cover rows 3 to 8.
  list->ReBuildScrollRect(20);
  EXPECT_EQ(Rows(), Range(3, 8));
}

TEST_F(DynamicScrollRectTest, ClearingDestroysTheCells) {
  Build(true, 20);
  list->ClearnItems();
  EXPECT_TRUE(list->items().empty());
  EXPECT_EQ(list->itemDataCount(), 0);
  EXPECT_FLOAT_EQ(content->rectSize().y, 0);
  EXPECT_TRUE(content->children().empty());
  ScrollTo(200);  // no cells: nothing happens
  // Clearing keeps the template and the bind callback, so no new Init is needed. Position 200
  // alone would point at row 2, but four rows are fewer than the six cells and are shown from row
  // 0.
  list->ReBuildScrollRect(4);
  EXPECT_EQ(Rows(), Range(0, 3));
}

// Three set-ups that cannot work: no scroll view, a scroll view left on both axes, and a template
// with no height on a vertical list. They must log an error and create no cells, and a rebuild
// after a failed Init must not create any either.
TEST(DynamicScrollRectSetUpTest, BadSetUpsLogAndBuildNothing) {
  vantor::testing::LogCapture log;
  vantor::HeadlessDriver driver;
  vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
  vantor::Node* cell = vantor::Node::Create("Cell", root);
  cell->SetSizeDelta({100, 100});
  vantor::Node* flat = vantor::Node::Create("Flat", root);
  flat->SetSizeDelta({100, 0});

  vantor::Node* bare = vantor::Node::Create("Bare", root);  // no scroll view
  auto* noView = bare->AddComponent<DynamicScrollRect>();
  vantor::Node* both = vantor::Node::Create("Both", root);
  both->SetSizeDelta({300, 300});
  auto* bothScroll = both->AddComponent<vantor::ScrollRect>();
  bothScroll->content = vantor::Ref<vantor::Node>(vantor::Node::Create("Content", both));
  auto* twoAxes = both->AddComponent<DynamicScrollRect>();
  vantor::Node* zero = vantor::Node::Create("Zero", root);
  zero->SetSizeDelta({300, 300});
  auto* zeroScroll = zero->AddComponent<vantor::ScrollRect>();
  zeroScroll->horizontal = false;
  zeroScroll->content = vantor::Ref<vantor::Node>(vantor::Node::Create("Content", zero));
  auto* zeroCell = zero->AddComponent<DynamicScrollRect>();
  zeroCell->Direction = CFramework::Direction::DirY;
  driver.Step(1);

  noView->Init(10, nullptr, cell);
  twoAxes->Init(10, nullptr, cell);
  zeroCell->Init(10, nullptr, flat);
  zeroCell->ReBuildScrollRect(5);
  EXPECT_TRUE(noView->items().empty());
  EXPECT_TRUE(twoAxes->items().empty());
  EXPECT_TRUE(zeroCell->items().empty());
  ASSERT_GE(log.errors.size(), 3u);
  // These two messages are checked by position, so the node without a scroll view has to be set up
  // ahead of the two-axis one.
  EXPECT_EQ(log.errors[0], "ItemPrefab or ScrollRect is null");
  EXPECT_EQ(log.errors[1], "DymicScrollRect dont support _scrollRect horizontal and vertical both!!!");
  EXPECT_TRUE(bothScroll->content->children().empty());
  EXPECT_TRUE(zeroScroll->content->children().empty());
}

}  // namespace
