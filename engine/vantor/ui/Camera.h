#pragma once
// A camera: state only, nothing draws. Kept for the components that fit the view to the screen.
#include "vantor/core/Component.h"

namespace vantor {

class Camera : public Component {
 public:
  bool orthographic = true;
  // Half the view's height in world units, for an orthographic camera.
  float orthographicSize = 5;
  float fieldOfView = 60;

  // Lets templates place a camera ("Camera").
  static void RegisterType();
};

}  // namespace vantor
