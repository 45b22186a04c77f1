/*
 * Every SpinWheel overload ends in the one that takes an angle, a speed and a direction, which
 * alone creates the tween; the segment overloads first turn their index into an angle through
 * SegmentAngle. isSpining and spin_ together decide whether a new spin is accepted.
 */
#include "uitoolkit/WheelCtrl.h"

#include <cmath>
#include <string>

#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/tween/TweenShortcuts.h"

void WheelCtrl::Awake() {
  if (!_wheelContent) _wheelContent = vantor::Ref<vantor::Node>(node()->Find("WheelContent"));
}

bool WheelCtrl::SegmentAngle(int allCount, int index, float& angle) const {
  if (allCount <= 0) {
    vantor::Debug::LogWarning("WheelCtrl '" + node()->Path() + "': segment count " +
                              std::to_string(allCount) + " names no segment");
    return false;
  }
  // Segment 3 of 8 starts at 45 x 3 = 135 degrees. The index is not limited: 8 of 8 gives 360, the
  // same place as 0.
  angle = 360.0f / static_cast<float>(allCount) * static_cast<float>(index);
  return true;
}

void WheelCtrl::SetWheelIndex(int allcount, int index) {
  float angle = 0;
  if (!_wheelContent || !SegmentAngle(allcount, index, angle)) return;
  _wheelContent->SetLocalRotationZ(angle);
}

int WheelCtrl::GetWheelIndex(int count) const {
  if (!_wheelContent || count <= 0) return -1;
  float z = std::fmod(_wheelContent->localRotationZ(), 360.0f);
  if (z < 0) z += 360.0f;
  if (z >= 360.0f) z = 0;  // a tiny negative angle rounds up to 360
  // With 8 segments, -45 has become 315 and gives 315 / 45 = 7; 100 gives 2.
  return static_cast<int>(std::floor(z / (360.0f / static_cast<float>(count))));
}

void WheelCtrl::SpinWheel(float stopAngle, float time, float speed, int direction, Callback finishcallback) {
  // A spin whose tween is gone (its content destroyed mid-turn) no longer blocks the wheel.
  if (isSpining && spin_.IsActive()) return;
  if (!_wheelContent) {
    vantor::Debug::LogWarning("WheelCtrl '" + node()->Path() + "': no wheel content to spin");
    return;
  }
  isSpining = true;
  vantor::Node* content = _wheelContent.Get();
  // Dropping whole turns keeps the wheel's look but gives the next spin its full way: a wheel left
  // at -1395 restarts from -315, so the same target is again three turns off.
  content->SetLocalRotationZ(std::fmod(content->localRotationZ(), 360.0f));
  // nearbyint rounds halves to even in the default rounding mode.
  float turns = std::nearbyint(time * speed / 360.0f);
  // 3 s at speed 360, clockwise to 45: (1080 + 360) x -1 + 45 = -1395, which shows as 45. The stop
  // angle is not multiplied by the direction, so both directions end at the same place.
  float target = (turns * 360.0f + 360.0f) * static_cast<float>(direction) + stopAngle;
  vantor::Ref<WheelCtrl> self(this);
  spin_ = vantor::DOLocalRotate(content, target, time)
              .SetEase(vantor::Ease::OutQuad)
              .SetLink(this)
              .OnComplete([self, cb = std::move(finishcallback)] {
                if (!self) return;
                // Cleared before the callback, so that the callback can start the next spin.
                self->isSpining = false;
                if (cb) cb();
              });
}

void WheelCtrl::SpinWheel(float stopAngle, float time, Callback finishcallback) {
  SpinWheel(stopAngle, time, 360.0f, Clockwise, std::move(finishcallback));
}

void WheelCtrl::SpinWheel(float stopAngle, float time, int direcation, Callback finishcallback) {
  SpinWheel(stopAngle, time, 360.0f, direcation, std::move(finishcallback));
}

void WheelCtrl::SpinWheel(int allCount, int targetIndex, float time, Callback finishcallback) {
  SpinWheel(allCount, targetIndex, time, 360.0f, Clockwise, std::move(finishcallback));
}

void WheelCtrl::SpinWheel(int allCount, int targetIndex, float time, int direcation,
                          Callback finishcallback) {
  SpinWheel(allCount, targetIndex, time, 360.0f, direcation, std::move(finishcallback));
}

void WheelCtrl::SpinWheel(int allCount, int targetIndex, float time, float speed, int direction,
                          Callback finishcallback) {
  float angle = 0;
  // A refused spin never calls finishcallback.
  if (!SegmentAngle(allCount, targetIndex, angle)) return;
  SpinWheel(angle, time, speed, direction, std::move(finishcallback));
}

void WheelCtrl::Rest() {
  if (_wheelContent) _wheelContent->SetLocalRotationZ(0);
}

void WheelCtrl::RegisterType() {
  vantor::TypeRegistry::Register<WheelCtrl>("WheelCtrl")
      .Field("_wheelContent", &WheelCtrl::_wheelContent)
      .Method("Rest", &WheelCtrl::Rest);
}
