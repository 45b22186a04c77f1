/*
 * Plays the demonstration card through two stages. The start steps are queued together, and each
 * one runs the next as its last act, so a step that fails to do so halts the chain.
 * SetDaubeNumbers fills daubeNumbers, then GameStart puts the engine in play and schedules
 * DaubeNumber, which takes one number from the back per tick. Matching cells go through
 * DoSelectNode to the engine, and its verdict decides how the view reacts. Both the engine's state
 * and the scheduled loop control progress: a tick outside the PlayIng state ends the loop.
 */
#include "bingo/BingoGameRuleBase.h"

#include "bingo/BingoPCF.h"
#include "foundation/HandlerAttribute.h"
#include "foundation/RandomHelper.h"
#include "framework/MessageManger.h"
#include "framework/SchudleManger.h"
#include "shell/PCF.h"

namespace Bingo::Common {

using ClientServerLib::LocalMsgHanderAttribute;
using Core::BingoGameState;
using Core::NodeSelectState;
using CFramework::MessageManger;
using CFramework::SchudleManger;

void BingoGameRuleBase::TwMethods(ClientServerLib::MethodTable<BingoGameRuleBase>& t) {
  t.Method("OnPanelGetBingo", &BingoGameRuleBase::OnPanelGetBingo, LocalMsgHanderAttribute(Event::GetBingo));
}

void BingoGameRuleBase::Start() {
  // The handler is registered before the chain begins, so a bingo message is heard from the first
  // step on. The base's Start is not called; this class begins its own chain.
  MessageManger::I()->AddEvent<BingoGameRuleBase>(this);
  StartInit();
}

void BingoGameRuleBase::OnDestroy() {
  // The managers may already be gone at shutdown, so each is asked before its instance is used.
  // Clearing the queue drops start steps that have not run yet.
  if (!MessageManger::ManagerDestroyed()) MessageManger::I()->RemoveEvent<BingoGameRuleBase>(this);
  PCF::ClearnTask(BingoGameRuleTask);
  if (!SchudleManger::ManagerDestroyed()) RemoveDaubeLoop();
}

void BingoGameRuleBase::NextRuleStep() { PCF::ExeTask(BingoGameRuleTask, -1); }

void BingoGameRuleBase::StartInit() {
  Rules().Init(PanelCount);
  InitGameStartTask();
}

void BingoGameRuleBase::InitGameStartTask() {
  // Each step tests this reference, because the controller may be destroyed while steps still wait
  // in the queue.
  vantor::Ref<BingoGameRuleBase> self(this);
  PCF::AddTask(BingoGameRuleTask, [self] { if (self) self->CreatePanels(self->PanelCount); }, -1);
  PCF::AddTask(BingoGameRuleTask, [self] { if (self) self->InitPanels(); }, -1);
  PCF::AddTask(BingoGameRuleTask, [self] { if (self) self->CreateStartFreeItems(); }, -1);
  PCF::AddTask(BingoGameRuleTask, [self] { if (self) self->SetDaubeNumbers(); }, -1);
  PCF::AddTask(BingoGameRuleTask, [self] { if (self) self->GameStart(); }, -1);
  // The state is set before the first step runs, and all five steps are queued by then, so each
  // NextRuleStep finds its successor.
  Rules().UpdateGameState(BingoGameState::Init);
  PCF::ExeTask(BingoGameRuleTask, -1);
}

void BingoGameRuleBase::CreatePanels(int32_t count) {
  CreatePanelViews(count);
  vantor::Ref<BingoGameRuleBase> self(this);
  // The chain pauses here until the next frame, so InitPanels does not bind the views in the frame
  // that created them.
  SchudleManger::I()->NextFrame([self] {
    if (self) self->NextRuleStep();
  });
}

void BingoGameRuleBase::InitPanels() {
  BindPanelViews();
  NextRuleStep();
}

void BingoGameRuleBase::CreateStartFreeItems() { NextRuleStep(); }

// Must-call numbers all go in, even when they exceed the drawn total; free cells only fill the
// gap, in card order. With 4 must-call cells and a draw of 12, 8 free numbers are added; with only
// 5 free cells the list ends at 9.
void BingoGameRuleBase::SetDaubeNumbers() {
  daubeNumbers.clear();
  std::vector<Core::NodePtr> must, free;
  for (const auto& ref : PanelCtrls) {
    BingoPanelBaseCtrl* view = ref.Get();
    if (!view || !view->PanelData()) continue;
    for (const Core::NodePtr& cell : view->PanelData()->AllNodes) {
      const Core::BingoShapeNode* shape = cell ? cell->ToShapeNode() : nullptr;
      if (!shape) continue;
      if (shape->IsMustCallNode) {
        must.push_back(cell);
      } else if (!shape->IsClassKeyNode) {
        free.push_back(cell);
      }
    }
  }
  for (const auto& cell : must) daubeNumbers.push_back(cell->Number);
  const int32_t a = ClientServerLib::RandomHelper::Random(10, 15);
  // Signed arithmetic matters: 16 must-call cells and a draw of 10 give -6, so the loop below adds
  // nothing instead of wrapping to a huge count.
  const int64_t topUp = static_cast<int64_t>(a) - static_cast<int64_t>(must.size());
  for (int64_t i = 0; i < topUp && i < static_cast<int64_t>(free.size()); ++i) {
    daubeNumbers.push_back(free[static_cast<size_t>(i)]->Number);
  }
  ClientServerLib::RandomHelper::Confuse(daubeNumbers, 0);
  NextRuleStep();
}

void BingoGameRuleBase::GameStart() {
  Core::BingoEngine& rules = Rules();
  rules.UpdateGameState(BingoGameState::PlayIng);
  rules.DoGameStart();
  StartDaubeLoop();
  NextRuleStep();
}

void BingoGameRuleBase::StartDaubeLoop() {
  SchudleManger::I()->LoopSchudle(SchudleManger::LoopAction(this, &BingoGameRuleBase::DaubeNumber), DaubeSpeed);
}

void BingoGameRuleBase::RemoveDaubeLoop() {
  SchudleManger::I()->RemoveLoopSchudle(SchudleManger::LoopAction(this, &BingoGameRuleBase::DaubeNumber));
}

bool BingoGameRuleBase::IsDaubing() const {
  return SchudleManger::I()->HasLoopSchudle(
      SchudleManger::LoopAction(const_cast<BingoGameRuleBase*>(this), &BingoGameRuleBase::DaubeNumber));
}

// Returning false unschedules the loop, and numbers still in the list stay there for
// ContiuneDaube.
bool BingoGameRuleBase::DaubeNumber(float passTime, int callTimes) {
  (void)passTime;
  (void)callTimes;
  if (daubeNumbers.empty() || !Engine || Engine->GameState != BingoGameState::PlayIng) return false;
  const int32_t number = daubeNumbers.back();
  daubeNumbers.pop_back();
  // Hits are gathered over all playing views before the first daub, so a daub that changes which
  // cards are in play cannot disturb this walk. DoCallNumberThing runs on every playing view, with
  // or without a match.
  std::vector<Core::NodePtr> hits;
  for (BingoPanelBaseCtrl* view : PlayingViews()) {
    const auto& map = view->PanelData()->NumberToNodeMap;
    if (auto it = map.find(number); it != map.end() && it->second) hits.push_back(it->second);
    view->DoCallNumberThing(number);
  }
  for (const Core::NodePtr& cell : hits) {
    // A number can be listed twice when several cards hold it; a cell already daubed correctly is
    // not daubed again.
    if (cell->SelectState == NodeSelectState::SelectedRight) continue;
    BingoPanelBaseCtrl* view = BingoPCF::GetPanelCtrl(cell.get());
    if (!view) continue;
    NodeSelectMsg msg;
    msg.A = vantor::Ref<BingoPanelBaseCtrl>(view);
    if (GridNodePtr grid = BingoPCF::ToGridNode(cell.get())) msg.B.push_back(grid);
    msg.C = Core::BCCDAF::Nst_Auto;
    DoSelectNode(msg);
  }
  return true;
}

void BingoGameRuleBase::DoSelectNode(const NodeSelectMsg& msg) {
  BingoPanelBaseCtrl* view = msg.A.Get();
  if (!view || msg.B.empty()) return;
  for (const GridNodePtr& cell : msg.B) {
    // A cell in WaitSelect is left out, so it is not handed to the engine a second time.
    if (!cell || !cell->NodeData || cell->NodeData->SelectState == NodeSelectState::WaitSelect) continue;
    auto result = Rules().DoSelectNode(view->PanelData(), cell->NodeData, msg.C);
    if (!result || !result->Node) continue;
    if (result->Node->SelectState == NodeSelectState::SelectedRight) {
      view->DoSelectRightNode(result);
    } else {
      view->DoSelectErrorNode(result);
    }
  }
}

// Only the loop is removed; the engine's state and the remaining numbers are untouched, so
// ContiuneDaube can carry on from there.
void BingoGameRuleBase::OnPanelGetBingo(Event id, Object msg) {
  (void)id;
  (void)msg;
  RemoveDaubeLoop();
}

void BingoGameRuleBase::ContiuneDaube() {
  // The state must be PlayIng before the next tick, or DaubeNumber would end the loop at once.
  // Removing the old loop first keeps a repeated call from leaving two.
  Rules().UpdateGameState(BingoGameState::PlayIng);
  RemoveDaubeLoop();
  StartDaubeLoop();
}

void BingoGameRuleBase::StopDaube() {
  Rules().UpdateGameState(BingoGameState::Stop);
  RemoveDaubeLoop();
}

}  // namespace Bingo::Common
