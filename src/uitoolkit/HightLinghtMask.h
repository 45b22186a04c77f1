#pragma once
// A dimming overlay with a rectangular hole over another node (the target of a tutorial
// step or a hint). Every update it compares its own and the target's local position, size
// and active flag with what it saw last and asks for a new mesh when something moved. The
// mesh is a frame of four quads between its own rect and the target's; both are taken in
// local coordinates, so the panel puts the overlay and the target under one parent with the
// overlay at the parent's origin. Without a target, with an inactive one, or once the
// target is destroyed, it draws as a plain image.
#include "vantor/core/Math.h"
#include "vantor/core/Object.h"
#include "vantor/ui/Graphic.h"

class HightLinghtMask : public vantor::Image {
 public:
  vantor::Ref<vantor::Node> mask;
  vantor::Vector3 center;
  vantor::Vector2 size;
  bool maskIsAcitive = true;
  vantor::Vector3 thisCenter;
  vantor::Vector2 thisSize;
  vantor::Vector2 uvCenter{0.5f, 0.5f};

  void Update() override { DoUpdate(); }
  void DoUpdate();

  static void RegisterType();

 protected:
  void OnPopulateMesh(vantor::VertexHelper& vh) override;

 private:
  // Whether a live target was there at the last check: losing it redraws the plain image.
  bool sawMask_ = false;
};
