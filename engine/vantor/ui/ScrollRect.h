#pragma once
// A scroll view: drags move the content inside the viewport; released, the content coasts
// (velocity decays by decelerationRate per second) and, when elastic, springs back inside
// the viewport's bounds. onValueChanged fires in the late pass of every frame in which the
// content moved, with the normalised position.
//
// Bounds are measured in the viewport's space from the rects' world corners, so the
// normalised position is 0 at the left/bottom end and 1 at the right/top end.
#include "vantor/ui/Event.h"
#include "vantor/ui/EventSystem.h"
#include "vantor/ui/RectTransform.h"

namespace vantor {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<Node> content;
  // The visible area; the scroll view's own node when unset.
  Ref<Node> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  UIEvent<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  bool dragging() const { return dragging_; }
  void StopMovement() { velocity_ = {}; }

  Vector2 normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
  }
  void SetNormalizedPosition(Vector2 p) {
    SetNormalizedPosition(p.x, 0);
    SetNormalizedPosition(p.y, 1);
  }
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  Node* viewRect() const { return viewport ? viewport.Get() : node(); }
  // The content's and the view's rects in the view's space.
  Rect ContentBounds() const;
  Rect ViewBounds() const;

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  // How far the content would have to move to be back inside the bounds.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);

  Vector2 velocity_{};
  bool dragging_ = false;
  Vector2 pointerStartLocal_{};
  Vector2 contentStartPosition_{};
  Vector2 prevPosition_{};
  Rect prevContentBounds_{};
  bool hasPrev_ = false;
};

}  // namespace vantor
