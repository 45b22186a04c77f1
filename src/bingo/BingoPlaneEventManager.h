#pragma once
// Recognises taps on the bingo screen: a press and release of the primary pointer that moved
// less than 5 % of the screen width. The tap goes to the first tap receiver (IPlaneEventObj)
// found from the UI element under the pointer up through its parents. Screen pixels are the
// canvas' world units, so the world point of a tap is the screen point at the given depth.
// Main thread only.
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/ui/EventSystem.h"

namespace Bingo::Core {

class BingoPlaneEventManager : public vantor::Component {
 public:
  void Start() override;
  void Update() override;

  // Hands a tap at the screen point p to the receiver under it.
  void ExecuteClick(vantor::Vector3 p);

  float ClickMissRange() const { return _clickMissRange; }
  bool WaitingPressUp() const { return _waitPreesUp; }

 private:
  vantor::Vector3 _preesDownPos{1, 1, 1};
  vantor::Vector3 _preesUpPos{1, 1, 1};
  bool _waitPreesUp = false;
  float _clickMissRange = 10;
  std::vector<vantor::RaycastResult> _rayCastResults;
  vantor::PointerEventData _eventData;
  vantor::EventSystem* _curentEventSystem = nullptr;
};

}  // namespace Bingo::Core
