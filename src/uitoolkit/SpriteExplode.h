#pragma once
// A burst of small pictures that fly out from the centre of the node, turn, change colour
// and size, and disappear. Each picture gets its own sector of AngleRange (count sectors of
// equal width) and a random angle, distance, flight time and turning speed inside their
// ranges; angle 0 points up and angles grow toward +x. Finished pictures are kept (inactive,
// still children of the node) and reused by later bursts.
//
// The curves are optional: a curve without keys counts as absent, and the change then runs
// straight with the tween's value.
#include <memory>
#include <vector>

#include "vantor/anim/AnimationCurve.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Object.h"
#include "vantor/ui/Graphic.h"

class SpriteExplode : public vantor::Component {
 public:
  vantor::Ref<vantor::Image> SpritePrefab;
  std::vector<std::shared_ptr<vantor::Sprite>> Sprites;
  vantor::Vector2 CountRange{5, 10};
  vantor::Vector2 DistanceRange{50, 150};
  vantor::Vector2 LifeTimeRange{0.5f, 1};
  vantor::Vector2 AngleRange{0, 360};
  vantor::Vector2 RotationRange{35, 45};
  vantor::Color LiftStartColor = vantor::Color::white();
  vantor::Color LiftEndColor = vantor::Color::white();
  vantor::AnimationCurve LiftColorCurve;
  vantor::Vector2 LiftStartSize{1, 1};
  vantor::Vector2 LiftEndSize{1, 1};
  vantor::AnimationCurve LiftSizeCurve;
  std::vector<vantor::Ref<vantor::Image>> imageCaches;

  void Play();

  static void RegisterType();

 private:
  // A finished picture from the cache (skipping any destroyed meanwhile) or a new copy of
  // the template; null when the copy has no image.
  vantor::Image* TakeImage();
};
