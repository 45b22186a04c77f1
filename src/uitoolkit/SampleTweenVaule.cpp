/*
 * Starts value tweens by filling in a tween description and handing it to a runner together with
 * the host. Float and int tweens share one template, and the 0 to 1 form goes through the float
 * one; colour has its own body because its fields are named differently and it needs a channel
 * mode. Each function returns the coroutine that the runner started.
 */
#include "uitoolkit/SampleTweenVaule.h"

namespace CFramework {

namespace {

// A scaled-time tween of a start and target value on host's routines.
template <class Tween, class V>
vantor::Coroutine RunValueTween(vantor::Component* host, V start, V target, float time,
                                std::function<void(V)> tweenCallback, std::function<void()> finishCallback) {
  Tween info;
  // The callbacks were taken by value, so they can be moved on; both parameters must not be used
  // after this.
  info.m_Target = std::move(tweenCallback);
  info.m_FishCallBack = std::move(finishCallback);
  info.m_StartValue = start;
  info.m_TargetValue = target;
  info.m_Duration = time;
  info.m_IgnoreTimeScale = false;
  // The runner is a local, so no later call can reach this one's runner; the returned coroutine is
  // what the caller keeps.
  TweenRunner<Tween> runner;
  return runner.StartTween(host, info);
}

}  // namespace

vantor::Coroutine SampleTweenVaule::ColorTween(vantor::Component* host, vantor::Color start,
                                               vantor::Color target, float time,
                                               std::function<void(vantor::Color)> tweenCallback,
                                               std::function<void()> finishCallback, int colorModel) {
  // The namespace is spelled out because, inside this class, plain ColorTween names the member
  // function and not the tween type.
  CFramework::ColorTween info;
  info.m_Target = std::move(tweenCallback);
  info.m_FishCallBack = std::move(finishCallback);
  info.m_StartColor = start;
  info.m_TargetColor = target;
  info.SetColorTweenMode(colorModel);
  info.m_Duration = time;
  info.m_IgnoreTimeScale = false;
  TweenRunner<CFramework::ColorTween> runner;
  return runner.StartTween(host, info);
}

vantor::Coroutine SampleTweenVaule::FloatTween(vantor::Component* host, float start, float target, float time,
                                               std::function<void(float)> tweenCallback,
                                               std::function<void()> finishCallback) {
  // The tween type appears in none of the arguments, so it can't be deduced and has to be given.
  return RunValueTween<CFramework::FloatTween, float>(host, start, target, time, std::move(tweenCallback),
                                                      std::move(finishCallback));
}

vantor::Coroutine SampleTweenVaule::Float0To1Tween(vantor::Component* host, float time,
                                                   std::function<void(float)> tweenCallback,
                                                   std::function<void()> finishCallback) {
  // Here the plain name is wanted: it calls the member function above.
  return FloatTween(host, 0, 1, time, std::move(tweenCallback), std::move(finishCallback));
}

vantor::Coroutine SampleTweenVaule::IntTween(vantor::Component* host, int start, int target, float time,
                                             std::function<void(int)> tweenCallback,
                                             std::function<void()> finishCallback) {
  return RunValueTween<CFramework::IntTween, int>(host, start, target, time, std::move(tweenCallback),
                                                  std::move(finishCallback));
}

}  // namespace CFramework
