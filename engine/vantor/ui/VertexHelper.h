#pragma once
// The mesh a UI graphic builds for itself: vertices (position in the node's local space,
// 8-bit colour, texture coordinate) and index triangles. Nothing draws it here; front ends
// and tests read it.
#include <cmath>
#include <cstdint>
#include <vector>

#include "vantor/core/Math.h"

namespace vantor {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color32&) const = default;
  // Each channel clamped to [0, 1] and rounded to the nearest of 256 steps.
  static Color32 From(const Color& c) {
    auto q = [](float v) {
      float clamped = v < 0 ? 0.0f : v > 1 ? 1.0f : v;
      return static_cast<uint8_t>(std::lround(clamped * 255.0f));
    };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
  }
};

struct UIVertex {
  Vector3 position;
  Color32 color;
  Vector2 uv0;
};

// A texture rectangle as (uMin, vMin, uMax, vMax).
struct UVRect {
  float uMin = 0, vMin = 0, uMax = 0, vMax = 0;
  constexpr bool operator==(const UVRect&) const = default;
};

class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddVert(Vector3 position, Color32 color, Vector2 uv0) { vertices_.push_back({position, color, uv0}); }
  void AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
  }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  // Three entries a triangle.
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace vantor
