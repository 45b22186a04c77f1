/*
 * Drives a grid that shows a small window of cells over a larger data grid and turns presses,
 * touches and wheel steps into callbacks. The fixture logs the callbacks as text, so a test can
 * compare a whole gesture: a start, the reports of its kind, then an "over" naming that kind. The
 * grid reports a drag but leaves moving the cells to its owner, and cells that leave the window
 * are reused with new numbers. Input is read per frame, so a test has to step the driver after
 * changing it.
 */
#include "uitoolkit/DragFixCountGrid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "vantor/assets/Material.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/EventSystem.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Input.h"

namespace {

using vantor::Vector2;
using vantor::Vector3;

// %g drops trailing zeros, so expected strings read like (560,950) or (1.2,0). The z part is left
// out, and callbacks with a single float pass it as x.
std::string V(Vector3 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%g,%g)", v.x, v.y);
  return buf;
}

const char* Name(GridOpreationType t) {
  switch (t) {
    case GridOpreationType::None:
      return "None";
    case GridOpreationType::Scale:
      return "Scale";
    case GridOpreationType::LongTouch:
      return "LongTouch";
    case GridOpreationType::Click:
      return "Click";
    case GridOpreationType::Drag:
      return "Drag";
  }
  // Reached by a value outside the enum; it keeps the function returning a printable name.
  return "?";
}

std::shared_ptr<vantor::Material> MaterialOf(const char* shader) {
  auto m = std::make_shared<vantor::Material>();
  m->shader = shader;
  return m;
}

vantor::Touch Finger(int id, Vector2 at, vantor::TouchPhase phase) {
  vantor::Touch t;
  t.fingerId = id;
  t.position = at;
  t.phase = phase;
  return t;
}

// A 300 x 300 grid view centred on the 1080 x 1920 screen (its centre is the screen point
// (540, 960)); the movement threshold is 10.8 pixels. Cells copy a template kept outside
// the canvas: an image that lets pointer hits through, with a number text as first child.
class DragFixCountGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
    view = vantor::Node::Create("Grid", root);
    view->SetSizeDelta({300, 300});
    view->AddComponent<vantor::Image>();
    // Created without a parent, so the template itself is not part of the view's children and does
    // not disturb the child count.
    cellTemplate = vantor::Node::Create("CellView");
    cellTemplate->SetSizeDelta({10, 10});
    templateImage = cellTemplate->AddComponent<vantor::Image>();
    // Cells cover the view. If their images caught hits, a press would land on a cell and the grid
    // would not see it as its own.
    templateImage->raycastTarget = false;
    templateImage->material = boxMaterial;
    auto* num = vantor::Node::Create("Num", cellTemplate)->AddComponent<vantor::Text>();
    num->fontSize = 30;
    num->raycastTarget = false;
    grid = view->AddComponent<DragFixCountGrid>();
    grid->onGridOpreationStart = [this](Vector3 p) { log.push_back("start" + V(p)); };
    grid->onGridDrag = [this](Vector3 d) { log.push_back("drag" + V(d)); };
    grid->onClickGrid = [this](Vector3 p) { log.push_back("click" + V(p)); };
    grid->onLongTochGrid = [this](Vector3 p) { log.push_back("long" + V(p)); };
    grid->onScaleGrid = [this](float r) { log.push_back("scale" + V({r, 0, 0})); };
    grid->onScroll = [this](float f) { log.push_back("wheel" + V({f, 0, 0})); };
    grid->onGridOpretionOver = [this](GridOpreationType t) { log.push_back(std::string("over ") + Name(t)); };
    // Set before a grid is created, because the create callback already runs during CreateGrid.
    grid->onGridNodeCreate = [this](ColorGridNode*) { ++created; };
    grid->onGridNodeUpdateDataIndex = [this](ColorGridNode*) { ++updated; };
    driver.Step(1);
  }
  // A 3 x 3 window of 100 x 100 cells over a 10 x 10 data grid.
  void Create(float w = 100, float h = 100) {
    // The position is the centre of the first cell. With 100 wide cells, centres at -100, 0 and
    // 100 fill the view from -150 to 150.
    grid->CreateGrid(cellTemplate, 10, 10, w, h, 0, Vector3(-100, 100, 0));
  }
  // Gives "?" for a cell without a view or text, so a test fails on the comparison instead of
  // crashing.
  std::string TextOf(int row, int col) const {
    ColorGridNode* cell = grid->grid->At(row, col);
    return cell && cell->text ? cell->text->text : "?";
  }

  static constexpr Vector2 kCentre{540, 960};
  std::vector<std::string> log;
  int created = 0, updated = 0;
  std::shared_ptr<vantor::Material> boxMaterial = MaterialOf("UI/BoxLine");
  // The default frame is 1/30 s, so 15 steps make 0.5 s.
  vantor::HeadlessDriver driver;
  vantor::Node* view = nullptr;
  vantor::Node* cellTemplate = nullptr;
  vantor::Image* templateImage = nullptr;
  DragFixCountGrid* grid = nullptr;
};

TEST_F(DragFixCountGridTest, CreatingTheGridLaysOutNumberedCellViews) {
  EXPECT_FALSE(grid->gridIsCreated());
  // Before a grid exists, lookups answer with null or the zero vector, so an owner may ask early.
  EXPECT_EQ(grid->GetNodeByPos(Vector3()), nullptr);
  EXPECT_EQ(grid->GetPosByDataIndex(0), Vector3::zero());
  // The edges lie half of 300 from the view's centre, in the view's own coordinates.
  const GridActiveSize a = grid->activeSize();
  EXPECT_EQ((std::vector<float>{a.x, a.y, a.z, a.w}), (std::vector<float>{150, -150, -150, 150}));
  EXPECT_EQ(grid->rectLeftUpPos(), Vector3(-150, 150, 0));
  EXPECT_EQ(grid->panleRect(), view);

  Create();
  EXPECT_TRUE(grid->gridIsCreated());
  EXPECT_EQ(created, 9);
  EXPECT_EQ(view->childCount(), 9u);
  ColorGridNode* first = grid->grid->At(0, 0);
  ASSERT_NE(first->obj.Get(), nullptr);
  EXPECT_EQ(first->obj->parent(), view);
  EXPECT_EQ(first->obj->localPosition(), Vector3(-100, 100, 0));
  EXPECT_EQ(first->obj->rectSize(), Vector2(100, 100));
  // The font size follows the cell width, 100 / 2 = 50, and replaces the template's 30.
  EXPECT_EQ(first->text->fontSize, 50);
  EXPECT_EQ(TextOf(0, 0), "0");
  // A data index is row * 10 + column, since the data grid is 10 wide: row 1, column 2 is 12.
  EXPECT_EQ(TextOf(1, 2), "12");
  EXPECT_EQ(TextOf(2, 1), "21");
  // Takes a position local to the view. The middle cell spans -50 to 50 both ways, so (10,-10)
  // falls in it.
  EXPECT_EQ(grid->GetNodeByPos(Vector3(10, -10, 0)), grid->grid->At(1, 1));
  // Here the answer is a screen position, not a local one: index 11 is the middle cell, at the
  // centre of the screen.
  EXPECT_EQ(grid->GetPosByDataIndex(11), Vector3(540, 960, 0));
  EXPECT_EQ(grid->GetPosByDataIndex(12), Vector3(640, 960, 0));
  // Index 99 exists in the data but not in the 3 x 3 window, so there is no cell to give a
  // position.
  EXPECT_EQ(grid->GetPosByDataIndex(99), Vector3::zero());

  // A recycled column takes its new number and place.
  updated = 0;
  // The left column moves from -100 to -130 and is put back on the right, three widths on: -130 +
  // 300 = 170. Its three cells take new numbers, and row 0 now ends with 3. At counts by place in
  // the window, so the old middle column, at -30, becomes column 0.
  grid->grid->MoveGird(Vector3(-30, 0, 0));
  EXPECT_EQ(updated, 3);
  EXPECT_EQ(TextOf(0, 2), "3");
  EXPECT_EQ(grid->grid->At(0, 2)->obj->localPosition(), Vector3(170, 70, 0) + Vector3(0, 30, 0));
  EXPECT_EQ(grid->grid->At(1, 0)->obj->localPosition(), Vector3(-30, 0, 0));

  // A rebuild from another start renumbers every cell, numbers shown included.
  updated = 0;
  // The third cell of the third row is 22 + 2 * 10 + 2 = 44.
  grid->UpdateGrid(Vector3(-100, 100, 0), 22, 100, 100);
  EXPECT_EQ(updated, 9);
  EXPECT_EQ(TextOf(0, 0), "22");
  EXPECT_EQ(TextOf(2, 2), "44");
  EXPECT_EQ(grid->grid->At(0, 0)->obj->localPosition(), Vector3(-100, 100, 0));
}

TEST_F(DragFixCountGridTest, ZoomingResizesCellsAndTheirNumbers) {
  // The cells are not square, so mixing up width and height would show in the sizes.
  Create(100, 60);
  grid->DoScale(2);
  EXPECT_FLOAT_EQ(grid->nowScale, 2);
  EXPECT_FLOAT_EQ(grid->grid->gridNodeWidth(), 200);
  EXPECT_FLOAT_EQ(grid->grid->gridNodeHeight(), 120);
  // The counts are read from the grid after the zoom instead of being taken as 3, so the loop
  // holds whatever window size the zoom leaves.
  for (int r = 0; r < grid->grid->vertiCount(); ++r) {
    for (int c = 0; c < grid->grid->horiCount(); ++c) {
      ColorGridNode* cell = grid->grid->At(r, c);
      EXPECT_EQ(cell->obj->rectSize(), Vector2(200, 120));
      EXPECT_EQ(cell->obj->localPosition(), cell->pos);
      EXPECT_EQ(cell->text->fontSize, 100);
    }
  }
  // Without a grid a zoom only records the scale.
  auto* bare = vantor::Node::Create("Bare")->AddComponent<DragFixCountGrid>();
  bare->DoScale(3);
  EXPECT_FLOAT_EQ(bare->nowScale, 3);
}

TEST_F(DragFixCountGridTest, CellsTextsColoursAndBoxes) {
  struct Case {
    float width;
    int size;
  };
  // The size is half the width, rounded to the nearest whole number, and a half goes to the even
  // one: 45 gives 22.5 and so 22, 47 gives 23.5 and so 24.
  for (const Case& c : {Case{45, 22}, Case{47, 24}, Case{46, 23}, Case{44.9f, 22}, Case{0, 0}}) {
    ColorGridNode cell;
    cell.width = c.width;
    cell.Init(vantor::Instantiate(cellTemplate, view, false));
    // The argument does not enter into the result; the cell's own width decides.
    cell.ScaleText(99);
    EXPECT_EQ(cell.text->fontSize, c.size) << c.width;
  }
  ColorGridNode cell;
  // Index and position are set before Init, because Init is what applies them to the new view.
  cell.dataIndex = 7;
  cell.pos = Vector3(5, 6, 0);
  cell.Init(vantor::Instantiate(cellTemplate, view, false));
  EXPECT_EQ(cell.obj->localPosition(), Vector3(5, 6, 0));
  EXPECT_EQ(cell.text->text, "7");
  cell.SetText("x");
  EXPECT_EQ(cell.text->text, "x");
  // SetText changes what is shown but not the index, so UpdateText can bring the number back.
  cell.UpdateText();
  EXPECT_EQ(cell.text->text, "7");
  cell.SetColor(vantor::Color(1, 0, 0, 1));
  EXPECT_EQ(cell.image->color, vantor::Color(1, 0, 0, 1));
  cell.ShowHiddenText(false);
  EXPECT_FALSE(cell.text->node()->activeSelf());
  cell.ShowHiddenText(true);
  EXPECT_TRUE(cell.text->node()->activeSelf());
  cell.ShowHiddenBox(false);
  EXPECT_EQ(cell.image->material, nullptr);
  cell.ShowHiddenBox(true);
  // Hiding the box clears the image's material, so the cell must have kept the old one to put the
  // same object back.
  EXPECT_EQ(cell.image->material, boxMaterial);

  // A cell without a view, or whose view is gone, ignores everything.
  ColorGridNode empty;
  empty.Init(nullptr);
  // The view is destroyed at once, so the loop meets a cell that did have a view and must notice
  // that it is gone.
  vantor::DestroyImmediate(cell.obj.Get());
  for (ColorGridNode* c : {&empty, &cell}) {
    c->UpdateTouchObjPos();
    c->UpdateText();
    c->ScaleText(1);
    c->SetText("y");
    c->SetColor(vantor::Color(0, 1, 0, 1));
    c->ShowHiddenText(false);
    c->ShowHiddenBox(true);
  }
  // A grid without a cell template makes cells without views.
  grid->CreateGrid(nullptr, 10, 10, 100, 100, 0, Vector3(-100, 100, 0));
  // The create callback goes with a view: cells are made, but without a template it does not run.
  EXPECT_EQ(created, 0);
  EXPECT_EQ(grid->grid->At(0, 0)->obj.Get(), nullptr);
  // Recycling must also work without views. Cell 3 is then in the window, yet with no view to
  // measure its position is the zero vector.
  grid->grid->MoveGird(Vector3(-30, 0, 0));
  EXPECT_EQ(grid->GetPosByDataIndex(3), Vector3::zero());
}

TEST_F(DragFixCountGridTest, AStillPressIsAClickAndAHeldOneALongTouch) {
  Create();
  driver.PointerDown(kCentre + Vector2(20, -10));
  driver.Step(1);
  driver.Step(5);  // 0.2 s held still
  driver.PointerUp(kCentre + Vector2(20, -10));
  driver.Step(1);
  // The start is given in screen pixels and the click relative to the view's centre: 560 - 540 =
  // 20 and 950 - 960 = -10.
  EXPECT_EQ(log, (std::vector<std::string>{"start(560,950)", "click(20,-10)", "over Click"}));

  log.clear();
  driver.PointerDown(kCentre);
  driver.Step(15);  // 0.5 s
  driver.PointerUp(kCentre);
  driver.Step(1);
  // A press that became a long touch does not also report a click on release.
  EXPECT_EQ(log, (std::vector<std::string>{"start(540,960)", "long(0,0)", "over LongTouch"}));

  // The last report's spot is kept across presses: the same spot is not reported again,
  // a move of the threshold is.
  log.clear();
  driver.PointerDown(kCentre);
  driver.Step(15);
  driver.MovePointer(kCentre + Vector2(5, 0));
  driver.Step(1);
  driver.MovePointer(kCentre + Vector2(0, 12));
  driver.Step(1);
  driver.PointerUp(kCentre + Vector2(0, 12));
  driver.Step(1);
  // (5,0) is less than 10.8 from the last reported spot (0,0) and stays silent; (0,12) is 12 away
  // and is reported. The move does not become a drag, because the press was already decided as a
  // long touch.
  EXPECT_EQ(log, (std::vector<std::string>{"start(540,960)", "long(0,12)", "over LongTouch"}));

  // The long touch counts real time: a paused game still tells it from a click.
  log.clear();
  driver.world().SetTimeScale(0);
  driver.PointerDown(kCentre);
  // Twelve frames are 0.4 s, enough for a long touch. The centre is reported again because the
  // last report was at (0,12), beyond the threshold.
  driver.Step(12);
  driver.PointerUp(kCentre);
  driver.Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start(540,960)", "long(0,0)", "over LongTouch"}));
}

TEST_F(DragFixCountGridTest, AMoveBeyondTheThresholdDragsTheOwnersGrid) {
  Create();
  // Replaces the fixture's handler with one that also moves the cells, as an owner would.
  grid->onGridDrag = [this](Vector3 d) {
    log.push_back("drag" + V(d));
    grid->grid->MoveGird(d);
  };
  driver.PointerDown(kCentre);
  driver.Step(1);
  driver.MovePointer(kCentre + Vector2(-10, 0));  // under 1 % of the width: undecided
  driver.Step(1);
  driver.MovePointer(kCentre + Vector2(-40, 0));  // a drag; the deciding move is not reported
  driver.Step(1);
  driver.MovePointer(kCentre + Vector2(-60, 0));
  driver.Step(1);
  driver.Step(1);  // held still: a zero step
  driver.PointerUp(kCentre + Vector2(-70, 0));
  driver.Step(1);
  // Each step is the distance from the previous frame's pointer: -40 decides, -60 gives -20,
  // holding still gives 0, and the release at -70 still gives its -10.
  EXPECT_EQ(log, (std::vector<std::string>{"start(540,960)", "drag(-20,0)", "drag(0,0)", "drag(-10,0)",
                                           "over Drag"}));
  // The last step stays readable after the release, while the operation type is already back to
  // None.
  EXPECT_EQ(grid->nowSpeed(), Vector3(-10, 0, 0));
  EXPECT_EQ(grid->opreationType(), GridOpreationType::None);
  // The reported steps add up to -30, the same shift that recycled a column in the layout test.
  EXPECT_EQ(TextOf(0, 2), "3");  // the owner's moves recycled a column

  // A drag never turns into a pinch.
  log.clear();
  driver.PointerDown(kCentre);
  driver.Step(1);
  driver.MovePointer(kCentre + Vector2(30, 0));
  driver.Step(1);
  // A second finger joins after the press has become a drag. The kind stays fixed until release,
  // so zero drag steps follow and no scale.
  vantor::Input::SetTouches({Finger(0, kCentre + Vector2(30, 0), vantor::TouchPhase::Stationary),
                             Finger(1, kCentre + Vector2(100, 0), vantor::TouchPhase::Moved)});
  driver.Step(1);
  vantor::Input::SetTouches({});
  driver.PointerUp(kCentre + Vector2(30, 0));
  driver.Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start(540,960)", "drag(0,0)", "drag(0,0)", "over Drag"}));
}

TEST_F(DragFixCountGridTest, TwoFingersBeforeAnyMoveMakeAPinch) {
  struct Case {
    float startGap;
    std::vector<std::string> log;
  };
  // Fingers that began on one spot give no ratio until they part: the first spread is the start.
  for (const Case& c : {Case{60, {"start(540,960)", "scale(2,0)", "scale(3,0)", "over Scale"}},
                        Case{0, {"start(540,960)", "scale(2,0)", "over Scale"}}}) {
    SCOPED_TRACE(c.startGap);
    log.clear();
    using P = vantor::TouchPhase;
    // The pointer press begins the gesture, while the two fingers come from the touch list, so
    // both have to be set.
    driver.PointerDown(kCentre);
    vantor::Input::SetTouches(
        {Finger(0, kCentre, P::Began), Finger(1, kCentre + Vector2(c.startGap, 0), P::Began)});
    driver.Step(1);
    vantor::Input::SetTouches(
        {Finger(0, kCentre, P::Stationary), Finger(1, kCentre + Vector2(c.startGap, 0), P::Stationary)});
    driver.Step(1);  // decided: a pinch
    driver.Step(1);  // nothing moved: nothing reported
    if (c.startGap == 0) {
      vantor::Input::SetTouches(
          {Finger(0, kCentre, P::Stationary), Finger(1, kCentre + Vector2(60, 0), P::Moved)});
      driver.Step(1);
    }
    // The gap is now 120 and the starting gap 60 in both cases, so the ratio is 2.
    vantor::Input::SetTouches(
        {Finger(0, kCentre, P::Stationary), Finger(1, kCentre + Vector2(120, 0), P::Moved)});
    driver.Step(1);
    if (c.startGap != 0) {
      // Moving the other finger makes the gap 180. The ratio is taken against the start, 180 / 60
      // = 3, not against the previous 120, which would give 1.5.
      vantor::Input::SetTouches({Finger(0, kCentre + Vector2(-60, 0), P::Moved),
                                 Finger(1, kCentre + Vector2(120, 0), P::Stationary)});
      driver.Step(1);
    }
    vantor::Input::SetTouches({});
    driver.PointerUp(kCentre);
    driver.Step(1);
    EXPECT_EQ(log, c.log);
  }
}

TEST_F(DragFixCountGridTest, PressesTheGridDoesNotOwnStartNothing) {
  Create();
  // A press outside the view.
  driver.PointerDown({20, 20});
  driver.Step(2);
  driver.PointerUp({20, 20});
  driver.Step(1);
  // The input lock.
  vantor::EventSystem::current()->SetEnabled(false);
  driver.PointerDown(kCentre);
  driver.Step(2);
  driver.PointerUp(kCentre);
  driver.Step(1);
  vantor::EventSystem::current()->SetEnabled(true);
  EXPECT_TRUE(log.empty());
  // A cell view that catches pointer hits covers the grid.
  ColorGridNode* cell = grid->grid->At(1, 1);
  cell->image->raycastTarget = true;
  driver.PointerDown(kCentre);
  driver.Step(2);
  driver.PointerUp(kCentre);
  driver.Step(1);
  EXPECT_TRUE(log.empty());
  // Next to it the grid's own view is hit.
  driver.PointerDown(kCentre + Vector2(100, 0));
  driver.Step(1);
  driver.PointerUp(kCentre + Vector2(100, 0));
  driver.Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start(640,960)", "click(100,0)", "over Click"}));
}

TEST_F(DragFixCountGridTest, WheelStepsZoomByAFactor) {
  struct Case {
    float dy, factor;
  };
  // One wheel step is worth 0.2, so 5 gives 1 + 5 * 0.2 = 2. By the same sum -4 would give 0.2,
  // but the factor does not go below 0.5.
  for (const Case& c :
       {Case{1, 1.2f}, Case{-1, 0.8f}, Case{0, 1}, Case{5, 2}, Case{-4, 0.5f}, Case{0.5f, 1.1f}}) {
    EXPECT_FLOAT_EQ(DragFixCountGrid::ScrollFactor(c.dy), c.factor) << c.dy;
  }
  driver.MovePointer(kCentre);
  vantor::Input::QueueScroll({0, 1});
  driver.Step(1);
  vantor::Input::QueueScroll({0, -1});
  driver.Step(1);
  // The log keeps two entries: a wheel step counts for the grid only while the pointer is over its
  // view.
  driver.MovePointer({20, 20});  // not over the view
  vantor::Input::QueueScroll({0, 1});
  driver.Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"wheel(1.2,0)", "wheel(0.8,0)"}));
}

TEST_F(DragFixCountGridTest, TheBoxLineSwapsTheImagesMaterial) {
  vantor::Node* n = vantor::Node::Create("Box");
  auto* box = n->AddComponent<DrawBoxLine>();
  auto line = MaterialOf("UI/BoxLine");
  box->SetBoxlineMatri(line, true);  // no image yet: nothing to show it on
  box->UpdateScaleRate(2);
  auto* image = n->AddComponent<vantor::Image>();
  EXPECT_EQ(image->material, nullptr);
  // Without the second argument the material is just stored. It reaches the image when ShowBoxLine
  // is called.
  box->SetBoxlineMatri(line);
  EXPECT_EQ(image->material, nullptr);
  box->ShowBoxLine();
  EXPECT_EQ(image->material, line);
  // The image was added after the box line component, so it must have been looked up later than at
  // creation.
  EXPECT_EQ(box->image.Get(), image);
  // The rate is written into the material on the image. That is the shared `line` object, so the
  // test can read it back there.
  box->UpdateScaleRate(0.5f);
  EXPECT_FLOAT_EQ(line->GetFloat("_ScaleRate"), 0.5f);
  box->ClearnBoxLine();
  // A null material stands for the image's default one, so clearing the box line means setting
  // null.
  EXPECT_EQ(image->material, nullptr);
  box->UpdateScaleRate(3);  // the default material takes no parameters
  EXPECT_FLOAT_EQ(line->GetFloat("_ScaleRate"), 0.5f);
  box->SetBoxlineMatri(nullptr, true);
  EXPECT_EQ(image->material, nullptr);
}

TEST_F(DragFixCountGridTest, TemplatesPlaceTheGridAndTheBoxLine) {
  // Both types must be registered before the template is instantiated, so that their names in the
  // JSON can be turned into components.
  DragFixCountGrid::RegisterType();
  DrawBoxLine::RegisterType();
  vantor::testing::LogCapture capture;
  auto tmpl = vantor::NodeTemplate::Parse(R"({
    "name": "Board",
    "components": [{"type": "Image"}, {"type": "DragFixCountGrid", "nodeTemplate": "Cell", "dataHoriCount": 8,
                    "dataVertCount": 6, "nodeStartWidth": 40, "nodeStartHeight": 30}],
    "children": [{"name": "Cell", "active": false, "components": [{"type": "Image"}, {"type": "DrawBoxLine"}]}]
  })",
                                          "Board");
  ASSERT_TRUE(tmpl);
  vantor::Node* board = vantor::Instantiate(tmpl);
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(capture.errors.empty()) << capture.errors.front();
  auto* g = board->GetComponent<DragFixCountGrid>();
  ASSERT_NE(g, nullptr);
  // The name "Cell" in the JSON ends up as a reference to this board's own child node.
  EXPECT_EQ(g->nodeTemplate.Get(), board->Find("Cell"));
  EXPECT_EQ(g->dataHoriCount, 8);
  EXPECT_EQ(g->dataVertCount, 6);
  EXPECT_FLOAT_EQ(g->nodeStartWidth, 40);
  EXPECT_FLOAT_EQ(g->nodeStartHeight, 30);
  EXPECT_NE(board->Find("Cell")->GetComponent<DrawBoxLine>(), nullptr);
}

}  // namespace
