/*
 * Moves a content node under a view in response to drags, wheel steps and velocity, and reports
 * the normalised position. Pointer handlers place the content at once; LateUpdate then springs,
 * coasts or clamps it, samples the drag speed and raises the change event. Both paths use
 * CalculateOffset to find how far the content sits outside the view, and write through
 * SetContentAnchoredPosition, which holds locked axes still.
 */
#include "vantor/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "vantor/core/Time.h"

namespace vantor {
namespace {

// Corners are converted before the extremes are taken, so a rotated or scaled node still gets an
// upright box in the given space.
Rect BoundsIn(const Node& space, const Node& n) {
  Vector3 corners[4];
  n.GetWorldCorners(corners);
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (auto& c : corners) {
    Vector2 p = space.InverseTransformPoint(c).xy();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float Axis(Vector2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
void SetAxis(Vector2& v, int axis, float value) {
  (axis == 0 ? v.x : v.y) = value;
}

}  // namespace

Rect ScrollRect::ViewBounds() const {
  return RectTransform::rect(*viewRect());
}

Rect ScrollRect::ContentBounds() const {
  Node* c = content.Get();
  if (!c) return {};
  Rect b = BoundsIn(*viewRect(), *c);
  // A content smaller than the view counts as view-sized, grown about its pivot.
  Rect view = ViewBounds();
  // With a 300 wide view, a 200 wide content and pivot 0.5, x moves left by 50 and the width
  // becomes 300.
  Vector2 pivot = c->pivot();
  if (b.width < view.width) {
    float excess = view.width - b.width;
    b.x -= excess * pivot.x;
    b.width = view.width;
  }
  if (b.height < view.height) {
    float excess = view.height - b.height;
    b.y -= excess * pivot.y;
    b.height = view.height;
  }
  return b;
}

// The delta is a move still to be made, so a position can be tested before it is applied. If the
// view starts at -150 and the content would start at -140, the offset is -10. Content bounds are
// at least view-sized, so a gap opens at one end only and the else-if is enough.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movementType == MovementType::Unrestricted || !content) return offset;
  Rect b = ContentBounds();
  Rect v = ViewBounds();
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    float min = Axis(b.min(), axis) + Axis(delta, axis);
    float max = Axis(b.max(), axis) + Axis(delta, axis);
    if (min > Axis(v.min(), axis))
      SetAxis(offset, axis, Axis(v.min(), axis) - min);
    else if (max < Axis(v.max(), axis))
      SetAxis(offset, axis, Axis(v.max(), axis) - max);
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  Node* c = content.Get();
  if (!c) return;
  Vector2 current = c->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) c->SetAnchoredPosition(position);
}

float ScrollRect::NormalizedPosition(int axis) const {
  if (!content) return 0;
  Rect b = ContentBounds();
  Rect v = ViewBounds();
  float contentSize = Axis(b.size(), axis), viewSize = Axis(v.size(), axis);
  // With nothing hidden, the division below would be by zero. Otherwise a content minimum 150
  // below the view's, with 600 hidden, gives 0.25.
  if (contentSize <= viewSize) return Axis(v.min(), axis) > Axis(b.min(), axis) ? 1.0f : 0.0f;
  return (Axis(v.min(), axis) - Axis(b.min(), axis)) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  Node* c = content.Get();
  if (!c) return;
  Rect b = ContentBounds();
  Rect v = ViewBounds();
  float hidden = Axis(b.size(), axis) - Axis(v.size(), axis);
  // The inverse of NormalizedPosition: 0.25 with 600 hidden puts the content's minimum 150 below
  // the view's.
  float desiredMin = Axis(v.min(), axis) - value * hidden;
  float move = desiredMin - Axis(b.min(), axis);
  if (std::fabs(move) < 0.0001f) return;
  // Moves are measured in the view's space; the content moves in its parent's.
  Vector3 originWorld = viewRect()->TransformPoint({0, 0, 0});
  Vector3 stepWorld = viewRect()->TransformPoint(axis == 0 ? Vector3{move, 0, 0} : Vector3{0, move, 0});
  Node* parent = c->parent();
  Vector3 d = parent ? parent->InverseTransformPoint(stepWorld) - parent->InverseTransformPoint(originWorld)
                     : stepWorld - originWorld;
  Vector2 p = c->anchoredPosition();
  if (axis == 0)
    p.x += d.x;
  else
    p.y += d.y;
  c->SetAnchoredPosition(p);
}

void ScrollRect::OnEnable() {
  // With no previous position, the first LateUpdate after enabling records one and raises no
  // event.
  hasPrev_ = false;
  dragging_ = false;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), eventData.position,
                                                           pointerStartLocal_);
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() ||
      !content)
    return;
  Vector2 local;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), eventData.position, local);
  // Measured from the drag's start, so errors don't build up: a pointer going from 10 to 35 takes
  // the content from -100 to -75.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  // Elastic content may follow the pointer past the edge; LateUpdate springs it back after
  // release.
  if (movementType == MovementType::Clamped) position = position + offset;
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || !content) return;
  Vector2 delta = eventData.scrollDelta;
  delta.y *= -1;
  if (vertical && !horizontal) {
    // A one-axis view uses the larger delta: (3, 1) is (3, -1) after the flip, so y becomes 3.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped)
    position = position + CalculateOffset(position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  Node* c = content.Get();
  if (!c) return;
  float dt = static_cast<float>(Time::unscaledDeltaTime());
  Vector2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float off = Axis(offset, axis);
      if (movementType == MovementType::Elastic && off != 0) {
        // Spring back over about `elasticity` seconds.
        float k = elasticity > 0 ? std::min(1.0f, dt / elasticity) : 1.0f;
        // With dt 0.02 and elasticity 0.1, an offset of 50 closes by 10. A remainder under 0.5 is
        // closed at once so that the spring ends.
        float step = off * k;
        if (std::fabs(off - step) < 0.5f) step = off;
        SetAxis(position, axis, Axis(position, axis) + step);
        SetAxis(velocity_, axis, 0);
      } else if (inertia) {
        // The power of dt makes the decay independent of frame rate: at 0.135, a speed of 1000
        // falls to 135 after one second.
        float v = Axis(velocity_, axis) * std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        SetAxis(velocity_, axis, v);
        SetAxis(position, axis, Axis(position, axis) + v * dt);
      } else {
        SetAxis(velocity_, axis, 0);
      }
    }
    if (movementType == MovementType::Clamped) {
      // The coast may have crossed an edge since the offset was taken.
      position = position + CalculateOffset(position - c->anchoredPosition());
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    Vector2 now = c->anchoredPosition();
    // This needs prevPosition_ from the last frame, so it runs before the update below. Blending
    // smooths jitter and lets the speed fade when the pointer rests before release.
    Vector2 current = (now - prevPosition_) * (1.0f / dt);
    float t = std::min(1.0f, dt * 10);
    velocity_ = velocity_ + (current - velocity_) * t;
  }
  Vector2 now = c->anchoredPosition();
  Rect bounds = ContentBounds();
  // Bounds are compared too, so resizing the content raises the event without a move.
  if (hasPrev_ && (now != prevPosition_ || !(bounds == prevContentBounds_)))
    onValueChanged.Invoke(normalizedPosition());
  prevPosition_ = now;
  prevContentBounds_ = bounds;
  hasPrev_ = true;
}

}  // namespace vantor
