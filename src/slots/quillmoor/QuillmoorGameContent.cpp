/*
 * Ties one machine panel to its game and screen objects. Awake finds the nodes, makes the game,
 * then builds the screen over it; Start sets the back button and background and leaves the
 * screen's final set-up to the next frame. From then on the screen calls the ShowReelItem callback
 * to paint cells, and OnDestroy shuts both objects down. The shared steps live in
 * MachineContentCore, which takes the owning component as a host argument because it is not a
 * component itself.
 */
#include "slots/quillmoor/QuillmoorGameContent.h"

#include "framework/DataContaner.h"
#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "framework/Util.h"
#include "player/AdsSuperManager.h"
#include "shell/ProjectExtent.h"
#include "shell/TipUIManagerCtrl.h"
#include "shell/TopBarCtrl.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/QLMPCF.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/ui/TextHints.h"

namespace SlotsGame::Quillmoor {

using CFramework::AttachDataExtention;
using CFramework::UIManager;
using vantor::Node;

namespace {

// The picture sits below the first child of a row node; a row without children yields null and is
// left unpainted.
vantor::Image* FirstImageUnderFirstChild(Node* n) {
  if (!n || n->children().empty()) return nullptr;
  return n->GetChild(0)->GetComponentInChildren<vantor::Image>(true);
}

}  // namespace

// The row nodes and the text are looked up once here, so a cell painted again reuses them.
MachineReelItem_IC::MachineReelItem_IC(Node* item) : self(item) {
  if (!item) return;
  up = item->Find("Up");
  center = item->Find("Center");
  down = item->Find("Down");
  if (Node* text = item->Find("DataIndex")) dataIndex = text->GetComponent<vantor::Text>();
}

void QuillmoorGameContentCtrl_Base::FindObjs() {
  Node* root = node();
  _content = root->Find("Content");
  _slotsMachine = root->Find("Content/SlotsMachine");
  _machineReels = root->Find("Content/SlotsMachine/MachineReels");
  _reelItem = root->Find("Content/SlotsMachine/ReelItem");
  _winLinesEffect = root->Find("Content/SlotsMachine/WinLinesEffect");
  _quillmoorBetUI = root->Find("Content/QuillmoorBetUI");
}

// --- shared by both contents ---

void MachineContentCore::BackToLobby() {
  UIManager::I()->Close(UITypeDefine::GameMain, true, true);
  AdsSuperManager::I()->ShowInterAd([] { UIManager::I()->OpenUI(UITypeDefine::LevelMapUI); }, nullptr);
}

void MachineContentCore::ShowItemIcon(vantor::Component* host, const std::string& machineId,
                                      const QuillmoorGameMainUI::Symbol& itemId, Node* item) {
  if (!item || !itemId) return;
  // The row and strip index travel as data attached to the cell node under this host. A cell with
  // no row stored uses 1, its second child.
  const int posIndex = AttachDataExtention::GetData<int>(item, host, QuillmoorGameMainUI::PosIndexKey, 1);
  auto ic = ProjectExtent::GetItemCtrl<MachineReelItem_IC>(
      item, host, [](Node* n) { return std::make_shared<MachineReelItem_IC>(n); });
  const auto& children = item->children();
  // Each child is switched on or off, so a reused cell loses the row it showed before. With
  // posIndex 2, children 0 and 1 are hidden and child 2 is painted; an index beyond the last child
  // hides them all.
  for (size_t i = 0; i < children.size(); ++i) {
    const bool shown = static_cast<int>(i) == posIndex;
    children[i]->SetActive(shown);
    if (!shown) continue;
    if (vantor::Image* image = FirstImageUnderFirstChild(children[i])) {
      // A missing picture leaves the image empty.
      image->sprite = QLMPCF::GetIcon(machineId, itemId->QLMID(), false);
      image->SetNativeSize();
    }
  }
  // The text is kept up to date even while its node is hidden, so switching the node on shows the
  // current strip index.
  if (ic && ic->dataIndex) {
    ic->dataIndex->node()->SetActive(false);
    ic->dataIndex->text = std::to_string(
        AttachDataExtention::GetData<int64_t>(item, host, QuillmoorGameMainUI::DataIndexKey, 0));
  }
}

void MachineContentCore::MakeScreen(vantor::Component* host, Node* reelItem) {
  // The first machine's engine gives the reel count; without one it stays 0 and the screen gets no
  // cell templates.
  size_t reels = 0;
  if (!gameMain->Machines.empty() && gameMain->Machines[0] && gameMain->Machines[0]->Engine())
    reels = gameMain->Machines[0]->Engine()->Reels().size();
  uiCtrl = std::make_unique<QuillmoorGameMainUI>(gameMain.get(), host);
  if (!reelItem) CFramework::Util::LogError(host->node()->name() + ": no reel cell template");
  uiCtrl->ReelItemPrefabs.assign(reels, vantor::Ref<Node>(reelItem));
  const std::string machineId = gameMain->MachineId;
  // The renderer captures a reference to the host and its own copy of the machine id, not this
  // object, so a late call after the host is gone does nothing.
  vantor::Ref<vantor::Component> held(host);
  uiCtrl->ShowReelItem = [held, machineId](const QuillmoorGameMainUI::Symbol& symbol, Node* item) {
    if (held) ShowItemIcon(held.Get(), machineId, symbol, item);
  };
}

void MachineContentCore::FirstFrame(vantor::Component* host, Node* slotsMachine) {
  vantor::Ref<vantor::Component> held(host);
  // This object is part of the host component, so held must be tested before uiCtrl is read; the
  // order of the conditions matters.
  CFramework::SchudleManger::I()->NextFrame([this, held] {
    if (held && !held->IsDestroyed() && uiCtrl) StartEnd();
  });
  if (slotsMachine) {
    if (auto* image = slotsMachine->GetComponent<vantor::Image>())
      image->sprite = QLMPCF::LoadMachineTheme(gameMain->MachineId);
  }
  // The panel is titled with the machine's name, which its picture carries ("Five Times Pay
  // machine").
  auto* title = host->node()->GetComponent<vantor::PanelTitle>();
  // An unknown machine name comes back empty and leaves the panel's own title in place.
  if (title) {
    if (std::string name = QLMPCF::MachineName(gameMain->MachineId); !name.empty()) title->title = name;
  }
}

// Runs a frame after Start, and checks again that the screen was not destroyed in between.
void MachineContentCore::StartEnd() {
  if (!uiCtrl || uiCtrl->IsDestroyed()) return;
  uiCtrl->InitUI();
  uiCtrl->UpdateUIText();
  uiCtrl->InitTopbar();
}

void MachineContentCore::TearDown() {
  // A banner of this machine's last win would otherwise stay up over the next screen; its
  // close callback finds the flow gone and continues nothing.
  if (gameMain && !gameMain->IsDestroyed() && gameMain->GameMainState == Commom::SGMState::SpinTask) {
    // Only a banner that is actually showing is closed, and only if the game was still in its
    // after-spin steps.
    if (TipUIManagerCtrl* tip = TipUIManagerCtrl::_instance.Get()) {
      if (tip->_bigWinTip && tip->_bigWinTip->activeSelf()) tip->DoSlotWinTipClose();
    }
  }
  if (uiCtrl) {
    uiCtrl->Destroy();
    // The current instance is cleared only if it is still this screen; a newer screen that has
    // already taken its place stays registered. The game below is treated the same way.
    if (QuillmoorGameMainUI::Base::I == uiCtrl.get()) QuillmoorGameMainUI::Base::I = nullptr;
  }
  if (gameMain) {
    gameMain->Destroy();
    if (QuillmoorGameMain::Base::I == gameMain.get()) QuillmoorGameMain::Base::I = nullptr;
  }
  // The objects themselves go with the component: other components of the panel may still
  // hold them while the panel is being destroyed.
}

// --- one machine ---

void QuillmoorGameContent::RegisterType() {
  vantor::TypeRegistry::Register<QuillmoorGameContent>("QuillmoorGameContent");
}

void QuillmoorGameContent::Awake() {
  FindObjs();
  InitUIEvent();
  // The game must exist first: building the screen reads its machines and machine id.
  gameMain = std::make_unique<QuillmoorGameMain>();
  InitGameMainUI();
}

void QuillmoorGameContent::InitGameMainUI() {
  MakeScreen(this, _reelItem.Get());
  uiCtrl->AddInitSpinner({_machineReels.Get()});
  const auto& machine = gameMain->Machines.empty() ? nullptr : gameMain->Machines[0];
  // Win-line pictures are set up only for machines with more than one pay line; a single-line
  // machine leaves the effect node unused.
  if (machine && machine->Engine() && machine->Engine()->PayLines().size() > 1)
    uiCtrl->InitWinLineEffects({_winLinesEffect.Get()});
}

void QuillmoorGameContent::ShowItemIcon(const QuillmoorGameMainUI::Symbol& itemId, Node* item) {
  // Without a game the machine id is empty, and the shared renderer still chooses the row to show.
  MachineContentCore::ShowItemIcon(this, gameMain ? gameMain->MachineId : std::string(), itemId, item);
}

void QuillmoorGameContent::Start() {
  if (TopBarCtrl* bar = TopBarCtrl::I()) bar->InitShowToBack(&MachineContentCore::BackToLobby);
  FirstFrame(this, _slotsMachine.Get());
}

void QuillmoorGameContent::OnDestroy() {
  TearDown();
}

}  // namespace SlotsGame::Quillmoor
