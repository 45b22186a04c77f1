#pragma once
// The daily bonus popup of the lobby (UITypeDefine::DailyBounsUI): pays (day of the streak) x
// GameConfig::DailyBounds coins plus the VIP extra of the player's level, and
// GameConfig::DailyVipPoint VIP points, once a day for up to five days in a row. The streak
// itself (the list of collection times) belongs to PDM.
//
//   DailyBounsUICtrl::Show([] { PCF::ExeTask("LevelMapTask"); });
//
// Timing from the popup's first frame: the reveal starts at 0.7 s (today's cell turns in 1 s,
// the amounts grow in from 1.7 s, the total counts up from 2.2 s) and the collect button
// becomes usable at 3.2 s. Collecting credits, records the day and closes the popup in 0.5 s;
// the callback runs 0.5 s after the tap. The popup has no close button.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/tween/Tween.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

namespace SlotsGame::Quillmoor {

// Node lookups of the popup's template and its collect handler (empty here).
class DailyBounsUICtrl_Base : public vantor::Component {
 public:
  // One day cell: "On" (the turned face) and "Off", one step apart.
  class DailyItem_IC {
   public:
    explicit DailyItem_IC(vantor::Node* cell);
    vantor::Ref<vantor::Node> self;
    vantor::Ref<vantor::Node> on;
    vantor::Ref<vantor::Node> off;
  };

  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Button> _collectButton;
  vantor::Ref<vantor::Node> _dailys;
  vantor::Ref<vantor::Text> _bouns;
  vantor::Ref<vantor::Text> _multiplier;
  vantor::Ref<vantor::Text> _vipBonus;
  vantor::Ref<vantor::Text> _allCredits;
  vantor::Ref<vantor::Text> _vipPoints;

 protected:
  void FindObjs();
  void InitUIEvent();
  virtual void OnCollectButtonClick() {}
};

class DailyBounsUICtrl : public DailyBounsUICtrl_Base {
 public:
  static constexpr float kRevealDelay = 0.7f;
  static constexpr float kCloseSeconds = 0.5f;

  // _bouns, _multiplier, _vipBonus, _allCredits, _vipPoints.
  std::vector<vantor::Ref<vantor::Text>> texts;
  // The coins to collect.
  int allRewards = 0;
  // Runs after collecting; may be empty.
  std::function<void()> callback;

  // Opens the popup and hands it the callback. When the popup cannot be made the callback runs
  // at once, so whatever waits on it goes on.
  static void Show(std::function<void()> callback);

  // After restarting a broken or completed streak: the collections of the streak so far (0 on
  // its first day).
  int GetTodayIndex();
  // (index + 1) x DailyBounds plus the VIP extra: dailyBounsMore x that base in single
  // precision, to the nearest integer with halves to even.
  static int RewardFor(int index, float dailyBounsMore);
  // "+" and the extra in percent (at most 7 significant digits) and "%": "+10%", "+0%".
  static std::string VipBonusText(float dailyBounsMore);

  // Fills in the amounts and runs the reveal.
  void ShowAnimation();

  static void RegisterType();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 protected:
  void OnCollectButtonClick() override;

 private:
  vantor::Sequence reveal_;
};

}  // namespace SlotsGame::Quillmoor
