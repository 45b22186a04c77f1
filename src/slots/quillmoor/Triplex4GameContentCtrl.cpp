/*
 * Builds and tears down the four-machine slot panel: waking looks up the panel's nodes, creates
 * the game model and hands the reel containers to the screen, and destruction passes to the shared
 * teardown. The steps of Awake depend on each other, since the screen setup reads both the found
 * nodes and the model's machine count.
 */
#include "slots/quillmoor/Triplex4GameContentCtrl.h"

#include <vector>

#include "framework/Util.h"
#include "shell/TopBarCtrl.h"
#include "vantor/assets/TypeRegistry.h"

namespace SlotsGame::Quillmoor {

using vantor::Node;

void Triplex4GameContentCtrl_Base::FindObjs() {
  Node* root = node();
  _content = root->Find("Content");
  _slotsMachine = root->Find("Content/SlotsMachine");
  _reelItem = root->Find("Content/SlotsMachine/ReelItem");
  _machines = root->Find("Content/SlotsMachine/Machines");
  _quillmoorBetUI = root->Find("Content/QuillmoorBetUI");
}

void Triplex4GameContentCtrl::RegisterType() {
  vantor::TypeRegistry::Register<Triplex4GameContentCtrl>("Triplex4GameContentCtrl");
}

void Triplex4GameContentCtrl::Awake() {
  FindObjs();
  InitUIEvent();
  gameMain = std::make_unique<QuillmoorGameMain>(kMachineCount);
  InitGameMainUI();
}

void Triplex4GameContentCtrl::InitGameMainUI() {
  MakeScreen(this, _reelItem.Get());
  // A negative count becomes 0 here, because cast straight to size_t it would ask for a huge
  // vector.
  std::vector<Node*> containers(static_cast<size_t>(gameMain->MachineCount > 0 ? gameMain->MachineCount : 0),
                                nullptr);
  for (size_t i = 0; i < containers.size(); ++i) {
    // A missing machine or reel container keeps its null slot, so containers[i] still belongs to
    // child i; with three children, slot 3 stays null and is logged.
    Node* machine = _machines && i < _machines->childCount() ? _machines->GetChild(i) : nullptr;
    containers[i] = machine ? machine->Find("MachineReels") : nullptr;
    if (!containers[i])
      CFramework::Util::LogError(node()->name() + ": machine " + std::to_string(i) +
                                 " has no \"MachineReels\"");
  }
  uiCtrl->AddInitSpinner(containers);
}

void Triplex4GameContentCtrl::ShowItemIcon(const QuillmoorGameMainUI::Symbol& itemId, Node* item) {
  MachineContentCore::ShowItemIcon(this, gameMain ? gameMain->MachineId : std::string(), itemId, item);
}

void Triplex4GameContentCtrl::Start() {
  if (TopBarCtrl* bar = TopBarCtrl::I()) bar->InitShowType(nullptr, &MachineContentCore::BackToLobby);
  FirstFrame(this, _slotsMachine.Get());
}

void Triplex4GameContentCtrl::OnDestroy() {
  TearDown();
}

}  // namespace SlotsGame::Quillmoor
