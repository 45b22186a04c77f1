/*
 * Looks up the bet panel's controls and gives them to the current machine screen by filling the
 * screen's fields directly. Awake gathers the references and binds the pay-table click; Start then
 * hands the controls over, along with a line count read from a machine's engine.
 */
#include "slots/quillmoor/QuillmoorBetUICtrl.h"

#include "framework/UIManager.h"
#include "framework/Util.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/QLMDefine.h"
#include "slots/quillmoor/QLMPCF.h"
#include "slots/quillmoor/QuillmoorGameMainUI.h"
#include "vantor/assets/TypeRegistry.h"

namespace SlotsGame::Quillmoor {

using vantor::Node;

namespace {

// A missing node or component leaves just that one field empty; the other lookups go on.
template <class T>
vantor::Ref<T> ComponentAt(Node* root, const char* path) {
  Node* n = root->Find(path);
  return vantor::Ref<T>(n ? n->GetComponent<T>() : nullptr);
}

}  // namespace

void QuillmoorBetUICtrl_Base::FindObjs() {
  Node* root = node();
  // Kept as a node, since HandOver looks on it for a HoldEventListener rather than a Button.
  _spinButton = root->Find("SpinButton");
  _stopAuto = ComponentAt<vantor::Button>(root, "StopAuto");
  _betAdd = ComponentAt<vantor::Button>(root, "TotalBet/BetAdd");
  _betReduce = ComponentAt<vantor::Button>(root, "TotalBet/BetReduce");
  _totalBetText = ComponentAt<vantor::Text>(root, "TotalBet/TotalBetText");
  _lineBetText = ComponentAt<vantor::Text>(root, "TotalBet/LineBetText");
  _payTableBtn = ComponentAt<vantor::Button>(root, "PayTableBtn");
  _totalWinText = ComponentAt<vantor::Text>(root, "TotalWin/TotalWinText");
  _linesText = ComponentAt<vantor::Text>(root, "TotalBet/LinesText");
}

void QuillmoorBetUICtrl_Base::InitUIEvent() {
  if (_payTableBtn) _payTableBtn->onClick.AddListener([this] { OnPayTableBtnClick(); }, this);
}

void QuillmoorBetUICtrl::RegisterType() {
  vantor::TypeRegistry::Register<QuillmoorBetUICtrl>("QuillmoorBetUICtrl");
}

void QuillmoorBetUICtrl::Awake() {
  FindObjs();
  InitUIEvent();
}

void QuillmoorBetUICtrl::Start() {
  // The machine content creates the screen in its Awake, so handing over in Start does not depend
  // on which component woke first.
  HandOver();
}

void QuillmoorBetUICtrl::HandOver() {
  QuillmoorGameMainUI* screen = QuillmoorGameMainUI::Base::I;
  // The current instance may be unset or already destroyed; the screen is then left untouched and
  // only a warning is logged.
  if (!screen || screen->IsDestroyed()) {
    CFramework::Util::LogWarning("QuillmoorBetUICtrl: no machine screen to hand the bet panel to");
    return;
  }
  screen->LineBetText = _lineBetText;
  screen->TotalWinText = _totalWinText;
  screen->TotalBetText = _totalBetText;
  screen->BetAddButton = _betAdd;
  screen->BetReduceButton = _betReduce;
  screen->SpinButton =
      vantor::Ref<HoldEventListener>(_spinButton ? _spinButton->GetComponent<HoldEventListener>() : nullptr);
  screen->PayOutButton = _payTableBtn;
  screen->StopAutoButton = _stopAuto;
  // The pay lines of one machine, as the pay table counts them: each is paid on its own at the
  // line bet (the bet of a spin is the line bet times the machines, whatever the lines).
  if (_linesText && screen->gameMain) {
    // The first machine with an engine sets the text and ends the loop: four machines of 9 lines
    // each show 9, not 36.
    for (const auto& machine : screen->gameMain->Machines) {
      if (!machine || !machine->Engine()) continue;
      _linesText->text = std::to_string(machine->Engine()->PayLines().size());
      break;
    }
  }
}

void QuillmoorBetUICtrl::OnPayTableBtnClick() {
  QLMPCF::PlaySound(SoundType::click);
  CFramework::UIManager::I()->OpenUI(UITypeDefine::QLMPayoutUI);
}

}  // namespace SlotsGame::Quillmoor
