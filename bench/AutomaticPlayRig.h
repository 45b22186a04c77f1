#pragma once
// Shared by the benchmarks that run the game as the executable starts it: from the first frame,
// through the terms and the daily bonus, to the machine on the lobby's page spinning
// automatically.
#include <filesystem>
#include <string>

#include "player/AccountDataManager.h"
#include "player/AdsSuperManager.h"
#include "player/PDM.h"
#include "player/PlayerData.h"
#include "player/PlayerDataBase.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "shell/LevelMapCommonLogic.h"
#include "shell/StartMain.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/LevelMapUICtrl.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "slots/quillmoor/QuillmoorModule.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/RectTransform.h"

namespace benchrig {

inline vantor::Node* Shown(vantor::HeadlessDriver& driver, const std::string& path) {
  return driver.world().FindActive("Canvas/UIRoot/" + path);
}

// No advert and no advert mask over the screen.
inline bool Free(vantor::HeadlessDriver& driver) {
  return driver.world().FindActive("Canvas/SimulatedAd") == nullptr && !AdsSuperManager::I()->MaskIsShown();
}

// An empty data folder and every store of the game as at a first start, so each run plays a
// new player from the beginning.
inline void FreshGame(const std::filesystem::path& data) {
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  vantor::Application::Reset();
  vantor::Application::SetPersistentDataPath(data.string());
  vantor::PlayerPrefs::ResetForTests();
  CFramework::AccountDataManager::ResetForTests();
  PlayerRecordSaves::ResetForTests();
  PDM::ResetForTests();
  PlayerData::Set(nullptr);
  PlayerGD::Set(nullptr);
  PlayerGOD::Set(nullptr);
  LevelMapCommonLogic::ResetForTests();
  StartMain::ResetServices();
}

// From the first frame to a machine spinning automatically; an error text, or "".
inline std::string StartAndSpin(vantor::HeadlessDriver& driver) {
  using SlotsGame::Commom::SGMState;
  using SlotsGame::Quillmoor::QuillmoorGameMain;
  vantor::Canvas::CreateRoot();
  SlotsGame::Quillmoor::RegisterModule();
  vantor::Node::Create("StartMain")->AddComponent<StartMain>();
  if (!driver.RunUntil([&] { return Shown(driver, "WelcomeUI") && Free(driver); }, 20)) return "no terms";
  if (!driver.Click("Canvas/UIRoot/WelcomeUI/Content/Accept")) return "the terms would not close";
  if (!driver.RunUntil([&] { return Shown(driver, "DailyBounsUI") && Free(driver); }, 20)) return "no daily bonus";
  driver.RunFor(3.4);
  if (!driver.Click("Canvas/UIRoot/DailyBounsUI/Content/CollectButton")) return "the bonus would not collect";
  if (!driver.RunUntil([&] { return !Shown(driver, "DailyBounsUI") && Free(driver); }, 10)) return "bonus stuck";
  driver.RunFor(2);
  vantor::Node* lobby = Shown(driver, "LevelMapUI");
  auto* list = lobby ? lobby->GetComponent<SlotsGame::Quillmoor::LevelMapUICtrl>() : nullptr;
  const auto page = static_cast<size_t>(PlayerGOD::r().LevelMapLastPage);
  if (!list || !list->_levelList || page >= list->_levelList->childCount()) return "no machine list";
  const vantor::Vector2 at = vantor::RectTransform::WorldCenter(*list->_levelList->GetChild(page)).xy();
  driver.MovePointer(at);
  driver.PointerDown(at);
  driver.Step(1);
  driver.PointerUp(at);
  driver.Step(1);
  const std::string spin = "Canvas/UIRoot/" + UITypeDefine::GameMain->assetName + "/Content/QuillmoorBetUI/SpinButton";
  if (!driver.RunUntil(
          [&] {
            return QuillmoorGameMain::I && QuillmoorGameMain::I->GameMainState == SGMState::ReadingSpin &&
                   driver.world().FindActive(spin);
          },
          10))
    return "the machine did not open";
  // Enough coins for an hour of spins at the first bet.
  PlayerGD::w().CoinCount = 100000000;
  driver.Hold(spin, 2.1);
  if (!QuillmoorGameMain::I->IsAutoSpin) return "holding the spin button did not start automatic play";
  return "";
}

}  // namespace benchrig
