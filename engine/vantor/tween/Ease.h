#pragma once
// Easing functions of the tween library: Robert Penner's equations on the normalised time
// t in [0, 1], evaluated in single precision as the phone engine's tweening library does, so
// eased positions match it to the last float bit for the same inputs.
//
// Back eases overshoot by kDefaultOvershoot (1.70158, about 10 %); the in-out back ease scales
// it by 1.525 as Penner's does. Elastic eases use amplitude 1 and period 0.3 unless a tween
// sets its own. Ease::Unset stands for "the library's default ease" (kDefaultEase).
// At t = 0 every ease gives exactly 0 and at t = 1 exactly 1, so a tween starts and lands on
// its exact end values.
#include <cstdint>

namespace vantor {

enum class Ease : int32_t {
  Unset = 0,
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The one default ease: every tweener that sets no ease runs OutQuad (fast start, gentle
// landing), the same default as the phone engine's tweening library, so counters and moves
// that "use the default ease" look as they did. Sequences themselves run Linear: their
// nested tweens carry the easing.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultElasticPeriod = 0.3f;

inline constexpr float kDefaultElasticAmplitude = 1.0f;

// Eased progress for normalised time t (clamped to [0, 1]). `overshoot` drives the back
// eases; `amplitude` (values below 1 act as 1) and `period` (0 or less = the default) drive
// the elastic eases. The result may leave [0, 1] for back and elastic eases. Ease::Unset
// evaluates kDefaultEase.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot,
                   float amplitude = kDefaultElasticAmplitude, float period = kDefaultElasticPeriod);

// The ease's name as written in code ("OutBack"), "Unset" for Ease::Unset.
const char* EaseName(Ease ease);

}  // namespace vantor
