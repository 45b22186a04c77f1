/*
 * Fills a bar by elapsed time and ends either when the time is up or about a second after a wait
 * test holds. ShowLoading hands over the limit, the test and the action. This has to happen before
 * Start, because StartLoad switches testing off when there is no test. Update then moves the bar
 * from m_StartValue to m_EndValue each frame until Finish closes the panel.
 */
#include "shell/LoadUICtrl.h"

#include <cmath>

#include "framework/MessageManger.h"
#include "framework/UIManager.h"
#include "player/LoginSaveInfo.h"
#include "framework/ProjectMessage.h"
#include "shell/UITypeDefine.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Time.h"

void LoadingUICtrl_Base::FindObjs() {
  content = node()->Find("Content");
  loadPart = node()->Find("Content/LoadPart");
}

void LoadUICtrl::RegisterType() {
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<LoadUICtrl>("LoadUICtrl")
        .Field("ProgressSlider", &LoadUICtrl::ProgressSlider)
        .Field("ProgressText", &LoadUICtrl::ProgressText);
    return true;
  }();
}

void LoadUICtrl::ShowLoading(float maxTime, WaitTest waitTest, Action finish) {
  RegisterType();
  CFramework::UIManager::I()->OpenUI(
      UITypeDefine::LoadingUI, CFramework::UIComponentType::Of<LoadUICtrl>(),
      [maxTime, waitTest = std::move(waitTest), finish = std::move(finish)](vantor::Node* panel) {
        auto* ctrl = panel ? panel->GetComponent<LoadUICtrl>() : nullptr;
        if (!ctrl) return;
        ctrl->maxWaitTime = maxTime;
        ctrl->waitThing = waitTest;
        if (finish) ctrl->onFinish.push_back(finish);
      });
}

std::string LoadUICtrl::PercentText(float value) {
  // The float product can land a hair above a whole number (0.29f * 100): trim that noise
  // before rounding up so 29% does not show as 30%.
  double scaled = static_cast<double>(value) * 100.0;
  // 0.123 shows as 13%, while 0.07f, whose product is about 7.00000003, stays at 7% thanks to the
  // small subtraction.
  double whole = std::ceil(scaled - 1e-4);
  if (whole < 0) whole = 0;
  return std::to_string(static_cast<long long>(whole)) + "%";
}

void LoadUICtrl::Awake() {
  I = this;
  FindObjs();
  InitUIEvent();
}

void LoadUICtrl::Start() {
  StartLoad();
}

void LoadUICtrl::StartLoad() {
  m_StartTime = static_cast<float>(vantor::Time::time());
  m_IsUpdate = true;
  if (!waitThing) m_IsCheckWaithThing = false;
}

void LoadUICtrl::CheckAutoLogin() {
  auto saved = LoginSaveInfo::Get();
  if (saved && saved->UserType == 2) StartLoad();
}

void LoadUICtrl::Update() {
  if (!m_IsUpdate) return;
  float now = static_cast<float>(vantor::Time::time());
  float elapsed = now - m_StartTime;
  // A limit of zero or less means a full bar at once and avoids the division by zero.
  float f = maxWaitTime > 0 ? elapsed / maxWaitTime : 1.0f;
  f = std::fmin(1.0f, std::fmax(0.0f, f));
  float v = m_StartValue + (m_EndValue - m_StartValue) * f;
  if (ProgressSlider) ProgressSlider->SetValue(v);
  if (ProgressText) ProgressText->text = PercentText(v);
  if (elapsed > maxWaitTime) {
    m_IsUpdate = false;
    Finish();
    return;
  }
  if (m_IsCheckWaithThing && waitThing && waitThing()) {
    // Starts a second leg from the value now shown, so the bar doesn't jump. With a limit of 5 s
    // and a test that holds at 2 s, the bar stands at 0.4 and runs to 1 by about 3 s. A test that
    // holds at 4.9 s ends the wait near 5.9 s, past the first limit.
    m_StartValue = v;
    m_IsCheckWaithThing = false;
    m_StartTime = now;
    maxWaitTime = 1;
  }
}

void LoadUICtrl::Finish() {
  // Makes sure the actions and the message go out once per panel.
  if (finished_) return;
  finished_ = true;
  // Closing destroys this component: keep what is still needed on the stack.
  std::vector<Action> actions = std::move(onFinish);
  onFinish.clear();
  CFramework::UIManager::I()->Close(UITypeDefine::LoadingUI, true, false);
  for (auto& action : actions) {
    if (action) action();
  }
  // Sent last, so that a panel opened by one of the actions can already be listening.
  CFramework::MessageManger::SendMessage(ProjectMessage::LoadingShowFinish);
}
