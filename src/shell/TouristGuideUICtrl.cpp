/*
 * Runs the tutorial panels from appearance to closing. Bind gives a panel its address, screen and
 * step; Start tells the screen that the step began and plays the clip, and an answer, a button or
 * a timer stores the finished state and schedules ClosePanel. The closing paths guard against a
 * second run with a flag, and the delayed ones hold a Ref to the panel, because it may be
 * destroyed while they wait. ToristAutoFinish only runs the timer: what happens to the panel then
 * depends on what its finishEvent is wired to.
 */
#include "shell/TouristGuideUICtrl.h"

#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "uitoolkit/AnimationExtent.h"
#include "vantor/anim/Animation.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/ui/Controls.h"

namespace {

constexpr int kFinished = static_cast<int>(TouristGuideCode::FinishTorist);

vantor::Animation* ClipOf(vantor::Node* target) {
  return target ? target->GetComponent<vantor::Animation>() : nullptr;
}

}  // namespace

// ---- TouristGuideUICtrl ----------------------------------------------------------------------

TouristGuideUICtrl::Screen::Screen(ITouristGuide* guide) : guide_(guide) {
  // A cross-cast from the interface to the engine base. A null guide, or a screen that is no
  // engine object, leaves isObject_ false.
  if (auto* object = dynamic_cast<vantor::Object*>(guide)) {
    isObject_ = true;
    life_ = object;
  }
}

ITouristGuide* TouristGuideUICtrl::Screen::Get() const {
  // life_ is also empty for a screen that is no engine object, so isObject_ tells "destroyed" from
  // "never tracked". Without it such screens would always count as absent.
  if (isObject_ && !life_) return nullptr;
  return guide_;
}

// Until this runs the address is empty, the screen is absent and the step is 0.
void TouristGuideUICtrl::Bind(CFramework::GameAssetPtr asset, Screen screen, int index) {
  myToutistUIAsset = std::move(asset);
  touristGuideUI_ = screen;
  nowTouristGuideIndex = index;
}

void TouristGuideUICtrl::ClosePanel() {
  // The address is the one the panel was opened with, handed on by ToristGuide through Bind.
  if (myToutistUIAsset) {
    CFramework::UIManager::I()->Close(myToutistUIAsset, true, true);
  } else {
    // Not opened through the panel manager: nothing else owns it.
    vantor::Destroy(node());
  }
}

void TouristGuideUICtrl::RegisterTypes() {
  // The static initialiser runs the registrations once, however often a step is opened.
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<TouristGuideUICtrl>("TouristGuideUICtrl")
        .Field("nowTouristGuideIndex", &TouristGuideUICtrl::nowTouristGuideIndex);
    vantor::TypeRegistry::Register<CoomTouristGuidUICtrl>("CoomTouristGuidUICtrl")
        .Base<TouristGuideUICtrl>()
        .Field("awakeEvent", &CoomTouristGuidUICtrl::awakeEvent)
        .Field("startEvent", &CoomTouristGuidUICtrl::startEvent)
        .Method("OnClickButton", &CoomTouristGuidUICtrl::OnClickButton)
        .Method("AutoClose", &CoomTouristGuidUICtrl::AutoClose);
    vantor::TypeRegistry::Register<StartTipTouristyUICtrl>("StartTipTouristyUICtrl")
        .Base<TouristGuideUICtrl>()
        .Method("OnClickYse", &StartTipTouristyUICtrl::OnClickYse)
        .Method("OnClickNo", &StartTipTouristyUICtrl::OnClickNo);
    vantor::TypeRegistry::Register<ToristAutoFinish>("ToristAutoFinish")
        .Field("dealy", &ToristAutoFinish::dealy)
        .Field("autoFinish", &ToristAutoFinish::autoFinish)
        .Field("finishEvent", &ToristAutoFinish::finishEvent)
        .Method("AutoFinish", &ToristAutoFinish::AutoFinish)
        .Method("Cancel", &ToristAutoFinish::Cancel);
    return true;
  }();
}

// ---- CoomTouristGuidUICtrl -------------------------------------------------------------------

void CoomTouristGuidUICtrl::Awake() {
  awakeEvent.Invoke();
}

// The template's own event comes first, then the screen's StartGuide, then the entrance clip.
void CoomTouristGuidUICtrl::Start() {
  startEvent.Invoke();
  if (ITouristGuide* screen = touristGuideUI()) screen->StartGuide(nowTouristGuideIndex);
  AnimationExtent::ReserverPlay(ClipOf(node()));
}

void CoomTouristGuidUICtrl::OnClickButton(float dealyClose) {
  // The flag is shared with AutoClose: whichever comes first decides, and the other does nothing.
  if (isClicked) return;
  isClicked = true;
  // Otherwise the timer could still fire during the closing delay, run its finishEvent and mark
  // its own list of steps finished.
  if (auto* autoFinish = node()->GetComponent<ToristAutoFinish>()) autoFinish->Cancel();
  // Stored before the delay, so leaving the game while the panel closes does not bring the step
  // back.
  TouristGuideManager::SetTouristGuideState(nowTouristGuideIndex, kFinished);
  vantor::Ref<CoomTouristGuidUICtrl> self = this;
  CFramework::SchudleManger::I()->Schudle(
      [self] {
        if (!self) return;
        if (ITouristGuide* screen = self->touristGuideUI()) screen->EndGuide(self->nowTouristGuideIndex);
        // Checked again because EndGuide runs the screen's code, which may have destroyed this
        // panel.
        if (self) self->ClosePanel();
      },
      dealyClose, this);
}

// The timer is not cancelled here, as this is the path it normally takes itself through
// finishEvent.
void CoomTouristGuidUICtrl::AutoClose(float dealyClose) {
  if (isClicked) return;
  isClicked = true;
  TouristGuideManager::SetTouristGuideState(nowTouristGuideIndex, kFinished);
  vantor::Ref<CoomTouristGuidUICtrl> self = this;
  CFramework::SchudleManger::I()->Schudle(
      [self] {
        if (self) self->ClosePanel();
      },
      dealyClose, this);
}

void CoomTouristGuidUICtrl::OlderPlayAnimation(vantor::Node* target) {
  AnimationExtent::OrderPlay(ClipOf(target));
}

void CoomTouristGuidUICtrl::ReserverAnimation(vantor::Node* target) {
  AnimationExtent::ReserverPlay(ClipOf(target));
}

// ---- StartTipTouristyUICtrl ------------------------------------------------------------------

void StartTipTouristyUICtrl::Start() {
  // A missing child or a child without a Button is skipped, so that answer simply has no listener.
  auto bind = [this](const char* name, void (StartTipTouristyUICtrl::*handler)()) {
    vantor::Node* child = node()->Find(name);
    auto* button = child ? child->GetComponent<vantor::Button>() : nullptr;
    if (button) button->onClick.AddListener([this, handler] { (this->*handler)(); }, this);
  };
  bind("Yes", &StartTipTouristyUICtrl::OnClickYse);
  bind("No", &StartTipTouristyUICtrl::OnClickNo);
  // Uses the fixed step 7, not the index given to Bind.
  if (ITouristGuide* screen = touristGuideUI()) screen->StartGuide(kStep);
  AnimationExtent::ReserverPlay(ClipOf(node()));
}

void StartTipTouristyUICtrl::OnClickYse() {
  // One answer per panel: a second press while it closes must not change the choice.
  if (answered_) return;
  answered_ = true;
  // The screen hears the answer at once, not after the closing delay as in OnClickButton.
  if (ITouristGuide* screen = touristGuideUI()) screen->EndGuide(kStep);
  CloseUI();
  TouristGuideManager::SetTouristGuideState(kStep, kFinished);
}

void StartTipTouristyUICtrl::OnClickNo() {
  if (answered_) return;
  answered_ = true;
  // -1 instead of 7 lets the screen tell "No" from "Yes".
  if (ITouristGuide* screen = touristGuideUI()) screen->EndGuide(-1);
  CloseUI();
  // Only step 10000 is written; step 7 gets no entry but now reads as finished, like all the
  // others.
  TouristGuideManager::SetTouristGuideState(TouristGuideManager::JumpTouristGuideIndex, kFinished);
}

void StartTipTouristyUICtrl::CloseUI() {
  AnimationExtent::OrderPlay(ClipOf(node()));
  vantor::Ref<StartTipTouristyUICtrl> self = this;
  // Half a second leaves the clip time to play before the panel goes.
  CFramework::SchudleManger::I()->Schudle(
      [self] {
        if (self) self->ClosePanel();
      },
      0.5f, this);
}

// ---- ToristAutoFinish ------------------------------------------------------------------------

void ToristAutoFinish::Start() {
  // Scheduled as an object and method pair so that Cancel can name the same action later.
  CFramework::SchudleManger::I()->Schudle(
      CFramework::SchudleManger::Action(this, &ToristAutoFinish::AutoFinish), dealy, this);
}

void ToristAutoFinish::AutoFinish() {
  // The event may close the panel at once: keep the steps before it runs.
  const std::vector<int> steps = autoFinish;
  finishEvent.Invoke();
  // Uses only the local copy, since this component may be gone after the event. Each step is saved
  // separately: {3, 4} writes the store twice.
  for (int step : steps) TouristGuideManager::SetTouristGuideState(step, kFinished);
}

void ToristAutoFinish::Cancel() {
  // Must name the same object and method as Start, or the pending timer is not found.
  CFramework::SchudleManger::I()->UnSchudle(
      CFramework::SchudleManger::Action(this, &ToristAutoFinish::AutoFinish));
}
