/*
 * Works out rectangles from a node's size, pivot and world corners, resizes nodes through their
 * anchors, and tests screen points against them. The functions keep no state of their own; results
 * come from the node passed in, and changes go back through its setters. The hit test moves the
 * point into the node's space, then compares it with the local rect.
 */
#include "vantor/ui/RectTransform.h"

#include <algorithm>

namespace vantor {

// The pivot is the origin, so a 200 by 100 node with pivot (0.5, 0.5) gives x -100 and y -50.
Rect RectTransform::rect(const Node& node) {
  Vector2 size = node.rectSize();
  Vector2 pivot = node.pivot();
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Node& node, Axis axis, float size) {
  Vector2 parentSize = node.parent() ? node.parent()->rectSize() : Vector2{};
  Vector2 delta = node.sizeDelta();
  Vector2 amin = node.anchorMin(), amax = node.anchorMax();
  // Keep the anchored position: resizing about the pivot as the engine does.
  Vector2 anchored = node.anchoredPosition();
  // Size is the anchor span times the parent size, plus sizeDelta: for 500 in an 800 wide parent
  // with anchors 0.25 to 0.75, sizeDelta becomes 500 - 400 = 100.
  if (axis == Axis::Horizontal)
    delta.x = size - (amax.x - amin.x) * parentSize.x;
  else
    delta.y = size - (amax.y - amin.y) * parentSize.y;
  node.SetSizeDelta(delta);
  node.SetAnchoredPosition(anchored);
}

Vector3 RectTransform::WorldCenter(const Node& node) {
  Vector3 c[4];
  node.GetWorldCorners(c);
  return (c[0] + c[2]) * 0.5f;
}

Rect RectTransform::WorldBounds(const Node& node) {
  Vector3 c[4];
  node.GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::Stretch(Node& node) {
  node.SetAnchors({0, 0}, {1, 1});
  node.SetSizeDelta({0, 0});
  node.SetAnchoredPosition({0, 0});
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const Node& rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
  localPoint = rect.InverseTransformPoint(Vector3(screenPoint)).xy();
  return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const Node&, Vector2 screenPoint,
                                                              Vector3& worldPoint) {
  worldPoint = Vector3(screenPoint);
  return true;
}

// Testing in local space keeps the answer right for a rotated node. Edges count as inside.
bool RectTransformUtility::RectangleContainsScreenPoint(const Node& rect, Vector2 screenPoint) {
  Vector2 local;
  ScreenPointToLocalPointInRectangle(rect, screenPoint, local);
  return RectTransform::rect(rect).Contains(local);
}

}  // namespace vantor
