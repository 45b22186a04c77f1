/*
 * Computes a graphic's displayed colour and builds its mesh on demand. mesh() compares size, pivot
 * and colour with those of the last build and calls OnPopulateMesh when something differs; the
 * base version and Image both end in AddRectQuad and differ only in texture coordinates.
 */
#include "vantor/ui/Graphic.h"

#include "vantor/ui/Canvas.h"

namespace vantor {

// Tint and fades enter here and not in the mesh, whose vertices carry the plain color, so changing
// them causes no rebuild.
Color Graphic::shownColor() const {
  Color c{color.r * tintColor.r, color.g * tintColor.g, color.b * tintColor.b, color.a * tintColor.a};
  c.a *= crossFadeAlpha * CanvasGroup::CombinedAlpha(node());
  return c;
}

Canvas* Graphic::canvas() const {
  return node() ? node()->GetComponentInParent<Canvas>() : nullptr;
}

const VertexHelper& Graphic::mesh() {
  Vector2 size = node() ? node()->rectSize() : Vector2{};
  Vector2 pivot = node() ? node()->pivot() : Vector2{};
  // The vertices carry the colour, so a new colour (a fade, a tween) is a new mesh too.
  if (verticesDirty_ || !(size == builtSize_) || !(pivot == builtPivot_) || !(color == builtColor_)) {
    // Cleared before the build, so an OnPopulateMesh that marks the graphic dirty gets another
    // build at the next read.
    verticesDirty_ = false;
    builtSize_ = size;
    builtPivot_ = pivot;
    builtColor_ = color;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    ++meshBuildCount_;
  }
  materialDirty_ = false;
  return mesh_;
}

// The pivot is the local origin: a 100 by 40 rect with pivot (0.5, 0.5) starts at (-50, -20).
void Graphic::LocalRect(float& xMin, float& yMin, float& width, float& height) const {
  Vector2 size = node() ? node()->rectSize() : Vector2{};
  Vector2 pivot = node() ? node()->pivot() : Vector2{0.5f, 0.5f};
  width = size.x;
  height = size.y;
  xMin = -pivot.x * width;
  yMin = -pivot.y * height;
}

void Graphic::AddRectQuad(VertexHelper& vh, const UVRect& uv) const {
  float x, y, w, h;
  LocalRect(x, y, w, h);
  Color32 c = Color32::From(color);
  // Indices start at the current vertex count, so a quad can be appended to a mesh that already
  // has vertices.
  int first = vh.currentVertCount();
  vh.AddVert({x, y, 0}, c, {uv.uMin, uv.vMin});
  vh.AddVert({x, y + h, 0}, c, {uv.uMin, uv.vMax});
  vh.AddVert({x + w, y + h, 0}, c, {uv.uMax, uv.vMax});
  vh.AddVert({x + w, y, 0}, c, {uv.uMax, uv.vMin});
  vh.AddTriangle(first, first + 1, first + 2);
  vh.AddTriangle(first + 2, first + 3, first);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  AddRectQuad(vh, {0, 0, 1, 1});
}

// A 64 by 32 sprite at (128, 0) on a 256 by 128 texture gives u from 0.5 to 0.75 and v from 0 to
// 0.25.
UVRect OuterUV(const Sprite* sprite) {
  if (!sprite) return {};
  const Texture* t = sprite->texture.get();
  if (!t || t->width <= 0 || t->height <= 0) return {0, 0, 1, 1};
  float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
  return {sprite->rectPosition.x / w, sprite->rectPosition.y / h,
          (sprite->rectPosition.x + sprite->size.x) / w, (sprite->rectPosition.y + sprite->size.y) / h};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  AddRectQuad(vh, OuterUV(activeSprite().get()));
}

void Image::SetNativeSize() {
  const auto& s = activeSprite();
  if (!s || !node()) return;
  // Joining both anchors first stops the rect from stretching with its parent, so the size delta
  // is the whole size.
  node()->SetAnchors(node()->anchorMin(), node()->anchorMin());
  node()->SetSizeDelta(s->size);
}

void RawImage::SetNativeSize() {
  if (!texture || !node()) return;
  node()->SetAnchors(node()->anchorMin(), node()->anchorMin());
  node()->SetSizeDelta({static_cast<float>(texture->width), static_cast<float>(texture->height)});
}

}  // namespace vantor
