#pragma once
// Helpers over the clip-animation component: play a clip forward from its start or backward
// from its end, stop it (optionally posing the node on its first frame), and blink an image.
//
// An empty clip name means the component's default clip. Nothing happens when the component
// is null or destroyed, when it has no default clip, or when it has no clip of the given
// name: the popups call these on every open and close and must not fail on a bare node.
#include <string>

#include "vantor/anim/Animation.h"
#include "vantor/tween/Tween.h"
#include "vantor/ui/Graphic.h"

class AnimationExtent {
 public:
  // Forward from time 0 at |speed| (a negative speed still plays forward).
  static void OrderPlay(vantor::Animation* animation, const std::string& clipName = "", float speed = 1);
  // Backward from the clip's end at -|speed|.
  static void ReserverPlay(vantor::Animation* animation, const std::string& clipName = "", float speed = 1);

  // Stops the clip (every clip with an empty name). With isRest the node first takes the
  // pose of the clip's first frame.
  static void MyStop(vantor::Animation* animation, const std::string& clipName, bool isRest = false);
  // A literal name must not fall to the bool overload.
  static void MyStop(vantor::Animation* animation, const char* clipName, bool isRest = false) {
    MyStop(animation, std::string(clipName ? clipName : ""), isRest);
  }
  static void MyStop(vantor::Animation* animation, bool isRest = false) {
    MyStop(animation, std::string(), isRest);
  }

  // Blinks the image's alpha to 0.5 and back `times` times, `time` seconds each way; the
  // returned sequence runs at once (an empty one for no image or times <= 0).
  static vantor::Sequence DoAFlash(vantor::Image* image, int times, float time = 0.1f);
};

namespace WelcomeUI {

// The default-clip forms only.
class AnimationExtent {
 public:
  static void OrderPlay(vantor::Animation* animation);
  static void ReserverPlay(vantor::Animation* animation);
};

}  // namespace WelcomeUI
