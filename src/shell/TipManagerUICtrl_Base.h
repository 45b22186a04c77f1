#pragma once
// The node bindings of the tip layer: one reference per child of the layer's root, looked up
// by name when the layer is made, and the item controls that bind the parts of a child.
// A child that the template lacks is logged once and stays null; the displays that need it do
// nothing.
#include <string>

#include "vantor/anim/Animation.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"

class TipManagerUICtrl_Base : public vantor::Component {
 public:
  // The message box.
  struct ErrorTip_IC {
    explicit ErrorTip_IC(vantor::Node* node);
    vantor::Ref<vantor::Node> self, content;
    vantor::Ref<vantor::Text> title, tipInfo;
    vantor::Ref<vantor::Node> yes, no, oK, closeDisConnect;  // button nodes (TipButtons)
  };
  struct HandTip_IC {
    explicit HandTip_IC(vantor::Node* node);
    vantor::Ref<vantor::Node> self, rightHand, leftHand;
  };
  // The reward box.
  struct RewadTip_IC {
    explicit RewadTip_IC(vantor::Node* node);
    vantor::Ref<vantor::Node> self, content;
    vantor::Ref<vantor::Text> title, tipText;
    vantor::Ref<vantor::Node> ok;
  };
  // The win banner.
  struct BigWinTip_IC {
    explicit BigWinTip_IC(vantor::Node* node);
    vantor::Ref<vantor::Node> self, content, bigWin, superWin, megaWin;
    vantor::Ref<vantor::Text> winCountText;
    vantor::Ref<vantor::Node> skip;
  };
  // The module win picture.
  struct QLMWinType_IC {
    explicit QLMWinType_IC(vantor::Node* node);
    vantor::Ref<vantor::Node> self, content;
    vantor::Ref<vantor::Image> winType;
  };

  void Awake() override;

  vantor::Ref<vantor::Node> _waitTip, _loading, _mulitpFlyObjs, _flyTipText, _flyIconText, _errorTip,
      _handTip, _rewadTip, _tempObj, _cloudEffect, _bigWinTip, _qLMWinType;

  // The clip animation of a node (null for a null node or none).
  static vantor::Animation* AnimationOf(vantor::Node* node);

 protected:
  virtual void FindObjs();
  virtual void InitUIEvent() {}

 private:
  vantor::Node* Child(const std::string& name);
};
