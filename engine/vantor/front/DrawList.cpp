/*
 * Turns a world's active nodes into a flat list of draw commands, ordered for painting. Build
 * walks the trees from the roots, passing sorting order, canvas state and clip rect down to the
 * children, and turns graphics, text and line renderers into commands. A stable sort by order then
 * settles which canvas comes later. Meshes are stored in world positions with their final colours,
 * while text stays a string with its layout settings. Digest condenses a list to one number for
 * comparing frames.
 */
#include "vantor/front/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <typeinfo>

#include "vantor/anim/LineRenderer.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/ScreenText.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/RectTransform.h"

namespace vantor {

namespace {

// An alpha of 1/512 is about 0.498 on the 0 to 255 scale and rounds to 0, so nothing visible is
// skipped.
constexpr float kAlphaGone = 1.0f / 512;

Rect Bounds(const Node& node) {
  return RectTransform::WorldBounds(node);
}

// Rects that do not meet give a size of 0, not a negative one: x ranges 0 to 10 and 20 to 30 give
// x 20 and width 0. Walk stops at such a clip.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Rects that merely touch along an edge do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Factors are clamped to 0 to 1 first, so a channel can only get darker or stay as it is: 200 by
// 0.5 gives 100, 200 by 3 stays 200.
Color32 Modulate(Color32 c, const Color& by) {
  auto ch = [](uint8_t v, float f) {
    float x = static_cast<float>(v) * (f < 0 ? 0 : f > 1 ? 1 : f);
    return static_cast<uint8_t>(std::lround(x));
  };
  return {ch(c.r, by.r), ch(c.g, by.g), ch(c.b, by.b), ch(c.a, by.a)};
}

// The quad of a filled image, cut to its fill amount. Horizontal and vertical fills shrink
// the quad from their origin; radial fills are a fan from the rect's centre (Radial360),
// from an edge's middle (Radial180) or from a corner (Radial90), sweeping clockwise or not.
void FilledMesh(const Image& image, const Node& node, VertexHelper& vh) {
  Vector2 size = node.rectSize();
  Vector2 pivot = node.pivot();
  // Local space has its origin at the pivot: a width of 100 with pivot 0.5 runs from -50 to 50.
  float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y, w = size.x, h = size.y;
  UVRect uv = OuterUV(image.activeSprite().get());
  Color32 col = Color32::From(image.color);
  float amount = image.fillAmount();
  // Also guards the divisions by w and h in the radial part.
  if (amount <= 0 || w <= 0 || h <= 0) return;
  // Takes a point in rect fractions and applies them to position and texture alike, so the picture
  // is cut off rather than squeezed.
  auto vert = [&](float fx, float fy) {
    vh.AddVert({x0 + fx * w, y0 + fy * h, 0}, col,
               {uv.uMin + fx * (uv.uMax - uv.uMin), uv.vMin + fy * (uv.vMax - uv.vMin)});
  };
  using FM = Image::FillMethod;
  if (image.fillMethod == FM::Horizontal || image.fillMethod == FM::Vertical) {
    bool horizontal = image.fillMethod == FM::Horizontal;
    float a = 0, b = amount;
    // Origin 1 fills from the far end: an amount of 0.25 covers 0.75 to 1.
    if (image.fillOrigin == 1) {
      a = 1 - amount;
      b = 1;
    }
    float fx0 = horizontal ? a : 0, fx1 = horizontal ? b : 1;
    float fy0 = horizontal ? 0 : a, fy1 = horizontal ? 1 : b;
    int first = vh.currentVertCount();
    vert(fx0, fy0);
    vert(fx0, fy1);
    vert(fx1, fy1);
    vert(fx1, fy0);
    vh.AddTriangle(first, first + 1, first + 2);
    vh.AddTriangle(first + 2, first + 3, first);
    return;
  }
  // Radial: the fan's centre and the direction the sweep starts from, in rect fractions.
  float cx = 0.5f, cy = 0.5f, start = 90, range = 360;
  int origin = image.fillOrigin;
  if (image.fillMethod == FM::Radial360) {
    // Masking the origin with 3 keeps the index inside the four-entry tables.
    static constexpr float kStarts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    start = kStarts[origin & 3];
  } else if (image.fillMethod == FM::Radial180) {
    // Origin 0 sits in the middle of the bottom edge and starts at 180, pointing left; a clockwise
    // sweep passes over the top to the right.
    static constexpr float kCx[4] = {0.5f, 0, 0.5f, 1}, kCy[4] = {0, 0.5f, 1, 0.5f};
    static constexpr float kStarts[4] = {180, 90, 0, -90};
    cx = kCx[origin & 3];
    cy = kCy[origin & 3];
    start = kStarts[origin & 3];
    range = 180;
  } else {
    static constexpr float kCx[4] = {0, 0, 1, 1}, kCy[4] = {0, 1, 1, 0};
    static constexpr float kStarts[4] = {90, 0, -90, 180};
    cx = kCx[origin & 3];
    cy = kCy[origin & 3];
    start = kStarts[origin & 3];
    range = 90;
  }
  float sign = image.fillClockwise ? -1.0f : 1.0f;
  // For Radial180 with origin 0 the start moves from 180 to 0 and the angle then grows. A full
  // circle has no far side, so Radial360 keeps its start.
  if (!image.fillClockwise) {
    // Counter-clockwise sweeps start from the far side of the same range.
    if (image.fillMethod != FM::Radial360) start -= range;
    sign = 1;
  }
  float sweep = range * amount;
  // Steps of at most 10 degrees, plus every corner the sweep passes, so the edge is exact.
  std::vector<float> angles;
  // A sweep of 95 degrees gives 10 steps of 9.5 each.
  int steps = std::max(1, static_cast<int>(std::ceil(sweep / 10)));
  for (int i = 0; i <= steps; ++i) angles.push_back(sweep * static_cast<float>(i) / static_cast<float>(steps));
  const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (const auto& c : corners) {
    float dx = (c[0] - cx) * w, dy = (c[1] - cy) * h;
    // The fan's centre can itself be a corner, which has no direction from there.
    if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f) continue;
    float a = std::atan2(dy, dx) * 180 / std::numbers::pi_v<float>;
    // The corner's distance from the start, measured along the sweep; 720 keeps the fmod argument
    // from going negative. With start 90, clockwise, a corner at 45 gives 45 + 720 = 765, so 45.
    float rel = std::fmod((a - start) * sign + 720.0f, 360.0f);
    if (rel > 0 && rel < sweep) angles.push_back(rel);
  }
  // Corners were appended after the even steps, and the triangles below join neighbours in the
  // list.
  std::sort(angles.begin(), angles.end());
  int centre = vh.currentVertCount();
  vert(cx, cy);
  for (float rel : angles) {
    float a = (start + sign * rel) * std::numbers::pi_v<float> / 180;
    float dx = std::cos(a), dy = std::sin(a);
    // Where the ray from the centre leaves the rect, in rect fractions.
    float t = 1e9f;
    // The nearest border in the ray's direction wins: straight right from the centre of a 100 wide
    // rect, t is 50 and the point lands at fraction 1. The thresholds avoid division by zero and
    // ignore rounding noise in rays that run along an edge, which would otherwise collapse to the
    // centre.
    if (dx > 1e-6f) t = std::min(t, (1 - cx) * w / dx);
    if (dx < -1e-6f) t = std::min(t, -cx * w / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - cy) * h / dy);
    if (dy < -1e-6f) t = std::min(t, -cy * h / dy);
    vert(cx + dx * t / w, cy + dy * t / h);
  }
  for (int i = centre + 1; i + 1 < vh.currentVertCount(); ++i) vh.AddTriangle(centre, i, i + 1);
}

// Gathers commands with their sorting order during the walk. Within one order their sequence is
// the walk's: a node before its children, and earlier siblings first.
struct Collector {
  std::vector<std::pair<int, DrawCommand>> items;

  void Add(int order, DrawCommand cmd) { items.emplace_back(order, std::move(cmd)); }

  void Graphics(Node* n, int order, bool clipped, const Rect& clip) {
    for (Graphic* g : n->GetComponents<Graphic>()) {
      if (!g->isActiveAndEnabled()) continue;
      Color shown = g->shownColor();
      if (shown.a <= kAlphaGone) continue;
      if (auto* text = dynamic_cast<Text*>(g)) {
        AddText(*text, n, order, shown, clipped, clip);
        continue;
      }
      DrawCommand cmd;
      cmd.node = n;
      cmd.clipped = clipped;
      cmd.clip = clip;
      // The mesh carries the graphic's own colour; the tint and the alpha of the cross-fade
      // and the groups above come on top.
      if (g->color.a <= kAlphaGone) continue;
      // The mesh already holds the graphic's own alpha, so only the remainder is applied: own
      // alpha 0.5 and shown alpha 0.25 give a factor of 0.5. The check above keeps the divisor
      // from being 0.
      Color factor{g->tintColor.r, g->tintColor.g, g->tintColor.b, shown.a / g->color.a};
      const VertexHelper* mesh = nullptr;
      VertexHelper filled;
      if (auto* image = dynamic_cast<Image*>(g)) {
        cmd.sprite = image->activeSprite();
        // The exact type is compared because a class derived from Image may build its own mesh,
        // which must not be replaced.
        if (typeid(*image) == typeid(Image) && image->type == Image::Type::Filled) {
          FilledMesh(*image, *n, filled);
          mesh = &filled;
        }
      } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
        cmd.texture = raw->texture;
      }
      if (!mesh) mesh = &g->mesh();
      if (mesh->indices().empty()) continue;
      cmd.vertices.reserve(mesh->vertices().size());
      for (const UIVertex& v : mesh->vertices())
        cmd.vertices.push_back({n->TransformPoint(v.position).xy(), Modulate(v.color, factor), v.uv0});
      cmd.indices = mesh->indices();
      // Drops only what lies wholly outside; a partly covered command keeps its full mesh and
      // carries the clip rect along.
      if (clipped && !OverlapsClip(cmd, clip)) continue;
      Add(order, std::move(cmd));
    }
    if (LineRenderer* line = n->GetComponent<LineRenderer>(); line && line->isActiveAndEnabled())
      AddLine(*line, n, order, clipped, clip);
  }

  static bool OverlapsClip(const DrawCommand& cmd, const Rect& clip) {
    // The inverted start values let the first vertex set all four bounds.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const DrawVertex& v : cmd.vertices) {
      x0 = std::min(x0, v.position.x);
      y0 = std::min(y0, v.position.y);
      x1 = std::max(x1, v.position.x);
      y1 = std::max(y1, v.position.y);
    }
    return Overlaps({x0, y0, x1 - x0, y1 - y0}, clip);
  }

  void AddText(const Text& text, Node* n, int order, const Color& shown, bool clipped, const Rect& clip) {
    std::string s = text.supportRichText ? ScreenText::StripRichText(text.text) : text.text;
    s = ScreenText::Sanitize(s, true);
    if (s.find_first_not_of(" \n") == std::string::npos) return;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.node = n;
    cmd.clipped = clipped;
    cmd.clip = clip;
    cmd.text = std::move(s);
    // The node's world scale is folded into the size, so 20 at scale 0.5 becomes 10. A mirrored
    // node has a negative scale, hence fabs.
    cmd.fontSize = static_cast<float>(text.fontSize) * std::fabs(n->lossyScale().y);
    if (cmd.fontSize < 1) return;
    cmd.color = shown;
    cmd.alignment = text.alignment;
    cmd.wrap = text.horizontalOverflow == Text::HorizontalWrapMode::Wrap;
    cmd.truncate = text.verticalOverflow == Text::VerticalWrapMode::Truncate;
    cmd.bestFit = text.resizeTextForBestFit;
    cmd.lineSpacing = text.lineSpacing;
    cmd.rect = Bounds(*n);
    if (clipped && !Overlaps(cmd.rect, clip)) return;
    Add(order, std::move(cmd));
  }

  void AddLine(const LineRenderer& line, Node* n, int order, bool clipped, const Rect& clip) {
    auto segments = line.WorldSegments();
    if (segments.empty()) return;
    DrawCommand cmd;
    cmd.node = n;
    cmd.clipped = clipped;
    cmd.clip = clip;
    size_t count = segments.size();
    for (size_t i = 0; i < count; ++i) {
      // Colour and width run by segment number, not by length: of 4 segments the second goes from
      // 0.25 to 0.5, however long it is.
      float t0 = static_cast<float>(i) / static_cast<float>(count);
      float t1 = static_cast<float>(i + 1) / static_cast<float>(count);
      auto lerpColor = [&](float t) {
        return Color{line.startColor.r + (line.endColor.r - line.startColor.r) * t,
                     line.startColor.g + (line.endColor.g - line.startColor.g) * t,
                     line.startColor.b + (line.endColor.b - line.startColor.b) * t,
                     line.startColor.a + (line.endColor.a - line.startColor.a) * t};
      };
      auto width = [&](float t) {
        return (line.startWidth + (line.endWidth - line.startWidth) * t) * line.widthMultiplier;
      };
      Vector2 a = segments[i].first.xy(), b = segments[i].second.xy();
      Vector2 d = b - a;
      float len = std::sqrt(d.x * d.x + d.y * d.y);
      // A segment without length has no direction, and the normal below would divide by zero.
      if (len < 1e-6f) continue;
      // Unit vector across the segment; half the width to either side makes a quad that can taper
      // from w0 to w1.
      Vector2 nrm{-d.y / len, d.x / len};
      float w0 = width(t0) / 2, w1 = width(t1) / 2;
      Color32 c0 = Color32::From(lerpColor(t0)), c1 = Color32::From(lerpColor(t1));
      int first = static_cast<int>(cmd.vertices.size());
      cmd.vertices.push_back({a + nrm * w0, c0, {0, 0}});
      cmd.vertices.push_back({a - nrm * w0, c0, {0, 1}});
      cmd.vertices.push_back({b - nrm * w1, c1, {1, 1}});
      cmd.vertices.push_back({b + nrm * w1, c1, {1, 0}});
      for (int k : {0, 1, 2, 2, 3, 0}) cmd.indices.push_back(first + k);
    }
    if (cmd.indices.empty()) return;
    Add(order, std::move(cmd));
  }

  // The state is passed by value, so a canvas or mask affects its own subtree and not its
  // siblings.
  void Walk(Node* n, int order, bool underCanvas, bool clipped, Rect clip) {
    if (!n->activeInHierarchy() || n->IsDestroyed()) return;
    if (Canvas* c = n->GetComponent<Canvas>(); c && c->enabled()) {
      // A nested canvas stays in its parent's order unless it overrides sorting.
      if (c->overrideSorting || !underCanvas) order = c->sortingOrder;
      underCanvas = true;
    }
    if (!underCanvas) {
      // Only what lies under a canvas is UI; line renderers draw anywhere.
      if (LineRenderer* line = n->GetComponent<LineRenderer>(); line && line->isActiveAndEnabled())
        AddLine(*line, n, order, clipped, clip);
    } else {
      Mask* mask = n->GetComponent<Mask>();
      bool masking = mask && mask->enabled();
      // Drawn before the clip is narrowed, so the mask's own graphic is cut only by the masks
      // above it.
      if (!masking || mask->showMaskGraphic) Graphics(n, order, clipped, clip);
      if (masking) {
        Rect r = Bounds(*n);
        // Nested masks can only shrink the visible area.
        clip = clipped ? Intersect(clip, r) : r;
        clipped = true;
      }
    }
    if (clipped && (clip.width <= 0 || clip.height <= 0)) return;
    std::vector<Node*> children = n->children();
    for (Node* child : children) Walk(child, order, underCanvas, clipped, clip);
  }
};

void Mix(uint64_t& h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
}

template <typename T>
void MixValue(uint64_t& h, const T& v) {
  // Hashes the object's own bytes. A type that holds its content through a pointer, such as a
  // string or vector, has to go through Mix with its data.
  Mix(h, &v, sizeof v);
}

}  // namespace

// A null world means the current one; if there is none either, the list is empty.
DrawList DrawList::Build(World* world) {
  if (!world) world = World::Current();
  DrawList list;
  if (!world) return list;
  Collector collector;
  world->ForEachRoot([&](Node* root) { collector.Walk(root, 0, false, false, {}); });
  // Stability matters: commands with equal order must keep the walk's sequence, or children could
  // end up beneath their parents.
  std::stable_sort(collector.items.begin(), collector.items.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  list.commands.reserve(collector.items.size());
  for (auto& item : collector.items) list.commands.push_back(std::move(item.second));
  return list;
}

uint64_t DrawList::Digest() const {
  uint64_t h = 1469598103934665603ull;
  for (const DrawCommand& c : commands) {
    MixValue(h, c.kind);
    MixValue(h, c.clipped);
    if (c.clipped) MixValue(h, c.clip);
    // Pictures count by address, so the digest does not see pixels changed in place and is
    // comparable only within one run of the process.
    const void* pic = c.sprite ? static_cast<const void*>(c.sprite.get()) : c.texture.get();
    MixValue(h, pic);
    for (const DrawVertex& v : c.vertices) {
      MixValue(h, v.position);
      MixValue(h, v.color);
      MixValue(h, v.uv);
    }
    Mix(h, c.indices.data(), c.indices.size() * sizeof(int));
    if (c.kind == DrawCommand::Kind::Text) {
      Mix(h, c.text.data(), c.text.size());
      MixValue(h, c.fontSize);
      MixValue(h, c.color);
      MixValue(h, c.alignment);
      MixValue(h, c.rect);
      MixValue(h, c.wrap);
      MixValue(h, c.truncate);
      MixValue(h, c.bestFit);
    }
  }
  return h;
}

// Text commands carry no indices and add nothing.
size_t DrawList::TriangleCount() const {
  size_t n = 0;
  for (const DrawCommand& c : commands) n += c.indices.size() / 3;
  return n;
}

// The pointers refer into commands and become invalid when that vector changes or the list goes
// away.
std::vector<const DrawCommand*> DrawList::For(const Node* node) const {
  std::vector<const DrawCommand*> out;
  for (const DrawCommand& c : commands)
    if (c.node == node) out.push_back(&c);
  return out;
}

}  // namespace vantor
