#pragma once
// A panel's sounds: on start it wires a click sound to every button and a toggle sound to
// every toggle below it (after delayInit seconds, so that controls the panel makes in its
// first moments are wired too), plays an open sound, and plays a close sound when the panel
// manager begins a delayed close of the panel. It can also start and stop the panel's
// background music. Panel templates carry it; sounds are named under "Quillmoor/Sound/".
//
// A subtree with its own UISoundCtrl is wired by that one, and the nodes in exceptObjs get
// no sounds, nor does anything below them. Wiring only adds listeners: wiring one subtree
// twice would sound twice.
#include <string>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"

class UISoundCtrl : public vantor::Component {
 public:
  static constexpr const char* kSoundFolder = "Quillmoor/Sound/";

  std::vector<vantor::Ref<vantor::Node>> exceptObjs;
  std::string backgroundSound = "background";
  bool isAutoPlayBackGroundSound = false;
  bool isAutoStopBackGroundSound = false;
  std::string buttonSound = "click";
  std::string toggleSound = "click";
  bool toggleIsOnlyOn = true;
  bool isAutoInit = true;
  float delayInit = 0.3f;
  std::string openSound = "menu_pop";
  std::string closeSound = "menu_close";
  bool playOpenSound = false;
  bool playCloseSound = false;

  void Init(vantor::Node* node);
  bool CheckIsExceptObj(const vantor::Node* node) const;
  void OnClickButton();
  void OnToggleValueChange(bool isOn);
  void PlayCloseSound(vantor::Node* node);
  // For a panel event: replaces every music with backgroundSound, when asked to.
  void AutoPlayerBackground();
  void AutoStopBackGround();
  void PlaySound(const std::string& name, bool isLoop = false, bool isStop = false);

  void Start() override;
  void OnDestroy() override;

  // Registers the component for panel templates.
  static void RegisterType();

 private:
  // Kept apart from the wiring (UISoundCtrlHooks.cpp): the scheduler's and the panel state's
  // callback types and the UI controls' events cannot share one source file.
  void ScheduleInit();
  void RegisterCloseSound();
};
