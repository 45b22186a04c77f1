/*
 * These tests drive a BingoEngine through its public calls: Init makes the cards, DoGameStart puts
 * them in play, and DoSelectNode daubs a cell and reports the bingos it made. Messages are queued,
 * so a test calls Deliver before it reads what the EngineEvents recorder has seen. The random
 * source, the called numbers and the PJSwapValue counters are shared by the whole process, which
 * is why the fixture seeds and clears around each test. The last tests check the BCCDAF number and
 * item helpers and the event keys without that fixture.
 */
#include "bingo/BingoEngine.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bingo/CallNumberManager.h"
#include "foundation/HandlerAttribute.h"
#include "foundation/RandomHelper.h"
#include "framework/AttachData.h"
#include "framework/MessageManger.h"
#include "vantor/front/HeadlessDriver.h"

namespace Bingo::Core {
namespace {

using ClientServerLib::LocalMsgHanderAttribute;
using ClientServerLib::MethodTable;
using ClientServerLib::Object;

struct EngineEvent {
  BingoGameEvent code;
  Object payload;
};

// Records engine messages in order of arrival. Only the four codes listed in TwMethods reach On; a
// test about another event must add its code there first.
class EngineEvents {
 public:
  std::vector<EngineEvent> seen;
  static void TwMethods(MethodTable<EngineEvents>& t) {
    t.PrivateMethod(
        "On", &EngineEvents::On,
        LocalMsgHanderAttribute(BingoGameEvent::GameMainStateChange, BingoGameEvent::GameOver,
                                BingoGameEvent::IsAutoSelectChange, BingoGameEvent::AddCallNumber));
  }
  std::vector<EngineEvent> Of(BingoGameEvent code) const {
    std::vector<EngineEvent> out;
    for (const auto& e : seen)
      if (e.code == code) out.push_back(e);
    return out;
  }

 private:
  void On(BingoGameEvent code, Object payload) { seen.push_back({code, payload}); }
};

// Row-major numbers 1 ... 25, every card the same.
class NumberedEngine : public BingoEngine {
 public:
  using BingoEngine::BingoEngine;
  // The target differs per card (3, 4, ...), so a test can see that Init passes each card's own id
  // to the hook.
  int32_t GetPanelTargetBingoCount(int32_t panelId) override { return panelId + 3; }
  // Each tuple is column, row, number: on a 5 x 5 card the cell at column 2, row 2 gets 2 x 5 + 2
  // + 1 = 13.
  std::optional<PanelNumbers> PanelNumberCreater(BingoPanel* card) override {
    PanelNumbers numbers;
    for (int v = 0; v < card->VertCount; ++v)
      for (int h = 0; h < card->HoriCount; ++h)
        numbers.push_back(ClientServerLib::CTuple<>::Create(h, v, v * card->HoriCount + h + 1));
    return numbers;
  }
};

class BingoEngineTest : public ::testing::Test {
 protected:
  // The fixed seed makes the random placements repeatable. The counters are static and would
  // otherwise carry over from an earlier test.
  void SetUp() override {
    ClientServerLib::RandomHelper::Seed(99);
    CFramework::PJSwapValue::ClearnNRR();
    CFramework::MessageManger::I()->AddEvent<EngineEvents>(&events);
  }
  // The recorder is registered by address and is a member of the fixture, so it has to be removed
  // before the fixture is destroyed. The empty source takes back the seeded one.
  void TearDown() override {
    CFramework::MessageManger::I()->RemoveEvent<EngineEvents>(&events);
    CFramework::PJSwapValue::ClearnNRR();
    ClientServerLib::RandomHelper::SetSource({});
  }
  // Delivers what is queued (one message a frame).
  void Deliver() { driver.Step(8); }

  EngineEvents events;
  vantor::HeadlessDriver driver;
};

TEST_F(BingoEngineTest, InitMakesCardsWithTheirOwnGrids) {
  BingoEngine engine;
  EXPECT_EQ(engine.EngineId, 0);
  engine.Init(2);
  ASSERT_EQ(engine.PanelDatas.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const auto& card = engine.PanelDatas[static_cast<size_t>(i)];
    EXPECT_EQ(card->PanelId, i);
    EXPECT_EQ(card->PanelSate, PanelSate::StartInit);
    EXPECT_EQ(card->HoriCount, 5);
    EXPECT_EQ(card->VertCount, 5);
    EXPECT_EQ(card->Engine, &engine);
    EXPECT_EQ(card->TargetBingoCount, 0);
    // The plain engine supplies no numbers, so the cells keep -1.
    for (const auto& n : card->AllNodes) EXPECT_EQ(n->Number, -1);
  }
  // Each card needs its own shape manager; with a shared one, a daub on one card would count
  // towards the shapes of the other.
  EXPECT_NE(engine.PanelDatas[0]->ShapeManager, engine.PanelDatas[1]->ShapeManager);
}

TEST_F(BingoEngineTest, HooksOfAConcreteEngineFillTheCards) {
  NumberedEngine engine(4);
  // Construction alone sets LastEngine; Init has not run yet.
  EXPECT_EQ(BingoEngine::LastEngine, &engine);
  engine.Init(2);
  EXPECT_EQ(engine.PanelDatas[1]->TargetBingoCount, 4);
  EXPECT_EQ(engine.PanelDatas[1]->GetNode(2, 2)->Number, 13);
  EXPECT_EQ(engine.PanelDatas[0]->NumberToNodeMap.size(), 25u);

  // A card from the outside creater keeps its own grid; only its id is set.
  BingoEngine outside;
  // A 4 x 4 shape differs from the default 5 x 5, so a card that Init had replaced or rebuilt
  // would show up in HoriCount.
  auto own = std::make_shared<BingoPanel>(&outside, std::make_shared<BingoShape>(4, 4));
  outside.OutPanelCreater = [&](int32_t) { return own; };
  outside.Init(1);
  EXPECT_EQ(outside.PanelDatas[0], own);
  EXPECT_EQ(own->HoriCount, 4);
  EXPECT_EQ(own->PanelId, 0);
}

TEST_F(BingoEngineTest, StateChangesAreAnnouncedOnce) {
  BingoEngine engine;
  engine.UpdateGameState(BingoGameState::PlayIng);
  engine.UpdateGameState(BingoGameState::PlayIng);
  engine.UpdateGameState(BingoGameState::Stop);
  Deliver();
  auto changes = events.Of(BingoGameEvent::GameMainStateChange);
  // Three calls give two messages, because the repeated PlayIng changes nothing. The payload is
  // the state being left, not the new one: None first, then PlayIng. The new state is read from
  // engine.GameState.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].payload.Get<BingoGameState>(), BingoGameState::None);
  EXPECT_EQ(changes[1].payload.Get<BingoGameState>(), BingoGameState::PlayIng);
  EXPECT_EQ(engine.GameState, BingoGameState::Stop);

  engine.SetIsAutoSelect(true);
  engine.SetIsAutoSelect(true);
  Deliver();
  // Unlike the game state, auto select is announced on every call, even when the value stays the
  // same.
  EXPECT_EQ(events.Of(BingoGameEvent::IsAutoSelectChange).size(), 2u);
  EXPECT_TRUE(engine.IsAutoSelect);
}

TEST_F(BingoEngineTest, DaubRightness) {
  NumberedEngine engine;
  engine.Init(1);
  PanelPtr card = engine.PanelDatas[0];
  // Only the first number of the list counts as called at once; 8 and 9 still wait, which gives
  // the test one called and one uncalled cell.
  CallNumberManager::I()->StartCallNumber({7, 8, 9}, true);  // 7 is called
  engine.DoGameStart();
  ASSERT_EQ(card->PanelSate, PanelSate::Operation);
  NodePtr called = card->NumberToNodeMap.at(7);
  NodePtr uncalled = card->NumberToNodeMap.at(8);
  struct Case {
    PanelSate state;
    NodePtr node;
    int32_t type;
    bool right;
  };
  // In these rows a player's daub needs both a card in Operation and a called number. Auto does
  // without the called number but not without Operation. Tools pass with an uncalled number, and
  // rocket, start-free and the unknown type -1 pass even on a card that is not in Operation.
  const Case cases[] = {
      {PanelSate::Operation, uncalled, BCCDAF::Nst_Player, false},
      {PanelSate::Operation, called, BCCDAF::Nst_Player, true},
      {PanelSate::Operation, uncalled, BCCDAF::Nst_Auto, true},
      {PanelSate::Operation, uncalled, BCCDAF::Nst_Tools, true},
      {PanelSate::CantOpration, called, BCCDAF::Nst_Auto, false},
      {PanelSate::CantOpration, called, BCCDAF::Nst_Player, false},
      {PanelSate::CantOpration, uncalled, BCCDAF::Nst_Rocket, true},
      {PanelSate::StartInit, uncalled, BCCDAF::Nst_StartFree, true},
      {PanelSate::CantOpration, uncalled, -1, true},
  };
  for (const Case& c : cases) {
    // The check only answers and daubs nothing, so the same two cells can serve every row.
    card->UpdatePanelState(c.state);
    EXPECT_EQ(engine.CheckNodeSelectRight(card, c.node, c.type), c.right)
        << "state " << static_cast<int>(c.state) << " type " << c.type;
  }
  // A cell already daubed right is wrong whatever the type.
  card->UpdatePanelState(PanelSate::Operation);
  auto result = engine.DoSelectNode(card, called, BCCDAF::Nst_Player);
  EXPECT_EQ(called->SelectState, NodeSelectState::SelectedRight);
  EXPECT_EQ(result->SelectType, BCCDAF::Nst_Player);
  // Tools and rocket are included because they passed on an undaubed cell above; here the cell's
  // own state decides.
  for (int32_t type : {BCCDAF::Nst_Player, BCCDAF::Nst_Auto, BCCDAF::Nst_Tools, BCCDAF::Nst_Rocket})
    EXPECT_FALSE(engine.CheckNodeSelectRight(card, called, type));
  // A wrong daub changes nothing.
  auto wrong = engine.DoSelectNode(card, uncalled, BCCDAF::Nst_Player);
  EXPECT_EQ(uncalled->SelectState, NodeSelectState::UnSelected);
  EXPECT_EQ(wrong->Node, uncalled);
  EXPECT_EQ(wrong->Panel, card);
  EXPECT_TRUE(wrong->BingoInfos.empty());
  // The shape manager keeps its own selection grid beside the nodes, and a refused daub must leave
  // that grid untouched too.
  EXPECT_FALSE((*card->ShapeManager)(uncalled->HoriIndex, uncalled->VertIndex)->IsSelect);
}

TEST_F(BingoEngineTest, CentreDaubCompletingRowAndColumnWinsBoth) {
  BingoEngine engine;
  engine.Init(1);
  PanelPtr card = engine.PanelDatas[0];
  engine.DoGameStart();
  // Daubs row 2 and column 2 except for the centre they share, eight cells in all, so neither line
  // is complete before the last daub.
  for (int i = 0; i < 5; ++i) {
    if (i == 2) continue;
    engine.DoSelectNode(card, card->GetNode(i, 2), BCCDAF::Nst_Tools);
    auto r = engine.DoSelectNode(card, card->GetNode(2, i), BCCDAF::Nst_Tools);
    EXPECT_TRUE(r->BingoInfos.empty());
  }
  auto result = engine.DoSelectNode(card, card->GetNode(2, 2), BCCDAF::Nst_Tools);
  ASSERT_EQ(result->ShapeItems.size(), 2u);
  ASSERT_EQ(result->BingoInfos.size(), 2u);
  EXPECT_EQ(result->BingoInfos[0]->BingoType, BingoType::ShapeBingo);
  // The row comes before the column: shape 5 is row 2 and starts at column 0, shape 10 is column 2
  // and ends at row 4.
  EXPECT_EQ(result->BingoInfos[0]->ShapeId, 5);
  EXPECT_EQ(result->BingoInfos[1]->ShapeId, 10);
  ASSERT_EQ(result->BingoInfos[0]->Nodes.size(), 5u);
  EXPECT_EQ(result->BingoInfos[0]->Nodes[0], card->GetNode(0, 2));
  EXPECT_EQ(result->BingoInfos[1]->Nodes[4], card->GetNode(2, 4));
  ASSERT_EQ(card->BingoInfos.size(), 2u);
  // The card collects the same bingo objects that the result carries, not copies.
  EXPECT_EQ(card->BingoInfos[1], result->BingoInfos[1]);
  EXPECT_FALSE(result->IsGameOver);
}

TEST_F(BingoEngineTest, BingoToolGivesAOneCellBingoFirstAndCountsTheItem) {
  BingoEngine engine;
  engine.Init(1);
  PanelPtr card = engine.PanelDatas[0];
  engine.DoGameStart();
  // Four of the five cells in row 0, so that the daub on the last one completes the row and sets
  // off its tool together.
  for (int h = 0; h < 4; ++h) engine.DoSelectNode(card, card->GetNode(h, 0), BCCDAF::Nst_Tools);
  NodePtr last = card->GetNode(4, 0);
  last->ChangeItemType(ToolsItem::Get(ItemType::BingoTool));
  auto result = engine.DoSelectNode(card, last, BCCDAF::Nst_Tools);
  ASSERT_EQ(result->BingoInfos.size(), 2u);
  EXPECT_EQ(result->BingoInfos[0]->BingoType, BingoType::ToolsBingo);
  EXPECT_EQ(result->BingoInfos[0]->Nodes, std::vector<NodePtr>{last});
  EXPECT_EQ(result->BingoInfos[1]->ShapeId, 3);
  // This static counter uses the short type name in its key, unlike the engine's own NRRS
  // counters, whose keys start with Bingo.Core.
  EXPECT_EQ(CFramework::PJSwapValue::nrrs["ItemType_BingoTool"], 1);
  EXPECT_EQ(last->ItemType.Type, ItemType::BingoTool);  // the item stays
  EXPECT_EQ(card->GetBingoCount(BingoType::ToolsBingo), 1);
  // A plain cell counts nothing.
  engine.DoSelectNode(card, card->GetNode(0, 3), BCCDAF::Nst_Tools);
  EXPECT_EQ(CFramework::PJSwapValue::nrrs.size(), 1u);
}

TEST_F(BingoEngineTest, GameOverTakesCardsOutOfPlay) {
  BingoEngine engine;
  engine.Init(2);
  engine.DoGameStart();
  engine.UpdateGameState(BingoGameState::PlayIng);
  // A concrete game takes a card out of play; the daub that leaves none in play ends the game.
  engine.PanelDatas[0]->UpdatePanelState(PanelSate::BingoRight);
  auto result =
      engine.DoSelectNode(engine.PanelDatas[1], engine.PanelDatas[1]->GetNode(0, 0), BCCDAF::Nst_Tools);
  // Card 1 is still in Operation here, so one card out of play is not enough.
  EXPECT_FALSE(result->IsGameOver);
  engine.PanelDatas[1]->UpdatePanelState(PanelSate::CantOpration);
  // A rocket daub is used because it still lands on a card in CantOpration, where player and auto
  // daubs are refused.
  result = engine.DoSelectNode(engine.PanelDatas[1], engine.PanelDatas[1]->GetNode(1, 0), BCCDAF::Nst_Rocket);
  EXPECT_TRUE(result->IsGameOver);

  // Puts one card back in play so that DoGameOver has something to change; card 0 must keep
  // BingoRight.
  engine.PanelDatas[1]->UpdatePanelState(PanelSate::Operation);
  engine.DoGameOver(BCCDAF::GO_Rocket);
  EXPECT_EQ(engine.PanelDatas[0]->PanelSate, PanelSate::BingoRight);
  EXPECT_EQ(engine.PanelDatas[1]->PanelSate, PanelSate::CantOpration);
  Deliver();
  auto over = events.Of(BingoGameEvent::GameOver);
  // One message only: the daub above reported IsGameOver in its result but announced nothing. The
  // payload is the reason as an int32_t, 2 for GO_Rocket.
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0].payload.Get<int32_t>(), 2);
}

TEST_F(BingoEngineTest, ItemPlacementOverCards) {
  BingoEngine engine;
  engine.Init(3);
  // Per card: every card gets the whole list.
  auto perCard = engine.RandomCrateToolItemPerPanel({ToolsItem(ItemType::CoinTool, 2)}, nullptr, {});
  // 2 coins on each of 3 cards make 6 placed cells.
  EXPECT_EQ(perCard.size(), 6u);
  for (const auto& card : engine.PanelDatas)
    EXPECT_EQ(card->FindAllNodes({[](const BingoNode* n) { return n->ItemType.Type == ItemType::CoinTool; }})
                  .size(),
              2u);
  EXPECT_TRUE(engine.RandomCrateToolItemPerPanel({}, nullptr, {}).empty());

  // Spread: 7 of a kind over 3 cards in turn gives 3, 2, 2 in some order.
  BingoEngine spread;
  spread.Init(3);
  auto placed = spread.RandomCrateToolItem({ToolsItem(ItemType::XpTool, 7)}, nullptr, {});
  ASSERT_EQ(placed.size(), 7u);
  // Which card gets the third item is random, so the counts are compared without regard to card
  // order.
  std::multiset<int> perPanel;
  for (const auto& card : spread.PanelDatas)
    perPanel.insert(static_cast<int>(
        card->FindAllNodes({[](const BingoNode* n) { return n->ItemType.Type == ItemType::XpTool; }})
            .size()));
  EXPECT_EQ(perPanel, (std::multiset<int>{2, 2, 3}));
  // More than there is room for: every free cell of the filtered card, then it stops.
  auto onlyFirst = [](const BingoPanel* p) { return p->PanelId == 0; };
  const size_t freeOnFirst = spread.PanelDatas[0]->FindCanUseNoCenterNodes({}).size();
  // A card has 25 cells; without the centre and at most 3 XP items, at least 21 remain free.
  EXPECT_GE(freeOnFirst, 21u);
  auto rest = spread.RandomCrateToolItem({ToolsItem(ItemType::DiamondTool, 100)}, onlyFirst, {});
  EXPECT_EQ(rest.size(), freeOnFirst);
  for (const auto& n : rest) EXPECT_EQ(n->Panel->PanelId, 0);
  EXPECT_EQ(spread.PanelDatas[0]->FindCanUseNoCenterNodes({[](const BingoNode*) { return true; }}).size(),
            0u);

  // Fast: one cell at a time, each from a freshly drawn card.
  BingoEngine fast;
  fast.Init(2);
  auto quick = fast.RandomCrateToolItemFast({ToolsItem(ItemType::BingoTool, 50)}, nullptr, {});
  // Two cards with 24 cells each beside the centre hold 48, so 50 items cannot all be placed and
  // the call must end short.
  EXPECT_EQ(quick.size(), 48u);
  // Counting distinct cells shows that none was given two items.
  std::set<const BingoNode*> distinct;
  for (const auto& n : quick) distinct.insert(n.get());
  EXPECT_EQ(distinct.size(), 48u);
}

TEST_F(BingoEngineTest, RandomCellsAndCentres) {
  BingoEngine engine;
  engine.Init(2);
  auto any = [](const BingoNode*) { return true; };
  auto nodes = engine.RandomGetNodes(5, nullptr, {any});
  EXPECT_EQ(nodes.size(), 5u);
  // No qualifying cell anywhere: the walk ends with what it has.
  EXPECT_TRUE(engine.RandomGetNodes(3, nullptr, {[](const BingoNode*) { return false; }}).empty());
  // Only one qualifying cell: it may come back several times.
  auto corner = [](const BingoNode* n) {
    return n->Panel->PanelId == 1 && n->HoriIndex == 0 && n->VertIndex == 0;
  };
  auto repeated = engine.RandomGetNodes(3, nullptr, {corner});
  // Cells are drawn with repetition, so a caller that needs different cells must remove duplicates
  // itself.
  ASSERT_EQ(repeated.size(), 3u);
  for (const auto& n : repeated) EXPECT_EQ(n, engine.PanelDatas[1]->GetNode(0, 0));

  auto centres = engine.GetAllPanelCenterNodes(nullptr, nullptr);
  ASSERT_EQ(centres.size(), 2u);
  EXPECT_EQ(centres[0], engine.PanelDatas[0]->GetNode(2, 2));
  EXPECT_EQ(centres[1], engine.PanelDatas[1]->GetNode(2, 2));
  EXPECT_EQ(
      engine.GetAllPanelCenterNodes(nullptr, [](const BingoPanel* p) { return p->PanelId == 1; }).size(), 1u);

  BingoEngine even;
  even.OutPanelCreater = [&](int32_t) {
    return std::make_shared<BingoPanel>(&even, std::make_shared<BingoShape>(4, 4));
  };
  even.Init(1);
  auto none = even.GetAllPanelCenterNodes(nullptr, nullptr);
  ASSERT_EQ(none.size(), 1u);
  // A 4 x 4 card has no middle cell. It still takes its place in the list, as a null entry, so
  // callers must test each node before using it.
  EXPECT_EQ(none[0], nullptr);

  engine.PanelDatas[0]->GetNode(1, 1)->SelectState = NodeSelectState::SelectedRight;
  auto first = [](const BingoPanel* p) { return p->PanelId == 0; };
  // One draw could miss the forbidden cells by luck; 30 draws over the 23 allowed cells make a
  // broken filter likely to show.
  for (int i = 0; i < 30; ++i) {
    NodePtr n = engine.RandomGetCanUseNoCenterNode(first, {});
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Panel->PanelId, 0);
    EXPECT_NE(n, engine.PanelDatas[0]->GetNode(1, 1));
    EXPECT_NE(n, engine.PanelDatas[0]->GetNode(2, 2));
  }
}

TEST_F(BingoEngineTest, AddedNumbersGoToTheCaller) {
  BingoEngine engine;
  CallNumberManager* caller = CallNumberManager::I();
  // The caller is a singleton, so the list is filled afresh here: 30 numbers, to which the engine
  // adds 3.
  caller->RandomInitCallNumber(1, 75, 30, 15);
  const std::vector<int32_t> before = caller->WillCallNumbers;
  engine.AddCallNumber(3);
  ASSERT_EQ(caller->WillCallNumbers.size(), 33u);
  std::set<int32_t> all(caller->WillCallNumbers.begin(), caller->WillCallNumbers.end());
  EXPECT_EQ(all.size(), 33u);
  // New numbers go to the end; those already waiting keep their order.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), caller->WillCallNumbers.begin()));
  for (size_t i = 30; i < 33; ++i) {
    EXPECT_GE(caller->WillCallNumbers[i], 1);
    EXPECT_LE(caller->WillCallNumbers[i], 75);
  }
  Deliver();
  auto added = events.Of(BingoGameEvent::AddCallNumber);
  ASSERT_EQ(added.size(), 1u);
  // The payload is how many numbers were added, not the numbers themselves.
  EXPECT_EQ(added[0].payload.Get<int32_t>(), 3);
}

TEST_F(BingoEngineTest, NamedCounters) {
  BingoEngine engine;
  EXPECT_EQ(engine.GetNRRKey(ItemType::XpTool), "Bingo.Core.ItemType_XpTool");
  EXPECT_FALSE(engine.NRRHas(ItemType::XpTool));
  // A missing counter reads as 0, so only NRRHas can tell it from one that stands at 0.
  EXPECT_EQ(engine.GetNRR(ItemType::XpTool), 0);
  engine.UpdateNRR(ItemType::XpTool, [](int32_t v) { return v + 5; });
  // The second function gets the stored value: 0 + 5 = 5, then 5 x 2 = 10.
  engine.UpdateNRR(ItemType::XpTool, [](int32_t v) { return v * 2; });
  EXPECT_EQ(engine.GetNRR(ItemType::XpTool), 10);
  EXPECT_TRUE(engine.NRRHas(ItemType::XpTool));
  EXPECT_EQ(engine.NRRS.count("Bingo.Core.ItemType_XpTool"), 1u);
  engine.ClearnNRR();
  EXPECT_FALSE(engine.NRRHas(ItemType::XpTool));
}

// Ranges wider than half the 32-bit numbers: every draw stays inside the range, the values
// are distinct and the draw ends.
TEST(BCCDAFTest, RandomNumbersOverRangesWiderThan32Bits) {
  struct Case {
    int32_t min, max, count;
  };
  // The first range is 4294967295 wide and the second 4000000000, both too large for an int32_t,
  // so a width computed in 32 bits would overflow.
  const Case cases[] = {
      {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 1000},
      {-2000000000, 2000000000, 50},
      {std::numeric_limits<int32_t>::min(), 1, 200},
      {-5, std::numeric_limits<int32_t>::max(), 300},
  };
  ClientServerLib::RandomHelper::Seed(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    auto drawn = BCCDAF::RandomCreateNumbers(c.min, c.max, c.count);
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->size(), static_cast<size_t>(c.count));
    EXPECT_EQ(std::set<int32_t>(drawn->begin(), drawn->end()).size(), drawn->size());
    // The midpoint is computed in 64 bits for the same reason; for -5 to 2147483647 it is
    // 1073741821.
    int64_t below = 0, above = 0;
    for (int32_t v : *drawn) {
      EXPECT_GE(v, c.min);
      EXPECT_LT(v, c.max);
      // Both halves of the range are reached (not one end over and over).
      (static_cast<int64_t>(v) < (static_cast<int64_t>(c.min) + c.max) / 2 ? below : above) += 1;
    }
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);
  }
  // A source at its very top still lands inside.
  ClientServerLib::RandomHelper::SetSource([] { return 0.9999999999999999; });
  auto top = BCCDAF::RandomCreateNumbers(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 1);
  ASSERT_TRUE(top);
  // The upper bound is exclusive, so even the highest draw gives one less than max.
  EXPECT_EQ(top->at(0), std::numeric_limits<int32_t>::max() - 1);
  // This test has no fixture to restore the shared source, so it must do so itself.
  ClientServerLib::RandomHelper::SetSource({});
}

TEST(BCCDAFTest, RandomNumbersAndItemTest) {
  ClientServerLib::RandomHelper::Seed(3);
  // 1 up to but not including 16 holds exactly 15 numbers, so asking for 15 must return each of
  // them once, in some order.
  auto column = BCCDAF::RandomCreateNumbers(1, 16, 15);
  ASSERT_TRUE(column);
  std::vector<int32_t> sorted = *column;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int32_t> expected;
  for (int i = 1; i <= 15; ++i) expected.push_back(i);
  EXPECT_EQ(sorted, expected);
  // 16 distinct numbers do not fit into 15 places; the result is empty instead of a shorter list.
  EXPECT_FALSE(BCCDAF::RandomCreateNumbers(1, 16, 16));
  auto sparse = BCCDAF::RandomCreateNumbers(0, 100, 5);
  ASSERT_TRUE(sparse);
  EXPECT_EQ(std::set<int32_t>(sparse->begin(), sparse->end()).size(), 5u);
  for (int32_t v : *sparse) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 100);
  }
  // Asking for nothing from an empty range succeeds with an empty list, which differs from the
  // failure above.
  EXPECT_TRUE(BCCDAF::RandomCreateNumbers(5, 5, 0)->empty());
  ClientServerLib::RandomHelper::SetSource({});

  // A null item counts as ItemType::None and as no other type.
  EXPECT_TRUE(BCCDAF::IsEqueal(nullptr, ItemType::None));
  EXPECT_FALSE(BCCDAF::IsEqueal(nullptr, ItemType::Coin));
  ToolsItem coin(ItemType::Coin, 3);
  EXPECT_TRUE(BCCDAF::IsEqueal(&coin, ItemType::Coin));
  EXPECT_FALSE(BCCDAF::IsEqueal(&coin, ItemType::None));
  // Both names share one value, so a listener cannot tell these two reasons apart.
  EXPECT_EQ(BCCDAF::GO_Rocket, BCCDAF::GO_NoPanel);
}

TEST(BingoGameEventTest, KeysCarryTheFullTypeName) {
  // The key is the full type name with its namespaces, an underscore and the member name.
  EXPECT_EQ(ClientServerLib::StringHelper::GetObjectKey(BingoGameEvent::CallNumber),
            "Bingo.Core.BingoGameEvent_CallNumber");
  // Adding or removing an event means changing this count.
  EXPECT_EQ(ClientServerLib::EnumInfoOf<BingoGameEvent>().Members().size(), 20u);
}

}  // namespace
}  // namespace Bingo::Core
