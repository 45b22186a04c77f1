#pragma once
// Lines: the line renderer component (state only: positions, widths, colours) and GL, the
// immediate-mode line drawing. Nothing here draws; GL records the lines drawn in the current
// frame so that tests and the terminal front can read them, and forgets them when the next
// frame begins.
#include <cstdint>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Math.h"

namespace vantor {

class LineRenderer : public Component {
 public:
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 1;
  float endWidth = 1;
  float widthMultiplier = 1;
  Color startColor = Color::white();
  Color endColor = Color::white();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with zero points or cuts the list.
  void SetPositionCount(int count);
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
  const std::vector<Vector3>& GetPositions() const { return positions_; }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
  }
  // The segments the renderer shows, in world space (closed when `loop`).
  std::vector<std::pair<Vector3, Vector3>> WorldSegments() const;

 private:
  std::vector<Vector3> positions_;
};

struct GLLine {
  Vector3 from;
  Vector3 to;
  Color color;
};

class GL {
 public:
  static constexpr int LINES = 1;
  static constexpr int LINE_STRIP = 2;
  static constexpr int TRIANGLES = 4;
  static constexpr int QUADS = 7;

  // Starts a primitive. Only lines and line strips are recorded; triangles and quads are
  // accepted and dropped.
  static void Begin(int mode);
  static void End();
  static void Vertex3(float x, float y, float z);
  static void Vertex(Vector3 v);
  static void Color(vantor::Color color);

  // The transform stack: vertices pass through the nodes multiplied in, innermost first,
  // at the moment they are given.
  static void PushMatrix();
  static void PopMatrix();
  // Multiplies in a node's local-to-world transform.
  static void MultMatrix(const Node* space);
  static void LoadIdentity();

  // The lines drawn in the current frame of the current world (empty once another frame
  // has begun).
  static std::vector<GLLine> Lines();
  static void Clear();
};

}  // namespace vantor
