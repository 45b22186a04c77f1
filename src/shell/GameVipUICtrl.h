#pragma once
// The VIP popup (UITypeDefine::GameVipUI): the player's VIP level, the progress toward the next
// level, and the VIP pack for sale. The pack lifts the player straight to the top level (6) and
// adds 180000 coins. RestoryVIP applies the same grant when the store reports an earlier VIP
// purchase again (the store facade's restore path).
//
//   CFramework::UIManager::I()->OpenUI<GameVipUICtrl>(UITypeDefine::GameVipUI);
//
// The purchase's goods are granted whenever the store answers with a success, even if the
// popup was closed while the player was paying: only the refresh of the popup needs it alive.
#include <memory>
#include <string>

#include "foundation/tables/ExcelReadCode.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

// Node lookups of the VIP popup's template and its three handlers (empty here).
class GameVipUICtrl_Base : public vantor::Component {
 public:
  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Button> _close;
  vantor::Ref<vantor::Node> _topLevel;
  vantor::Ref<vantor::Image> _topLevelIcon;
  vantor::Ref<vantor::Node> _noTopObj;
  vantor::Ref<vantor::Text> _levelUpTip;
  vantor::Ref<vantor::Text> _levelUpNeedPoint;
  vantor::Ref<vantor::Slider> _levelProgress;
  vantor::Ref<vantor::Text> _progressText;
  vantor::Ref<vantor::Image> _nowLevelIcon;
  vantor::Ref<vantor::Image> _nextLevelIcon;
  vantor::Ref<vantor::Button> _buyVip;

 protected:
  void FindObjs();
  void InitUIEvent();

  virtual void OnCloseClick() {}
  virtual void OnLevelProgressValueChanged(float /*value*/) {}
  virtual void OnBuyVipClick() {}
};

class GameVipUICtrl : public GameVipUICtrl_Base {
 public:
  // Coins granted with the VIP pack.
  static inline int buyVipCreditRewards = 180000;
  static constexpr int kTopVipLevel = 6;
  static constexpr float kCloseSeconds = 0.4f;

  // The row of the level above the player's; null at the top or without such a row.
  std::shared_ptr<const ExcelReadCode::GameVipConfig> nextLevelConfig;
  // 18 blanks leave room for the points text laid over the gap; {0} is the next level.
  std::string tipLevelUpString = "Only                  points left to be a VIP{0}!";

  // Fills the popup from the player's VIP state. A player below the top level whose next
  // level has no row (or a row that needs no points) sees the top-level view.
  void InitUI();
  // Good 7 only: the VIP pack granted again without a purchase message (never lowering a
  // higher level or more points). Other goods do nothing.
  static void RestoryVIP(int iAPGoodsId);

  static void RegisterType();

  void Awake() override;
  void Start() override;

 protected:
  void OnCloseClick() override;
  void OnBuyVipClick() override;

 private:
  // The goods of a successful VIP purchase: the top level's points and level, then the coins.
  static void GrantVipPack();

  bool closing_ = false;
};
