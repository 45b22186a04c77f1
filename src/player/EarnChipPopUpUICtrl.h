#pragma once
// The watch-video button: lets the player watch a rewarded video for 100 coins and 1 VIP
// point. It sits on a button of a panel; the button is interactable only while a video is
// loaded (checked every 2 s), and while the button is on screen it keeps a video coming: on
// its first frame and every 50 s after, it requests one when none is loaded.
//
// The reward is paid 0.1 s after the facade reports the video watched, whether or not the
// button is still there; a video closed early pays nothing.
#include "vantor/core/Component.h"
#include "vantor/core/Object.h"
#include "vantor/ui/Selectable.h"

class EarnChipPopUpUICtrl : public vantor::Component {
 public:
  // The button of this component's node.
  vantor::Ref<vantor::Button> m_EarnButton;
  // Seconds since the last 2-s tick.
  float timer = 0;
  // 2-s ticks since the last load check; starting at 25 makes the first frame check.
  int timeSec = 25;

  static constexpr float kTickSeconds = 2.0f;
  static constexpr int kTicksPerLoadCheck = 25;

  void Awake() override;
  void Update() override;

  // Interactable exactly while the facade has a video loaded.
  void UpdateEarnBtn();
  void OnClickEarnButton();
};
