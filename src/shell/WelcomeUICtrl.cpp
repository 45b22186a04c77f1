/*
 * Shows the terms panel until the player has accepted once. Show either answers the callback at
 * once or makes the panel and leaves the callback with it; Start wires the buttons, and OnAccept
 * saves the acceptance, then calls back and destroys the panel after a short delay. Accept and
 * Close share one flag, so only the first of them acts.
 */
#include "shell/WelcomeUICtrl.h"

#include "framework/ResourceManager.h"
#include "framework/SchudleManger.h"
#include "player/SDKManager.h"
#include "framework/ProjectDefine.h"
#include "uitoolkit/AnimationExtent.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Debug.h"
#include "vantor/core/World.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"

namespace {

// A function-local static exists from its first use, so the handler can be set at any time.
std::function<void()>& QuitGameFn() {
  static std::function<void()> fn;
  return fn;
}

vantor::Button* ButtonAt(vantor::Node* content, const char* name) {
  vantor::Node* n = content ? content->Find(name) : nullptr;
  return n ? n->GetComponent<vantor::Button>() : nullptr;
}

}  // namespace

bool WelcomeUICtrl::isAcceptPrivate() {
  // A missing key reads as 0, not accepted.
  return vantor::PlayerPrefs::GetInt(kAcceptKey, 0) == 1;
}

void WelcomeUICtrl::SetIsAcceptPrivate(bool accepted) {
  vantor::PlayerPrefs::SetInt(kAcceptKey, accepted ? 1 : 0);
  // Saved at once: a crash right after accepting must not ask again.
  vantor::PlayerPrefs::Save();
}

void WelcomeUICtrl::SetQuitGame(std::function<void()> quit) {
  QuitGameFn() = std::move(quit);
}

void WelcomeUICtrl::RegisterType() {
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<WelcomeUICtrl>("WelcomeUICtrl");
    return true;
  }();
}

vantor::Node* WelcomeUICtrl::Show(vantor::Node* parent, Finish onfinish) {
  if (isAcceptPrivate()) {
    if (onfinish) onfinish(true);
    return nullptr;
  }
  RegisterType();
  vantor::Node* panel = CFramework::ResourceManager::I()->LoadAsset<vantor::Node>(resPath, "WelcomeUI");
  if (!panel) {
    // Without the panel the player could never go on: count it as not shown, and let the
    // game continue rather than stall the pop-up queue.
    vantor::Debug::LogError("terms panel: '" + resPath + "' is missing");
    // The acceptance is not saved here, so the next Show tries the panel again.
    if (onfinish) onfinish(true);
    return nullptr;
  }
  if (parent) panel->SetParent(parent, false);
  auto* ctrl = panel->GetComponent<WelcomeUICtrl>();
  if (!ctrl) ctrl = panel->AddComponent<WelcomeUICtrl>();
  // Moved in only here; the early returns above have already called it themselves.
  ctrl->_onfinish = std::move(onfinish);
  return panel;
}

void WelcomeUICtrl::Start() {
  // Without "Content" every lookup below gives null, and no button is wired.
  _content = node()->Find("Content");
  vantor::Node* content = _content.Get();
  _acceptButton = ButtonAt(content, "Accept");
  _termsButton = ButtonAt(content, "Terms");
  _privacyPolicy = ButtonAt(content, "privacy");
  _closeUI = ButtonAt(content, "Close");
  if (_acceptButton) _acceptButton->onClick.AddListener([this] { OnAccept(); });
  if (_termsButton) _termsButton->onClick.AddListener([this] { OnTerms(); });
  if (_privacyPolicy) _privacyPolicy->onClick.AddListener([this] { OnPrivacy(); });
  if (_closeUI) _closeUI->onClick.AddListener([this] { OnClose(); });
  // Forward on entering and backward on leaving, the reverse of the tutorial step panels.
  if (content) WelcomeUI::AnimationExtent::OrderPlay(content->GetComponent<vantor::Animation>());
}

void WelcomeUICtrl::OnAccept() {
  if (acted_) return;  // a second press while the panel closes does nothing
  acted_ = true;
  if (_content) WelcomeUI::AnimationExtent::ReserverPlay(_content->GetComponent<vantor::Animation>());
  // Saved before the delay, so quitting during the closing clip still counts as accepted.
  SetIsAcceptPrivate(true);
  vantor::Ref<WelcomeUICtrl> self = this;
  CFramework::SchudleManger::I()->Schudle(
      [self] {
        if (!self) return;
        // Callback and node are copied out first, because the callback may destroy this component.
        Finish finish = self->_onfinish;
        vantor::Node* panel = self->node();
        if (finish) finish(true);
        vantor::Destroy(panel);
      },
      0.5f);
}

void WelcomeUICtrl::OnTerms() {
  vantor::Application::OpenURL(ProjectDefine::TermHttpUrl);
}

void WelcomeUICtrl::OnPrivacy() {
  vantor::Application::OpenURL(ProjectDefine::PolicyHttpUrl);
}

void WelcomeUICtrl::OnClose() {
  if (acted_) return;
  acted_ = true;
  // An empty function counts as unset and falls through to SDKManager. Nothing is saved, so the
  // terms are asked again next time.
  if (auto& quit = QuitGameFn()) {
    quit();
    return;
  }
  SDKManager::I()->QuitGame();
}
