#pragma once
// The bet panel inside every machine panel: it owns the spin, bet, stop-auto and pay-table
// buttons and the bet and win texts, and on its first frame hands them to the machine screen,
// which drives them. Its own behaviour is the pay-table button, which opens the pay-table popup.
#include "uitoolkit/HoldEventListener.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

namespace SlotsGame::Quillmoor {

class QuillmoorBetUICtrl_Base : public vantor::Component {
 public:
  vantor::Ref<vantor::Node> _spinButton;
  vantor::Ref<vantor::Button> _stopAuto;
  vantor::Ref<vantor::Button> _betAdd;
  vantor::Ref<vantor::Button> _betReduce;
  vantor::Ref<vantor::Text> _totalBetText;
  vantor::Ref<vantor::Text> _lineBetText;
  vantor::Ref<vantor::Button> _payTableBtn;
  vantor::Ref<vantor::Text> _totalWinText;
  // How many lines a spin bets on (the total bet over the line bet).
  vantor::Ref<vantor::Text> _linesText;

  virtual void OnPayTableBtnClick() {}

 protected:
  void FindObjs();
  // Binds only the pay-table button; the machine screen binds the others.
  void InitUIEvent();
};

class QuillmoorBetUICtrl : public QuillmoorBetUICtrl_Base {
 public:
  void OnPayTableBtnClick() override;
  // Gives the current machine screen the panel's controls (nothing without a live screen).
  void HandOver();

  static void RegisterType();

  void Awake() override;
  void Start() override;
};

}  // namespace SlotsGame::Quillmoor
