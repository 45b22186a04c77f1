#pragma once
// The lobby logic of the lobby panel (UITypeDefine::LevelMapUI), beside the machine list:
//
// - once per run: a rewarded video is requested when none is loaded, and a nameless player
//   gets a random name ("G_" and six digits);
// - at each activation: the bus handlers, the music "background", and on the next frame the
//   top bar's settings button (the settings panel for the lobby);
// - on the first frame: the store is started (or asked for past purchases);
// - the pop-up queue "LevelMapTask", built once per opening: on the first opening when the
//   loading panel has finished (LoadingShowFinish, or the next-frame action when that came
//   first), on later openings by the next-frame action. It runs 0.5 s after it is built: the
//   terms (passing them requests an interstitial), the daily bonus when none was collected
//   today, the rating prompt when it was never answered, the install is at least 72 hours old
//   and the player is at least level 3, then LevelMapTaskFinish (101). The conditions are
//   read when the queue is built;
// - from the moment the queue is built until the panel goes inactive, the back key's single
//   press opens the quit dialog; its yes ends the game (SDKManager::QuitGame).
//
// The steps of the queue do not touch the component, so a lobby destroyed while its queue
// runs leaves nothing dangling.
#include <string>

#include "foundation/Reflection.h"
#include "vantor/core/Component.h"
#include "vantor/core/Delegate.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"

class LevelMapCommonLogic : public vantor::Component {
 public:
  // The key of the lobby's pop-up queue.
  static inline const std::string LevelMapTask = "LevelMapTask";
  // The start-up loading panel has not finished yet (cleared by LoadingShowFinish).
  static inline bool isShowLoading = true;
  // The once-per-run set-up has run.
  static inline bool managerIsInit = false;

  static constexpr float kQueueDelaySeconds = 0.5f;
  static constexpr double kRateInstallHours = 72.0;
  static constexpr int kRateMinLevel = 3;
  static constexpr const char* kMusic = "background";

  // Optional: shows the player's name (set again on NameChange).
  vantor::Ref<vantor::Text> PlayerNameText;

  // This opening's queue has been built.
  bool taskBuilt() const { return taskBuilt_; }
  // The back key's listener is attached.
  bool quitAttached() const { return quitAttached_; }

  // A new run of the game as far as this class goes: the loading panel not yet finished, the
  // once-per-run set-up not yet done, no queue. Tests (a restart in the same process) only.
  static void ResetForTests();

  static void RegisterType();
  static void TwMethods(ClientServerLib::MethodTable<LevelMapCommonLogic>& t);

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void InitMannager();
  static void InitPlayerData();
  void ShowPlayerName();
  // Builds this opening's queue once and attaches the back key.
  void DoLoadFinishThing();
  // Queues the steps and starts the queue 0.5 s later.
  static void BuildAndStartQueue();
  static void DoAddTask();
  static void StartPlayBackground();
  // Tells the player, once, that their save could not be read and what was opened instead.
  static void CheckSaveRestored();
  static void CheckPlayInnerAd();
  static void CheckShowDailyBouns();
  static void CheckShowRate();
  static void AddEmptyTask();
  void AttachQuit();
  void DetachQuit();
  void ShowQuit();
  void OnLoadingShowFinish(ClientServerLib::Object code, ClientServerLib::Object payload);
  void OnNameChange(ClientServerLib::Object code, ClientServerLib::Object payload);

  bool taskBuilt_ = false;
  bool quitAttached_ = false;
  bool registered_ = false;
  vantor::Delegate<void()> quitListener_;
};
