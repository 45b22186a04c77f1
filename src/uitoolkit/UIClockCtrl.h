#pragma once
// An analogue clock face: the hour, minute and second hands are turned (degrees about z, the
// engine's positive direction) to show a time. Hands the panel leaves out are skipped.
#include "vantor/core/Component.h"
#include "vantor/core/Object.h"

class UIClockCtrl : public vantor::Component {
 public:
  vantor::Ref<vantor::Node> HourNeedle;
  vantor::Ref<vantor::Node> MinuteNeedle;
  vantor::Ref<vantor::Node> SecondNeedle;

  void ShowTime(int hour, int minute, int second);
  // Seconds split into hours, minutes and seconds by whole-number division.
  void ShowTime(int allSecond);

  static void RegisterType();
};
