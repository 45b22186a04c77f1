/*
 * Shows a scrollable row of icons, each opening its own link from _iconMarketPaths. Start looks up
 * the nodes, copies the template icon once per link and hides the row, which ShowRow brings back
 * after kShowRowSeconds. Link, picture and place in the row all follow from the same index, so the
 * order of the links is the order on screen.
 */
#include "shell/MoreGameUICtrl.h"

#include "framework/ResourceManager.h"
#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "shell/LobbyPanelTools.h"
#include "shell/PCF.h"
#include "shell/UITypeDefine.h"
#include "uitoolkit/AnimationExtent.h"
#include "vantor/anim/Animation.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/platform/Application.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/ScrollRect.h"

void MoreGameUICtrl::RegisterType() {
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<MoreGameUICtrl>("MoreGameUICtrl")
        .Field("_iconPath", &MoreGameUICtrl::_iconPath);
    return true;
  }();
}

void MoreGameUICtrl::OpenUI() {
  RegisterType();
  CFramework::UIManager::I()->OpenUI<MoreGameUICtrl>(UITypeDefine::MoreGameUI);
}

void MoreGameUICtrl::FindObjs() {
  _content = node()->Find("Content");
  _iconList = node()->Find("Content/IconList/Viewport/Content");
  _close = LobbyPanelTools::ButtonAt(node(), "Content/Close");
  if (_close) _close->onClick.AddListener([this] { CloseUI(); }, this);
}

void MoreGameUICtrl::Start() {
  FindObjs();
  FillIcons();
  if (_iconList) {
    _iconList->SetActive(false);
    CFramework::SchudleManger::I()->Schudle([this] { ShowRow(); }, kShowRowSeconds, this);
  }
  // Has to come before the clip is played: a template without an Animation gets its component
  // here, and the next line looks for it.
  LobbyPanelTools::EnsurePopClip(_content.Get());
  if (_content) AnimationExtent::OrderPlay(_content->GetComponent<vantor::Animation>());
}

void MoreGameUICtrl::FillIcons() {
  if (!_iconList || _iconList->children().empty()) return;
  // The first child of the row must be the template icon, as it gives the copies their look, start
  // position and spacing.
  vantor::Node* iconTemplate = _iconList->GetChild(0);
  // The row has no layout of its own: each copy goes one icon width (and a gap) further.
  const vantor::Vector2 start = iconTemplate->anchoredPosition();
  // Measured once from the template, so a picture of another size doesn't move its neighbours.
  // With a start of 100 and a step of 300 the copies stand at 100, 400 and 700.
  const float step = iconTemplate->rectSize().x + kIconSpacing;
  for (size_t i = 0; i < _iconMarketPaths.size(); ++i) {
    vantor::Node* copy = PCF::CreateObj(iconTemplate, _iconList.Get(), true);
    if (!copy) continue;
    copy->SetAnchoredPosition({start.x + step * static_cast<float>(i), start.y});
    // Pictures are named from 1 but links count from 0: the first icon shows picture "1" and opens
    // link 0.
    if (auto* image = copy->GetComponent<vantor::Image>()) {
      // A missing picture leaves the icon empty.
      image->sprite =
          CFramework::ResourceManager::I()->LoadAsset<vantor::Sprite>(_iconPath, std::to_string(i + 1));
      image->SetNativeSize();
    }
    if (auto* button = copy->GetComponent<vantor::Button>()) {
      const int index = static_cast<int>(i);
      button->onClick.AddListener([this, index] { OnClickIcon(index); }, this);
    }
  }
  // Hidden because copy 0 stands exactly where the template does.
  iconTemplate->SetActive(false);
}

void MoreGameUICtrl::ShowRow() {
  // This runs some time after Start, so the row is checked again before use.
  if (!_iconList) return;
  _iconList->SetActive(true);
  vantor::Node* view = node()->Find("Content/IconList");
  auto* scroll = view ? view->GetComponent<vantor::ScrollRect>() : nullptr;
  // Puts the scrolled content back at its origin, so the row appears from its starting position.
  if (scroll && scroll->content) scroll->content->SetLocalPosition({0, 0, 0});
}

void MoreGameUICtrl::OnClickIcon(int index) {
  if (index < 0 || static_cast<size_t>(index) >= _iconMarketPaths.size()) return;
  vantor::Application::OpenURL(_iconMarketPaths[static_cast<size_t>(index)]);
}

void MoreGameUICtrl::CloseUI() {
  // A second press while it closes would replay the clip and close twice.
  if (closing_) return;
  closing_ = true;
  if (_content) AnimationExtent::ReserverPlay(_content->GetComponent<vantor::Animation>());
  // Removal waits kCloseSeconds so that the reversed clip can be seen.
  CFramework::UIManager::I()->DelayColse(UITypeDefine::MoreGameUI, kCloseSeconds, true, true);
}
