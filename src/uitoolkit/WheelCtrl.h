#pragma once
// A prize wheel: the content node turns several full turns (time x speed / 360 of them,
// halves to even, plus one) and stops on an angle or a segment. Angles are degrees about z;
// Clockwise (-1) and Anticlockwise (1) are the direction factors. While a spin runs, further
// spins are dropped without calling their callbacks.
//
// A segment count of zero or less names no segment: those calls are refused with a warning
// and leave the wheel as it is (a division by zero would turn the wheel to an infinite angle).
#include <functional>

#include "vantor/core/Component.h"
#include "vantor/core/Object.h"
#include "vantor/tween/Tween.h"

class WheelCtrl : public vantor::Component {
 public:
  static constexpr int Clockwise = -1;
  static constexpr int Anticlockwise = 1;
  using Callback = std::function<void()>;

  vantor::Ref<vantor::Node> _wheelContent;
  bool isSpining = false;

  // Finds the child "WheelContent" when the panel names no content.
  void Awake() override;

  void SetWheelIndex(int allcount, int index);
  // The segment under the wheel's current angle (taken into [0, 360)); -1 without content or
  // for a count of zero or less.
  int GetWheelIndex(int count) const;
  void SpinWheel(float stopAngle, float time, float speed, int direction, Callback finishcallback = {});
  void SpinWheel(float stopAngle, float time, Callback finishcallback = {});
  void SpinWheel(float stopAngle, float time, int direcation, Callback finishcallback = {});
  void SpinWheel(int allCount, int targetIndex, float time, Callback finishcallback = {});
  void SpinWheel(int allCount, int targetIndex, float time, int direcation, Callback finishcallback = {});
  void SpinWheel(int allCount, int targetIndex, float time, float speed, int direction,
                 Callback finishcallback = {});
  void Rest();

  static void RegisterType();

 private:
  bool SegmentAngle(int allCount, int index, float& angle) const;
  vantor::Tweener spin_;
};
