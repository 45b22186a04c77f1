#pragma once
// The level-up panel (UITypeDefine::PlayerLevelUpUI): announces a new player level with its
// rewards (a diamond and a coin reward) and closes on OK, fading its content out in 1 s.
//
//   PlayerLevelUpUICtrl::ShowPlayerLevelUpUI(5, {ToolsItem::Get(ItemType::Diamond, 10),
//                                                ToolsItem::Get(ItemType::Coin, 100)},
//                                            [] { ... }, ClientServerLib::Object());
//
// The panel shows the level and the counts it is given (the diamond count on the diamond
// reward, the coin count on the coin reward). The opener's callback runs when the panel
// closes; the other data stays attached to the panel's node under "data".
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "player/ToolsItem.h"
#include "foundation/Reflection.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

class PlayerLevelUpUICtrl_Base : public vantor::Component {
 public:
  // One reward node: its picture "Icon" and its text "Count".
  class RewardItem_IC {
   public:
    explicit RewardItem_IC(vantor::Node* node);
    vantor::Ref<vantor::Node> self;
    vantor::Ref<vantor::Image> icon;
    vantor::Ref<vantor::Text> count;
  };

  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Node> _starts;
  vantor::Ref<vantor::Text> _playerLevel;
  vantor::Ref<vantor::Node> _diamonReward;
  vantor::Ref<vantor::Node> _coinReward;
  vantor::Ref<vantor::Button> _okButton;

  void FindObjs();
  void InitUIEvent();
  virtual void OnOkButtonClick() {}
};

class PlayerLevelUpUICtrl : public PlayerLevelUpUICtrl_Base {
 public:
  static constexpr float kCloseSeconds = 1.0f;
  static inline const std::string kDataKey = "data";

  static void ShowPlayerLevelUpUI(int level, std::vector<Bingo::Core::ToolsItem> rewards,
                                  std::function<void()> callback, ClientServerLib::Object otherData);
  static void RegisterType();

  std::vector<Bingo::Core::ToolsItem> rewardItems;
  int level = 0;
  std::array<std::shared_ptr<RewardItem_IC>, 2> rewardItemIcs;

  // Writes the level and the reward counts into the panel.
  void ShowContent();

  void Awake() override;
  void Start() override;
  void OnOkButtonClick() override;
};
