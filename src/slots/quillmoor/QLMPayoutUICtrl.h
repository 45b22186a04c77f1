#pragma once
// The pay-table popup (UITypeDefine::QLMPayoutUI): the pay-table picture of the machine that is
// open and a close button. It opens with its content's clip played forward and closes by
// playing it backward, the panel going 0.5 s later.
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

namespace SlotsGame::Quillmoor {

class QuillmoorPayOutUICtrl_Base : public vantor::Component {
 public:
  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Image> _background;
  vantor::Ref<vantor::Button> _closeButton;

  virtual void OnCloseButtonClick() {}

 protected:
  void FindObjs();
  void InitUIEvent();
};

class QLMPayoutUICtrl : public QuillmoorPayOutUICtrl_Base {
 public:
  static constexpr float kCloseSeconds = 0.5f;

  void OnCloseButtonClick() override;

  static void RegisterType();

  void Awake() override;
  void Start() override;
};

}  // namespace SlotsGame::Quillmoor
