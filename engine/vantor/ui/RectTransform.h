#pragma once
// The rect transform calls the UI needs on top of the node's rect fields.
//
// Screen space is the world space of the canvas: the canvas root (Canvas::CreateRoot) sits
// at the centre of the screen with the screen's size, so a screen pixel (x, y), origin at
// the bottom left, is the world point (x, y, 0). No camera takes part.
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"

namespace vantor {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

class RectTransform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  // The node's rect in its own space (origin at the pivot).
  static Rect rect(const Node& node);
  // Sets the size on one axis whatever the anchors (sizeDelta makes up the difference).
  static void SetSizeWithCurrentAnchors(Node& node, Axis axis, float size);
  // The rect's centre in world space.
  static Vector3 WorldCenter(const Node& node);
  // The smallest upright rect in world space that holds the node's rect (rotated or not).
  static Rect WorldBounds(const Node& node);
  // Stretches the node over its parent.
  static void Stretch(Node& node);
};

class RectTransformUtility {
 public:
  // A screen point in the rect's local space (always succeeds: screen space is world space).
  static bool ScreenPointToLocalPointInRectangle(const Node& rect, Vector2 screenPoint, Vector2& localPoint);
  static bool ScreenPointToWorldPointInRectangle(const Node& rect, Vector2 screenPoint, Vector3& worldPoint);
  static bool RectangleContainsScreenPoint(const Node& rect, Vector2 screenPoint);
  static Vector2 WorldToScreenPoint(Vector3 world) { return world.xy(); }
};

}  // namespace vantor
