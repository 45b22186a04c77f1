#pragma once
// A whole-screen swipe detector along one axis. It polls the primary pointer every frame: a
// press counts only when it lands on UI inside a node carrying a GustureCapture; its
// release, when it has moved more than missRate of the screen size on the axis, raises
// onGustureEnd with the signed length in pixels. After a recognised swipe the detector
// stays quiet for oprationRate seconds of game time.
#include <functional>

#include "vantor/core/Component.h"
#include "vantor/core/Math.h"

enum class GustureDir { Hori = 0, Vert = 1 };

class GustureCapture : public vantor::Component {
 public:
  GustureDir dir = GustureDir::Hori;
  std::function<void(float)> onGustureEnd;
  float missRate = 0.05f;
  float oprationRate = 0.3f;

  bool isWaitPreeUp() const { return _isWaitPreeUp; }
  vantor::Vector2 screenSize() const { return _screenSize; }

  void Start() override;
  void Update() override;

  static void RegisterType();

 private:
  static bool PressCounts(vantor::Vector2 screenPoint);

  vantor::Vector3 _preeDowPos;
  bool _isWaitPreeUp = false;
  vantor::Vector2 _screenSize;
  float _lastOpationTime = 0;
};
