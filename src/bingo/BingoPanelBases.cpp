/*
 * Resolves a panel's child nodes and controls from path strings under the panel's own node, then
 * connects its buttons to virtual click handlers. FindObjs has to run before InitUIEvent, because
 * Listen skips an empty button reference and does not try again later. The row structs do the same
 * lookup in their constructors, but relative to the row's node instead of the panel's.
 */
#include "bingo/BingoPanelBases.h"

namespace Bingo::Fenwold {

using vantor::Button;
using vantor::Image;
using vantor::Node;
using vantor::Slider;
using vantor::Text;

// A null root gives null instead of a crash, so the row constructors accept a null node and simply
// end up with empty fields.
Node* PanelBindings::NodeAt(Node* root, const std::string& path) { return root ? root->Find(path) : nullptr; }

void PanelBindings::Listen(const vantor::Ref<Button>& button, std::function<void()> handler) {
  // The handlers capture the panel as a raw pointer, so passing this as the second argument is
  // what ties the listener to the panel. Nothing here looks for an earlier listener, so
  // InitUIEvent is meant to run once per panel.
  if (Button* b = button.Get()) b->onClick.AddListener(std::move(handler), this);
}

void GameChargeUICtrl_Base::FindObjs() {
  Node* root = node();
  _content = NodeAt(root, "Content");
  // The spelling is part of the lookup key: changing it here without renaming the node leaves
  // _deatils empty.
  _deatils = NodeAt(root, "Content/Deatils");
  _menus = NodeAt(root, "Content/Menus");
  _closeButton = At<Button>(root, "Content/CloseButton");
}

void GameChargeUICtrl_Base::InitUIEvent() {
  // The call goes through the virtual method, so a derived controller reacts by overriding it and
  // needs no listener of its own.
  Listen(_closeButton, [this] { OnCloseButtonClick(); });
}

void NewThemeOpenUICtrl_Base::FindObjs() {
  Node* root = node();
  _content = NodeAt(root, "Content");
  _classRuler = NodeAt(root, "Content/LevelInfo/ClassRuler");
  _specilRuler = NodeAt(root, "Content/LevelInfo/SpecilRuler");
  _levelContent = NodeAt(root, "Content/LevelInfo/LevelTheme/ThemeMask/LevelContent");
  // The path starts at the root again and passes through LevelContent, so without that node both
  // _levelContent and _themes are empty, while _windows, a sibling, is still found.
  _themes = NodeAt(root, "Content/LevelInfo/LevelTheme/ThemeMask/LevelContent/Themes");
  _windows = NodeAt(root, "Content/LevelInfo/LevelTheme/ThemeMask/Windows");
  _playNow = At<Button>(root, "Content/PlayNow");
  _later = At<Button>(root, "Content/Later");
}

void NewThemeOpenUICtrl_Base::InitUIEvent() {
  Listen(_playNow, [this] { OnPlayNowClick(); });
  Listen(_later, [this] { OnLaterClick(); });
}

QuestFinihTipUICtrl_Base::ToolItem_IC::ToolItem_IC(Node* node)
    : self(node), icon(At<Image>(node, "Icon")), value(At<Text>(node, "Value")) {}

void QuestFinihTipUICtrl_Base::FindObjs() {
  Node* root = node();
  _content = NodeAt(root, "Content");
  _title = At<Text>(root, "Content/Title");
  _textContent = At<Text>(root, "Content/TextContent");
  // ToolItem and ToolItems are two separate siblings whose paths differ by one letter.
  _toolItem = NodeAt(root, "Content/ToolItem");
  _toolItems = NodeAt(root, "Content/ToolItems");
  _share = At<Button>(root, "Content/Share");
  _no = At<Button>(root, "Content/No");
  _ok = At<Button>(root, "Content/Ok");
  _close = At<Button>(root, "Content/Close");
}

void QuestFinihTipUICtrl_Base::InitUIEvent() {
  Listen(_share, [this] { OnShareClick(); });
  Listen(_no, [this] { OnNoClick(); });
  Listen(_ok, [this] { OnOkClick(); });
  Listen(_close, [this] { OnCloseClick(); });
}

// The progressBack and progressText paths run through the ProgressSlider node, not its Slider
// component. They are therefore found even when that node carries no Slider and progressSlider is
// empty.
QuestUICtrl_Base::TaskItem_IC::TaskItem_IC(Node* node)
    : self(node),
      background(NodeAt(node, "Background")),
      icon(At<Image>(node, "Icon")),
      title(At<Text>(node, "Title")),
      descript(At<Text>(node, "Descript")),
      rewardIcon(At<Image>(node, "RewardIcon")),
      rewardCount(At<Text>(node, "RewardCount")),
      receive(At<Button>(node, "Receive")),
      progressSlider(At<Slider>(node, "ProgressSlider")),
      progressBack(NodeAt(node, "ProgressSlider/ProgressBack")),
      progressText(At<Text>(node, "ProgressSlider/ProgressText")),
      waitRestMark(NodeAt(node, "WaitRestMark")) {}

void QuestUICtrl_Base::FindObjs() {
  Node* root = node();
  _content = NodeAt(root, "Content");
  _daily = At<Button>(root, "Content/Menus/Daily");
  _weekly = At<Button>(root, "Content/Menus/Weekly");
  _taskBody = NodeAt(root, "Content/TaskBody");
  _taskItem = NodeAt(root, "Content/TaskBody/Viewport/TaskItem");
  _taskBodyList = NodeAt(root, "Content/TaskBody/Viewport/TaskBodyList");
  _closeButton = At<Button>(root, "Content/CloseButton");
}

void QuestUICtrl_Base::InitUIEvent() {
  Listen(_daily, [this] { OnDailyClick(); });
  Listen(_weekly, [this] { OnWeeklyClick(); });
  Listen(_closeButton, [this] { OnCloseButtonClick(); });
}

// The head picture sits one level deeper than the other children; a missing HeadPicBox empties
// headPicIcon alone.
RankUICtrl_Base::RankItem_IC::RankItem_IC(Node* node)
    : self(node),
      background(NodeAt(node, "Background")),
      rankMark(NodeAt(node, "RankMark")),
      rank(At<Text>(node, "Rank")),
      name(At<Text>(node, "Name")),
      headPicIcon(At<Image>(node, "HeadPicBox/HeadPicIcon")),
      bingoCount(At<Text>(node, "BingoCount")) {}

void RankUICtrl_Base::FindObjs() {
  Node* root = node();
  _content = NodeAt(root, "Content");
  _daily = At<Button>(root, "Content/Menus/Daily");
  _weekly = At<Button>(root, "Content/Menus/Weekly");
  _monthly = At<Button>(root, "Content/Menus/Monthly");
  _rankBody = NodeAt(root, "Content/RankBody");
  _rankItem = NodeAt(root, "Content/RankBody/Viewport/RankItem");
  _rankBodyList = NodeAt(root, "Content/RankBody/Viewport/RankBodyList");
  _selfRank = At<Text>(root, "Content/SelfRank");
  _resetTime = At<Text>(root, "Content/ResetTime");
  _closeButton = At<Button>(root, "Content/CloseButton");
}

void RankUICtrl_Base::InitUIEvent() {
  Listen(_daily, [this] { OnDailyClick(); });
  Listen(_weekly, [this] { OnWeeklyClick(); });
  Listen(_monthly, [this] { OnMonthlyClick(); });
  Listen(_closeButton, [this] { OnCloseButtonClick(); });
}

}  // namespace Bingo::Fenwold
