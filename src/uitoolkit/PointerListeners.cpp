/*
 * Passes the event system's pointer calls on to wired events or code callbacks, keeping nothing
 * between one call and the next. The press, hover and move listeners test their interactable flag
 * on each call, so clearing it silences them at once; the drag callbacks have no such flag. The
 * press listener also calls into another component, the hover listener it finds by a raycast.
 */
#include "uitoolkit/PointerListeners.h"

#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Node.h"

void PointerDonwUpListener::OnPointerDown(vantor::PointerEventData& eventData) {
  if (!interactable) return;
  onPointerDown.Invoke();
  // The raycast runs after the press listeners, so it meets the UI as they left it.
  if (PointerInOutListener* hover = CheckHavePointerInOutListener(eventData))
    hover->OnPointerEnter(eventData);
}

void PointerDonwUpListener::OnPointerUp(vantor::PointerEventData&) {
  if (interactable) onPoinerUp.Invoke();
}

PointerInOutListener* PointerDonwUpListener::CheckHavePointerInOutListener(
    const vantor::PointerEventData& eventData) const {
  vantor::EventSystem* events = vantor::EventSystem::current();
  if (!events) return nullptr;
  std::vector<vantor::RaycastResult> hits;
  events->RaycastAll(eventData, hits);
  // Only the first hit is looked at: when its node has no hover listener the answer is null, even
  // if a node further down has one.
  if (hits.empty()) return nullptr;
  vantor::Node* top = hits.front().gameObject.Get();
  return top ? top->GetComponent<PointerInOutListener>() : nullptr;
}

void PointerDonwUpListener::RegisterType() {
  vantor::TypeRegistry::Register<PointerDonwUpListener>("PointerDonwUpListener")
      .Field("interactable", &PointerDonwUpListener::interactable)
      .Field("onPointerDown", &PointerDonwUpListener::onPointerDown)
      .Field("onPoinerUp", &PointerDonwUpListener::onPoinerUp);
}

void PointerInOutListener::OnPointerEnter(vantor::PointerEventData&) {
  // Calls made by a press listener arrive here too, so this component's own flag decides whether
  // they show.
  if (interactable) onPointerIn.Invoke();
}

void PointerInOutListener::OnPointerExit(vantor::PointerEventData&) {
  if (interactable) onPoinerOut.Invoke();
}

void PointerInOutListener::RegisterType() {
  vantor::TypeRegistry::Register<PointerInOutListener>("PointerInOutListener")
      .Field("interactable", &PointerInOutListener::interactable)
      .Field("onPointerIn", &PointerInOutListener::onPointerIn)
      .Field("onPoinerOut", &PointerInOutListener::onPoinerOut);
}

void PointerMoveListener::OnDrag(vantor::PointerEventData& eventData) {
  if (!interactable) return;
  onPointerMove.Invoke(vantor::Vector3(eventData.position.x, eventData.position.y, 0));
}

void PointerMoveListener::RegisterType() {
  vantor::TypeRegistry::Register<PointerMoveListener>("PointerMoveListener")
      .Field("interactable", &PointerMoveListener::interactable)
      .Field("onPointerMove", &PointerMoveListener::onPointerMove);
}

void DragEventListener::Raise(const std::function<void(DragEventParm)>& callback,
                              const vantor::PointerEventData& eventData) {
  // Calling an empty std::function would throw std::bad_function_call.
  if (!callback) return;
  callback(DragEventParm(node(), vantor::Vector3(eventData.position.x, eventData.position.y, 0)));
}

void DragEventListener::OnBeginDrag(vantor::PointerEventData& eventData) {
  Raise(onBeginDrag, eventData);
}
void DragEventListener::OnDrag(vantor::PointerEventData& eventData) {
  Raise(onDrag, eventData);
}
void DragEventListener::OnEndDrag(vantor::PointerEventData& eventData) {
  Raise(onEndDrag, eventData);
}

void DragEventListener::RegisterType() {
  vantor::TypeRegistry::Register<DragEventListener>("DragEventListener");
}
