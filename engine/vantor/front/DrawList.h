#pragma once
// The UI tree as a list of draw commands: what the window front submits, and what tests read
// without a window.
//
// One pass over every active root canvas of the world, depth first in sibling order (later
// siblings and deeper nodes over earlier ones), then a stable sort by the sorting order of the
// nearest canvas that overrides sorting (the tip layer above the panels). Each visible graphic
// gives one command:
//   - images and the toolkit's shaped images: their mesh, carried to screen space through the
//     node's transform (anchors, pivot, size, position, scale and rotation all take part),
//     coloured by the shown colour (tint, cross-fade and the canvas groups above); a filled
//     image is cut to its fill amount here;
//   - texts: the text (rich-text tags removed), the font size in screen pixels, colour,
//     alignment and overflow over the rect's screen bounds; the backend lays the glyphs out;
//   - line renderers: one quad a segment, its width and colour blended from start to end.
// A graphic with no alpha left, an empty text, or one fully outside the clip is left out.
// Masks clip their subtree (not themselves) to their rect's screen bounds, nested masks to
// the intersection.
//
// Screen space is the canvas' world space: pixels of the reference screen, origin at the
// bottom left, y up. The list is deterministic: the same tree gives the same list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vantor/assets/Sprite.h"
#include "vantor/core/Math.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/RectTransform.h"
#include "vantor/ui/VertexHelper.h"

namespace vantor {

class World;
class Node;

struct DrawVertex {
  Vector2 position;  // screen space
  Color32 color;
  Vector2 uv;  // texture coordinates, v up (0 at the bottom of the picture)
};

struct DrawCommand {
  enum class Kind { Triangles, Text };
  Kind kind = Kind::Triangles;
  // The node drawn (for tests and for reading what lies where).
  const Node* node = nullptr;
  bool clipped = false;
  Rect clip;  // screen space, when clipped

  // --- triangles ---
  // The picture: the sprite (its own picture file, its texture's pixels, or a labelled box
  // in its place), or a raw texture; neither is a flat colour.
  std::shared_ptr<const Sprite> sprite;
  std::shared_ptr<const Texture> texture;
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;

  // --- text ---
  std::string text;
  float fontSize = 0;  // screen pixels
  Color color;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;      // horizontal overflow: wrap at the rect's width, or run past it
  bool truncate = true;  // vertical overflow: cut at the rect's height, or run past it
  bool bestFit = false;
  float lineSpacing = 1;
  Rect rect;  // screen bounds of the text's rect
};

struct DrawList {
  std::vector<DrawCommand> commands;

  // Builds the list of `world` (the current world when null).
  static DrawList Build(World* world);

  // A digest of everything drawn: equal lists give equal digests, so a front can skip a
  // frame in which nothing changed.
  uint64_t Digest() const;
  // Number of triangles in all commands.
  size_t TriangleCount() const;
  // The commands drawn for `node` (in draw order).
  std::vector<const DrawCommand*> For(const Node* node) const;
};

}  // namespace vantor
