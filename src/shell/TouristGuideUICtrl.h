#pragma once
// The components of tutorial step panels (see TouristGuideManager.h).
//
// TouristGuideUICtrl is the base: it knows its panel's address, the screen that takes part (may
// be absent, or gone by the time it is used) and its step number. CoomTouristGuidUICtrl is the
// general step panel: its button ends the step (OnClickButton), or its timer does (AutoClose
// through a ToristAutoFinish); either acts once. StartTipTouristyUICtrl is the opening question
// (step 7): "Yes" starts the tutorial, "No" skips every step. Step panels play their clip
// backward when they appear and forward when they leave.
#include <vector>

#include "framework/GameAsset.h"
#include "shell/TouristGuideManager.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Event.h"

class TouristGuideUICtrl : public vantor::Component {
 public:
  // The screen that takes part. When it is an engine object, its destruction counts as absent.
  class Screen {
   public:
    Screen() = default;
    explicit Screen(ITouristGuide* guide);
    ITouristGuide* Get() const;

   private:
    ITouristGuide* guide_ = nullptr;
    bool isObject_ = false;
    vantor::Ref<vantor::Object> life_;
  };

  CFramework::GameAssetPtr myToutistUIAsset;
  int nowTouristGuideIndex = 0;

  ITouristGuide* touristGuideUI() const { return touristGuideUI_.Get(); }
  void Bind(CFramework::GameAssetPtr asset, Screen screen, int index);

  // Every component type a step panel template may carry.
  static void RegisterTypes();

 protected:
  // Closes and destroys this panel (and releases what nothing else uses).
  void ClosePanel();
  Screen touristGuideUI_;
};

class CoomTouristGuidUICtrl : public TouristGuideUICtrl {
 public:
  vantor::UIEvent<> awakeEvent;
  vantor::UIEvent<> startEvent;
  bool isClicked = false;

  void Awake() override;
  void Start() override;

  // Ends the step: the automatic finish is cancelled, the step is finished, and after
  // dealyClose seconds the screen hears EndGuide and the panel closes.
  void OnClickButton(float dealyClose);
  // The step is finished and the panel closes after dealyClose seconds; no EndGuide.
  void AutoClose(float dealyClose);
  static void OlderPlayAnimation(vantor::Node* target);
  static void ReserverAnimation(vantor::Node* target);
};

class StartTipTouristyUICtrl : public TouristGuideUICtrl {
 public:
  static constexpr int kStep = 7;

  void Start() override;
  void OnClickYse();
  void OnClickNo();

 private:
  void CloseUI();
  bool answered_ = false;
};

class ToristAutoFinish : public vantor::Component {
 public:
  float dealy = 1;
  std::vector<int> autoFinish;
  vantor::UIEvent<> finishEvent;

  void Start() override;
  void AutoFinish();
  void Cancel();
  void AutoFinish4() {}
};
