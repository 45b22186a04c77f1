#pragma once
// Entry points of the value tweens. Each call makes its own runner, so two tweens started on
// one host both run, each with its own callbacks. All of them count scaled game time: at
// time scale 0 a tween stays on its first value.
#include <functional>

#include "uitoolkit/TweenRunner.h"

namespace CFramework {

class SampleTweenVaule {
 public:
  // colorModel: a ColorTweenMode value (0 all channels, 1 RGB only, 2 alpha only).
  static vantor::Coroutine ColorTween(vantor::Component* host, vantor::Color start, vantor::Color target,
                                      float time, std::function<void(vantor::Color)> tweenCallback,
                                      std::function<void()> finishCallback = {}, int colorModel = 0);
  static vantor::Coroutine FloatTween(vantor::Component* host, float start, float target, float time,
                                      std::function<void(float)> tweenCallback,
                                      std::function<void()> finishCallback = {});
  static vantor::Coroutine Float0To1Tween(vantor::Component* host, float time,
                                          std::function<void(float)> tweenCallback,
                                          std::function<void()> finishCallback = {});
  static vantor::Coroutine IntTween(vantor::Component* host, int start, int target, float time,
                                    std::function<void(int)> tweenCallback,
                                    std::function<void()> finishCallback = {});
};

}  // namespace CFramework
