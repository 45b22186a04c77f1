/*
 * Update remembers where an accepted press began and compares it with the release point, so a
 * swipe is judged only by its two ends and not by the path between them.
 */
#include "uitoolkit/GustureCapture.h"

#include <cmath>

#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/ui/EventSystem.h"
#include "vantor/ui/Input.h"

// Read once, so the swipe threshold keeps this size if the screen changes later.
void GustureCapture::Start() {
  _screenSize = vantor::Vector2(static_cast<float>(vantor::Screen::width()),
                                static_cast<float>(vantor::Screen::height()));
}

// Only the front hit counts, so UI lying over the capture area blocks it unless it is inside such
// a node itself.
bool GustureCapture::PressCounts(vantor::Vector2 screenPoint) {
  vantor::EventSystem* events = vantor::EventSystem::current();
  if (!events) return false;
  std::vector<vantor::RaycastResult> hits = events->Raycast(screenPoint);
  if (hits.empty() || !hits.front().isValid()) return false;
  for (vantor::Node* n = hits.front().gameObject.Get(); n; n = n->parent()) {
    if (n->GetComponent<GustureCapture>()) return true;
  }
  return false;
}

void GustureCapture::Update() {
  if (vantor::Time::time() - _lastOpationTime < oprationRate) return;
  const vantor::Vector3 pointer = vantor::Input::mousePosition();
  if (vantor::Input::GetMouseButtonDown(0)) {
    if (!PressCounts(pointer.xy())) return;
    _isWaitPreeUp = true;
    _preeDowPos = pointer;
  }
  if (_isWaitPreeUp && vantor::Input::GetMouseButtonUp(0)) {
    _isWaitPreeUp = false;
    const bool vert = dir == GustureDir::Vert;
    const float d = vert ? pointer.y - _preeDowPos.y : pointer.x - _preeDowPos.x;
    const float span = vert ? _screenSize.y : _screenSize.x;
    // Strictly greater: at a width of 1920 and a rate of 0.05, 96 pixels are not enough. A shorter
    // move does not start the quiet time.
    if (std::fabs(d) > span * missRate) {
      _lastOpationTime = vantor::Time::time();
      if (onGustureEnd) onGustureEnd(d);
    }
  }
}

void GustureCapture::RegisterType() {
  vantor::TypeRegistry::Register<GustureCapture>("GustureCapture")
      .Field("dir", &GustureCapture::dir)
      .Field("missRate", &GustureCapture::missRate)
      .Field("oprationRate", &GustureCapture::oprationRate);
}
