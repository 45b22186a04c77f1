#pragma once
// A button that shrinks while pressed and springs back on release or when the pointer
// leaves it. The shrink only happens when the button is interactable; the spring back
// always does, so a button made non-interactable while pressed is never left small.
#include "vantor/core/Math.h"
#include "vantor/ui/Selectable.h"

class ScaleButton : public vantor::Button {
 public:
  ScaleButton() : PressScale(0.85f, 0.85f, 1), AniTime(0.2f) {}

  vantor::Vector3 PressScale;
  float AniTime;
  vantor::Vector3 beforeScale = vantor::Vector3::one();

  void OnPointerDown(vantor::PointerEventData& eventData) override;
  void OnPointerUp(vantor::PointerEventData& eventData) override;
  void OnPointerExit(vantor::PointerEventData& eventData) override;

  static void RegisterType();
};
