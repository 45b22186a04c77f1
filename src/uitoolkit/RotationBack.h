#pragma once
// A node that turns at a constant speed (rays behind a prize, a spinner): every update it
// turns by rotatSpeed x the frame's scaled time, in degrees per second about its own axes.
// The UI transform is flat and turns about z only, so the x and y parts of the speed have
// nothing to turn and are kept for the panel's sake alone.
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"

class RotationBack : public vantor::Component {
 public:
  vantor::Vector3 rotatSpeed{0, 0, 30};

  void Update() override;

  static void RegisterType();
};
