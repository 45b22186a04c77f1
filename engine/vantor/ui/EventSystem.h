#pragma once
// The UI event system of a world: a global enable flag (the game's input lock), ray casts
// of the UI under a screen point, and delivery of pointer events to the components that
// implement the handler interfaces below.
//
// Ray cast: every active node under a Canvas whose enabled Graphic has raycastTarget set
// and whose rect holds the point, unless a CanvasGroup above it does not block raycasts or
// a Mask above it does not hold the point. Top-most first: a higher canvas sortingOrder
// (the nearest Canvas with overrideSorting, or the root canvas) first, then later in the
// depth-first walk (later siblings and deeper nodes lie above earlier ones).
//
// Delivery, once a frame at the start of the frame: "down" goes to the first node from the
// top hit upward with a down handler (or, lacking one, a click handler); "up" goes to that
// same node; a click is sent when the release's click handler is that node. A drag goes to
// the first drag handler from the pressed hit upward; it begins once the pointer has moved
// pixelDragThreshold pixels, and a drag that begins on another node than the pressed one
// cancels the press (no click). Enter and exit follow the pointer. Every enabled component
// of the receiving node that implements the interface gets the event.
//
// Disabling the system drops a press in progress without sending its up or click.
#include <string>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"
#include "vantor/core/Object.h"

namespace vantor {

class World;
class Graphic;

struct RaycastResult {
  Ref<Node> gameObject;
  Ref<Graphic> graphic;
  int sortingOrder = 0;
  int depth = 0;
  Vector2 screenPosition;
  Vector3 worldPosition;
  bool isValid() const { return gameObject.IsAlive(); }
};

struct PointerEventData {
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };
  InputButton button = InputButton::Left;
  int pointerId = -1;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;
  Ref<Node> pointerEnter;
  Ref<Node> pointerPress;
  Ref<Node> rawPointerPress;
  Ref<Node> pointerDrag;
  Ref<Node> lastPress;
  std::vector<Ref<Node>> hovered;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;
  bool used = false;
  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
  // No camera takes part: screen space is the canvas' world space.
  const Node* pressEventCamera() const { return nullptr; }
  const Node* enterEventCamera() const { return nullptr; }
};

// Handler interfaces: a component implements the ones it wants.
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& eventData) = 0;
};

class ExecuteEvents {
 public:
  // Sends to every active and enabled component of `node` implementing I; true when one did.
  template <typename I>
  static bool Execute(Node* node, PointerEventData& data, void (I::*handler)(PointerEventData&)) {
    if (!node || node->IsDestroyed() || !node->activeInHierarchy()) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : node->components()) {
      if (dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    }
    bool handled = false;
    for (auto& ref : targets) {
      Component* c = ref.Get();
      if (!c || !c->isActiveAndEnabled()) continue;
      handled = true;
      try {
        (dynamic_cast<I*>(c)->*handler)(data);
      } catch (const std::exception& e) {
        Debug::LogException("pointer handler of '" + c->GetName() + "' threw: " + e.what());
      }
    }
    return handled;
  }
  template <typename I>
  static bool CanHandle(const Node* node) {
    if (!node || node->IsDestroyed() || !node->activeInHierarchy()) return false;
    for (auto& c : node->components()) {
      if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return true;
    }
    return false;
  }
  // The first node from `node` upward that can handle I.
  template <typename I>
  static Node* GetEventHandler(Node* node) {
    for (Node* n = node; n; n = n->parent()) {
      if (CanHandle<I>(n)) return n;
    }
    return nullptr;
  }
  // Sends to the first node from `node` upward that handles I; returns that node.
  template <typename I>
  static Node* ExecuteHierarchy(Node* node, PointerEventData& data, void (I::*handler)(PointerEventData&)) {
    Node* target = GetEventHandler<I>(node);
    if (target) Execute<I>(target, data, handler);
    return target;
  }
};

class EventSystem {
 public:
  // The event system of the current world (made on first use); null without a world.
  static EventSystem* current();
  static EventSystem* Of(World* world);

  explicit EventSystem(World* world) : world_(world) {}

  bool enabled() const { return enabled_; }
  bool isActiveAndEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  float pixelDragThreshold = 10;

  // Top-most first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
  std::vector<RaycastResult> Raycast(Vector2 screenPoint) const;
  // True when the pointer is over a raycast target.
  bool IsPointerOverGameObject() const;

  Node* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(Node* node) { selected_ = Ref<Node>(node); }

  // What the last press and release hit and which node got the last click, for drivers
  // reporting whether an input reached a node.
  Node* lastPressHit() const { return lastPressHit_.Get(); }
  Node* lastReleaseHit() const { return lastReleaseHit_.Get(); }
  Node* lastClicked() const { return lastClicked_.Get(); }
  uint64_t lastPressFrame() const { return lastPressFrame_; }
  uint64_t lastReleaseFrame() const { return lastReleaseFrame_; }
  // Whether the last press or release hit the node with this instance id or something inside
  // it; still answers after a handler destroyed what was hit (a Back button closing its panel).
  bool LastPressWithin(uint64_t instanceId) const;
  bool LastReleaseWithin(uint64_t instanceId) const;

  // Runs once a frame (start of frame), after the input queue is applied.
  void Process();

 private:
  void HandleEnterExit(Node* newEnter);
  void ProcessPress(Node* hit);
  void ProcessRelease(Node* hit);
  void ProcessDrag();
  void Reset();

  World* world_;
  bool enabled_ = true;
  bool pressing_ = false;
  Vector2 lastPosition_{};
  bool hasLastPosition_ = false;
  PointerEventData data_;
  Ref<Node> selected_;
  Ref<Node> lastPressHit_, lastReleaseHit_, lastClicked_;
  uint64_t lastPressFrame_ = 0, lastReleaseFrame_ = 0;
  // Instance ids from the hit node up to its root.
  std::vector<uint64_t> lastPressChain_, lastReleaseChain_;
};

}  // namespace vantor
