#pragma once
// The short hint panel before an advert ("rest" before ads): made from the template
// "CommonTools/GapHintUI" under a given parent, it plays its animation and reports its end
// through two callbacks, the first shortly before the end, the second at the end, after which
// the hint's node goes.
//
// The animation is the hint's own: its "Content" child pops in (scale, OutBack) and holds; the
// animation calls OnAnimWillEnd at animLength - willEndLead and OnAnimEnd at animLength. The
// template sets both times. Nothing in the game shows the hint yet.
#include <functional>
#include <string>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"

class GapHintUI : public vantor::Component {
 public:
  static inline const std::string resPath = "CommonTools/GapHintUI";

  std::function<void()> onWillOverShow;
  std::function<void()> onOverShow;
  // Template settings: the animation's length and how long before its end the first call comes.
  float animLength = 1.5f;
  float willEndLead = 0.3f;

  // A fresh hint under tfParent keeping the two callbacks; null (logged) when the template
  // cannot be made.
  static GapHintUI* ShowRestAdsUICtrl(vantor::Node* tfParent, std::function<void()> onWillOverShow,
                                      std::function<void()> onOverShow);

  void OnAnimWillEnd();
  // Calls onOverShow, then destroys the hint's node.
  void OnAnimEnd();

  void Start() override;
};
