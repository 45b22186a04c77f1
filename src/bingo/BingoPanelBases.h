#pragma once
// Node bindings of five bingo panels (store, new theme, quest finished, quests, ranks). A panel
// controller derives from one, calls FindObjs when its panel is made (children looked up by
// fixed paths; a missing child leaves its field empty) and then InitUIEvent, which adds one
// click listener per button calling a handler that is empty here. The item controls bind
// the children of one repeated row.
#include <functional>
#include <string>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

namespace Bingo::Fenwold {

// Shared lookups of the bases.
class PanelBindings : public vantor::Component {
 public:
  virtual void FindObjs() = 0;
  // Expects FindObjs to have found every button; a missing one gets no listener.
  virtual void InitUIEvent() = 0;

 protected:
  static vantor::Node* NodeAt(vantor::Node* root, const std::string& path);
  template <class T>
  static T* At(vantor::Node* root, const std::string& path) {
    vantor::Node* n = NodeAt(root, path);
    return n ? n->GetComponent<T>() : nullptr;
  }
  // Adds the button's click listener, bound to this panel's life; nothing without a button.
  void Listen(const vantor::Ref<vantor::Button>& button, std::function<void()> handler);
};

class GameChargeUICtrl_Base : public PanelBindings {
 public:
  void FindObjs() override;
  void InitUIEvent() override;
  virtual void OnCloseButtonClick() {}

  vantor::Ref<vantor::Node> _content, _deatils, _menus;
  vantor::Ref<vantor::Button> _closeButton;
};

class NewThemeOpenUICtrl_Base : public PanelBindings {
 public:
  void FindObjs() override;
  void InitUIEvent() override;
  virtual void OnPlayNowClick() {}
  virtual void OnLaterClick() {}

  vantor::Ref<vantor::Node> _content, _classRuler, _specilRuler, _levelContent, _themes, _windows;
  vantor::Ref<vantor::Button> _playNow, _later;
};

class QuestFinihTipUICtrl_Base : public PanelBindings {
 public:
  // One reward row.
  struct ToolItem_IC {
    explicit ToolItem_IC(vantor::Node* node);
    vantor::Ref<vantor::Node> self;
    vantor::Ref<vantor::Image> icon;
    vantor::Ref<vantor::Text> value;
  };

  void FindObjs() override;
  void InitUIEvent() override;
  virtual void OnShareClick() {}
  virtual void OnNoClick() {}
  virtual void OnOkClick() {}
  virtual void OnCloseClick() {}

  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Text> _title, _textContent;
  vantor::Ref<vantor::Node> _toolItem, _toolItems;
  vantor::Ref<vantor::Button> _share, _no, _ok, _close;
};

class QuestUICtrl_Base : public PanelBindings {
 public:
  // One quest row; its receive button gets no listener here.
  struct TaskItem_IC {
    explicit TaskItem_IC(vantor::Node* node);
    vantor::Ref<vantor::Node> self, background;
    vantor::Ref<vantor::Image> icon;
    vantor::Ref<vantor::Text> title, descript;
    vantor::Ref<vantor::Image> rewardIcon;
    vantor::Ref<vantor::Text> rewardCount;
    vantor::Ref<vantor::Button> receive;
    vantor::Ref<vantor::Slider> progressSlider;
    vantor::Ref<vantor::Node> progressBack;
    vantor::Ref<vantor::Text> progressText;
    vantor::Ref<vantor::Node> waitRestMark;
  };

  void FindObjs() override;
  void InitUIEvent() override;
  virtual void OnDailyClick() {}
  virtual void OnWeeklyClick() {}
  virtual void OnCloseButtonClick() {}

  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Button> _daily, _weekly;
  vantor::Ref<vantor::Node> _taskBody, _taskItem, _taskBodyList;
  vantor::Ref<vantor::Button> _closeButton;
};

class RankUICtrl_Base : public PanelBindings {
 public:
  // One rank row.
  struct RankItem_IC {
    explicit RankItem_IC(vantor::Node* node);
    vantor::Ref<vantor::Node> self, background, rankMark;
    vantor::Ref<vantor::Text> rank, name;
    vantor::Ref<vantor::Image> headPicIcon;
    vantor::Ref<vantor::Text> bingoCount;
  };

  void FindObjs() override;
  void InitUIEvent() override;
  virtual void OnDailyClick() {}
  virtual void OnWeeklyClick() {}
  virtual void OnMonthlyClick() {}
  virtual void OnCloseButtonClick() {}

  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Button> _daily, _weekly, _monthly;
  vantor::Ref<vantor::Node> _rankBody, _rankItem, _rankBodyList;
  vantor::Ref<vantor::Text> _selfRank, _resetTime;
  vantor::Ref<vantor::Button> _closeButton;
};

}  // namespace Bingo::Fenwold
