#pragma once
// The rating prompt (UITypeDefine::GameRateUI), queued by the lobby while the player has never
// answered it (PlayerGD::GameRateSate 0: never answered, 1 chose to rate, 2 declined).
//
// No records 2 and closes. Yes records 1 and opens the game's store page; the prompt stays,
// and when the application regains focus it grants GameConfig::RateGameReward coins and
// closes. The reward goes with the Yes of this prompt that first set the state to 1, once: a
// second Yes, another focus change, or a prompt shown again after rating grant nothing. When
// the store page cannot be opened, Yes may be pressed again and No still declines.
// The content grows in from scale 0 (0.5 s, OutBack) and shrinks away on closing; the panel
// is destroyed 0.4 s after the close starts.
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Selectable.h"

class RateGameUICtrl_Base : public vantor::Component {
 public:
  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Button> _no;
  vantor::Ref<vantor::Button> _yes;

  virtual void FindObjs();
  virtual void InitUIEvent();
  virtual void OnNoClick() {}
  virtual void OnYesClick() {}
};

class RateGameUICtrl : public RateGameUICtrl_Base {
 public:
  static constexpr float kScaleSeconds = 0.5f;
  static constexpr float kCloseSeconds = 0.4f;
  static constexpr int kRated = 1;
  static constexpr int kDeclined = 2;

  static void RegisterType();

  // Nothing once closing; otherwise shrinks the content and closes the panel.
  void CloseUI();

  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnNoClick() override;
  void OnYesClick() override;

  bool rewardDue() const { return rewardDue_; }

 private:
  bool closing_ = false;
  bool answeredYes_ = false;
  bool storeOpened_ = false;
  bool rewardDue_ = false;
};
