#include "vantor/ui/Graphic.h"

#include "vantor/ui/Canvas.h"

namespace vantor {

Color Graphic::shownColor() const {
  Color c{color.r * tintColor.r, color.g * tintColor.g, color.b * tintColor.b, color.a * tintColor.a};
  c.a *= crossFadeAlpha * CanvasGroup::CombinedAlpha(node());
  return c;
}

Canvas* Graphic::canvas() const {
  return node() ? node()->GetComponentInParent<Canvas>() : nullptr;
}

void Image::SetNativeSize() {
  const auto& s = activeSprite();
  if (!s || !node()) return;
  node()->SetAnchors(node()->anchorMin(), node()->anchorMin());
  node()->SetSizeDelta(s->size);
}

void RawImage::SetNativeSize() {
  if (!texture || !node()) return;
  node()->SetAnchors(node()->anchorMin(), node()->anchorMin());
  node()->SetSizeDelta({static_cast<float>(texture->width), static_cast<float>(texture->height)});
}

}  // namespace vantor
