/*
 * Runs a button that plays a rewarded video and pays coins and VIP points once it has been
 * watched. Update drives two nested counters: each tick matches the button to whether a video is
 * ready, and after enough ticks a missing video is requested. The click handler fills the second
 * counter to bring that request forward.
 */
#include "player/EarnChipPopUpUICtrl.h"

#include "framework/AppConst.h"
#include "framework/SchudleManger.h"
#include "framework/Util.h"
#include "player/AdsSuperManager.h"
#include "player/PDM.h"
#include "vantor/core/Time.h"

void EarnChipPopUpUICtrl::Awake() {
  vantor::Button* button = GetComponent<vantor::Button>();
  if (!button) {
    CFramework::Util::LogError("EarnChipPopUpUICtrl: no button on '" + node()->name() + "'");
    return;
  }
  m_EarnButton = vantor::Ref<vantor::Button>(button);
  button->onClick.AddListener([this] { OnClickEarnButton(); }, this);
  button->SetInteractable(false);
}

void EarnChipPopUpUICtrl::Update() {
  timer += vantor::Time::deltaTime();
  if (timer >= kTickSeconds) {
    // Restarts from zero and drops any overshoot, so a long frame gives one tick, not several.
    timer = 0;
    UpdateEarnBtn();
    ++timeSec;
  }
  // Counts ticks, not frames, so the load check runs far less often than the button refresh.
  if (timeSec >= kTicksPerLoadCheck) {
    timeSec = 0;
    AdsSuperManager* ads = AdsSuperManager::I();
    if (!ads->VideoAdIsLoadOk()) ads->LoadVideoAD(nullptr);
  }
}

void EarnChipPopUpUICtrl::UpdateEarnBtn() {
  if (vantor::Button* button = m_EarnButton.Get())
    button->SetInteractable(AdsSuperManager::I()->VideoAdIsLoadOk());
}

void EarnChipPopUpUICtrl::OnClickEarnButton() {
  // The video may outlast the panel, so the callback holds a checked reference instead of this.
  vantor::Ref<EarnChipPopUpUICtrl> self(this);
  AdsSuperManager::I()->PlayVideoAD([self](bool earned) {
    if (!earned) return;
    // Paid even when the panel has gone meanwhile: the player watched the video.
    CFramework::SchudleManger::I()->Schudle(
        [] {
          PDM::ChangeCoin(CFramework::GameConfig::VideoAdReward, -1, true);
          PDM::AddVipPoint(CFramework::GameConfig::VipPointForAd, true);
        },
        0.1f);
    // The watched video is used up: ask for the next one on the next frame.
    if (self) self->timeSec = kTicksPerLoadCheck;
  });
}
