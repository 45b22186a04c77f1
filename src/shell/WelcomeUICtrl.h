#pragma once
// The terms panel: asks a first-time player to accept the terms and the privacy policy.
// It is a plain copy of the packaged object "CommonTools/WelcomeUI", not a managed panel, and
// destroys itself after Accept. The acceptance is kept under "isAcceptPrivateKey" (1 accepted)
// and saved at once. Close ends the application without calling the callback.
//
//   WelcomeUICtrl::Show(UIManager::UIRoot(), [](bool accepted) { ... });
#include <functional>
#include <string>

#include "vantor/anim/Animation.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Selectable.h"

class WelcomeUICtrl : public vantor::Component {
 public:
  using Finish = std::function<void(bool)>;

  static inline const std::string resPath = "CommonTools/WelcomeUI";
  static constexpr const char* kAcceptKey = "isAcceptPrivateKey";

  static bool isAcceptPrivate();
  static void SetIsAcceptPrivate(bool accepted);

  // Not yet accepted: a copy of the panel under `parent` keeping the callback; accepted: the
  // callback with true at once. The copy made, or null.
  static vantor::Node* Show(vantor::Node* parent, Finish onfinish);

  // How the application ends on Close; by default SDKManager::QuitGame (saves, then quits).
  static void SetQuitGame(std::function<void()> quit);

  static void RegisterType();

  void Start() override;

  void OnAccept();
  void OnTerms();
  void OnPrivacy();
  void OnClose();

  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Button> _acceptButton, _termsButton, _privacyPolicy, _closeUI;
  Finish _onfinish;

 private:
  bool acted_ = false;
};
