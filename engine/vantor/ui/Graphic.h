#pragma once
// UI graphics: state only, nothing draws. A graphic is what ray casts hit (raycastTarget).
#include <memory>
#include <string>

#include "vantor/assets/Material.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"

namespace vantor {

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  // The tint a selectable's transition applies on top of `color`, and a cross-faded alpha.
  Color tintColor = Color::white();
  float crossFadeAlpha = 1;

  void CrossFadeAlpha(float alpha, float /*duration*/, bool /*ignoreTimeScale*/) { crossFadeAlpha = alpha; }
  void CrossFadeColor(Color target, float /*duration*/, bool /*ignoreTimeScale*/, bool /*useAlpha*/) {
    tintColor = target;
  }
  // The colour a front end shows: colour times tint, alpha times the cross-fade and the
  // canvas groups above.
  Color shownColor() const;
  // The canvas the graphic lies under, or null.
  class Canvas* canvas() const;

  // --- mesh and material ---
  // Null: the default UI material.
  std::shared_ptr<Material> material;
};

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  std::shared_ptr<Sprite> sprite;
  // Set by a selectable's sprite-swap transition; shown in place of `sprite` while set.
  std::shared_ptr<Sprite> overrideSprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = amount < 0 ? 0 : amount > 1 ? 1 : amount; }
  const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
  // Sizes the rect to the sprite's size; nothing without a sprite.
  void SetNativeSize();

 private:
  float fillAmount_ = 1;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  void SetNativeSize();
};

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  bool resizeTextForBestFit = false;
  float lineSpacing = 1;
};

}  // namespace vantor
