/*
 * Each call to Play launches one tween per picture, and the tween's single running value drives
 * position, rotation, colour and scale together. A picture comes from TakeImage and goes back to
 * imageCaches when its tween completes, so a new burst started during an old one draws on other
 * pictures. The random values are drawn once at launch, while colours and curves are read from the
 * component on every tween step, so changing them affects pictures already in flight.
 */
#include "uitoolkit/SpriteExplode.h"

#include <cmath>
#include <numbers>

#include "foundation/RandomHelper.h"
#include "vantor/anim/CurveField.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/core/Node.h"
#include "vantor/tween/DOTween.h"

using ClientServerLib::RandomHelper;

namespace {

float Clamp01(float v) {
  return v < 0 ? 0.0f : v > 1 ? 1.0f : v;
}

float RandomIn(vantor::Vector2 range) {
  return RandomHelper::Random(range.x, range.y);
}

}  // namespace

// Takes from the back, so the picture that finished last is reused first. A cached picture comes
// back still inactive, and Play activates it.
vantor::Image* SpriteExplode::TakeImage() {
  while (!imageCaches.empty()) {
    vantor::Ref<vantor::Image> cached = imageCaches.back();
    imageCaches.pop_back();
    if (cached) return cached.Get();
  }
  vantor::Node* made = vantor::Instantiate(SpritePrefab->node(), node(), false);
  if (!made) return nullptr;
  made->SetActive(true);
  return made->GetComponent<vantor::Image>();
}

void SpriteExplode::Play() {
  if (!SpritePrefab || Sprites.empty()) return;
  // Rounds to the nearest whole number, with halves going to the even one by default: 7.6 gives 8,
  // 6.5 gives 6.
  int count = static_cast<int>(std::nearbyint(RandomIn(CountRange)));
  RandomHelper::Confuse(Sprites, 0);
  // Also keeps the sector division below from dividing by zero.
  if (count <= 0) return;

  // With angles 0 to 360 and 8 pictures a sector is 45 degrees wide, so picture 2 flies somewhere
  // between 90 and 135.
  const float sector = (AngleRange.y - AngleRange.x) / static_cast<float>(count);
  vantor::Ref<SpriteExplode> self(this);
  for (int c = 0; c < count; ++c) {
    vantor::Image* image = TakeImage();
    // A skipped picture leaves its sector empty; the others keep theirs.
    if (!image) continue;
    image->sprite = Sprites[static_cast<size_t>(c) % Sprites.size()];
    image->node()->SetActive(true);
    image->SetNativeSize();

    float angle = RandomHelper::Random(AngleRange.x + sector * static_cast<float>(c),
                                       AngleRange.x + sector * static_cast<float>(c + 1));
    float distance = RandomIn(DistanceRange);
    float life = RandomIn(LifeTimeRange);
    float radians = angle * std::numbers::pi_v<float> / 180.0f;

    vantor::Node* flyer = image->node();
    flyer->SetLocalPosition(vantor::Vector3::zero());
    // Sine goes to x and cosine to y: 90 degrees at distance 100 gives (100, 0).
    vantor::Vector3 target{distance * std::sin(radians), distance * std::cos(radians), 0};
    float startRotation = flyer->localRotationZ();
    // RotationRange is degrees per second: a flight of 0.5 seconds at 40 ends at 20 degrees.
    float targetRotation = life * RandomIn(RotationRange);
    float s0 = RandomIn(LiftStartSize);
    float s1 = RandomIn(LiftEndSize);

    vantor::Ref<vantor::Image> img(image);
    // Held by both tween callbacks, because they run after this call has returned.
    auto value = std::make_shared<float>(0.0f);
    vantor::DOTween::To([value] { return *value; },
                        [self, img, value, target, startRotation, targetRotation, s0, s1](float n) {
                          *value = n;
                          if (!self || !img) return;
                          float clamped = Clamp01(n);
                          vantor::Node* nd = img->node();
                          nd->SetLocalPosition(target * clamped);
                          nd->SetLocalRotationZ(startRotation + (targetRotation - startRotation) * clamped);
                          const SpriteExplode& fx = *self;
                          // The curve gets the unclamped value, and only its result is limited to
                          // 0..1, so an overshooting curve cannot push the colour past its end
                          // points.
                          float k =
                              Clamp01(fx.LiftColorCurve.length() > 0 ? fx.LiftColorCurve.Evaluate(n) : n);
                          const vantor::Color& a = fx.LiftStartColor;
                          const vantor::Color& b = fx.LiftEndColor;
                          img->color = {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k,
                                        a.a + (b.a - a.a) * k};
                          float q = Clamp01(fx.LiftSizeCurve.length() > 0 ? fx.LiftSizeCurve.Evaluate(n) : n);
                          float s = s0 + (s1 - s0) * q;
                          nd->SetLocalScale({s, s, 1});
                        },
                        1.0f, life)
        .SetTarget(flyer)
        .SetLink(this)
        .OnComplete([self, img] {
          if (!self || !img) return;
          self->imageCaches.push_back(img);
          img->node()->SetActive(false);
        });
  }
}

// imageCaches is left out because it is filled only at run time.
void SpriteExplode::RegisterType() {
  vantor::TypeRegistry::Register<SpriteExplode>("SpriteExplode")
      .Field("SpritePrefab", &SpriteExplode::SpritePrefab)
      .Field("Sprites", &SpriteExplode::Sprites)
      .Field("CountRange", &SpriteExplode::CountRange)
      .Field("DistanceRange", &SpriteExplode::DistanceRange)
      .Field("LifeTimeRange", &SpriteExplode::LifeTimeRange)
      .Field("AngleRange", &SpriteExplode::AngleRange)
      .Field("RotationRange", &SpriteExplode::RotationRange)
      .Field("LiftStartColor", &SpriteExplode::LiftStartColor)
      .Field("LiftEndColor", &SpriteExplode::LiftEndColor)
      .Field("LiftColorCurve", &SpriteExplode::LiftColorCurve)
      .Field("LiftStartSize", &SpriteExplode::LiftStartSize)
      .Field("LiftEndSize", &SpriteExplode::LiftEndSize)
      .Field("LiftSizeCurve", &SpriteExplode::LiftSizeCurve)
      .Method("Play", &SpriteExplode::Play);
}
