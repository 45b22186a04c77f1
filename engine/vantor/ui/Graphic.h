#pragma once
// UI graphics: state only, nothing draws. A graphic is what ray casts hit (raycastTarget).
#include <memory>
#include <string>

#include "vantor/assets/Material.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/ui/VertexHelper.h"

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

  // Asks for a new mesh before the graphic is next read (a change of shape or colour).
  void SetVerticesDirty() { verticesDirty_ = true; }
  void SetMaterialDirty() { materialDirty_ = true; }
  void SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
  }
  bool verticesDirty() const { return verticesDirty_; }
  // The graphic's mesh, rebuilt through OnPopulateMesh first when it was marked dirty, or the
  // rect's size or pivot or the colour changed since the last build (as the engine rebuilds
  // on a layout or colour change).
  const VertexHelper& mesh();
  // How many times the mesh was built; tests see rebuilds through it.
  int meshBuildCount() const { return meshBuildCount_; }

 protected:
  // Fills the mesh in the node's local space: by default one quad over the rect with the
  // graphic's colour and texture coordinates (0, 0) to (1, 1).
  virtual void OnPopulateMesh(VertexHelper& vh);
  // The rect as (xMin, yMin, width, height) around the pivot.
  void LocalRect(float& xMin, float& yMin, float& width, float& height) const;
  // One quad over the rect with the texture rectangle `uv`.
  void AddRectQuad(VertexHelper& vh, const UVRect& uv) const;

 private:
  VertexHelper mesh_;
  bool verticesDirty_ = true;
  bool materialDirty_ = true;
  int meshBuildCount_ = 0;
  Vector2 builtSize_{-1, -1};
  Vector2 builtPivot_{-1, -1};
  Color builtColor_{-1, -1, -1, -1};
};

// The outer texture rectangle of a sprite on its picture: its pixel rectangle divided by the
// picture's size, or the whole picture (0, 0, 1, 1) when the picture's size is not known;
// all zero without a sprite.
UVRect OuterUV(const Sprite* sprite);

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

 protected:
  // The quad of a simple image, textured with the shown sprite's outer rectangle (sliced,
  // tiled and filled images build the same quad here).
  void OnPopulateMesh(VertexHelper& vh) override;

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
  // Texts start dark grey, as the engine's texts do; images start white.
  Text() { color = Color{50.0f / 255, 50.0f / 255, 50.0f / 255, 1}; }

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  bool resizeTextForBestFit = false;
  float lineSpacing = 1;
  // What happens to text wider or taller than the rect.
  enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
  enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
};

}  // namespace vantor
