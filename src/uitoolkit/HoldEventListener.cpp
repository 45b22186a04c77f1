/*
 * Times a press frame by frame and turns it into either a hold or a click. The press zeroes the
 * clock, Update adds frame time until Reached says yes, and the release puts the same question to
 * the same clock.
 */
#include "uitoolkit/HoldEventListener.h"

#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Time.h"

namespace {
// Frame sums within this of the hold time count as reaching it.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

bool HoldEventListener::Reached() const {
  return heldSeconds_ + kTimeTolerance >= static_cast<double>(holdTimes);
}

void HoldEventListener::OnPointerDown(vantor::PointerEventData& eventData) {
  vantor::Selectable::OnPointerDown(eventData);
  if (!interactable()) return;
  heldSeconds_ = 0;
  nowHoldTime = 0;
  isHanding = true;
}

void HoldEventListener::Update() {
  if (!isHanding) return;
  heldSeconds_ += static_cast<double>(vantor::Time::deltaTime());
  nowHoldTime = static_cast<float>(heldSeconds_);
  if (Reached()) {
    // Cleared before the event is raised, so handlers see the timing as over.
    isHanding = false;
    onHold.Invoke();
  }
}

void HoldEventListener::OnPointerUp(vantor::PointerEventData& eventData) {
  isHanding = false;
  vantor::Selectable::OnPointerUp(eventData);
  // heldSeconds_ is not reset when the hold fires, which is why Reached still suppresses the click
  // here.
  if (interactable() && !Reached()) onClick.Invoke();
}

void HoldEventListener::RegisterType() {
  vantor::TypeRegistry::Register<HoldEventListener>("HoldEventListener")
      .Base<vantor::Selectable>()
      .Field("holdTimes", &HoldEventListener::holdTimes)
      .Field("onClick", &HoldEventListener::onClick)
      .Field("onHold", &HoldEventListener::onHold);
}
