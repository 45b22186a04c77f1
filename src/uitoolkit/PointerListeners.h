#pragma once
// Small components that turn the engine's pointer events into events a panel can wire
// without code, or into callbacks a screen sets. Main thread only, inside the event
// system's dispatch.
#include <functional>

#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/ui/Event.h"
#include "vantor/ui/EventSystem.h"

class PointerInOutListener;

// Press and release. A press also lights up the hover listener on the top-most UI element
// under the pointer: touch screens send no hover before a press.
class PointerDonwUpListener : public vantor::Component,
                              public vantor::IPointerDownHandler,
                              public vantor::IPointerUpHandler {
 public:
  bool interactable = true;
  vantor::UIEvent<> onPointerDown;
  vantor::UIEvent<> onPoinerUp;

  void OnPointerDown(vantor::PointerEventData& eventData) override;
  void OnPointerUp(vantor::PointerEventData& eventData) override;

  static void RegisterType();

 private:
  // The hover listener on the top-most hit's own node (not its parents), or none.
  PointerInOutListener* CheckHavePointerInOutListener(const vantor::PointerEventData& eventData) const;
};

// Pointer enter and exit.
class PointerInOutListener : public vantor::Component,
                             public vantor::IPointerEnterHandler,
                             public vantor::IPointerExitHandler {
 public:
  bool interactable = true;
  vantor::UIEvent<> onPointerIn;
  vantor::UIEvent<> onPoinerOut;

  void OnPointerEnter(vantor::PointerEventData& eventData) override;
  void OnPointerExit(vantor::PointerEventData& eventData) override;

  static void RegisterType();
};

// While dragged: the pointer's world position. This engine has no cameras: screen space is
// the canvas' world space, so a screen point (x, y) seen at depth 1 from the screen plane's
// camera is the world point (x, y, 0).
class PointerMoveListener : public vantor::Component, public vantor::IDragHandler {
 public:
  using MyPoinerMoveEvent = vantor::UIEvent<vantor::Vector3>;
  bool interactable = true;
  MyPoinerMoveEvent onPointerMove;

  void OnDrag(vantor::PointerEventData& eventData) override;

  static void RegisterType();
};

// The payload of the drag callbacks: the listener's node and the pointer's screen position.
struct DragEventParm {
  DragEventParm(vantor::Node* obj, vantor::Vector3 pos) : target(obj), position(pos) {}
  vantor::Ref<vantor::Node> target;
  vantor::Vector3 position;
};

// Begin-drag, drag and end-drag callbacks set by code; an absent one is skipped.
class DragEventListener : public vantor::Component,
                          public vantor::IBeginDragHandler,
                          public vantor::IDragHandler,
                          public vantor::IEndDragHandler {
 public:
  std::function<void(DragEventParm)> onBeginDrag;
  std::function<void(DragEventParm)> onDrag;
  std::function<void(DragEventParm)> onEndDrag;

  void OnBeginDrag(vantor::PointerEventData& eventData) override;
  void OnDrag(vantor::PointerEventData& eventData) override;
  void OnEndDrag(vantor::PointerEventData& eventData) override;

  static void RegisterType();

 private:
  void Raise(const std::function<void(DragEventParm)>& callback, const vantor::PointerEventData& eventData);
};
