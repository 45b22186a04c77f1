/*
 * Polls the mouse button every frame and turns a short press and release into a click on a scene
 * object. Update stores the press position, waits for the release and compares the two points;
 * ExecuteClick then raycasts there and climbs the parents to the first component that implements
 * IPlaneEventObj.
 */
#include "bingo/BingoPlaneEventManager.h"

#include "bingo/BingoPanelBaseCtrl.h"
#include "vantor/ui/Input.h"

namespace Bingo::Core {

void BingoPlaneEventManager::Start() {
  _curentEventSystem = vantor::EventSystem::current();
  _eventData = vantor::PointerEventData();
  // Read once, so a later change of screen width does not move the limit. A width of 1080 gives 54
  // pixels.
  _clickMissRange = static_cast<float>(vantor::Screen::width()) * 0.05f;
}

void BingoPlaneEventManager::Update() {
  if (!_waitPreesUp) {
    if (vantor::Input::GetMouseButtonDown(0)) {
      const vantor::Vector3 p = vantor::Input::mousePosition();
      _preesDownPos.x = p.x;
      _preesDownPos.y = p.y;
      _waitPreesUp = true;
    }
    return;
  }
  if (vantor::Input::GetMouseButtonUp(0)) {
    const vantor::Vector3 p = vantor::Input::mousePosition();
    _preesUpPos.x = p.x;
    _preesUpPos.y = p.y;
    _waitPreesUp = false;
    const float dx = _preesUpPos.x - _preesDownPos.x, dy = _preesUpPos.y - _preesDownPos.y;
    // Squared lengths are compared, which needs no square root.
    if (dx * dx + dy * dy < _clickMissRange * _clickMissRange) ExecuteClick(_preesUpPos);
  }
}

void BingoPlaneEventManager::ExecuteClick(vantor::Vector3 p) {
  _rayCastResults.clear();
  if (!_curentEventSystem) _curentEventSystem = vantor::EventSystem::current();
  if (!_curentEventSystem) return;
  _eventData.position = {p.x, p.y};
  _curentEventSystem->RaycastAll(_eventData, _rayCastResults);
  if (_rayCastResults.empty()) return;
  // Just the first hit is followed; if none of its ancestors is a receiver, the click ends there.
  for (vantor::Node* n = _rayCastResults.front().gameObject.Get(); n; n = n->parent()) {
    for (vantor::Component* c : n->GetComponents<vantor::Component>()) {
      if (auto* receiver = dynamic_cast<IPlaneEventObj*>(c)) {
        receiver->DoClick({p.x, p.y, p.z});
        return;
      }
    }
  }
}

}  // namespace Bingo::Core
