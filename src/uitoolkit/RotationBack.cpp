/*
 * Turns its node a little each frame: at 30 degrees per second, a frame of 0.5 s adds 15 degrees.
 */
#include "uitoolkit/RotationBack.h"

#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"

void RotationBack::Update() {
  node()->SetLocalRotationZ(node()->localRotationZ() + rotatSpeed.z * vantor::Time::deltaTime());
}

void RotationBack::RegisterType() {
  vantor::TypeRegistry::Register<RotationBack>("RotationBack").Field("rotatSpeed", &RotationBack::rotatSpeed);
}
