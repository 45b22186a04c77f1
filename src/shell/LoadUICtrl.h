#pragma once
// The loading panel: a bar that fills over a bounded time while the game waits for something
// (an interstitial advert at start-up). Once the wait test holds, the bar fills the rest of the
// way in 1 s. Finishing closes the panel, runs the finish actions in order and announces
// ProjectMessage::LoadingShowFinish.
//
//   LoadUICtrl::ShowLoading(5.0f, [] { return ready; }, [] { OpenLobby(); });
#include <functional>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/Graphic.h"

// Node lookups of the loading panel's template.
class LoadingUICtrl_Base : public vantor::Component {
 public:
  vantor::Ref<vantor::Node> content, loadPart;

 protected:
  void FindObjs();
  void InitUIEvent() {}
};

class LoadUICtrl : public LoadingUICtrl_Base {
 public:
  using Action = std::function<void()>;
  using WaitTest = std::function<bool()>;

  vantor::Ref<vantor::Slider> ProgressSlider;
  vantor::Ref<vantor::Text> ProgressText;

  float m_StartTime = 0;
  float m_StartValue = 0;
  float m_EndValue = 1;
  bool m_IsCheckWaithThing = true;
  bool m_IsUpdate = false;
  float maxWaitTime = 3;
  WaitTest waitThing;
  std::vector<Action> onFinish;

  // The most recently made loading panel (none once it is gone).
  static inline vantor::Ref<LoadUICtrl> I;

  // Opens the panel UITypeDefine::LoadingUI and hands it the time, the test and the action.
  static void ShowLoading(float maxTime, WaitTest waitTest, Action finish);
  // Restarts the bar from now.
  void StartLoad();
  // StartLoad when the saved login is of user type 2.
  void CheckAutoLogin();

  // The whole number shown for a bar value: rounded up, then "%".
  static std::string PercentText(float value);

  static void RegisterType();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Finish();
  bool finished_ = false;
};
