/*
 * Turns a time into needle angles, with the seconds-only overload splitting its argument and
 * passing it to the three-part one.
 */
#include "uitoolkit/UIClockCtrl.h"

#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Node.h"

// The hour needle creeps with the minutes and the minute needle with the seconds: 3:30:00 gives
// 105, 180 and 0 degrees. Hours are not reduced to 12, so 15 gives 450, the same position as 90.
void UIClockCtrl::ShowTime(int hour, int minute, int second) {
  if (HourNeedle)
    HourNeedle->SetLocalRotationZ(30.0f * static_cast<float>(hour) +
                                  static_cast<float>(minute) / 60.0f * 30.0f);
  if (MinuteNeedle)
    MinuteNeedle->SetLocalRotationZ(6.0f * static_cast<float>(minute) +
                                    static_cast<float>(second) / 60.0f * 6.0f);
  if (SecondNeedle) SecondNeedle->SetLocalRotationZ(6.0f * static_cast<float>(second));
}

void UIClockCtrl::ShowTime(int allSecond) {
  // For example, 45296 becomes 12, 34 and 56.
  ShowTime(allSecond / 3600, allSecond % 3600 / 60, allSecond % 60);
}

void UIClockCtrl::RegisterType() {
  vantor::TypeRegistry::Register<UIClockCtrl>("UIClockCtrl")
      .Field("HourNeedle", &UIClockCtrl::HourNeedle)
      .Field("MinuteNeedle", &UIClockCtrl::MinuteNeedle)
      .Field("SecondNeedle", &UIClockCtrl::SecondNeedle);
}
