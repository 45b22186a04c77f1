#pragma once
// The quit dialog (UITypeDefine::QuitUI), opened by the back key in the lobby:
//
//   QuitUICtrl::OpenUI([](bool yes) { if (yes) SDKManager::I()->QuitGame(); });
//
// Yes and No close it (the content's clip plays backward, the panel is destroyed 0.4 s later)
// and the answer reaches the callback 0.5 s after the press. Only the first press counts. The
// title and tip texts are the template's.
#include <functional>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

class QuitUICtrl_Base : public vantor::Component {
 public:
  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Text> _title;
  vantor::Ref<vantor::Text> _tipText;
  vantor::Ref<vantor::Button> _yes;
  vantor::Ref<vantor::Button> _no;

  void FindObjs();
  void InitUIEvent();

  virtual void OnYesClick() {}
  virtual void OnNoClick() {}
};

class QuitUICtrl : public QuitUICtrl_Base {
 public:
  static constexpr float kCloseSeconds = 0.4f;
  static constexpr float kAnswerSeconds = 0.5f;

  static void OpenUI(std::function<void(bool)> callback);
  static void RegisterType();

  // Closes the dialog and answers 0.5 s later; nothing after the first call.
  void CloseUI(bool answer);

  std::function<void(bool)> _callback;

  void Awake() override;
  void OnYesClick() override;
  void OnNoClick() override;

 private:
  bool answered_ = false;
};
