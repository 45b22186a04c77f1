#include "bingo/BingoGameMainBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bingo/BingoGameRuleBase.h"
#include "bingo/BingoPCD.h"
#include "bingo/CallNumberManager.h"
#include "foundation/HandlerAttribute.h"
#include "foundation/RandomHelper.h"
#include "framework/AttachData.h"
#include "framework/MessageManger.h"
#include "framework/SchudleManger.h"
#include "player/StorageTestSupport.h"
#include "shell/PCF.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/ui/Canvas.h"

namespace Bingo::Common {
namespace {

using ClientServerLib::LocalMsgHanderAttribute;
using ClientServerLib::MethodTable;
using ClientServerLib::Object;
using Core::BingoGameEvent;
using Core::BingoGameState;
using Core::NodeSelectState;

// Row-major numbers 1 ... 25; counts the game-over calls.
class CountingEngine : public Core::BingoEngine {
 public:
  using BingoEngine::BingoEngine;
  int gameOvers = 0;
  std::optional<Core::PanelNumbers> PanelNumberCreater(Core::BingoPanel* card) override {
    Core::PanelNumbers numbers;
    // The number follows from the position alone: with HoriCount 5, h = 1 and v = 1 give 1 * 5 + 1
    // + 1 = 7. Both cards therefore hold the same numbers, and a test can name a cell by its
    // number.
    for (int v = 0; v < card->VertCount; ++v)
      for (int h = 0; h < card->HoriCount; ++h)
        numbers.push_back(ClientServerLib::CTuple<>::Create(h, v, v * card->HoriCount + h + 1));
    return numbers;
  }
  // Counts before forwarding, so the engine still changes its state and a repeated call would show
  // in the count.
  void DoGameOver(int32_t overType) override {
    ++gameOvers;
    BingoEngine::DoGameOver(overType);
  }
};

// A card view that finds its own cell area and template, as a concrete view would.
class TestCardView : public BingoPanelBaseCtrl {
 public:
  // Numbers this view was told about, in order of arrival; tests also use it to find the frame in
  // which a call reached the view.
  std::vector<int32_t> calledHere;
  int rights = 0, errors = 0, rockets = 0;
  // Both children are looked up by name, so they must exist before this runs; MakeGame creates
  // them before it adds the component.
  void Awake() override {
    SetGridRect(node()->Find("Cells"));
    SetNodePrefab(node()->Find("Cell"));
  }
  void DoCallNumberThing(int32_t number) override { calledHere.push_back(number); }
  // The base still handles the result after the count, so the view behaves as usual while being
  // observed. The error handler below works the same way.
  void DoSelectRightNode(const std::shared_ptr<Core::NodeSelectResult>& r) override {
    ++rights;
    BingoPanelBaseCtrl::DoSelectRightNode(r);
  }
  void DoSelectErrorNode(const std::shared_ptr<Core::NodeSelectResult>& r) override {
    ++errors;
    BingoPanelBaseCtrl::DoSelectErrorNode(r);
  }
  void UseRocket() override { ++rockets; }
};

// A game whose opening goes straight on.
class OpeningGame : public BingoGameMainBase {
 public:
  // Calling NextStep here lets the start chain run on to play without an animation. With the base
  // version the chain waits at this point.
  void DoUIOpenAni() override { NextStep(); }
};

// The daub results the controller announced.
class DaubMessages {
 public:
  std::vector<std::shared_ptr<Core::NodeSelectResult>> rights, errors;
  std::vector<std::shared_ptr<NodeSelectMsg>> selects;
  // Ties each private handler to one event. The payload type read in a handler must match its
  // event: the two results carry a NodeSelectResult, the request carries a NodeSelectMsg.
  static void TwMethods(MethodTable<DaubMessages>& t) {
    t.PrivateMethod("OnRight", &DaubMessages::OnRight, LocalMsgHanderAttribute(BingoGameEvent::SelectRightNode));
    t.PrivateMethod("OnError", &DaubMessages::OnError, LocalMsgHanderAttribute(BingoGameEvent::SelectErrorNode));
    t.PrivateMethod("OnSelect", &DaubMessages::OnSelect, LocalMsgHanderAttribute(BingoGameEvent::SelectNode));
  }

 private:
  void OnRight(BingoGameEvent, Object m) { rights.push_back(m.Get<std::shared_ptr<Core::NodeSelectResult>>()); }
  void OnError(BingoGameEvent, Object m) { errors.push_back(m.Get<std::shared_ptr<Core::NodeSelectResult>>()); }
  void OnSelect(BingoGameEvent, Object m) { selects.push_back(m.Get<std::shared_ptr<NodeSelectMsg>>()); }
};

class BingoGameMainBaseTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    // A fixed seed keeps the random choices the same from run to run.
    ClientServerLib::RandomHelper::Seed(8);
    CFramework::PJSwapValue::ClearnNRR();
    ASSERT_TRUE(CFramework::AccountDataManager::Init("Guest"));
    vantor::TypeRegistry::Register<TestCardView>("TestCardView");
    driver = std::make_unique<vantor::HeadlessDriver>(0.1);
    // The manager is given a plain pointer to a fixture member, so TearDown has to remove it
    // before the fixture is gone.
    CFramework::MessageManger::I()->AddEvent<DaubMessages>(&daubs);
    savedCount_ = Core::BingoEngine::PanelCount;
  }
  void TearDown() override {
    // PanelCount is static; without this a test that sets three cards would change the tests after
    // it.
    Core::BingoEngine::PanelCount = savedCount_;
    CFramework::MessageManger::I()->RemoveEvent<DaubMessages>(&daubs);
    driver.reset();
    CFramework::PJSwapValue::ClearnNRR();
    // Drops any source a test installed, so later tests do not draw from its lambda.
    ClientServerLib::RandomHelper::SetSource({});
    StorageTest::TearDown();
  }
  // A card view template under a canvas, and a container holding `made` ready views.
  template <class G>
  G* MakeGame(int made) {
    vantor::Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
    vantor::Node* container = vantor::Node::Create("Cards", root);
    // Builds the node names that TestCardView::Awake searches for; the component goes on last for
    // that reason.
    auto makeView = [](const char* name, vantor::Node* parent) {
      vantor::Node* card = vantor::Node::Create(name, parent);
      vantor::Node::Create("Cells", card)->SetSizeDelta({500, 500});
      vantor::Node::Create("Cell", card);
      card->AddComponent<TestCardView>();
      return card;
    };
    for (int i = 0; i < made; ++i) makeView("Card", container);
    // The template sits beside the container, not in it, so it is not taken for a ready card. It
    // is inactive, and a view copied from it has to be switched on.
    vantor::Node* prefab = makeView("CardTemplate", root);
    prefab->SetActive(false);
    auto* game = vantor::Node::Create("Game")->AddComponent<G>();
    // The fixture and the game share this engine. A second MakeGame call replaces the fixture's
    // pointer, so Cell then reads the newer game's cards. The fields are filled after the
    // component is added, hence before the first step.
    game->Engine = engine = std::make_shared<CountingEngine>(3);
    game->PanelContaner = vantor::Ref<vantor::Node>(container);
    game->PanelPrefab = vantor::Ref<vantor::Node>(prefab);
    return game;
  }
  TestCardView* View(BingoGameMainBase* game, size_t i) {
    // An index past the created views throws, and a view of another type gives null.
    return dynamic_cast<TestCardView*>(game->PanelCtrls.at(i).Get());
  }
  // The cards exist only once the driver has run the start chain. The pointer is borrowed from the
  // card's map, so it must not outlive the card.
  Core::BingoNode* Cell(size_t card, int number) { return engine->PanelDatas.at(card)->NumberToNodeMap.at(number).get(); }
  // Sends a player's daub of the cell with that number on card `card`.
  void Tap(BingoGameMainBase* game, size_t card, int number) {
    // Goes through the view's own SelectNode, as a player's touch would. The verdict arrives some
    // frames later, so callers step the driver before checking.
    TestCardView* view = View(game, card);
    view->SelectNode(view->BingoNodeToGridNode(Cell(card, number)), Core::BCCDAF::Nst_Player);
  }

  DaubMessages daubs;
  std::unique_ptr<vantor::HeadlessDriver> driver;
  std::shared_ptr<CountingEngine> engine;
  // Holds 2 until SetUp stores the real value, so TearDown has something to write back if the
  // account assertion ends SetUp early.
  int savedCount_ = 2;
};

TEST_F(BingoGameMainBaseTest, PagesGroupCardViews) {
  auto* game = MakeGame<BingoGameMainBase>(2);
  // Set after the game is built but before the first step, which is early enough for the chain to
  // use it.
  Core::BingoEngine::PanelCount = 3;
  driver->Step(1);
  EXPECT_EQ(game->MaxPage, 2);
  struct Case {
    int index;
    bool now;
    int page;
  };
  // Two cards share a page and pages count from 1, as index / 2 + 1 gives: 1 / 2 + 1 = 1, 2 / 2 +
  // 1 = 2 and 5 / 2 + 1 = 3. The last exceeds MaxPage, so GetPage does not cap its result.
  for (const Case& c : {Case{0, true, 1}, Case{1, true, 1}, Case{2, false, 2}, Case{5, false, 3}}) {
    EXPECT_EQ(game->IsNowPage(c.index), c.now) << c.index;
    EXPECT_EQ(game->GetPage(c.index), c.page) << c.index;
  }
}

TEST_F(BingoGameMainBaseTest, WithoutAnOpeningTheChainStopsAfterTheCards) {
  Core::BingoEngine::PanelCount = 2;
  auto* game = MakeGame<BingoGameMainBase>(1);
  driver->Step(4);
  EXPECT_EQ(game->MaxPage, 1);
  // Fatal on failure, because the checks below index into the list.
  ASSERT_EQ(game->PanelCtrls.size(), 2u);
  // Child 0 was used as it was; the second view is a copy of the template.
  EXPECT_EQ(game->PanelCtrls[0]->node()->name(), "Card");
  ASSERT_TRUE(game->PanelCtrls[1]);
  EXPECT_TRUE(game->PanelCtrls[1]->node()->activeSelf());
  EXPECT_EQ(View(game, 1)->PanelData(), engine->PanelDatas[1]);
  EXPECT_EQ(engine->GameState, BingoGameState::Init);
  EXPECT_TRUE(Core::CallNumberManager::I()->IsStop);
  EXPECT_FALSE(game->AllowChangePage);
}

TEST_F(BingoGameMainBaseTest, AnOpeningThatGoesOnStartsTheGameAndTheCaller) {
  Core::BingoEngine::PanelCount = 2;
  auto* game = MakeGame<OpeningGame>(2);
  // The numbers must be in place before stepping, since the caller takes the first one as soon as
  // play starts.
  Core::CallNumberManager::I()->ResetNumbers({7, 8, 9}, {});
  driver->Step(4);
  EXPECT_EQ(engine->GameState, BingoGameState::PlayIng);
  EXPECT_TRUE(game->AllowChangePage);
  EXPECT_TRUE(PCF::TaskIsFinish(BingoGameTask::GameMainTask));
  auto* caller = Core::CallNumberManager::I();
  EXPECT_FLOAT_EQ(caller->callNumberIntarval, BingoPCD::NumberCallSpeedValue());
  EXPECT_FALSE(caller->IsStop);
  EXPECT_TRUE(caller->IsCalled(7));  // the first call comes at once
  EXPECT_EQ(engine->PanelDatas[0]->PanelSate, Core::PanelSate::Operation);
}

TEST_F(BingoGameMainBaseTest, DaubMessagesAreJudgedOnceAndAnnounced) {
  auto* game = MakeGame<OpeningGame>(2);
  Core::CallNumberManager::I()->ResetNumbers({7, 8, 9}, {});
  driver->Step(4);
  Tap(game, 0, 7);   // called: right
  Tap(game, 1, 20);  // not called: wrong
  // Gives the daub messages time to be delivered, judged and announced.
  driver->Step(6);
  ASSERT_EQ(daubs.rights.size(), 1u);
  EXPECT_EQ(daubs.rights[0]->Node.get(), Cell(0, 7));
  EXPECT_EQ(View(game, 0)->rights, 1);
  ASSERT_EQ(daubs.errors.size(), 1u);
  EXPECT_EQ(View(game, 1)->errors, 1);
  EXPECT_EQ(Cell(0, 7)->SelectState, NodeSelectState::SelectedRight);
  // A cell already right: nothing is judged or sent.
  Tap(game, 0, 7);
  driver->Step(6);
  EXPECT_EQ(daubs.rights.size(), 1u);
  EXPECT_EQ(daubs.errors.size(), 1u);
  EXPECT_EQ(View(game, 0)->rights, 1);
}

TEST_F(BingoGameMainBaseTest, AutoDaubComesHalfASecondAfterTheCall) {
  auto* game = MakeGame<OpeningGame>(2);
  // The engine is made by MakeGame, so the flag can be set only after it and before the chain
  // runs.
  engine->IsAutoSelect = true;
  auto* caller = Core::CallNumberManager::I();
  caller->ResetNumbers({12, 30}, {});
  caller->SetCallSpeed(100);
  driver->Step(3);  // the chain runs; 12 is called and its message queued
  // Find the frame the call message reached the views, then count to the daubs.
  ASSERT_TRUE(driver->RunUntil([&] { return !View(game, 0)->calledHere.empty(); }, 2));
  EXPECT_EQ(View(game, 1)->calledHere, std::vector<int32_t>{12});
  const double heard = vantor::Time::time();
  // Both cards hold 12, so one call leads to two automatic daubs.
  ASSERT_TRUE(driver->RunUntil([&] { return daubs.selects.size() == 2; }, 3));
  // The accepted range of 0.25 to 0.75 s leaves room for frames spent passing messages.
  EXPECT_NEAR(vantor::Time::time() - heard, 0.5, 0.25);
  for (const auto& s : daubs.selects) EXPECT_EQ(s->C, Core::BCCDAF::Nst_Auto);
  // The request is seen before its verdict, so the cell needs a further wait. Card 0 is then
  // checked without one, which relies on its being judged no later than card 1.
  ASSERT_TRUE(driver->RunUntil([&] { return Cell(1, 12)->SelectState == NodeSelectState::SelectedRight; }, 2));
  EXPECT_EQ(Cell(0, 12)->SelectState, NodeSelectState::SelectedRight);
}

TEST_F(BingoGameMainBaseTest, GameOverHappensOnce) {
  auto* game = MakeGame<OpeningGame>(2);
  Core::CallNumberManager::I()->ResetNumbers({1, 2, 3}, {});
  driver->Step(4);
  storagetest::Logs logs;
  // Set before the calls so that the game-over line gets through to the capture.
  CFramework::Util::LogLevel() = CFramework::MyLogLevel::Log;
  game->DoGameOver(Core::BCCDAF::GO_NoPanel);
  // A second call with another type must be dropped before it reaches the engine.
  game->DoGameOver(Core::BCCDAF::GO_Player);
  EXPECT_EQ(engine->gameOvers, 1);
  EXPECT_EQ(engine->GameState, BingoGameState::GameOver);
  EXPECT_FALSE(game->AllowChangePage);
  EXPECT_TRUE(Core::CallNumberManager::I()->IsStop);
  EXPECT_TRUE(logs.Has(vantor::LogType::Log, "gameOverType:2"));
}

TEST_F(BingoGameMainBaseTest, TheWaitAfterTheLastCallEndsWhenNumbersAreAdded) {
  auto* game = MakeGame<OpeningGame>(2);
  auto* caller = Core::CallNumberManager::I();
  // With a single number, the first call is also the last and the controller goes straight into
  // its wait.
  caller->ResetNumbers({5}, {});
  driver->Step(4);
  ASSERT_TRUE(driver->RunUntil([&] { return game->IsWaitingCallFinish(); }, 2));
  driver->RunFor(3);
  EXPECT_TRUE(game->IsWaitingCallFinish());  // the base waits until told otherwise
  caller->Stop();
  caller->AddWillCallNumber({6});
  // Sent after the number is added, so the resumed caller has something to call.
  CFramework::MessageManger::SendMessage(BingoGameEvent::AddCallNumber);
  ASSERT_TRUE(driver->RunUntil([&] { return !game->IsWaitingCallFinish(); }, 1));
  // Brackets the one-second delay: 6 is still uncalled at about 0.7 s and called by about 1.2 s.
  driver->RunFor(0.7);
  EXPECT_FALSE(caller->IsCalled(6));
  driver->RunFor(0.5);
  EXPECT_TRUE(caller->IsCalled(6));  // the caller went on 1 s later
}

TEST_F(BingoGameMainBaseTest, StopAndContinueHoldTheCallerUntilItHasFinished) {
  auto* game = MakeGame<OpeningGame>(2);
  auto* caller = Core::CallNumberManager::I();
  caller->ResetNumbers({1, 2, 3}, {});
  driver->Step(4);
  game->Stop();
  EXPECT_EQ(engine->GameState, BingoGameState::Stop);
  EXPECT_TRUE(caller->IsStop);
  game->Continue();
  EXPECT_EQ(engine->GameState, BingoGameState::PlayIng);
  EXPECT_FALSE(caller->IsStop);
  // Once every number is called, Continue changes the state only.
  caller->ResetNumbers({1}, {1});
  // The second list marks 1 as already called, which leaves nothing to call.
  ASSERT_TRUE(caller->CallNumberIsFinish());
  game->Stop();
  // Forced to true so that a Continue which restarted the caller would be noticed.
  caller->IsStop = true;
  game->Continue();
  EXPECT_EQ(engine->GameState, BingoGameState::PlayIng);
  EXPECT_TRUE(caller->IsStop);
}

TEST_F(BingoGameMainBaseTest, RocketGoesToCardsInPlay) {
  auto* game = MakeGame<OpeningGame>(2);
  driver->Step(4);
  // Changed after the chain has run, because starting play puts the cards into Operation.
  engine->PanelDatas[1]->PanelSate = Core::PanelSate::CantOpration;
  game->UseRocket();
  EXPECT_EQ(View(game, 0)->rockets, 1);
  EXPECT_EQ(View(game, 1)->rockets, 0);
  EXPECT_EQ(BingoGameMainBase::I(), game);
}

TEST_F(BingoGameMainBaseTest, ADestroyedControllerHearsNothingMore) {
  auto* game = MakeGame<OpeningGame>(2);
  Core::CallNumberManager::I()->ResetNumbers({7, 8}, {});
  driver->Step(4);
  // Fetched while the controller lives, since View reads the controller's list.
  TestCardView* view = View(game, 0);
  // Removes just the component; the card views stay, and the fixture keeps the engine alive.
  vantor::Destroy(game);
  driver->Step(1);
  EXPECT_EQ(BingoGameMainBase::I(), nullptr);
  // Tap would go through the destroyed game, so the view is used directly. 7 has been called, so a
  // controller still listening would announce a right daub.
  view->SelectNode(view->BingoNodeToGridNode(Cell(0, 7)), Core::BCCDAF::Nst_Player);
  driver->Step(6);
  EXPECT_TRUE(daubs.rights.empty());
}

TEST_F(BingoGameMainBaseTest, AScreenClosedDuringItsOpeningDoesNotBlockTheNextOne) {
  auto* first = MakeGame<BingoGameMainBase>(2);
  driver->Step(4);  // stuck in its opening, the last three steps still queued
  EXPECT_FALSE(PCF::TaskIsFinish(BingoGameTask::GameMainTask));
  // The main task is still unfinished here; steps left over from this screen must not hold up the
  // chain of the next one.
  vantor::Destroy(first->node());
  driver->Step(1);
  auto* second = MakeGame<OpeningGame>(2);
  Core::CallNumberManager::I()->ResetNumbers({4}, {});
  driver->Step(4);
  // engine now belongs to the second game, so this shows that its own chain reached play.
  EXPECT_EQ(engine->GameState, BingoGameState::PlayIng);
  EXPECT_TRUE(second->AllowChangePage);
}

// --- the rules demonstration ---

class BingoGameRuleBaseTest : public BingoGameMainBaseTest {
 protected:
  // Marks cells of card 0 as must-call, and as key cells, by number.
  void Mark(const std::vector<int>& must, const std::vector<int>& keys) {
    for (int n : must) Cell(0, n)->ToShapeNode()->IsMustCallNode = true;
    for (int n : keys) Cell(0, n)->ToShapeNode()->IsClassKeyNode = true;
  }
  static void ClearKeys(Core::BingoPanel* card) {
    // Key cells are passed over when free numbers are picked, so clearing them makes the choice
    // depend on the test's own marks.
    for (const auto& n : card->AllNodes) n->ToShapeNode()->IsClassKeyNode = false;
  }
};

// Sets the marks once the card exists (before the numbers are chosen).
class MarkedDemo : public BingoGameRuleBase {
 public:
  std::function<void()> mark;
  void CreateStartFreeItems() override {
    // The hook is optional, and calling an empty std::function would throw.
    if (mark) mark();
    BingoGameRuleBase::CreateStartFreeItems();
  }
};

TEST_F(BingoGameRuleBaseTest, DaubsMustCallNumbersAndFreeOnesOnePerSecond) {
  auto* demo = MakeGame<MarkedDemo>(1);
  demo->mark = [&] {
    ClearKeys(engine->PanelDatas[0].get());
    Mark({3, 9, 17}, {1, 2});
    // Fixes the total at 12: the draw is 0.41, 0.41 * 5 = 2.05 truncates to 2, and 10 + 2 = 12.
    // The extra 0.01 keeps rounding from dropping the result to 11.
    ClientServerLib::RandomHelper::SetSource([] { return (12.0 - 10.0) / 5.0 + 0.01; });
  };
  driver->Step(3);
  ClientServerLib::RandomHelper::SetSource({});
  ASSERT_EQ(demo->daubeNumbers.size(), 12u);
  // Sorts a copy, because the order of daubeNumbers is the order of daubing.
  std::vector<int32_t> sorted = demo->daubeNumbers;
  std::sort(sorted.begin(), sorted.end());
  // 3, 9 and 17, then the first 9 free cells row by row (1 and 2 are key cells).
  EXPECT_EQ(sorted, (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17}));
  EXPECT_EQ(engine->GameState, BingoGameState::PlayIng);
  EXPECT_TRUE(demo->IsDaubing());
  // Numbers are taken from the back, so the reversed list gives the order in which they are
  // daubed.
  const std::vector<int32_t> order(demo->daubeNumbers.rbegin(), demo->daubeNumbers.rend());
  driver->RunFor(1.05);
  EXPECT_EQ(Cell(0, order[0])->SelectState, NodeSelectState::SelectedRight);
  EXPECT_EQ(demo->daubeNumbers.size(), 11u);
  // Eleven numbers remain at one per second, which empties the list but leaves the loop waiting
  // for one more turn.
  driver->RunFor(11);
  EXPECT_TRUE(demo->daubeNumbers.empty());
  for (int32_t n : order) EXPECT_EQ(Cell(0, n)->SelectState, NodeSelectState::SelectedRight) << n;
  EXPECT_TRUE(demo->IsDaubing());
  driver->RunFor(1.1);
  EXPECT_FALSE(demo->IsDaubing());  // the call after the last number ends the loop
  EXPECT_TRUE(daubs.rights.empty());  // the demonstration sends no daub messages
}

TEST_F(BingoGameRuleBaseTest, MoreMustCallCellsThanTheTotalKeepsOnlyThose) {
  auto* demo = MakeGame<MarkedDemo>(1);
  std::vector<int> many;
  for (int n = 1; n <= 16; ++n) many.push_back(n);
  // Key cells need no clearing here: sixteen must-call cells already exceed the total, so no free
  // cells are added.
  demo->mark = [&] { Mark(many, {}); };
  driver->Step(3);
  EXPECT_EQ(demo->daubeNumbers.size(), 16u);
}

TEST_F(BingoGameRuleBaseTest, StopContinueAndBingoControlTheLoop) {
  auto* demo = MakeGame<MarkedDemo>(1);
  demo->mark = [&] { ClearKeys(engine->PanelDatas[0].get()); };
  driver->Step(3);
  // The total is drawn at random, so the later checks are relative to it.
  const size_t total = demo->daubeNumbers.size();
  ASSERT_GE(total, 10u);
  // The extra 0.05 s puts the check just past the second daub.
  driver->RunFor(2.05);
  EXPECT_EQ(demo->daubeNumbers.size(), total - 2);
  demo->StopDaube();
  EXPECT_EQ(engine->GameState, BingoGameState::Stop);
  driver->RunFor(3);
  EXPECT_EQ(demo->daubeNumbers.size(), total - 2);
  demo->ContiuneDaube();
  // Continuing does not daub at once: nothing has happened after 0.8 s, and one number is gone by
  // 1.1 s.
  driver->RunFor(0.8);
  EXPECT_EQ(demo->daubeNumbers.size(), total - 2);
  driver->RunFor(0.3);
  EXPECT_EQ(demo->daubeNumbers.size(), total - 3);
  CFramework::MessageManger::SendMessage(BingoGameEvent::GetBingo);
  driver->Step(3);
  EXPECT_FALSE(demo->IsDaubing());
  // A bingo ends the loop but leaves the remaining numbers in the list.
  EXPECT_EQ(demo->daubeNumbers.size(), total - 3);
  // Taps on the card have no handler here.
  TestCardView* view = View(demo, 0);
  // The next number in line, so its cell has not been daubed yet and a handled tap would be
  // visible.
  const int32_t left = demo->daubeNumbers.back();
  view->SelectNode(view->BingoNodeToGridNode(Cell(0, left)), Core::BCCDAF::Nst_Player);
  driver->Step(5);
  EXPECT_NE(Cell(0, left)->SelectState, NodeSelectState::SelectedRight);
  EXPECT_EQ(BingoGameRuleBase::I(), demo);
}

TEST_F(BingoGameRuleBaseTest, ARightCellIsNotDaubedAgain) {
  auto* demo = MakeGame<MarkedDemo>(1);
  demo->mark = [&] { ClearKeys(engine->PanelDatas[0].get()); };
  driver->Step(3);
  const int32_t next = demo->daubeNumbers.back();
  // Marked by hand before its turn, as if it had already been daubed.
  Cell(0, next)->SelectState = NodeSelectState::SelectedRight;
  driver->RunFor(1.05);
  EXPECT_EQ(View(demo, 0)->rights, 0);
  // The number is still called to the card and uses up its second; just the daub is skipped. The
  // following number is daubed a second later.
  EXPECT_EQ(View(demo, 0)->calledHere, std::vector<int32_t>{next});
  driver->RunFor(1.0);
  EXPECT_EQ(View(demo, 0)->rights, 1);
}

}  // namespace
}  // namespace Bingo::Common
