/*
 * Opens the level-up panel, fills in the level and rewards, and closes it on OK with a fade.
 * ShowPlayerLevelUpUI hands UIManager a callback that stores the opener's values on the panel's
 * component and calls ShowContent. Awake has to run before that callback, because it finds the
 * nodes and sets default rewards that would otherwise replace the opener's. Start writes the
 * content again from the same fields, which is harmless to repeat.
 */
#include "shell/PlayerLevelUpUICtrl.h"

#include <exception>
#include <string>
#include <utility>

#include "framework/DataContaner.h"
#include "framework/UIManager.h"
#include "framework/Util.h"
#include "shell/LobbyPanelTools.h"
#include "shell/ProjectExtent.h"
#include "shell/UITypeDefine.h"
#include "uitoolkit/NumberExtention.h"
#include "framework/VantorExtention.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/tween/TweenShortcuts.h"
#include "vantor/ui/Canvas.h"

using Bingo::Core::ItemType;
using Bingo::Core::ToolsItem;

// A missing node or child leaves its reference null, and ShowContent skips what is null.
PlayerLevelUpUICtrl_Base::RewardItem_IC::RewardItem_IC(vantor::Node* node) : self(node) {
  vantor::Node* iconNode = node ? node->Find("Icon") : nullptr;
  vantor::Node* countNode = node ? node->Find("Count") : nullptr;
  icon = iconNode ? iconNode->GetComponent<vantor::Image>() : nullptr;
  count = countNode ? countNode->GetComponent<vantor::Text>() : nullptr;
}

void PlayerLevelUpUICtrl_Base::FindObjs() {
  _content = node()->Find("Content");
  _starts = node()->Find("Content/LevelPart/Starts");
  vantor::Node* level = node()->Find("Content/LevelPart/Levelback/PlayerLevel");
  _playerLevel = level ? level->GetComponent<vantor::Text>() : nullptr;
  _diamonReward = node()->Find("Content/RewardPart/DiamonReward");
  _coinReward = node()->Find("Content/RewardPart/CoinReward");
  _okButton = LobbyPanelTools::ButtonAt(node(), "Content/OkButton");
}

void PlayerLevelUpUICtrl_Base::InitUIEvent() {
  // The call is virtual, so the listener added by the base reaches the derived class's close.
  if (_okButton) _okButton->onClick.AddListener([this] { OnOkButtonClick(); }, this);
}

void PlayerLevelUpUICtrl::RegisterType() {
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<PlayerLevelUpUICtrl>("PlayerLevelUpUICtrl");
    return true;
  }();
}

void PlayerLevelUpUICtrl::ShowPlayerLevelUpUI(int level, std::vector<ToolsItem> rewards,
                                              std::function<void()> callback,
                                              ClientServerLib::Object otherData) {
  RegisterType();
  // The values move into the callback and live there until the panel is delivered, which need not
  // happen before this function returns.
  CFramework::UIManager::I()->OpenUI<PlayerLevelUpUICtrl>(
      UITypeDefine::PlayerLevelUpUI, [level, rewards = std::move(rewards), callback = std::move(callback),
                                      otherData = std::move(otherData)](vantor::Node* panel) {
        auto* ctrl = panel ? panel->GetComponent<PlayerLevelUpUICtrl>() : nullptr;
        if (!ctrl) return;
        ctrl->rewardItems = rewards;
        ctrl->level = level;
        // Needed even though Start shows the content too: if Start has already run, the panel
        // would keep the earlier values.
        ctrl->ShowContent();
        if (callback) {
          VantorExtention::AddCloseCallback(panel, VantorExtention::NodeCallback([callback](vantor::Node*) {
                                              // An exception from the opener's callback is logged
                                              // here, so it does not break into the code that is
                                              // closing the panel.
                                              try {
                                                callback();
                                              } catch (const std::exception& e) {
                                                CFramework::Util::LogException(e);
                                              }
                                            }));
        }
        CFramework::AttachDataExtention::AddData(panel, CFramework::AttachHost(ctrl), kDataKey, otherData);
      });
}

void PlayerLevelUpUICtrl::Awake() {
  FindObjs();
  InitUIEvent();
  auto make = [](vantor::Node* n) { return std::make_shared<RewardItem_IC>(n); };
  // Index 0 is the diamond reward and index 1 the coin reward; ShowContent pairs them with its
  // kinds by the same index, so both orders must change together.
  rewardItemIcs[0] = ProjectExtent::GetItemCtrl<RewardItem_IC>(_diamonReward.Get(), this, make);
  rewardItemIcs[1] = ProjectExtent::GetItemCtrl<RewardItem_IC>(_coinReward.Get(), this, make);
  // Defaults of 10 diamonds and 100 coins, shown by a panel that was opened without
  // ShowPlayerLevelUpUI.
  rewardItems = {ToolsItem::Get(ItemType::Diamond, 10), ToolsItem::Get(ItemType::Coin, 100)};
}

void PlayerLevelUpUICtrl::Start() {
  ShowContent();
}

void PlayerLevelUpUICtrl::ShowContent() {
  if (_playerLevel) _playerLevel->text = std::to_string(level);
  const ItemType kinds[2] = {ItemType::Diamond, ItemType::Coin};
  for (size_t i = 0; i < rewardItemIcs.size(); ++i) {
    const auto& ic = rewardItemIcs[i];
    if (!ic || !ic->self) continue;
    const int32_t count = ToolsItem::GetCount(rewardItems, kinds[i]);
    // A reward the level does not give is not shown.
    ic->self->SetActive(count > 0);
    if (ic->count) ic->count->text = "x" + NumberExtention::ToMoneyStr(count);
  }
}

void PlayerLevelUpUICtrl::OnOkButtonClick() {
  // A tap on a panel that does not count as open starts neither the fade nor the close.
  if (!VantorExtention::GetUIIsOpen(node())) return;
  if (_content) {
    auto* group = _content->GetComponent<vantor::CanvasGroup>();
    // The fade works on a CanvasGroup's alpha, which covers the content and its children together,
    // so one is added when the panel has none.
    if (!group) group = _content->AddComponent<vantor::CanvasGroup>();
    vantor::Ref<vantor::CanvasGroup> ref(group);
    // Both functions go through a reference that is tested on each use, so the tween does no harm
    // if the group is destroyed before it ends.
    vantor::DOFade([ref] { return ref ? ref->alpha : 0.0f; },
                   [ref](float a) {
                     if (ref) ref->alpha = a;
                   },
                   0.0f, kCloseSeconds, group);
  }
  // The delay equals the fade's length, so the panel stays up until the alpha reaches 0. It stands
  // outside the content check: a panel without content still closes after the same second.
  CFramework::UIManager::I()->DelayColse(UITypeDefine::PlayerLevelUpUI, kCloseSeconds, true, true);
}
