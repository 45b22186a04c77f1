/*
 * Prepares the level map and then leads the player through a queue of start steps. OnEnable sets
 * up the player data, subscribes to messages and fills the top bar a frame later; the queue is
 * built once loading has finished and starts after a short delay. The steps wait in PCF under
 * LevelMapTask, and each one calls NextStep when it is done. A step that misses this call leaves
 * those behind it waiting, so a new step must do so on every path, failures included.
 */
#include "shell/LevelMapCommonLogic.h"

#include <ctime>

#include "foundation/DateTime.h"
#include "foundation/HandlerAttribute.h"
#include "framework/MessageManger.h"
#include "framework/PlayerInputManager.h"
#include "framework/SchudleManger.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"
#include "player/AccountDataManager.h"
#include "player/AdsSuperManager.h"
#include "player/PDM.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"
#include "player/SDKManager.h"
#include "player/UserManager.h"
#include "player/VantorInAppPurchManager.h"
#include "shell/GameSetUICtrl.h"
#include "shell/PCF.h"
#include "framework/ProjectMessage.h"
#include "shell/QuitUICtrl.h"
#include "shell/TipUIManagerCtrl.h"
#include "shell/TopBarCtrl.h"
#include "shell/UITypeDefine.h"
#include "shell/WelcomeUICtrl.h"
#include "shell/GameModule.h"
#include "framework/VantorExtention.h"
#include "vantor/assets/TypeRegistry.h"

using CFramework::MessageManger;
using CFramework::SchudleManger;
using CFramework::UIManager;

namespace {

void NextStep() {
  PCF::ExeTask(LevelMapCommonLogic::LevelMapTask);
}

}  // namespace

// Puts back the state before the first opening, and empties the queue so that steps left by one
// test do not run in the next.
void LevelMapCommonLogic::ResetForTests() {
  isShowLoading = true;
  managerIsInit = false;
  PCF::ClearnTask(LevelMapTask);
}

void LevelMapCommonLogic::RegisterType() {
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<LevelMapCommonLogic>("LevelMapCommonLogic")
        .Field("PlayerNameText", &LevelMapCommonLogic::PlayerNameText);
    return true;
  }();
}

void LevelMapCommonLogic::TwMethods(ClientServerLib::MethodTable<LevelMapCommonLogic>& t) {
  t.PrivateMethod("OnLoadingShowFinish", &LevelMapCommonLogic::OnLoadingShowFinish,
                  ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::LoadingShowFinish,
                                                           ProjectMessage::StartLevelMapTask));
  t.PrivateMethod("OnNameChange", &LevelMapCommonLogic::OnNameChange,
                  ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::NameChange));
}

void LevelMapCommonLogic::OnEnable() {
  // Must come before ShowPlayerName, because InitPlayerData may have to make up the name that is
  // shown.
  InitMannager();
  ShowPlayerName();
  // The flag keeps a repeated OnEnable from subscribing twice and tells OnDisable whether there is
  // something to remove.
  if (auto* bus = MessageManger::I(); bus && !registered_) {
    bus->AddEvent<LevelMapCommonLogic>(this);
    registered_ = true;
  }
  vantor::Ref<LevelMapCommonLogic> self(this);
  SchudleManger::I()->NextFrame([self] {
    // The panel may have been destroyed or hidden during the frame in between; then neither the
    // top bar nor the queue is touched.
    if (!self || !self->node()->activeInHierarchy()) return;
    if (TopBarCtrl* bar = TopBarCtrl::I()) {
      bar->InitUI([](TopBarCtrl* top) {
        top->InitShowToSet([] { GameSetUICtrl::Show(UIShowPos::LevelMap, nullptr); });
      });
    }
    // When loading ended before this panel was enabled, the queue starts from here. Otherwise it
    // waits for LoadingShowFinish.
    if (!isShowLoading) self->DoLoadFinishThing();
  });
  if (const auto& play = GameModule::Get().playMusic) play(kMusic);
}

void LevelMapCommonLogic::Start() {
  VantorInAppPurchManager::I()->Init();
}

void LevelMapCommonLogic::OnDisable() {
  if (registered_) {
    if (auto* bus = MessageManger::I()) bus->RemoveEvent<LevelMapCommonLogic>(this);
    registered_ = false;
  }
  DetachQuit();
  // The sound manager may already be gone when the whole scene is torn down.
  if (CFramework::SoundManager::I()) {
    if (const auto& stop = GameModule::Get().stopMusic) stop(kMusic);
  }
}

void LevelMapCommonLogic::InitMannager() {
  if (managerIsInit) return;
  // A video is requested when none is loaded yet, so that one can be ready before the player asks
  // for it.
  if (AdsSuperManager* ads = AdsSuperManager::I(); ads && !ads->VideoAdIsLoadOk()) ads->LoadVideoAD(nullptr);
  managerIsInit = true;
  InitPlayerData();
}

void LevelMapCommonLogic::InitPlayerData() {
  // The write access saves the identity record on the next frame.
  if (PlayerData::r().Name.empty()) PlayerData::w().Name = UserManager::RandomName();
}

void LevelMapCommonLogic::ShowPlayerName() {
  if (PlayerNameText) PlayerNameText->text = PlayerData::r().Name;
}

void LevelMapCommonLogic::OnLoadingShowFinish(ClientServerLib::Object code, ClientServerLib::Object) {
  // One handler serves two messages, and the code tells them apart; a code that is not an int is
  // ignored.
  const auto* id = code.TryGet<int>();
  if (!id) return;
  if (*id == ProjectMessage::LoadingShowFinish) {
    // The flag is static, so panels enabled later see that loading is over.
    isShowLoading = false;
    DoLoadFinishThing();
  } else if (*id == ProjectMessage::StartLevelMapTask) {
    // Asked for again on purpose: queue and start the steps once more.
    taskBuilt_ = true;
    BuildAndStartQueue();
    AttachQuit();
  }
}

void LevelMapCommonLogic::OnNameChange(ClientServerLib::Object, ClientServerLib::Object) {
  ShowPlayerName();
}

void LevelMapCommonLogic::DoLoadFinishThing() {
  // Both the next-frame call and the loading message can lead here; the flag keeps the same panel
  // from queuing its steps twice.
  if (!taskBuilt_) {
    taskBuilt_ = true;
    BuildAndStartQueue();
  }
  AttachQuit();
}

void LevelMapCommonLogic::BuildAndStartQueue() {
  DoAddTask();
  // Not tied to the panel: the steps stand on their own, and a queue left unstarted would
  // hold stale steps for the next opening.
  SchudleManger::I()->Schudle([] { NextStep(); }, kQueueDelaySeconds);
}

void LevelMapCommonLogic::DoAddTask() {
  PCF::AddTask(LevelMapTask, [] { StartPlayBackground(); });
  PCF::AddTask(LevelMapTask, [] { CheckSaveRestored(); });
  PCF::AddTask(LevelMapTask, [] { CheckPlayInnerAd(); });
  // The conditions are tested while the queue is built, not when the step's turn comes, so a
  // change in between does not add or remove a step.
  if (PDM::TodayHaveRewward()) PCF::AddTask(LevelMapTask, [] { CheckShowDailyBouns(); });
  const PlayerGD& gd = PlayerGD::r();
  // Both limits are inclusive: an install exactly kRateInstallHours old and a level equal to
  // kRateMinLevel are enough.
  if (gd.GameRateSate == 0 &&
      PlayerGD::InstallTimeSpan().Ticks() >=
          ClientServerLib::TimeSpan::FromHours(kRateInstallHours).Ticks() &&
      gd.PlayerLevel >= kRateMinLevel) {
    PCF::AddTask(LevelMapTask, [] { CheckShowRate(); });
  }
  // Queued last, so that LevelMapTaskFinish goes out after the steps above have handed on.
  PCF::AddTask(LevelMapTask, [] { AddEmptyTask(); });
}

void LevelMapCommonLogic::StartPlayBackground() {
  NextStep();
}

void LevelMapCommonLogic::CheckSaveRestored() {
  const CFramework::AccountDataManager::OpenReport report = CFramework::AccountDataManager::TakeOpenReport();
  // A report that names neither a restored copy nor a new game has nothing to tell the player, so
  // the queue moves on.
  if (!report.pending || (!report.restored && !report.startedNew)) {
    NextStep();
    return;
  }
  std::string text;
  if (report.restored) {
    // These words stay when the report has no time or the conversion fails. The formatted time
    // needs 16 characters and the terminator for a four-digit year, so 32 bytes suffice.
    char when[32] = "an earlier moment";
    const std::time_t t = static_cast<std::time_t>(report.restoredFrom);
    std::tm local{};
    if (report.restoredFrom > 0 && ::localtime_r(&t, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    text = std::string("Your saved game could not be read. It was restored from the copy saved on ") + when +
           "; anything after that is lost. The damaged file was kept.";
  } else {
    text = "Your saved game could not be read, nor any earlier copy of it. A new game has started; the damaged "
           "file was kept.";
  }
  // The queue continues from the tip's callback, which keeps later popups from covering the
  // message.
  TipUIManagerCtrl::I()->ShowErrorTip(text, [] { NextStep(); }, "Saved game");
}

void LevelMapCommonLogic::CheckPlayInnerAd() {
  // The answer of the welcome popup is ignored: the queue goes on either way, after an
  // interstitial ad has been requested.
  WelcomeUICtrl::Show(UIManager::UIRoot(), [](bool) {
    if (AdsSuperManager* ads = AdsSuperManager::I()) ads->LoadInterAd();
    NextStep();
  });
}

void LevelMapCommonLogic::CheckShowDailyBouns() {
  // Without a hook from the game module there is no popup to wait for, so the step ends at once.
  if (const auto& show = GameModule::Get().showDailyBonus) {
    show([] { NextStep(); });
  } else {
    NextStep();
  }
}

void LevelMapCommonLogic::CheckShowRate() {
  UIManager::I()->OpenUI(UITypeDefine::GameRateUI, nullptr, [](vantor::Node* panel) {
    // A failed load does not move on from here, as the FindItem check below does that; doing both
    // would call NextStep twice for one step.
    if (!panel) return;
    VantorExtention::AddCloseCallback(panel,
                                      VantorExtention::NodeCallback([](vantor::Node*) { NextStep(); }));
  });
  // A prompt that could not be loaded is forgotten by the panel manager and would stop the
  // queue for good: go on without it.
  if (!UIManager::I()->FindItem(UITypeDefine::GameRateUI)) NextStep();
}

void LevelMapCommonLogic::AddEmptyTask() {
  MessageManger::SendMessage(ProjectMessage::LevelMapTaskFinish);
  NextStep();
}

void LevelMapCommonLogic::AttachQuit() {
  if (quitAttached_) return;
  auto* input = CFramework::PlayerInputManager::I();
  if (!input) return;
  // The delegate is kept in a member because DetachQuit has to pass the same listener to Remove.
  quitListener_ = vantor::Delegate<void()>(this, &LevelMapCommonLogic::ShowQuit);
  input->onAnglePress.Add(quitListener_);
  quitAttached_ = true;
}

void LevelMapCommonLogic::DetachQuit() {
  if (!quitAttached_) return;
  // Cleared even when the input manager is already gone, so a later AttachQuit can add the
  // listener again.
  quitAttached_ = false;
  if (auto* input = CFramework::PlayerInputManager::I()) input->onAnglePress.Remove(quitListener_);
}

void LevelMapCommonLogic::ShowQuit() {
  QuitUICtrl::OpenUI([](bool yes) {
    if (yes) SDKManager::I()->QuitGame();
  });
}
