#pragma once
// Image shapes that build their own mesh: a rectangle with rounded corners, and a circle or
// ellipse filling the rect. Both are fans around a centre vertex at the node's origin
// (texture coordinate (0.5, 0.5)); the other vertices take their texture coordinates from
// where they lie on the shown sprite's outer texture rectangle, so the picture is cut to
// the shape rather than squeezed into it. A rect of zero width or height gives every vertex
// the middle of the texture rectangle.
#include "vantor/ui/Graphic.h"

class RoundedCornerImage : public vantor::Image {
 public:
  // Vertices per corner arc minus one, kept within 5 ... 50.
  int Segements() const { return segements_; }
  void SetSegements(int value);
  // Corner radius as a fraction of half the shorter side, kept within 0 ... 1.
  float Size() const { return size_; }
  void SetSize(float value);

  static void RegisterType();

 protected:
  void OnPopulateMesh(vantor::VertexHelper& vh) override;

 private:
  int segements_ = 5;
  float size_ = 0.15f;
};

class CricleImage : public vantor::Image {
 public:
  // Vertices on the rim (the editor offers 10 ... 100).
  int segements = 30;

  static void RegisterType();

 protected:
  void OnPopulateMesh(vantor::VertexHelper& vh) override;
};
