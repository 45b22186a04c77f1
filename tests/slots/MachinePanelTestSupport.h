#pragma once
// The game's own machine panels, opened as the game opens them: the lobby from the panel table,
// a machine item tapped in the lobby's machine list, the machine panel from its level row's
// path. Real resources, real configuration tables, the engine's random draws from a fixed seed;
// win banners close at once so a spin's chain ends without waiting for them.
#include <gtest/gtest.h>

#include <string>

#include "framework/MessageManger.h"
#include "framework/UIManager.h"
#include "player/PDM.h"
#include "player/PlatformTestSupport.h"
#include "player/PlayerGD.h"
#include "shell/StartMain.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/LevelMapUICtrl.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "slots/quillmoor/QuillmoorGameMainUI.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/World.h"
#include "vantor/platform/Random.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Selectable.h"

namespace machine_panels {

using SlotsGame::Quillmoor::LevelMapUICtrl;
using SlotsGame::Quillmoor::QuillmoorGameMain;
using SlotsGame::Quillmoor::QuillmoorGameMainUI;
using vantor::Node;

class MachinePanelTest : public platformtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    savedRoot_ = vantor::Resources::Root();
    savedGenerated_ = vantor::Resources::GeneratedRoot();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    vantor::Resources::SetGeneratedRoot(TARNWICK_GENERATED_DIR);
    savedEntry_ = *UITypeDefine::GameMain;
    StartMain::RegisterTypes();
    ASSERT_TRUE(StartMain::InitTableDataManager());
    PDM::ResetForTests();
    vantor::Random::InitState(vantor::Random::kDefaultSeed);
    QuillmoorGameMain::ShowWinBanner = [](SlotsGame::Commom::WinType, int64_t, std::function<void()> done) {
      done();
    };
    QuillmoorGameMain::OpenStoreList = [] {};
    QuillmoorGameMainUI::FlyCoins = [](const TipUIManagerCtrl::MultipleFlyData&) {};
    vantor::Canvas::CreateRoot();
  }
  void TearDown() override {
    QuillmoorGameMain::ShowWinBanner = nullptr;
    QuillmoorGameMain::OpenStoreList = nullptr;
    QuillmoorGameMainUI::FlyCoins = nullptr;
    QuillmoorGameMain::LevelConfig = nullptr;
    vantor::Random::ResetSource();
    UITypeDefine::GameMain->abName = savedEntry_.abName;
    UITypeDefine::GameMain->assetName = savedEntry_.assetName;
    vantor::Resources::SetRoot(savedRoot_);
    vantor::Resources::SetGeneratedRoot(savedGenerated_);
    PDM::ResetForTests();
    PlatformTest::TearDown();
  }

  static Node* Find(const std::string& path) { return vantor::World::Current()->FindActive(path); }
  static std::string PanelPath() { return "Canvas/UIRoot/" + UITypeDefine::GameMain->assetName; }

  // Opens the lobby and runs its first frames.
  LevelMapUICtrl* OpenLobby() {
    CFramework::UIManager::I()->OpenUI(UITypeDefine::LevelMapUI);
    driver().Step(3);
    Node* lobby = Find("Canvas/UIRoot/LevelMapUI");
    return lobby ? lobby->GetComponent<LevelMapUICtrl>() : nullptr;
  }

  // How many machines the lobby lists (0 when it does not open), with the lobby closed again
  // so that each machine can then be opened from a fresh lobby.
  size_t LobbyMachineCount() {
    LevelMapUICtrl* lobby = OpenLobby();
    if (!lobby) return 0;
    const size_t machines = lobby->configs.size();
    CFramework::UIManager::I()->Close(UITypeDefine::LevelMapUI, true, true);
    driver().Step(1);
    return machines;
  }

  // Taps machine item `index` of the lobby and waits for the lobby to go: the machine panel.
  Node* OpenMachine(size_t index) {
    LevelMapUICtrl* lobby = OpenLobby();
    EXPECT_NE(lobby, nullptr);
    if (!lobby || index >= lobby->_levelList->childCount()) return nullptr;
    auto* button = lobby->_levelList->GetChild(index)->GetComponent<vantor::Button>();
    if (!button) return nullptr;
    button->Press();
    driver().RunFor(1.0);
    return Find(PanelPath());
  }

  // Presses the top bar's back button of the machine panel: the panel goes in the release, so
  // only the press can be checked for its target.
  bool PressBack() {
    const std::string back = PanelPath() + "/TopBar/Back";
    if (!driver().Press(back)) return false;
    driver().Release(back);
    return true;
  }

  // Steps until the flow waits again and the bus has nothing left.
  void Settle(QuillmoorGameMain* flow, double timeout = 20) {
    driver().RunUntil(
        [&] {
          return flow->GameMainState == SlotsGame::Commom::SGMState::ReadingSpin &&
                 CFramework::MessageManger::PendingCount() == 0;
        },
        timeout);
    driver().Step(2);
  }

 private:
  std::filesystem::path savedRoot_;
  std::filesystem::path savedGenerated_;
  CFramework::GameAsset savedEntry_{"", ""};
};

}  // namespace machine_panels
