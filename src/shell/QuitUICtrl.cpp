/*
 * Shows a yes or no dialog and hands the answer to a callback. OpenUI registers the panel type,
 * opens the panel and stores the callback on its control; Awake then finds the parts, connects the
 * buttons and plays the content's clip. Either button ends in CloseUI, which starts the closing
 * and schedules the answer for after the panel's own delay.
 */
#include "shell/QuitUICtrl.h"

#include <exception>
#include <utility>

#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "framework/Util.h"
#include "shell/LobbyPanelTools.h"
#include "shell/UITypeDefine.h"
#include "uitoolkit/AnimationExtent.h"
#include "vantor/anim/Animation.h"
#include "vantor/assets/TypeRegistry.h"

void QuitUICtrl_Base::FindObjs() {
  _content = node()->Find("Content");
  vantor::Node* title = node()->Find("Content/Title");
  _title = title ? title->GetComponent<vantor::Text>() : nullptr;
  vantor::Node* tip = node()->Find("Content/TipText");
  _tipText = tip ? tip->GetComponent<vantor::Text>() : nullptr;
  _yes = LobbyPanelTools::ButtonAt(node(), "Content/Yes");
  _no = LobbyPanelTools::ButtonAt(node(), "Content/No");
}

// Must follow FindObjs, since a button that is still null gets no listener. The lambdas call
// virtual handlers, so the derived class's overrides run.
void QuitUICtrl_Base::InitUIEvent() {
  if (_yes) _yes->onClick.AddListener([this] { OnYesClick(); }, this);
  if (_no) _no->onClick.AddListener([this] { OnNoClick(); }, this);
}

void QuitUICtrl::RegisterType() {
  // The static's initializer runs once, so the calls from start-up and from OpenUI register the
  // type a single time.
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<QuitUICtrl>("QuitUICtrl");
    return true;
  }();
}

void QuitUICtrl::OpenUI(std::function<void(bool)> callback) {
  RegisterType();
  CFramework::UIManager::I()->OpenUI<QuitUICtrl>(
      UITypeDefine::QuitUI, [callback = std::move(callback)](vantor::Node* panel) {
        auto* ctrl = panel ? panel->GetComponent<QuitUICtrl>() : nullptr;
        if (ctrl) ctrl->_callback = callback;
      });
}

void QuitUICtrl::Awake() {
  FindObjs();
  InitUIEvent();
  LobbyPanelTools::EnsurePopClip(_content.Get());
  if (_content) AnimationExtent::OrderPlay(_content->GetComponent<vantor::Animation>());
}

void QuitUICtrl::OnYesClick() {
  CloseUI(true);
}

void QuitUICtrl::OnNoClick() {
  CloseUI(false);
}

void QuitUICtrl::CloseUI(bool answer) {
  // A second press during the close would answer twice (and quit twice).
  if (answered_) return;
  answered_ = true;
  if (_content) AnimationExtent::ReserverPlay(_content->GetComponent<vantor::Animation>());
  CFramework::UIManager::I()->DelayColse(UITypeDefine::QuitUI, kCloseSeconds, true, true);
  // The dialog closes even without a callback; calling an empty std::function would throw.
  if (!_callback) return;
  // The panel is gone by then: the answer keeps its own copy of the callback.
  CFramework::SchudleManger::I()->Schudle(CFramework::SchudleManger::Action([callback = _callback, answer] {
                                            try {
                                              // A standard exception from the callback is logged
                                              // here and does not travel on into the scheduler.
                                              callback(answer);
                                            } catch (const std::exception& e) {
                                              CFramework::Util::LogException(e);
                                            }
                                          }),
                                          kAnswerSeconds);
}
