/*
 * Draws the image as a frame that leaves a rectangular hole where the mask node is. DoUpdate
 * copies the position and size of both nodes and marks the graphic dirty when they change;
 * OnPopulateMesh builds from these copies, so movement shows only after DoUpdate has run.
 */
#include "uitoolkit/HightLinghtMask.h"

#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Node.h"

namespace {

// Compared with squared lengths, so it stands for a distance of 0.00001.
constexpr float kSame = 1e-10f;

bool Differs(vantor::Vector3 a, vantor::Vector3 b) {
  vantor::Vector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z >= kSame;
}

bool Differs(vantor::Vector2 a, vantor::Vector2 b) {
  vantor::Vector2 d = a - b;
  return d.x * d.x + d.y * d.y >= kSame;
}

}  // namespace

void HightLinghtMask::DoUpdate() {
  vantor::Vector3 ownPos = node()->localPosition();
  vantor::Vector2 ownSize = node()->rectSize();
  if (Differs(ownPos, thisCenter) || Differs(ownSize, thisSize)) {
    thisCenter = ownPos;
    thisSize = ownSize;
    SetAllDirty();
  }
  if (mask) {
    sawMask_ = true;
    vantor::Vector3 pos = mask->localPosition();
    vantor::Vector2 sz = mask->rectSize();
    bool active = mask->activeSelf();
    if (Differs(pos, center) || Differs(sz, size) || active != maskIsAcitive) {
      center = pos;
      size = sz;
      maskIsAcitive = active;
      SetAllDirty();
    }
  } else if (sawMask_) {
    // Clearing the flag makes the loss of the mask cause one rebuild, not one per call.
    sawMask_ = false;
    SetAllDirty();
  }
}

void HightLinghtMask::OnPopulateMesh(vantor::VertexHelper& vh) {
  if (!mask || !mask->activeSelf()) {
    vantor::Image::OnPopulateMesh(vh);
    return;
  }
  vh.Clear();
  const vantor::Color32 c = vantor::Color32::From(color);
  const vantor::Vector2 oh = thisSize * 0.5f, ih = size * 0.5f;
  const vantor::Vector3 o = thisCenter, i = center;
  // Vertices 0 to 3 are the outer corners, clockwise from bottom left, and 4 to 7 the hole's
  // corners in the same order. All share one texture coordinate, so the frame takes a single
  // texel's colour.
  vh.AddVert({o.x - oh.x, o.y - oh.y, 0}, c, uvCenter);
  vh.AddVert({o.x - oh.x, o.y + oh.y, 0}, c, uvCenter);
  vh.AddVert({o.x + oh.x, o.y + oh.y, 0}, c, uvCenter);
  vh.AddVert({o.x + oh.x, o.y - oh.y, 0}, c, uvCenter);
  vh.AddVert({i.x - ih.x, i.y - ih.y, 0}, c, uvCenter);
  vh.AddVert({i.x - ih.x, i.y + ih.y, 0}, c, uvCenter);
  vh.AddVert({i.x + ih.x, i.y + ih.y, 0}, c, uvCenter);
  vh.AddVert({i.x + ih.x, i.y - ih.y, 0}, c, uvCenter);
  // Two triangles per side, in the order left, top, right, bottom, all wound clockwise; none spans
  // 4, 5, 6 and 7, which leaves the hole open.
  vh.AddTriangle(0, 1, 4);
  vh.AddTriangle(4, 1, 5);
  vh.AddTriangle(1, 2, 5);
  vh.AddTriangle(5, 2, 6);
  vh.AddTriangle(2, 3, 6);
  vh.AddTriangle(6, 3, 7);
  vh.AddTriangle(3, 0, 7);
  vh.AddTriangle(7, 0, 4);
}

void HightLinghtMask::RegisterType() {
  vantor::TypeRegistry::Register<HightLinghtMask>("HightLinghtMask")
      .Base<vantor::Image>()
      .Field("mask", &HightLinghtMask::mask)
      .Field("uvCenter", &HightLinghtMask::uvCenter)
      .Method("DoUpdate", &HightLinghtMask::DoUpdate);
}
