/*
 * Drives one bingo screen by linking the rules engine, the card views, the number caller and the
 * message bus. Start registers the handlers, initialises the engine and queues a chain of start
 * steps, each of which must call NextStep to release the next. During play, queued messages bring
 * in daubs and called numbers; the engine judges them and the views show the outcome. Stop and
 * Continue pause and resume play, and DoGameOver ends it once. An engine must be set before Start,
 * because most operations reach it through Rules.
 */
#include "bingo/BingoGameMainBase.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "bingo/BingoPCD.h"
#include "bingo/BingoPowers.h"
#include "bingo/CallNumberManager.h"
#include "foundation/HandlerAttribute.h"
#include "framework/MessageManger.h"
#include "framework/SchudleManger.h"
#include "framework/Util.h"
#include "shell/PCF.h"
#include "framework/ProjectMessage.h"

namespace Bingo::Common {

using ClientServerLib::LocalMsgHanderAttribute;
using Core::BingoGameState;
using Core::NodeSelectState;
using CFramework::MessageManger;
using CFramework::SchudleManger;

// Ties each handler to a message id. Bingo events and project messages use different id types, so
// a handler's first parameter must match its family.
void BingoGameMainBase::TwMethods(ClientServerLib::MethodTable<BingoGameMainBase>& t) {
  t.Method("OnCallNumber", &BingoGameMainBase::OnCallNumber, LocalMsgHanderAttribute(Event::CallNumber));
  t.Method("OnCallNumberFinish", &BingoGameMainBase::OnCallNumberFinish,
           LocalMsgHanderAttribute(Event::CallNumberFinish));
  t.Method("OnCallNumberSpeechChange", &BingoGameMainBase::OnCallNumberSpeechChange,
           LocalMsgHanderAttribute(Event::CallNumberSpeechChange));
  t.Method("OnAddCallNumber", &BingoGameMainBase::OnAddCallNumber, LocalMsgHanderAttribute(Event::AddCallNumber));
  t.Method("OnSelectNode", &BingoGameMainBase::OnSelectNode, LocalMsgHanderAttribute(Event::SelectNode));
  t.Method("OnSelectNodeTaskFinish", &BingoGameMainBase::OnSelectNodeTaskFinish,
           LocalMsgHanderAttribute(Event::SelectNodeTaskFinish));
  t.Method("OnUsePower", &BingoGameMainBase::OnUsePower, LocalMsgHanderAttribute(Event::UsePowers));
  t.Method("OnPanelBingoFail", &BingoGameMainBase::OnPanelBingoFail, LocalMsgHanderAttribute(Event::BingoFail));
  t.Method("PlayerPowerDataChange", &BingoGameMainBase::PlayerPowerDataChange,
           LocalMsgHanderAttribute(ProjectMessage::PowerDataChange));
  t.Method("DoQuitGameIn", &BingoGameMainBase::DoQuitGameIn, LocalMsgHanderAttribute(ProjectMessage::QuitGameIn));
}

void BingoGameMainBase::Awake() { last_ = vantor::Ref<BingoGameMainBase>(this); }

void BingoGameMainBase::Start() {
  // Registration comes before StartInit, which already changes the game state and so sends a
  // message.
  MessageManger::I()->AddEvent<BingoGameMainBase>(this);
  StartInit();
}

void BingoGameMainBase::OnDestroy() {
  // At shutdown a manager may be gone before this object, so each is checked before I() is called
  // on it. CancelCallNumberFinishWait has no such check of its own.
  if (!MessageManger::ManagerDestroyed()) MessageManger::I()->RemoveEvent<BingoGameMainBase>(this);
  // Steps of an unfinished start chain would otherwise stand in front of the next screen's
  // chain and stop it.
  PCF::ClearnTask(BingoGameTask::GameMainTask);
  if (!SchudleManger::ManagerDestroyed()) CancelCallNumberFinishWait();
}

// Turns a missing engine into a logic_error instead of a null dereference. Code that may run
// without an engine has to test Engine itself.
Core::BingoEngine& BingoGameMainBase::Rules() const {
  if (!Engine) throw std::logic_error("bingo controller used without an engine");
  return *Engine;
}

void BingoGameMainBase::NextStep() { PCF::ExeTask(BingoGameTask::GameMainTask, -1); }

void BingoGameMainBase::StartInit() {
  const int32_t count = Core::BingoEngine::PanelCount;
  // Five cards at two per page give 2.5, rounded up to 3 pages; integer division would lose the
  // last, half-filled page.
  MaxPage = PagePanelCount > 0
                ? static_cast<int32_t>(std::ceil(static_cast<double>(count) / static_cast<double>(PagePanelCount)))
                : 0;
  // The cards must exist before the chain runs, because BindPanelViews pairs them with the views.
  Rules().Init(count);
  InitGameStartTask();
}

// The whole chain is queued and the state set to Init before the first step is started. Steps hold
// a Ref and not a bare pointer, so one that runs after this controller is gone does nothing.
void BingoGameMainBase::InitGameStartTask() {
  // Each step calls this controller's own (possibly overridden) operation, while it exists.
  vantor::Ref<BingoGameMainBase> self(this);
  const auto key = BingoGameTask::GameMainTask;
  PCF::AddTask(key, [self] { if (self) self->CreatePanels(Core::BingoEngine::PanelCount); }, -1);
  PCF::AddTask(key, [self] { if (self) self->InitPanels(); }, -1);
  PCF::AddTask(key, [self] { if (self) self->DoUIOpenAni(); }, -1);
  PCF::AddTask(key, [self] { if (self) self->CreateStartFreeItems(); }, -1);
  PCF::AddTask(key, [self] { if (self) self->ShowReading(); }, -1);
  PCF::AddTask(key, [self] { if (self) self->GameStart(); }, -1);
  Rules().UpdateGameState(BingoGameState::Init);
  PCF::ExeTask(key, -1);
}

// Uses the container's existing children first and creates views only for the rest: with three
// children and a count of four, one is created.
void BingoGameMainBase::CreatePanelViews(int32_t count) {
  vantor::Node* parent = PanelContaner.Get();
  for (int32_t i = 0; i < count; ++i) {
    vantor::Node* view = nullptr;
    if (parent && i < static_cast<int32_t>(parent->children().size())) {
      view = parent->GetChild(i);
    } else {
      view = PCF::CreateObj(PanelPrefab.Get(), parent, true);
    }
    // An entry is added even when there is no view or controller, so that index i keeps matching
    // card i in PanelDatas.
    PanelCtrls.emplace_back(view ? view->GetComponent<BingoPanelBaseCtrl>() : nullptr);
  }
}

void BingoGameMainBase::CreatePanels(int32_t count) {
  CreatePanelViews(count);
  vantor::Ref<BingoGameMainBase> self(this);
  // The next step is put off by a frame, so the views are not bound in the frame that creates
  // them.
  SchudleManger::I()->NextFrame([self] {
    if (self) self->NextStep();
  });
}

// Pairs views and cards by position; a view beyond the last card stays unbound.
void BingoGameMainBase::BindPanelViews() {
  const auto& cards = Rules().PanelDatas;
  for (size_t i = 0; i < PanelCtrls.size(); ++i) {
    BingoPanelBaseCtrl* view = PanelCtrls[i].Get();
    if (view && i < cards.size()) view->InitPanel(cards[i]);
  }
}

void BingoGameMainBase::InitPanels() {
  BindPanelViews();
  NextStep();
}

// The base step has nothing to do but must still pass control on. An override has to call NextStep
// once its work is done, or the start chain halts; the same holds for ShowReading.
void BingoGameMainBase::CreateStartFreeItems() { NextStep(); }

void BingoGameMainBase::ShowReading() { NextStep(); }

// The state and the cards are opened before calling resumes, so the first number meets cards in
// play. The interval is set first so that calling starts at the chosen speed.
void BingoGameMainBase::GameStart() {
  Core::BingoEngine& rules = Rules();
  rules.UpdateGameState(BingoGameState::PlayIng);
  rules.DoGameStart();
  auto* caller = Core::CallNumberManager::I();
  caller->callNumberIntarval = BingoPCD::NumberCallSpeedValue();
  caller->Contiune(true, false);
  AllowChangePage = true;
  NextStep();
}

// Judges each cell on its own, so one message can produce both right and wrong daubs. The view is
// told directly, while the bus message is delivered on a later frame.
void BingoGameMainBase::OnSelectNode(Event id, Object msg) {
  (void)id;
  const auto* payload = msg.TryGet<std::shared_ptr<NodeSelectMsg>>();
  if (!payload || !*payload) return;
  BingoPanelBaseCtrl* view = (*payload)->A.Get();
  const GridNodeList& cells = (*payload)->B;
  const int32_t type = (*payload)->C;
  if (!view || cells.empty()) return;  // the view went while the message was queued
  for (const GridNodePtr& cell : cells) {
    if (!cell || !cell->NodeData) continue;
    const NodeSelectState state = cell->NodeData->SelectState;
    // Without this skip, a cell already daubed right would be refused by the engine and shown as
    // an error.
    if (state == NodeSelectState::WaitSelect || state == NodeSelectState::SelectedRight) continue;
    auto result = Rules().DoSelectNode(view->PanelData(), cell->NodeData, type);
    if (!result || !result->Node) continue;
    if (result->Node->SelectState == NodeSelectState::SelectedRight) {
      MessageManger::SendMessage(Event::SelectRightNode, Object(result));
      view->DoSelectRightNode(result);
    } else {
      MessageManger::SendMessage(Event::SelectErrorNode, Object(result));
      view->DoSelectErrorNode(result);
    }
  }
}

void BingoGameMainBase::OnSelectNodeTaskFinish(Event id, Object msg) {
  (void)id;
  const auto* result = msg.TryGet<std::shared_ptr<Core::NodeSelectResult>>();
  // The end flagged by the engine is acted on only here, once the daub's task has finished, and
  // not at the moment of the daub.
  if (result && *result && (*result)->IsGameOver) DoGameOver(Core::BCCDAF::GO_NoPanel);
}

void BingoGameMainBase::OnPanelBingoFail(Event id, Object msg) {
  (void)id;
  (void)msg;
  if (PlayingViews().empty()) DoGameOver(Core::BCCDAF::GO_NoPanel);
}

// Returns a fresh list, so callers can loop over it while cards close. The pointers are bare and
// meant for immediate use, not for keeping.
std::vector<BingoPanelBaseCtrl*> BingoGameMainBase::PlayingViews() const {
  std::vector<BingoPanelBaseCtrl*> out;
  for (const auto& ref : PanelCtrls) {
    BingoPanelBaseCtrl* view = ref.Get();
    if (view && Core::BingoPanel::CanOpration(view->PanelData().get())) out.push_back(view);
  }
  return out;
}

// Pages count from 1 and cards from 0: with two cards per page, page 2 shows cards 2 and 3.
bool BingoGameMainBase::IsNowPage(int32_t panelIndex) {
  return PagePanelCount * (NowPage - 1) <= panelIndex && panelIndex < PagePanelCount * NowPage;
}

int32_t BingoGameMainBase::GetPage(int32_t panelIndex) {
  // With two per page, card 4 is on page 4 / 2 + 1 = 3. The test avoids dividing by zero and puts
  // everything on page 1.
  return PagePanelCount > 0 ? panelIndex / PagePanelCount + 1 : 1;
}

void BingoGameMainBase::UseRocket() {
  for (BingoPanelBaseCtrl* view : PlayingViews()) view->UseRocket();
  CancelCallNumberFinishWait();
}

void BingoGameMainBase::OnCallNumberSpeechChange(Event id, Object msg) {
  (void)id;
  (void)msg;
  Core::CallNumberManager::I()->callNumberIntarval = BingoPCD::NumberCallSpeedValue();
}

void BingoGameMainBase::OnCallNumber(Event id, int32_t callNumber) {
  (void)id;
  if (Rules().IsAutoSelect) {
    vantor::Ref<BingoGameMainBase> self(this);
    // The automatic daub follows half a second later, while the views hear of the number at once.
    // Switching IsAutoSelect off meanwhile does not cancel a daub already scheduled.
    SchudleManger::I()->Schudle([self, callNumber] { if (self) self->AutoSelectNumber(callNumber); }, 0.5f,
                                this);
  }
  for (BingoPanelBaseCtrl* view : PlayingViews()) view->DoCallNumberThing(callNumber);
}

void BingoGameMainBase::AutoSelectNumber(int32_t number) {
  // The views are looked up again after the delay, so a card that closed in between is left out.
  for (BingoPanelBaseCtrl* view : PlayingViews()) view->SelectNodeByNumber(number, Core::BCCDAF::Nst_Auto);
}

void BingoGameMainBase::PlayerPowerDataChange(int32_t id, Object msg) {
  (void)id;
  (void)msg;
  // Tests Engine directly because Rules would throw, and this message can arrive while no engine
  // or power manager is set.
  if (!Engine || !Engine->PowersManager) return;
  if (Engine->PowersManager->NowState == Core::PowerState::NoPower) Engine->PowersManager->InitNowUsePower();
}

void BingoGameMainBase::OnCallNumberFinish(Event id, Object msg) {
  (void)id;
  (void)msg;
  SchudleManger::I()->LoopSchudle(SchudleManger::LoopAction(this, &BingoGameMainBase::CallNumberFinishWait), 1.0f);
}

void BingoGameMainBase::OnAddCallNumber(Event id, Object msg) {
  (void)id;
  (void)msg;
  // More numbers mean calling is not over, so the finish wait is dropped before calling resumes a
  // second later.
  CancelCallNumberFinishWait();
  SchudleManger::I()->Schudle([] { Core::CallNumberManager::I()->Contiune(true, false); }, 1.0f, this);
}

bool BingoGameMainBase::CallNumberFinishWait(float pt, int ct) {
  (void)pt;
  (void)ct;
  return true;
}

void BingoGameMainBase::CancelCallNumberFinishWait() {
  // The wait is identified by this object and method together. Stopping, continuing and querying
  // must name the same pair that OnCallNumberFinish scheduled.
  SchudleManger::I()->RemoveLoopSchudle(SchudleManger::LoopAction(this, &BingoGameMainBase::CallNumberFinishWait));
}

void BingoGameMainBase::StopCallNumberFinishWait() {
  SchudleManger::I()->StopLoopSchudle(SchudleManger::LoopAction(this, &BingoGameMainBase::CallNumberFinishWait));
}

void BingoGameMainBase::ContinueCallNumberFinishWait() {
  SchudleManger::I()->ContinueLoopSchudle(
      SchudleManger::LoopAction(this, &BingoGameMainBase::CallNumberFinishWait));
}

bool BingoGameMainBase::IsWaitingCallFinish() const {
  return SchudleManger::I()->HasLoopSchudle(
      SchudleManger::LoopAction(const_cast<BingoGameMainBase*>(this), &BingoGameMainBase::CallNumberFinishWait));
}

void BingoGameMainBase::Stop() {
  Core::BingoEngine& rules = Rules();
  // Only a game in play becomes Stop, so pausing during the start or after the end leaves that
  // state intact, and Continue will not turn it into PlayIng.
  if (rules.GameState == BingoGameState::PlayIng) rules.UpdateGameState(BingoGameState::Stop);
  auto* caller = Core::CallNumberManager::I();
  if (!caller->CallNumberIsFinish()) caller->Stop();
  StopCallNumberFinishWait();
}

void BingoGameMainBase::Continue() {
  Core::BingoEngine& rules = Rules();
  if (rules.GameState == BingoGameState::Stop) rules.UpdateGameState(BingoGameState::PlayIng);
  auto* caller = Core::CallNumberManager::I();
  // Calling that has already finished is not restarted; only the finish wait is resumed.
  if (!caller->CallNumberIsFinish()) caller->Contiune(false, false);
  ContinueCallNumberFinishWait();
}

void BingoGameMainBase::DoGameOver(int32_t gameOverType) {
  // Several events can report the end, and only the first counts. The test relies on
  // DoGameOverTask setting GameOver, so an override that delays this leaves room for a second
  // pass.
  if (Rules().GameState == BingoGameState::GameOver) return;
  AllowChangePage = false;
  Core::CallNumberManager::I()->Stop();
  CancelCallNumberFinishWait();
  DoGameOverTask(gameOverType);
  CFramework::Util::Log("gameOverType:" + std::to_string(gameOverType));
}

void BingoGameMainBase::DoGameOverTask(int32_t gameOverType) {
  Core::BingoEngine& rules = Rules();
  // The state changes before the cards are closed, so the state message is sent ahead of the
  // GameOver message.
  rules.UpdateGameState(BingoGameState::GameOver);
  rules.DoGameOver(gameOverType);
}

}  // namespace Bingo::Common
