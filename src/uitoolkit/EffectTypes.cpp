/*
 * Forwards to the RegisterType of each effect class, so what a type exposes is defined with the
 * class and this list only decides which ones take part; adding an effect needs both its include
 * and its call.
 */
#include "uitoolkit/EffectTypes.h"

#include "uitoolkit/ButtonFlashEffect.h"
#include "uitoolkit/ColorAnimation.h"
#include "uitoolkit/ColorGroup.h"
#include "uitoolkit/HightLinghtMask.h"
#include "uitoolkit/RotationBack.h"
#include "uitoolkit/RoundedCornerImage.h"
#include "uitoolkit/SpriteExplode.h"
#include "uitoolkit/UIClockCtrl.h"
#include "uitoolkit/UIObjScaleCtrl.h"
#include "uitoolkit/VideoImageCtrl.h"
#include "uitoolkit/WaveAnimation.h"
#include "uitoolkit/WheelCtrl.h"

void RegisterEffectTypes() {
  WaveAnimation::RegisterType();
  WheelCtrl::RegisterType();
  RotationBack::RegisterType();
  UIClockCtrl::RegisterType();
  SpriteExplode::RegisterType();
  RoundedCornerImage::RegisterType();
  // Has no include of its own above; its declaration arrives through one of the others.
  CricleImage::RegisterType();
  HightLinghtMask::RegisterType();
  VideoImageCtrl::RegisterType();
  ColorAnimation::RegisterType();
  ColorGroup::RegisterType();
  ButtonFlashEffect::RegisterType();
  UIObjScaleCtrl::RegisterType();
}
