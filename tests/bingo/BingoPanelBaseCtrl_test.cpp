/*
 * Checks the view of a bingo card: how it lays out its cells, how taps and selections become
 * messages, and how daub animations run. The fixture builds an engine with one numbered card and a
 * small node tree, and MakeView puts a view on that tree and gives it the card. Selections travel
 * over the message bus, so the tests step the driver before they look at what ViewMessages has
 * collected. Further tests cover the tap detector, which turns pointer presses into clicks, and
 * the grid on its own.
 */
#include "bingo/BingoPanelBaseCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bingo/BingoEngine.h"
#include "bingo/BingoPCF.h"
#include "bingo/BingoPlaneEventManager.h"
#include "foundation/HandlerAttribute.h"
#include "foundation/RandomHelper.h"
#include "framework/AttachData.h"
#include "framework/MessageManger.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Input.h"

namespace Bingo::Common {
namespace {

using ClientServerLib::LocalMsgHanderAttribute;
using ClientServerLib::MethodTable;
using ClientServerLib::Object;
using Core::BingoGameEvent;
using Core::NodeSelectState;

// Row-major numbers 1 ... 25.
class RowNumberEngine : public Core::BingoEngine {
 public:
  using BingoEngine::BingoEngine;
  // Fixed numbers let a test name a cell by its number: on a card five wide, column 1 of row 1
  // gets 1 * 5 + 1 + 1 = 7.
  std::optional<Core::PanelNumbers> PanelNumberCreater(Core::BingoPanel* card) override {
    Core::PanelNumbers numbers;
    for (int v = 0; v < card->VertCount; ++v)
      for (int h = 0; h < card->HoriCount; ++h)
        numbers.push_back(ClientServerLib::CTuple<>::Create(h, v, v * card->HoriCount + h + 1));
    return numbers;
  }
};

// What the card view sent on the bus.
class ViewMessages {
 public:
  std::vector<std::shared_ptr<NodeSelectMsg>> selects;
  int finishes = 0;
  Object lastFinish;
  // Ties each handler to the event it listens for. The handlers are private, so they can be named
  // only from inside the class, which is why the table is filled here.
  static void TwMethods(MethodTable<ViewMessages>& t) {
    t.PrivateMethod("OnSelect", &ViewMessages::OnSelect, LocalMsgHanderAttribute(BingoGameEvent::SelectNode));
    t.PrivateMethod("OnFinish", &ViewMessages::OnFinish,
                    LocalMsgHanderAttribute(BingoGameEvent::SelectNodeTaskFinish));
  }

 private:
  // The payload is taken out as a shared pointer to NodeSelectMsg, so the sender must have put in
  // exactly that type.
  void OnSelect(BingoGameEvent, Object msg) { selects.push_back(msg.Get<std::shared_ptr<NodeSelectMsg>>()); }
  void OnFinish(BingoGameEvent, Object msg) {
    ++finishes;
    // Kept unopened; the test that needs it takes the result out itself.
    lastFinish = msg;
  }
};

// A view whose three animation steps run straight on.
class QuickView : public BingoPanelBaseCtrl {
 public:
  int steps = 0;
  void ShowNodeSelectRightAction(ClientServerLib::TaskQuence& task) override { Next(task); }
  void ShowToolItemCollectAni(ClientServerLib::TaskQuence& task) override { Next(task); }
  void ShowBingoEffect(ClientServerLib::TaskQuence& task) override { Next(task); }

 private:
  void Next(ClientServerLib::TaskQuence& task) {
    ++steps;
    // Running the task again is what moves the chain to its next step. A step that leaves this
    // call out stops the chain there.
    task.ExeTask(BingoGameTask::SelectNodeTask);
  }
};

// Holds one card and the nodes its view needs. The raw node pointers refer to the node tree and
// are not deleted here.
class BingoPanelBaseCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClientServerLib::RandomHelper::Seed(21);
    CFramework::PJSwapValue::ClearnNRR();
    CFramework::MessageManger::I()->AddEvent<ViewMessages>(&messages);
    engine = std::make_unique<RowNumberEngine>(1);
    engine->Init(1);
    // Init(1) is expected to make one card; at() throws if there is none, instead of reading past
    // the end.
    card = engine->PanelDatas.at(0);
    vantor::Node* canvas = vantor::Canvas::CreateRoot();
    vantor::Node* root = canvas->Find("UIRoot");
    viewNode = vantor::Node::Create("Card", root);
    rect = vantor::Node::Create("Cells", viewNode);
    // 500 by 500 units over 5 by 5 cells gives cells of 100 by 100, the size behind the positions
    // in the tests below.
    rect->SetSizeDelta({500, 500});
    prefab = vantor::Node::Create("Cell", viewNode);
    prefab->AddComponent<vantor::Image>();
  }
  void TearDown() override {
    // The bus was given the address of a member, so it must let go of it before the fixture is
    // destroyed.
    CFramework::MessageManger::I()->RemoveEvent<ViewMessages>(&messages);
    CFramework::PJSwapValue::ClearnNRR();
    ClientServerLib::RandomHelper::SetSource({});
  }
  template <class V = BingoPanelBaseCtrl>
  V* MakeView() {
    auto* view = viewNode->AddComponent<V>();
    view->SetGridRect(rect);
    view->SetNodePrefab(prefab);
    // This comes last because InitPanel builds the grid and copies the template, and so needs the
    // rect and the prefab to be set.
    view->InitPanel(card);
    return view;
  }
  // Gives the bus some steps to hand over what was sent; without them a check for "no message"
  // would prove little.
  void Deliver() { driver.Step(4); }
  GridNodePtr CellOf(BingoPanelBaseCtrl* view, int number) {
    // at() throws for a number that is not on the card, so a wrong number in a test shows up here
    // and not as a null cell later.
    return view->BingoNodeToGridNode(card->NumberToNodeMap.at(number).get());
  }

  ViewMessages messages;
  vantor::HeadlessDriver driver;
  std::unique_ptr<RowNumberEngine> engine;
  Core::PanelPtr card;
  vantor::Node* viewNode = nullptr;
  vantor::Node* rect = nullptr;
  vantor::Node* prefab = nullptr;
};

TEST_F(BingoPanelBaseCtrlTest, LaysTheCardOutRowByRowFromTheTopLeft) {
  auto* view = MakeView();
  BingoGrid* grid = view->Grid();
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->AllNodes.size(), 25u);
  const auto& first = grid->AllNodes.front();
  const auto& last = grid->AllNodes.back();
  EXPECT_FLOAT_EQ(first->width, 100);
  EXPECT_FLOAT_EQ(first->height, 100);
  // Positions are cell centres measured from the middle of the rect. The left edge is at -250 and
  // half a cell is 50, so the first centre is at -200, and likewise 250 - 50 = 200 upwards.
  EXPECT_FLOAT_EQ(first->pos.x, -200);
  EXPECT_FLOAT_EQ(first->pos.y, 200);
  EXPECT_FLOAT_EQ(last->pos.x, 200);
  EXPECT_FLOAT_EQ(last->pos.y, -200);
  // Cells are listed row by row, so index 6 is 1 * 5 + 1: row 1, column 1, which carries the
  // number 7.
  EXPECT_EQ(grid->AllNodes[6]->vertPosIndex, 1);
  EXPECT_EQ(grid->AllNodes[6]->horiPosIndex, 1);
  EXPECT_EQ(grid->AllNodes[6]->NodeData->Number, 7);
  // One active copy of the template per cell, at the cell's centre, sized like the cell.
  vantor::Node* obj = grid->AllNodes[6]->NodeObj.Get();
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->parent(), rect);
  EXPECT_TRUE(obj->activeSelf());
  EXPECT_FLOAT_EQ(obj->localPosition().x, -100);
  EXPECT_FLOAT_EQ(obj->localPosition().y, 100);
  EXPECT_FLOAT_EQ(obj->sizeDelta().x, 100);
  // The template itself is switched off, so only its copies show. It lies beside the rect and not
  // in it, which keeps the rect's child count at 25.
  EXPECT_FALSE(prefab->activeSelf());
  EXPECT_EQ(rect->children().size(), 25u);
  // The card knows its view, and cells find their grid cell through it.
  EXPECT_EQ(BingoPCF::GetPanelCtrl(card.get()), view);
  // Column 3 of row 4 is index 4 * 5 + 3 = 23. The pattern's cell leads to the same grid cell when
  // the card is passed along with it.
  EXPECT_EQ(BingoPCF::ToGridNode(card->GetNode(3, 4).get()), grid->AllNodes[23]);
  EXPECT_EQ(BingoPCF::ToGridNode(card->ShapeManager->At(3, 4).get(), card.get()), grid->AllNodes[23]);
}

TEST_F(BingoPanelBaseCtrlTest, ViewLookupsAnswerNothingOnceTheViewIsGone) {
  auto* view = MakeView();
  view->InitPanel(nullptr);  // a null card changes nothing
  EXPECT_EQ(view->PanelData(), card);
  // Destroys just the view component; the card lives on, and its link to the view must then read
  // as null and not as a stale pointer.
  vantor::DestroyImmediate(view);
  EXPECT_EQ(BingoPCF::GetPanelCtrl(card.get()), nullptr);
  EXPECT_EQ(BingoPCF::ToGridNode(card->GetNode(0, 0).get()), nullptr);
  EXPECT_EQ(BingoPCF::GetPanelCtrl(static_cast<Core::BingoPanel*>(nullptr)), nullptr);
}

TEST_F(BingoPanelBaseCtrlTest, TapsDaubOnlyInPlayAndInsideTheCells) {
  auto* view = MakeView();
  // DoClick takes a world position, so the centre of cell 7 is converted from the rect's own
  // coordinates.
  const vantor::Vector3 onSeven = rect->TransformPoint({-100, 100, 0});
  card->PanelSate = Core::PanelSate::StartInit;
  view->DoClick(onSeven);
  card->PanelSate = Core::PanelSate::Operation;
  // The state is now right but the player's permission is off, so each of the two conditions is
  // tested alone.
  view->PlayerCanSelectNode = false;
  view->DoClick(onSeven);
  view->PlayerCanSelectNode = true;
  // The rect reaches only 250 to either side of its middle, so x = 400 hits no cell.
  view->DoClick(rect->TransformPoint({400, 0, 0}));  // outside the card
  Deliver();
  EXPECT_TRUE(messages.selects.empty());
  view->DoClick(onSeven);
  Deliver();
  ASSERT_EQ(messages.selects.size(), 1u);
  // A message carries the sending view in A, the chosen cells in B and the kind of selection in C.
  EXPECT_EQ(messages.selects[0]->A.Get(), view);
  ASSERT_EQ(messages.selects[0]->B.size(), 1u);
  EXPECT_EQ(messages.selects[0]->B[0]->NodeData->Number, 7);
  EXPECT_EQ(messages.selects[0]->C, Core::BCCDAF::Nst_Player);
}

TEST_F(BingoPanelBaseCtrlTest, SelectionsByNumberSkipRightCells) {
  auto* view = MakeView();
  card->NumberToNodeMap.at(12)->SelectState = NodeSelectState::SelectedRight;
  // Cell 12 is already daubed right, so it is dropped. An empty list and a null cell send no
  // message either.
  view->SelectNodeByNumber(12, 1);
  view->SelectNodes({}, 1);
  view->SelectNode(nullptr, 1);
  Deliver();
  EXPECT_TRUE(messages.selects.empty());
  view->SelectNodeByNumber(13, 1);
  // Cells selected together travel in one message, so two calls give two messages although three
  // cells are chosen.
  view->SelectNodes({CellOf(view, 1), CellOf(view, 2)}, 4);
  Deliver();
  ASSERT_EQ(messages.selects.size(), 2u);
  EXPECT_EQ(messages.selects[0]->B[0]->NodeData->Number, 13);
  EXPECT_EQ(messages.selects[0]->C, 1);
  EXPECT_EQ(messages.selects[1]->B.size(), 2u);
}

TEST_F(BingoPanelBaseCtrlTest, MissedCellsFollowTheCallOrder) {
  auto* view = MakeView();
  // 40 is not on a card numbered 1 to 25 and is passed over, while 12 was called twice and is
  // listed twice: repeats are kept.
  const std::vector<int32_t> called = {12, 40, 12};
  const auto missed = view->GetMissNodes(&called);
  ASSERT_EQ(missed.size(), 2u);
  EXPECT_EQ(missed[0], CellOf(view, 12));
  EXPECT_EQ(missed[1], CellOf(view, 12));
  // Once the cell is daubed right it is no longer missed, and both of its entries go.
  card->NumberToNodeMap.at(12)->SelectState = NodeSelectState::SelectedRight;
  EXPECT_TRUE(view->GetMissNodes(&called).empty());
  EXPECT_TRUE(view->GetMissNodes(nullptr).empty());
}

TEST_F(BingoPanelBaseCtrlTest, RocketCellsAreTheFirstChosenPattern) {
  auto* view = MakeView();
  const auto shapes = card->GetUseRoketSelectShape(1);
  ASSERT_FALSE(shapes.empty());
  const auto cells = view->GetUseRocketNodes();
  ASSERT_EQ(cells.size(), shapes[0]->Nodes.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    // The view must return its own grid cells in the same order as the cells of the pattern the
    // card offers.
    EXPECT_EQ(cells[i]->horiPosIndex, shapes[0]->Nodes[i]->Hori);
    EXPECT_EQ(cells[i]->vertPosIndex, shapes[0]->Nodes[i]->Vert);
  }
  card->ShapeManager->ClearnState(true);  // every pattern complete: nothing left to choose
  EXPECT_TRUE(view->GetUseRocketNodes().empty());
}

TEST_F(BingoPanelBaseCtrlTest, ASecondWrongDaubRestartsTheShakeFromWhereItIs) {
  auto* view = MakeView();
  auto result = std::make_shared<Core::NodeSelectResult>();
  // The result names the card's cell; the view has to find the grid cell and its node object from
  // it.
  result->Node = card->NumberToNodeMap.at(7);
  vantor::Node* obj = CellOf(view, 7)->NodeObj.Get();
  view->DoSelectErrorNode(result);
  // Three steps make 0.1 s, so one step is a thirtieth of a second.
  driver.Step(3);  // 0.1 s: at the top of the first swell
  const float midway = obj->localScale().x;
  EXPECT_NEAR(midway, 1.1f, 0.02f);
  view->DoSelectErrorNode(result);
  driver.Step(1);
  // The first shake no longer drives the cell: the new one swells from the current scale.
  EXPECT_GT(obj->localScale().x, midway - 0.001f);
  // With the step above this makes three steps of the second shake, which again peaks at 1.1. The
  // peak is a fixed size: multiplying it onto the current scale would give about 1.21.
  driver.Step(2);
  EXPECT_NEAR(obj->localScale().x, 1.1f, 0.02f);
  // Enough further steps for the shake to end, after which the cell is back at its exact normal
  // size.
  driver.Step(12);
  EXPECT_FLOAT_EQ(obj->localScale().x, 1.0f);
}

TEST_F(BingoPanelBaseCtrlTest, RightDaubChainEndsOnlyWhenEveryStepGoesOn) {
  auto* plain = MakeView();
  auto result = std::make_shared<Core::NodeSelectResult>();
  result->Node = card->NumberToNodeMap.at(3);
  plain->DoSelectRightNode(result);
  ASSERT_NE(result->TaskQuence, nullptr);
  Deliver();
  EXPECT_EQ(messages.finishes, 0);  // the base's first step never goes on
  // Both views would sit on the same node and show the same card, so the first is removed before
  // the second is made.
  vantor::DestroyImmediate(plain);

  auto* quick = MakeView<QuickView>();
  auto second = std::make_shared<Core::NodeSelectResult>();
  second->Node = card->NumberToNodeMap.at(4);
  quick->DoSelectRightNode(second);
  Deliver();
  // Each of the three animation steps ran once. The finish message follows the last of them and
  // carries the same result object that started the chain.
  EXPECT_EQ(quick->steps, 3);
  ASSERT_EQ(messages.finishes, 1);
  EXPECT_EQ(messages.lastFinish.Get<std::shared_ptr<Core::NodeSelectResult>>(), second);
}

// Takes taps on its node.
class TapTarget : public vantor::Component, public Core::IPlaneEventObj {
 public:
  std::vector<vantor::Vector3> taps;
  void DoClick(vantor::Vector3 pos) override { taps.push_back(pos); }
};

TEST_F(BingoPanelBaseCtrlTest, TapDetectorSendsShortPressesToTheReceiverUnderThePointer) {
  vantor::Screen::SetSize(1080, 1920);
  vantor::Node* root = vantor::Canvas::FindUIRoot();
  vantor::Node* area = vantor::Node::Create("Area", root);
  auto* target = area->AddComponent<TapTarget>();
  // The image fills the screen and is what the pointer hits, but it has no receiver itself. The
  // tap must therefore find the one on its parent.
  vantor::Node* inner = vantor::Node::Create("Inner", area);
  inner->SetSizeDelta({1080, 1920});
  inner->AddComponent<vantor::Image>();
  auto* taps = vantor::Node::Create("Taps")->AddComponent<Core::BingoPlaneEventManager>();
  driver.Step(1);
  // The allowed distance is compared in squared form below: 54 * 54 = 2916.
  EXPECT_FLOAT_EQ(taps->ClickMissRange(), 54);

  // Down and up are queued in separate steps, so that the detector sees a press that starts in one
  // frame and ends in a later one.
  auto press = [&](vantor::Vector2 down, vantor::Vector2 up) {
    vantor::Input::QueuePointerMove(down);
    vantor::Input::QueuePointerDown(0);
    driver.Step(1);
    vantor::Input::QueuePointerMove(up);
    vantor::Input::QueuePointerUp(0);
    driver.Step(1);
  };
  // The pointer moved by 20 and 30, and 400 + 900 = 1300.
  press({100, 100}, {120, 130});  // 1300 < 2916: a tap at the release point
  ASSERT_EQ(target->taps.size(), 1u);
  EXPECT_FLOAT_EQ(target->taps[0].x, 120);
  EXPECT_FLOAT_EQ(target->taps[0].y, 130);
  EXPECT_FLOAT_EQ(target->taps[0].z, 1);
  // The pointer moved by 60 on one axis, and 60 * 60 = 3600 is above the limit of 2916.
  press({100, 100}, {100, 160});  // 3600: a drag, not a tap
  EXPECT_EQ(target->taps.size(), 1u);
  // A release with no press pending does nothing.
  vantor::Input::QueuePointerUp(0);
  driver.Step(1);
  EXPECT_FALSE(taps->WaitingPressUp());
  EXPECT_EQ(target->taps.size(), 1u);
  vantor::Screen::SetSize(1080, 1920);
}

TEST(BingoGridTest, RebuildTakesColumnsAndRelistsRowByRow) {
  BingoGrid grid(2, 2, 10, 10, {5, -5, 0});
  ASSERT_EQ(grid.AllNodes.size(), 4u);
  // The outer index is the column and the inner one the row, while AllNodes runs row by row.
  // columns[1][0] therefore becomes entry 1 and columns[0][1] entry 2.
  std::vector<std::vector<GridNodePtr>> columns(2);
  for (int k = 0; k < 2; ++k)
    for (int r = 0; r < 2; ++r) columns[k].push_back(std::make_shared<BingoGridNode>());
  grid.ReBuildGrid(columns);
  EXPECT_EQ(grid.AllNodes[0], columns[0][0]);
  EXPECT_EQ(grid.AllNodes[1], columns[1][0]);
  EXPECT_EQ(grid.AllNodes[2], columns[0][1]);
  EXPECT_EQ(grid.GetNode(1, 0), columns[1][0].get());
  EXPECT_EQ(grid.GetNodeByLocalPos({15, -15, 0}), grid.GetNode(1, 1));
  // Two columns of width 10 do not reach x = 40, so no cell is found there.
  EXPECT_EQ(grid.GetNodeByLocalPos({40, -15, 0}), nullptr);
}

}  // namespace
}  // namespace Bingo::Common
