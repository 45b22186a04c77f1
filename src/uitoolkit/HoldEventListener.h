#pragma once
// A pressable control that tells a tap from a hold (the spin button): releasing before
// holdTimes seconds raises onClick; holding for holdTimes seconds raises onHold once, while
// the finger is still down, and the release then raises nothing.
//
// The release goes to the control that took the press, wherever the finger is lifted.
// Held time is scaled game time counted from the frame of the press (that frame's delta
// included), so at time scale 0 a hold never completes. The control's own interactable
// flag decides: a press on a non-interactable control is not timed, and a release after the
// flag was cleared raises no click (a hold already being timed still fires).
#include "vantor/ui/Event.h"
#include "vantor/ui/Selectable.h"

class HoldEventListener : public vantor::Selectable {
 public:
  float holdTimes = 2;
  vantor::UIEvent<> onClick;
  vantor::UIEvent<> onHold;
  bool isHanding = false;
  float nowHoldTime = 0;

  void OnPointerDown(vantor::PointerEventData& eventData) override;
  void OnPointerUp(vantor::PointerEventData& eventData) override;
  void Update() override;

  // Registers the component for panel templates.
  static void RegisterType();

 private:
  bool Reached() const;
  // Summed in double: sixty float steps of 1/30 s fall just short of 2.
  double heldSeconds_ = 0;
};
