/*
 * Binds the tip layer's template to typed references. Awake resolves the root's children by name,
 * and the item controls resolve the parts inside one child by path. Lookups pass null along, so an
 * absent part leaves a null reference that its user must test; parts inside an item control go
 * null without a log entry.
 */
#include "shell/TipManagerUICtrl_Base.h"

#include "shell/TipButtons.h"
#include "vantor/core/Debug.h"

using vantor::Node;

namespace {
Node* Find(Node* node, const std::string& path) {
  return node ? node->Find(path) : nullptr;
}
template <class T>
T* ComponentAt(Node* node, const std::string& path) {
  Node* found = Find(node, path);
  return found ? found->GetComponent<T>() : nullptr;
}
}  // namespace

// Paths are relative to the box's node. The buttons go through ButtonAt, so a node that exists but
// carries no Button also ends up null, while content needs only the node.
TipManagerUICtrl_Base::ErrorTip_IC::ErrorTip_IC(Node* node)
    : self(node),
      content(Find(node, "Content")),
      title(ComponentAt<vantor::Text>(node, "Content/Title")),
      tipInfo(ComponentAt<vantor::Text>(node, "Content/TipInfo")),
      yes(TipButtons::ButtonAt(node, "Content/Buttons/Yes")),
      no(TipButtons::ButtonAt(node, "Content/Buttons/No")),
      oK(TipButtons::ButtonAt(node, "Content/Buttons/OK")),
      closeDisConnect(TipButtons::ButtonAt(node, "Content/CloseDisConnect")) {}

TipManagerUICtrl_Base::HandTip_IC::HandTip_IC(Node* node)
    : self(node), rightHand(Find(node, "RightHand")), leftHand(Find(node, "LeftHand")) {}

TipManagerUICtrl_Base::RewadTip_IC::RewadTip_IC(Node* node)
    : self(node),
      content(Find(node, "Content")),
      title(ComponentAt<vantor::Text>(node, "Content/Title")),
      tipText(ComponentAt<vantor::Text>(node, "Content/TipText")),
      ok(TipButtons::ButtonAt(node, "Content/Ok")) {}

TipManagerUICtrl_Base::BigWinTip_IC::BigWinTip_IC(Node* node)
    : self(node),
      content(Find(node, "Content")),
      bigWin(Find(node, "Content/BigWin")),
      superWin(Find(node, "Content/SuperWin")),
      megaWin(Find(node, "Content/MegaWin")),
      winCountText(ComponentAt<vantor::Text>(node, "Content/WinCount/WinCountText")),
      skip(TipButtons::ButtonAt(node, "Content/Skip")) {}

TipManagerUICtrl_Base::QLMWinType_IC::QLMWinType_IC(Node* node)
    : self(node),
      content(Find(node, "Content")),
      winType(ComponentAt<vantor::Image>(node, "Content/WinType")) {}

// The references are filled first so that an InitUIEvent override can use them. A derived Awake
// must call this one before it touches any reference.
void TipManagerUICtrl_Base::Awake() {
  FindObjs();
  InitUIEvent();
}

vantor::Animation* TipManagerUICtrl_Base::AnimationOf(Node* node) {
  return node ? node->GetComponent<vantor::Animation>() : nullptr;
}

Node* TipManagerUICtrl_Base::Child(const std::string& name) {
  Node* found = node()->Find(name);
  if (!found) vantor::Debug::LogError("tip layer: child '" + name + "' is missing");
  return found;
}

// The strings must match the template's child names exactly, odd spellings included; a child
// renamed only in the template leaves its reference null.
void TipManagerUICtrl_Base::FindObjs() {
  _waitTip = Child("WaitTip");
  _loading = Child("Loading");
  _mulitpFlyObjs = Child("MulitpFlyObjs");
  _flyTipText = Child("FlyTipText");
  _flyIconText = Child("FlyIconText");
  _errorTip = Child("ErrorTip");
  _handTip = Child("HandTip");
  _rewadTip = Child("RewadTip");
  _tempObj = Child("TempObj");
  _cloudEffect = Child("CloudEffect");
  _bigWinTip = Child("BigWinTip");
  _qLMWinType = Child("QLMWinType");
}
