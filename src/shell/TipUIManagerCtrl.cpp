/*
 * Runs the shared tip layer: message box, timed masks, hand pointers and cloud transition. I()
 * builds the layer on demand, Awake binds its children and supplies default clips, and Start joins
 * the message bus. The box, masks and cloud activate a node and leave the ending to a scheduled
 * action, which checks its references again when it fires. Button callbacks and mask generations
 * are attached to the display's node under string keys, so those keys must agree between the code
 * that stores and the code that reads.
 */
#include "shell/TipUIManagerCtrl.h"

#include "framework/DataContaner.h"
#include "framework/MessageManger.h"
#include "framework/ResourceManager.h"
#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "shell/PCF.h"
#include "shell/ProjectExtent.h"
#include "shell/TipButtons.h"
#include "shell/UITypeDefine.h"
#include "uitoolkit/AnimationExtent.h"
#include "uitoolkit/IconValueCtrl.h"
#include "vantor/anim/AnimationClip.h"
#include "vantor/core/Debug.h"
#include "vantor/ui/Canvas.h"

using CFramework::AttachDataExtention;
using CFramework::SchudleManger;
using vantor::Node;

namespace {
constexpr const char* kGeneration = "wti";
constexpr int kLayerSortingOrder = 1000;

// The default clips of the layer's animated parts, used when the template brings none: the
// boxes pop in, the clouds sweep across the screen.
std::shared_ptr<vantor::AnimationClip> PopClip() {
  // Both axes share one curve, from 0.6 to full size in 0.3 s, so the box keeps its proportions
  // while it grows.
  auto clip = std::make_shared<vantor::AnimationClip>("Pop");
  clip->SetCurve("", "localScale.x", vantor::AnimationCurve::Linear(0, 0.6f, 0.3f, 1));
  clip->SetCurve("", "localScale.y", vantor::AnimationCurve::Linear(0, 0.6f, 0.3f, 1));
  return clip;
}
std::shared_ptr<vantor::AnimationClip> CloudClip() {
  auto clip = std::make_shared<vantor::AnimationClip>("Cloud");
  clip->SetCurve("", "localPosition.x", vantor::AnimationCurve::Linear(0, 1134, 1.0f, 0));
  return clip;
}
void EnsureClip(Node* node, const std::shared_ptr<vantor::AnimationClip>& clip) {
  if (!node) return;
  auto* animation = node->GetComponent<vantor::Animation>();
  if (!animation) animation = node->AddComponent<vantor::Animation>();
  // Tests the clip and not just the component: a template with an Animation but no clip still gets
  // the default, and a clip the template brings is kept.
  if (!animation->clip()) {
    animation->AddClip(clip, clip->name());
    animation->SetClip(clip);
  }
}
void Run(const TipUIManagerCtrl::Callback& callback) {
  if (callback) callback();
}
}  // namespace

TipUIManagerCtrl* TipUIManagerCtrl::I() {
  if (!_instance) CreateUI();
  return _instance.Get();
}

void TipUIManagerCtrl::CreateUI() {
  IconValueCtrl::RegisterType();  // the rising icon text's template carries one
  Node* layer = CFramework::ResourceManager::I()->LoadAsset<Node>(UITypeDefine::GlobalTipUI);
  if (!layer) {
    vantor::Debug::LogError("tip layer: panel '" + UITypeDefine::GlobalTipUI->abName + "' is missing");
    // A bare node stands in for the panel, so I() still has a controller to return; its child
    // references all stay null.
    layer = Node::Create(UITypeDefine::GlobalTipUI->assetName);
  }
  if (Node* root = CFramework::UIManager::UIRoot()) layer->SetParent(root, false);
  // Its own sorting canvas keeps it above the panels opened after it.
  auto* canvas = layer->GetComponent<vantor::Canvas>();
  if (!canvas) canvas = layer->AddComponent<vantor::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = kLayerSortingOrder;
  auto* ctrl = layer->GetComponent<TipUIManagerCtrl>();
  if (!ctrl) ctrl = layer->AddComponent<TipUIManagerCtrl>();
  _instance = ctrl;
}

void TipUIManagerCtrl::Awake() {
  // The base call must come first, because the default clips are attached to the children it
  // finds.
  TipManagerUICtrl_Base::Awake();
  EnsureDefaultClips();
}

void TipUIManagerCtrl::EnsureDefaultClips() {
  // The pop clip sits on "Content" because that is the node whose animation the message box plays;
  // the cloud is animated on its own node, so its clip goes there.
  for (const auto& display : {_errorTip, _rewadTip, _bigWinTip, _qLMWinType}) {
    if (display) EnsureClip(display->Find("Content"), PopClip());
  }
  EnsureClip(_cloudEffect.Get(), CloudClip());
}

void TipUIManagerCtrl::Start() {
  CFramework::MessageManger::I()->AddEvent<TipUIManagerCtrl>(this);
  registered_ = true;
}

void TipUIManagerCtrl::OnDestroy() {
  // Only a layer that registered unregisters: a layer gone before its first frame must not
  // make the bus during the tear-down.
  if (!registered_) return;
  if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<TipUIManagerCtrl>(this);
}

// --- message box ---

std::shared_ptr<TipManagerUICtrl_Base::ErrorTip_IC> TipUIManagerCtrl::ErrorTipIC() {
  vantor::Ref<TipUIManagerCtrl> self(this);
  return ProjectExtent::GetItemCtrl<ErrorTip_IC>(
      _errorTip.Get(), this, [](Node* n) { return std::make_shared<ErrorTip_IC>(n); },
      [self](const std::shared_ptr<ErrorTip_IC>& ic) {
        auto bind = [self](const vantor::Ref<Node>& button, const char* key) {
          TipButtons::OnClick(
              button.Get(),
              [self, key] {
                if (self) self->OnClickErrorTipButton(key);
              },
              self.Get());
        };
        // Yes and OK share the key "cy", so the single button of a notice box runs clickYes. The
        // keys must match those stored by ShowErrorTimeByType.
        bind(ic->yes, "cy");
        bind(ic->no, "cn");
        bind(ic->oK, "cy");
        bind(ic->closeDisConnect, "cc");
      });
}

void TipUIManagerCtrl::ShowErrorTimeByType(int type, const std::string& title, const std::string& content,
                                           Callback clickYes, Callback clickNo, Callback clickClose) {
  Node* box = _errorTip.Get();
  // An open box is not replaced: the new text and callbacks are dropped. This includes the half
  // second of closing, since the node stays active until the scheduled action hides it.
  if (!box || box->activeSelf()) return;
  box->SetActive(true);
  errorTipClosing_ = false;
  auto ic = ErrorTipIC();
  AnimationExtent::OrderPlay(AnimationOf(ic->content.Get()));
  // All three keys are written even when a callback is empty, so that one left from the previous
  // box cannot answer this one.
  AttachDataExtention::AddData(box, this, "cy", std::move(clickYes));
  AttachDataExtention::AddData(box, this, "cn", std::move(clickNo));
  AttachDataExtention::AddData(box, this, "cc", std::move(clickClose));
  if (ic->tipInfo) ic->tipInfo->text = content;
  if (ic->title) ic->title->text = title;
  // Kind 2 shows Yes, No and close so that the box can always be answered.
  const bool ask = type != kNoticeBox;
  auto show = [](const vantor::Ref<Node>& button, bool visible) {
    if (button) button->SetActive(visible);
  };
  show(ic->yes, ask);
  show(ic->no, ask);
  show(ic->oK, !ask);
  show(ic->closeDisConnect, ask);
}

void TipUIManagerCtrl::ShowAskWindow(const std::string& title, const std::string& content, Callback clickYes,
                                     Callback clickNo) {
  // The close button is shown here too but has no callback: pressing it just closes the box, and
  // clickNo does not run.
  ShowErrorTimeByType(kAskBox, title, content, std::move(clickYes), std::move(clickNo), nullptr);
}

void TipUIManagerCtrl::ShowErrorTip(const std::string& content, Callback clickYes, const std::string& title) {
  ShowErrorTimeByType(kNoticeBox, title, content, std::move(clickYes), nullptr, nullptr);
}

void TipUIManagerCtrl::ShowCancelAskWindow(const std::string& title, const std::string& content,
                                           Callback clickYes, Callback clickNo, Callback clickClose) {
  ShowErrorTimeByType(kCancelAskBox, title, content, std::move(clickYes), std::move(clickNo),
                      std::move(clickClose));
}

void TipUIManagerCtrl::OnClickErrorTipButton(const std::string& eventKey) {
  Node* box = _errorTip.Get();
  if (!box) return;
  auto ic = ProjectExtent::GetItemCtrl<ErrorTip_IC>(box, this, nullptr);
  // The flag lets one click through per opening. Without it, a second click during the closing
  // animation would schedule another action and run a callback twice.
  if (!ic || errorTipClosing_) return;
  errorTipClosing_ = true;
  AnimationExtent::ReserverPlay(AnimationOf(ic->content.Get()));
  vantor::Ref<TipUIManagerCtrl> self(this);
  // The callback waits 0.5 s, which covers the 0.3 s default clip playing backwards. A longer clip
  // in the template would be cut short by the hiding.
  SchudleManger::I()->Schudle(
      SchudleManger::Action([self, eventKey] {
        if (!self) return;
        Node* tip = self->_errorTip.Get();
        if (!tip) return;
        // The box is hidden and the flag cleared before the callback runs, so the callback can
        // open the next box; while this one was active, ShowErrorTimeByType would return at once.
        tip->SetActive(false);
        self->errorTipClosing_ = false;
        Run(AttachDataExtention::GetData<Callback>(tip, self.Get(), eventKey, nullptr));
      }),
      0.5f, this);
}

// --- masks ---

void TipUIManagerCtrl::ShowMask(Node* mask, bool isShow, Callback outTimeCallback, float witeTime) {
  if (!mask) return;
  mask->SetActive(isShow);
  // The generation tells a timeout whether its mask has been hidden since. A show at generation 0
  // schedules a timer holding 0; hiding raises the number to 1, so that timer does nothing and its
  // callback is dropped, while the next show holds 1. Only hiding raises the number, so showing
  // again without hiding leaves earlier timers valid.
  const int generation = AttachDataExtention::GetData<int>(mask, this, kGeneration, 0);
  if (!isShow) {
    AttachDataExtention::AddData(mask, this, kGeneration, generation + 1);
    return;
  }
  vantor::Ref<TipUIManagerCtrl> self(this);
  vantor::Ref<Node> maskRef(mask);
  SchudleManger::I()->Schudle(
      SchudleManger::Action([self, maskRef, generation, outTimeCallback = std::move(outTimeCallback)] {
        if (!self || !maskRef) return;
        if (AttachDataExtention::GetData<int>(maskRef.Get(), self.Get(), kGeneration, 0) != generation)
          return;
        maskRef->SetActive(false);
        Run(outTimeCallback);
      }),
      witeTime, this);
}

void TipUIManagerCtrl::ShowWait(bool isShow, const std::string& tipText, Callback outTimeCallback,
                                float witeTime) {
  Node* wait = _waitTip.Get();
  // The label is written only when showing, so the text passed with a hide has no effect.
  if (isShow && wait) {
    if (Node* text = wait->Find("Text")) {
      if (auto* label = text->GetComponent<vantor::Text>()) label->text = tipText;
    }
  }
  ShowMask(wait, isShow, std::move(outTimeCallback), witeTime);
}

void TipUIManagerCtrl::ShowLoading(bool isShow, Callback outTimeCallback, float witeTime) {
  ShowMask(_loading.Get(), isShow, std::move(outTimeCallback), witeTime);
}

// --- hand pointers ---

void TipUIManagerCtrl::ShowTipHand(vantor::Vector3 pos) {
  auto ic = ProjectExtent::GetItemCtrl<HandTip_IC>(_handTip.Get(), this,
                                                   [](Node* n) { return std::make_shared<HandTip_IC>(n); });
  if (!ic) return;
  ic->self->SetActive(true);
  ic->self->SetPosition(pos);
  // The side is judged in the layer's local space, since pos is a world position. A point at local
  // x -200 shows the right hand; one at 0 or above shows the left.
  const bool right = node()->InverseTransformPoint(pos).x < 0;
  if (ic->rightHand) ic->rightHand->SetActive(right);
  if (ic->leftHand) ic->leftHand->SetActive(!right);
}

void TipUIManagerCtrl::HiddenHandTip() {
  if (_handTip) _handTip->SetActive(false);
}

Node* TipUIManagerCtrl::GetHandTip(vantor::Vector3 pos) {
  auto ic = ProjectExtent::GetItemCtrl<HandTip_IC>(_handTip.Get(), this,
                                                   [](Node* n) { return std::make_shared<HandTip_IC>(n); });
  if (!ic) return nullptr;
  // The same side test as in ShowTipHand, so the two must change together. This one only picks the
  // node and leaves its position and active state alone.
  return node()->InverseTransformPoint(pos).x < 0 ? ic->rightHand.Get() : ic->leftHand.Get();
}

Node* TipUIManagerCtrl::GetHandTip(Node* container, vantor::Vector3 pos) {
  if (!container) return nullptr;
  return PCF::CreateObj(GetHandTip(pos), container, pos, true);
}

// --- cloud transition ---

void TipUIManagerCtrl::PlaySenceSwapAni(bool olderPlay, bool finishIsHidden, Callback callback) {
  Node* cloud = _cloudEffect.Get();
  // Without a cloud the callback runs at once, before this call returns, so a transition waiting
  // on it still goes ahead.
  if (!cloud) {
    Run(callback);
    return;
  }
  cloud->SetActive(true);
  vantor::Animation* animation = AnimationOf(cloud);
  // The callback is timed by the clip: 1 s for the default one, and a zero delay when there is no
  // animation or clip.
  const float length = animation && animation->clip() ? animation->clip()->length() : 0;
  // Forwards, the default clip brings the cloud from x 1134 to 0; in reverse it moves back out.
  if (olderPlay) {
    AnimationExtent::OrderPlay(animation);
  } else {
    AnimationExtent::ReserverPlay(animation);
  }
  vantor::Ref<Node> cloudRef(cloud);
  SchudleManger::I()->Schudle(
      SchudleManger::Action([cloudRef, finishIsHidden, callback = std::move(callback)] {
        // If the cloud is gone by then, only the hiding is skipped; the callback still runs. It
        // comes after the hiding, so it can start another transition without having its cloud
        // switched off.
        if (finishIsHidden && cloudRef) cloudRef->SetActive(false);
        Run(callback);
      }),
      length, this);
}
