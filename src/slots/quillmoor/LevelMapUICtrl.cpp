/*
 * Builds the lobby's machine list from the level rows and opens the machine whose item is tapped.
 * Awake finds the nodes and ties page changes to the player record; Start then reads the rows,
 * makes the items and restores the last page a few frames later. A tap carries its row through the
 * machine check into the shared LevelConfig and GameMain entry, which must both be set before the
 * panel opens. The opening_ flag holds back further taps unless no panel came of the attempt.
 */
#include "slots/quillmoor/LevelMapUICtrl.h"

#include <nlohmann/json.hpp>

#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "player/PlayerGOD.h"
#include "shell/PCF.h"
#include "shell/ProjectExtent.h"
#include "shell/TipUIManagerCtrl.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/QLMPCF.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Debug.h"
#include "vantor/ui/Selectable.h"

namespace SlotsGame::Quillmoor {

using CFramework::UIManager;

// A null item is accepted and leaves both references empty, so users test icon before touching it.
LevelMapUICtrl_Base::LevelItem_IC::LevelItem_IC(vantor::Node* item) : self(item) {
  vantor::Node* n = item ? item->Find("Icon") : nullptr;
  icon = n ? n->GetComponent<vantor::Image>() : nullptr;
}

// The paths must match the panel's node tree; Awake and InitUI test the fields they use.
void LevelMapUICtrl_Base::FindObjs() {
  vantor::Node* root = node();
  _content = root->Find("Content");
  _levelScrollRect = root->Find("Content/LevelScrollRect");
  _levelList = root->Find("Content/LevelScrollRect/Viewport/LevelList");
  _levelItem = root->Find("Content/LevelScrollRect/LevelItem");
}

void LevelMapUICtrl::RegisterType() {
  // A function-local static runs its initializer once, so repeated calls register the type a
  // single time.
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<LevelMapUICtrl>("LevelMapUICtrl");
    return true;
  }();
}

void LevelMapUICtrl::Awake() {
  FindObjs();
  InitUIEvent();
  scrollSnap = _levelScrollRect ? _levelScrollRect->GetComponent<vantor::HorizontalScrollSnap>() : nullptr;
  if (scrollSnap) {
    // Stored at once; the record's write access schedules its save for the next frame.
    scrollSnap->onPageChanged.AddListener([](int page) { PlayerGOD::w().LevelMapLastPage = page; });
  }
}

void LevelMapUICtrl::Start() {
  std::shared_ptr<const Rows> rows =
      LevelRowsSource
          ? LevelRowsSource()
          : ExcelReader::TableDataMannager::I().GetTableRowDatas<ExcelReadCode::SlotsLevelConfig>();
  configs.clear();
  if (rows) {
    for (const auto& row : *rows) {
      // Dropping null rows here lets InitUI dereference each entry without a test.
      if (row) configs.push_back(row);
    }
  }
  InitUI();
  // The component may be gone when the frames have passed, so the callback holds a Ref and tests
  // it first.
  vantor::Ref<LevelMapUICtrl> self(this);
  CFramework::SchudleManger::I()->NextFrame(kRestorePageFrames, [self] {
    if (self && self->scrollSnap) self->scrollSnap->GoToScreen(PlayerGOD::r().LevelMapLastPage);
  });
}

void LevelMapUICtrl::InitUI() {
  if (!_levelItem || !_levelList) return;
  for (const auto& row : configs) {
    vantor::Node* copy = PCF::CreateObj(_levelItem.Get(), _levelList.Get(), true);
    if (!copy) continue;
    auto ic = ProjectExtent::GetItemCtrl<LevelItem_IC>(
        copy, this, [](vantor::Node* n) { return std::make_shared<LevelItem_IC>(n); });
    if (ic && ic->icon) {
      // A missing picture leaves the icon empty.
      ic->icon->sprite = QLMPCF::LoadLevelMapIcon(std::to_string(row->Level));
      // Must follow the sprite, whose size it takes.
      ic->icon->SetNativeSize();
    }
    if (auto* button = copy->GetComponent<vantor::Button>()) {
      vantor::Ref<vantor::Node> item(copy);
      // Sharing ownership of the row keeps it valid for the tap even if configs is refilled.
      button->onClick.AddListener([this, row, item] { OnClickLevelItem(row, item.Get()); });
    }
    if (scrollSnap) scrollSnap->AddChild(copy, false);
  }
}

void LevelMapUICtrl::OnClickLevelItem(const std::shared_ptr<const Row>& config, vantor::Node* levelItem) {
  if (!config || opening_) return;
  // A machine that cannot be played does not open: the player is told and nothing is taken.
  if (auto why = QuillmoorGameMain::CheckMachine(*config)) {
    vantor::Debug::LogError("the machine list does not open " + config->MachineId + ": " + *why);
    TipUIManagerCtrl::I()->ShowErrorTip(kMachineUnavailableText, nullptr, kMachineUnavailableTitle);
    return;
  }
  // Set only after the check has passed, so a refused machine does not lock the list.
  opening_ = true;
  QuillmoorGameMain::LevelConfig = config;
  UITypeDefine::RePointGameMain(config->GMPP);
  const auto& entry = *UITypeDefine::GameMain;
  nlohmann::json shown = {{"abName", entry.abName}, {"assetName", entry.assetName}};
  if (auto major = entry.MajorType()) shown["data"] = *major;
  vantor::Debug::Log(shown.dump());

  // The item is held by Ref because the callback may run after the node is gone.
  vantor::Ref<vantor::Node> item(levelItem);
  UIManager::I()->OpenUI(UITypeDefine::GameMain, nullptr, [item](vantor::Node* machine) {
    QLMPCF::DoOpenMachine(item.Get(), machine,
                          [] { UIManager::I()->Close(UITypeDefine::LevelMapUI, true, true); });
  });
  // A machine panel that could not be made leaves the lobby as it was: let a later tap try.
  if (!UIManager::I()->FindItem(UITypeDefine::GameMain)) opening_ = false;
}

}  // namespace SlotsGame::Quillmoor
