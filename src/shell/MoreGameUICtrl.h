#pragma once
// The more-games panel (UITypeDefine::MoreGameUI): a scrolling row of the maker's app icons,
// each opening its store link. The row is built from _iconMarketPaths when the panel starts
// (icon i is the sprite _iconPath + (i + 1)) and shown 0.4 s later, scrolled to its start.
// Close plays the content's clip backward and destroys the panel 0.4 s later.
//
//   MoreGameUICtrl::OpenUI();
//
// The link list is empty in this build, so the row stays empty.
#include <string>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Selectable.h"

class MoreGameUICtrl : public vantor::Component {
 public:
  static constexpr float kShowRowSeconds = 0.4f;
  static constexpr float kCloseSeconds = 0.4f;
  // The gap between two icons of the row.
  static constexpr float kIconSpacing = 20.0f;

  // The store links shown, in icon order.
  static inline std::vector<std::string> _iconMarketPaths;

  static void RegisterType();
  static void OpenUI();

  // Folder of the icons, named "1", "2", ... in list order.
  std::string _iconPath = "CommonAssets/Sprite/MoreGame/";
  // "Content": carries the open and close clip.
  vantor::Ref<vantor::Node> _content;
  // "Content/IconList/Viewport/Content": the row; its first child is the icon template.
  vantor::Ref<vantor::Node> _iconList;
  vantor::Ref<vantor::Button> _close;

  void Start() override;

  // Opens the store link at `index`; nothing for an index outside the list.
  void OnClickIcon(int index);
  // Closes the panel (once).
  void CloseUI();

 private:
  void FindObjs();
  void FillIcons();
  void ShowRow();

  bool closing_ = false;
};
