/*
 * Lets the base button handle each pointer event first, then starts a scale tween lasting AniTime.
 */
#include "uitoolkit/ScaleButton.h"

#include "vantor/assets/TypeRegistry.h"
#include "vantor/tween/TweenShortcuts.h"

void ScaleButton::OnPointerDown(vantor::PointerEventData& eventData) {
  vantor::Button::OnPointerDown(eventData);
  if (interactable()) vantor::DOScale(node(), PressScale, AniTime);
}

void ScaleButton::OnPointerUp(vantor::PointerEventData& eventData) {
  vantor::Button::OnPointerUp(eventData);
  // The target is a stored field, not the scale found at the press, so pressing again in mid-tween
  // can't make a half-shrunk size the resting one.
  vantor::DOScale(node(), beforeScale, AniTime);
}

void ScaleButton::OnPointerExit(vantor::PointerEventData& eventData) {
  vantor::Button::OnPointerExit(eventData);
  vantor::DOScale(node(), beforeScale, AniTime);
}

void ScaleButton::RegisterType() {
  vantor::TypeRegistry::Register<ScaleButton>("ScaleButton")
      .Base<vantor::Button>()
      .Field("beforeScale", &ScaleButton::beforeScale);
}
