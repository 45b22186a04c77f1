/*
 * Registers Camera and the fields a template may set with the type registry; the static
 * initialiser makes repeated calls harmless.
 */
#include "vantor/ui/Camera.h"

#include "vantor/assets/TypeRegistry.h"

namespace vantor {

void Camera::RegisterType() {
  [[maybe_unused]] static const bool registered = [] {
    TypeRegistry::Register<Camera>("Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView);
    return true;
  }();
}

}  // namespace vantor
