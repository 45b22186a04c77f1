/*
 * Runs the bonus reel from three triggers: the panel's own start, the message that a spin began,
 * and the task chain after a spin. Start ties the panel to the current game and gives the spinner
 * a callback that paints its cells. A spin start covers and greys the reel; a finished spin queues
 * a step that passes at once or plays a timed sequence. These paths share the spinner, the two
 * materials and the sequence, so the references set up in Awake and Start are tested before use.
 */
#include "slots/quillmoor/BigBounsGameContentCtrl.h"

#include <cstdlib>

#include "framework/MessageManger.h"
#include "framework/Util.h"
#include "shell/PCF.h"
#include "shell/ProjectExtent.h"
#include "slots/quillmoor/QLMPCF.h"
#include "uitoolkit/AnimationExtent.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/tween/DOTween.h"

namespace SlotsGame::Quillmoor {

using ClientServerLib::LocalMsgHanderAttribute;
using Commom::SGMEvent;
using Commom::SGMTask;
using vantor::Node;

// A null node leaves the four references empty; Start then finds no cell template and stops its
// setup.
BigbonusCtrl_Base::BounsGame_IC::BounsGame_IC(Node* n) : self(n) {
  if (!n) return;
  bounsReel = n->Find("BounsReel");
  bounsItem = n->Find("BounsItem");
  diableMask = n->Find("DiableMask");
}

void BigbonusCtrl_Base::FindObjs() {
  Node* root = node();
  _content = root->Find("Content");
  _slotsMachine = root->Find("Content/SlotsMachine");
  _machineReels = root->Find("Content/SlotsMachine/MachineReels");
  _reelItem = root->Find("Content/SlotsMachine/ReelItem");
  _bounsGame = root->Find("Content/SlotsMachine/BounsGame");
  _winLinesEffect = root->Find("Content/SlotsMachine/WinLinesEffect");
  _quillmoorBetUI = root->Find("Content/QuillmoorBetUI");
  _startBounsTip = root->Find("Content/BounsTips/StartBounsTip");
}

void BigBounsGameContentCtrl::RegisterType() {
  vantor::TypeRegistry::Register<BigBounsGameContentCtrl>("BigBounsGameContentCtrl")
      .Field("GreyMaterial", &BigBounsGameContentCtrl::GreyMaterial);
}

void BigBounsGameContentCtrl::TwMethods(ClientServerLib::MethodTable<BigBounsGameContentCtrl>& t) {
  t.PrivateMethod("OnReciveSlotGameEvent", &BigBounsGameContentCtrl::OnReciveSlotGameEvent,
                  LocalMsgHanderAttribute(SGMEvent::SpinStart));
}

void BigBounsGameContentCtrl::SetAllImageMaterial(Node* contanter,
                                                  const std::shared_ptr<vantor::Material>& material) {
  if (!contanter) return;
  for (auto* image : contanter->GetComponentsInChildren<vantor::Image>(true)) image->material = material;
}

// The reel and cell references have to exist before Start, which refuses to set up the spinner
// without them.
void BigBounsGameContentCtrl::Awake() {
  FindObjs();
  InitUIEvent();
  if (_bounsGame) bounsIc = std::make_shared<BounsGame_IC>(_bounsGame.Get());
  if (bounsIc && bounsIc->bounsReel)
    bounsSpinner = bounsIc->bounsReel->GetComponent<Commom::SlotReelSpinner>();
}

void BigBounsGameContentCtrl::Start() {
  CFramework::MessageManger::I()->AddEvent<BigBounsGameContentCtrl>(this);
  // Set before the checks below, because the early return there still leaves the component
  // registered and OnDestroy has to undo it.
  registered_ = true;
  gameMain = QuillmoorGameMain::I;
  qlmMachine = gameMain ? gameMain->QLMMachine() : nullptr;
  if (!gameMain || !qlmMachine || !bounsIc || !bounsSpinner || !bounsIc->bounsItem) {
    CFramework::Util::LogError(
        "BigBounsGameContentCtrl: the panel has no bonus machine, reel or cell template");
    return;
  }
  // The normal look is taken from the template before the next step greys it; read afterwards, it
  // would be the grey material and the reel could not be restored.
  if (auto* first = bounsIc->bounsItem->GetComponentInChildren<vantor::Image>(true))
    normalMaterial = first->material;
  SetAllImageMaterial(bounsIc->bounsItem.Get(), GreyMaterial);
  vantor::Ref<BigBounsGameContentCtrl> self(this);
  // The game's list keeps this callback after the panel is gone, so it tests the reference before
  // it calls in.
  gameMain->SpinFinishTaskFactory.push_back([self](const QuillmoorGameMain::ResultArrayPtr& result) {
    if (self) self->SpinFinishTaskFactory(result);
  });
  bounsSpinner->Init(
      kBounsReelIndex, 1,
      [self](Node* item, int64_t dataIndex, int posIndex) {
        if (self) self->OnSpinerItemUpdate(item, dataIndex, posIndex);
      },
      bounsIc->bounsItem.Get(), bounsIc->bounsReel.Get());
  bounsSpinner->CreateItems(0);
}

void BigBounsGameContentCtrl::OnDestroy() {
  sequence_.Kill();
  // An empty sequence replaces the killed one, so BounsSequence reports none afterwards.
  sequence_ = vantor::Sequence();
  if (registered_) {
    if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<BigBounsGameContentCtrl>(this);
    registered_ = false;
  }
}

bool BigBounsGameContentCtrl::GameAlive() const {
  // The pointer is compared with the current instance before it is followed: once another game
  // object, or none, has taken that place, the comparison fails and IsDestroyed is not called
  // through the old pointer.
  return gameMain && qlmMachine && QuillmoorGameMain::I == gameMain && !gameMain->IsDestroyed();
}

int BigBounsGameContentCtrl::BounsValue(int64_t dataIndex, int posIndex) const {
  if (!qlmMachine) return 0;
  const auto& bonus = qlmMachine->QLMGame().BONUS;
  if (bonus.empty()) return 0;
  const int64_t length = static_cast<int64_t>(bonus.size());
  // Row 0 ignores dataIndex, so the reel lands on the drawn multiplier wherever the strip stops. A
  // drawn index outside the list shows the first entry instead.
  if (posIndex == 0) {
    const int index = qlmMachine->QLMGame().bonus_index;
    return index >= 0 && index < length ? bonus[static_cast<size_t>(index)] : bonus.front();
  }
  // The remainder takes the sign of the dividend; its size picks the entry.
  const int64_t k = std::llabs((-dataIndex) % length);
  // With 5 multipliers, dataIndex 7 gives -7 % 5 = -2 and so entry 2; dataIndex -7 gives 7 % 5 =
  // 2, the same entry.
  return bonus[static_cast<size_t>(k)];
}

void BigBounsGameContentCtrl::OnSpinerItemUpdate(Node* item, int64_t dataIndex, int posIndex) {
  if (!item || !GameAlive()) return;
  const int value = BounsValue(dataIndex, posIndex);
  auto itemId = qlmMachine->GetBounsReelItem(value);
  auto ic = ProjectExtent::GetItemCtrl<MachineReelItem_IC>(
      item, this, [](Node* n) { return std::make_shared<MachineReelItem_IC>(n); });
  // Hides every variant of the cell and repaints those that have a child of their own. Only the
  // centre one is shown again after the loop, so that call has to stay last.
  for (Node* child : item->children()) {
    child->SetActive(false);
    if (child->children().empty()) continue;
    if (auto* image = child->GetChild(0)->GetComponentInChildren<vantor::Image>(true)) {
      image->material = normalMaterial;
      // A multiplier without a reel item falls back to icon id 0.
      image->sprite = QLMPCF::GetIcon(gameMain->MachineId, itemId ? itemId->QLMID() : 0, false);
      image->SetNativeSize();
    }
  }
  if (ic && ic->center) ic->center->SetActive(true);
}

void BigBounsGameContentCtrl::OnReciveSlotGameEvent(SGMEvent id, ClientServerLib::Object) {
  if (id != SGMEvent::SpinStart || !bounsIc) return;
  if (bounsIc->diableMask) bounsIc->diableMask->SetActive(true);
  if (bounsSpinner) SetAllImageMaterial(bounsSpinner->node(), GreyMaterial);
}

// One step is queued for each finished spin. The chain goes on only when the step itself calls
// ExeTask for UserSpinFnish, so a new way out of RunBounsStep has to decide whether to make that
// call.
void BigBounsGameContentCtrl::SpinFinishTaskFactory(const QuillmoorGameMain::ResultArrayPtr&) {
  vantor::Ref<BigBounsGameContentCtrl> self(this);
  PCF::AddTask(
      SGMTask::UserSpinFnish,
      [self] {
        if (self) self->RunBounsStep();
      },
      -1);
}

void BigBounsGameContentCtrl::RunBounsStep() {
  if (!GameAlive()) return;
  if (!qlmMachine->QLMGame().isBonusAvailable) {
    PCF::ExeTask(SGMTask::UserSpinFnish, -1);
    return;
  }
  vantor::Ref<BigBounsGameContentCtrl> self(this);
  // The clip is looked up again at each use, since the second use comes a second later, when the
  // panel or its announcement may be gone.
  auto tipClip = [self]() -> vantor::Animation* {
    if (!self || !self->_startBounsTip) return nullptr;
    return self->_startBounsTip->GetComponentInChildren<vantor::Animation>(true);
  };
  // The announcement shows in the step itself; the rest is timed from here.
  if (_startBounsTip) {
    _startBounsTip->SetActive(true);
    AnimationExtent::OrderPlay(tipClip());
  }
  // A sequence left from an earlier step is stopped first, so two of them cannot drive the reel
  // together.
  sequence_.Kill();
  sequence_ = vantor::DOTween::Sequence().SetLink(this);
  sequence_.AppendInterval(1.0f)
      .AppendCallback([self, tipClip] {
        if (!self) return;
        AnimationExtent::ReserverPlay(tipClip());
        if (self->bounsSpinner) SetAllImageMaterial(self->bounsSpinner->node(), self->normalMaterial);
      })
      .AppendInterval(0.5f)
      .AppendCallback([self] {
        if (!self) return;
        if (self->_startBounsTip) self->_startBounsTip->SetActive(false);
        if (self->bounsIc && self->bounsIc->diableMask) self->bounsIc->diableMask->SetActive(false);
        if (self->bounsSpinner) self->bounsSpinner->StartSpin(kBounsSpeed);
      })
      .AppendInterval(1.0f)
      .AppendCallback([self] {
        // Stopping takes 0.3 s of the following 0.5 s interval, which leaves the multiplier at
        // rest for about 0.2 s before the win count changes.
        if (self && self->bounsSpinner) self->bounsSpinner->StopSpin(kBounsStopSeconds);
      })
      .AppendInterval(0.5f)
      .AppendCallback([self] {
        if (!self || !self->GameAlive()) return;
        // Cleared before the message and the next task go out: if either leads to a new bonus
        // step, clearing afterwards would drop that step's sequence.
        self->sequence_ = vantor::Sequence();
        CFramework::MessageManger::SendMessage(SGMEvent::WinCountChange);
        PCF::ExeTask(SGMTask::UserSpinFnish, -1);
      });
}

}  // namespace SlotsGame::Quillmoor
