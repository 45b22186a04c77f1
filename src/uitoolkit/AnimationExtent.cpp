/*
 * Drives clip animations by choosing a state, writing its speed and playhead, and only then
 * starting the clip, so the sign of the speed alone decides the direction. The calls that take a
 * clip name share one chooser, and a null from it ends the call before any state is touched.
 * Blinking is separate: it builds a chain of alpha tweens and hands the sequence to the caller.
 */
#include "uitoolkit/AnimationExtent.h"

#include <cmath>

#include "vantor/tween/DOTween.h"
#include "vantor/tween/TweenShortcuts.h"

namespace {

bool Usable(const vantor::Animation* animation) {
  return animation != nullptr && !animation->IsDestroyed();
}

// The state an operation works on, or null when it must do nothing.
vantor::AnimationState* ChooseState(vantor::Animation* animation, const std::string& clipName) {
  // The default clip is required even for a named one: a component without it is left alone
  // although it may hold that name.
  if (!Usable(animation) || animation->clip() == nullptr) return nullptr;
  return clipName.empty() ? animation->DefaultState() : animation->GetState(clipName);
}

void PlayChosen(vantor::Animation* animation, const std::string& clipName) {
  if (clipName.empty()) {
    animation->Play();
  } else {
    animation->Play(clipName);
  }
}

}  // namespace

void AnimationExtent::OrderPlay(vantor::Animation* animation, const std::string& clipName, float speed) {
  vantor::AnimationState* state = ChooseState(animation, clipName);
  if (!state) return;
  // The method owns the sign: a speed of -2 becomes 2 here and stays -2 in ReserverPlay.
  state->speed = std::fabs(speed);
  state->time = 0;
  PlayChosen(animation, clipName);
}

void AnimationExtent::ReserverPlay(vantor::Animation* animation, const std::string& clipName, float speed) {
  vantor::AnimationState* state = ChooseState(animation, clipName);
  if (!state) return;
  state->speed = -std::fabs(speed);
  // With a negative speed the playhead must begin at the end: a 1.5 second clip at speed 2 goes
  // from 1.5 down to 0 in 0.75 seconds.
  state->time = state->length();
  PlayChosen(animation, clipName);
}

void AnimationExtent::MyStop(vantor::Animation* animation, const std::string& clipName, bool isRest) {
  vantor::AnimationState* state = ChooseState(animation, clipName);
  if (!state) return;
  if (isRest) {
    // Sampling writes every enabled state; the others keep the pose they already show.
    animation->Play(state->name());
    // Set after Play, so that the sample below reads the first frame. The state is enabled only
    // around Sample, which skips disabled states.
    state->time = 0;
    state->enabled = true;
    animation->Sample();
    state->enabled = false;
  }
  if (clipName.empty()) {
    animation->Stop();
  } else {
    animation->Stop(clipName);
  }
}

vantor::Sequence AnimationExtent::DoAFlash(vantor::Image* image, int times, float time) {
  vantor::Sequence sequence = vantor::DOTween::Sequence();
  if (image == nullptr || image->IsDestroyed()) return sequence;
  // Both closures hold this reference, not the raw pointer, so a tween outliving the image reads 1
  // and writes nothing.
  vantor::Ref<vantor::Image> target(image);
  auto getAlpha = [target]() { return target ? target->color.a : 1.0f; };
  auto setAlpha = [target](float a) {
    if (target) target->color.a = a;
  };
  // Three times at 0.1 seconds append six fades, 0.6 seconds in all. The last ends at alpha 1,
  // whatever the alpha was before.
  for (int i = 0; i < times; ++i) {
    sequence.Append(vantor::DOFade(getAlpha, setAlpha, 0.5f, time, image));
    sequence.Append(vantor::DOFade(getAlpha, setAlpha, 1.0f, time, image));
  }
  return sequence;
}

namespace WelcomeUI {

void AnimationExtent::OrderPlay(vantor::Animation* animation) {
  if (!Usable(animation)) return;
  // Unlike the named form there is no separate clip test; a null default state ends the call.
  vantor::AnimationState* state = animation->DefaultState();
  if (!state) return;
  state->speed = 1;
  state->time = 0;
  animation->Play();
}

void AnimationExtent::ReserverPlay(vantor::Animation* animation) {
  if (!Usable(animation)) return;
  vantor::AnimationState* state = animation->DefaultState();
  if (!state) return;
  state->speed = -1;
  state->time = state->length();
  animation->Play();
}

}  // namespace WelcomeUI
