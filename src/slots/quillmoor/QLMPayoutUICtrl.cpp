#include "slots/quillmoor/QLMPayoutUICtrl.h"

#include "framework/UIManager.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/QLMPCF.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "uitoolkit/AnimationExtent.h"
#include "vantor/assets/TypeRegistry.h"

namespace SlotsGame::Quillmoor {

using vantor::Node;

void QuillmoorPayOutUICtrl_Base::FindObjs() {
  Node* root = node();
  _content = root->Find("Content");
  Node* background = root->Find("Content/Background");
  _background = background ? background->GetComponent<vantor::Image>() : nullptr;
  Node* close = root->Find("Content/CloseButton");
  _closeButton = close ? close->GetComponent<vantor::Button>() : nullptr;
}

void QuillmoorPayOutUICtrl_Base::InitUIEvent() {
  if (_closeButton) _closeButton->onClick.AddListener([this] { OnCloseButtonClick(); }, this);
}

void QLMPayoutUICtrl::RegisterType() {
  vantor::TypeRegistry::Register<QLMPayoutUICtrl>("QLMPayoutUICtrl");
}

void QLMPayoutUICtrl::Awake() {
  FindObjs();
  InitUIEvent();
  if (_content) AnimationExtent::OrderPlay(_content->GetComponent<vantor::Animation>());
}

void QLMPayoutUICtrl::Start() {
  if (_background && QuillmoorGameMain::LevelConfig)
    _background->sprite = QLMPCF::LoadPayoutIcon(QuillmoorGameMain::LevelConfig->MachineId);
}

void QLMPayoutUICtrl::OnCloseButtonClick() {
  if (_content) AnimationExtent::ReserverPlay(_content->GetComponent<vantor::Animation>());
  CFramework::UIManager::I()->DelayColse(UITypeDefine::QLMPayoutUI, kCloseSeconds, true, true);
}

}  // namespace SlotsGame::Quillmoor
