/*
 * Builds the meshes of both shapes as one centre vertex, index 0, followed by a ring of rim
 * vertices and the triangles that join them. The rounded rectangle makes one corner arc and
 * mirrors it into the other three, while the ellipse walks the full turn. The setters only mark
 * the vertices dirty; the mesh itself is made in OnPopulateMesh, from the node's size at that
 * moment.
 */
#include "uitoolkit/RoundedCornerImage.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Node.h"

namespace {

// Texture coordinate of a local point (x, y) on an image of size w x h.
vantor::Vector2 UVAt(const vantor::UVRect& uv, float w, float h, float x, float y) {
  // Starts from the middle of the texture rectangle and moves in proportion to x: with u from 0 to
  // 1 and w = 200, x = 100 gives 0.5 + 100 / 200 = 1. The zero test avoids a division by zero.
  float u = (uv.uMin + uv.uMax) / 2 + (w != 0 ? (uv.uMax - uv.uMin) / w * x : 0.0f);
  float v = (uv.vMin + uv.vMax) / 2 + (h != 0 ? (uv.vMax - uv.vMin) / h * y : 0.0f);
  return {u, v};
}

}  // namespace

void RoundedCornerImage::SetSegements(int value) {
  // Clamping comes before the comparison, so setting 80 twice stores 50 once and the second call
  // leaves the mesh alone.
  value = std::clamp(value, 5, 50);
  if (value == segements_) return;
  segements_ = value;
  SetVerticesDirty();
}

void RoundedCornerImage::SetSize(float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  if (value == size_) return;
  size_ = value;
  SetVerticesDirty();
}

void RoundedCornerImage::OnPopulateMesh(vantor::VertexHelper& vh) {
  vh.Clear();
  vantor::Vector2 rect = node()->rectSize();
  const float w = rect.x, h = rect.y;
  const vantor::UVRect uv = vantor::OuterUV(activeSprite().get());
  const vantor::Color32 c = vantor::Color32::From(color);
  // A 200 x 100 rect with size 0.15 gets a radius of 0.5 * 0.15 * 100 = 7.5. At size 1 the arcs of
  // the shorter side meet.
  const float radius = 0.5f * size_ * std::min(w, h);
  const int n = segements_;

  // The corner with positive x and y, walked from its side edge (angle 0) to its top edge (90
  // degrees) in n + 1 points.
  std::vector<vantor::Vector2> arc;
  for (int k = 0; k <= n; ++k) {
    float a = static_cast<float>(k) * (std::numbers::pi_v<float> / 2) / static_cast<float>(n);
    arc.push_back({w / 2 - radius + radius * std::cos(a), h / 2 - radius + radius * std::sin(a)});
  }

  vh.AddVert({0, 0, 0}, c, {0.5f, 0.5f});
  const int signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (const auto& sign : signs) {
    for (const vantor::Vector2& p : arc) {
      float x = p.x * static_cast<float>(sign[0]), y = p.y * static_cast<float>(sign[1]);
      vh.AddVert({x, y, 0}, c, UVAt(uv, w, h, x, y));
    }
    // Walking the next corner backwards keeps the ring continuous.
    std::reverse(arc.begin(), arc.end());
  }

  // For n = 5 there are 1 + 4 * 6 = 25 vertices, with the rim at 1 to 24. The loop ends with
  // triangle (23, 0, 24), and the last call closes the ring with (24, 0, 1).
  const int count = vh.currentVertCount();
  for (int i = 1; i <= count - 2; ++i) vh.AddTriangle(i, 0, i + 1);
  vh.AddTriangle(count - 1, 0, 1);
}

void RoundedCornerImage::RegisterType() {
  // Both values are registered through their setters, so what is loaded gets clamped as well.
  vantor::TypeRegistry::Register<RoundedCornerImage>("RoundedCornerImage")
      .Base<vantor::Image>()
      .Property<int>(
          "Segements", [](const RoundedCornerImage& i) { return i.Segements(); },
          [](RoundedCornerImage& i, int v) { i.SetSegements(v); })
      .Property<float>(
          "Size", [](const RoundedCornerImage& i) { return i.Size(); },
          [](RoundedCornerImage& i, float v) { i.SetSize(v); });
}

void CricleImage::OnPopulateMesh(vantor::VertexHelper& vh) {
  vh.Clear();
  vantor::Vector2 rect = node()->rectSize();
  const float w = rect.x, h = rect.y;
  const vantor::UVRect uv = vantor::OuterUV(activeSprite().get());
  const vantor::Color32 c = vantor::Color32::From(color);
  const int n = segements;

  vh.AddVert({0, 0, 0}, c, {0.5f, 0.5f});
  for (int k = 0; k < n; ++k) {
    float a = static_cast<float>(k) * 2 * std::numbers::pi_v<float> / static_cast<float>(n);
    // Each axis has its own radius, which makes an ellipse when the sides differ.
    float x = w / 2 * std::cos(a), y = h / 2 * std::sin(a);
    vh.AddVert({x, y, 0}, c, UVAt(uv, w, h, x, y));
    // Vertex k + 2 is only added on the next pass. The last pass has no next vertex and joins back
    // to rim vertex 1.
    if (k < n - 1)
      vh.AddTriangle(k + 1, 0, k + 2);
    else
      vh.AddTriangle(n, 0, 1);
  }
}

void CricleImage::RegisterType() {
  vantor::TypeRegistry::Register<CricleImage>("CricleImage")
      .Base<vantor::Image>()
      .Field("segements", &CricleImage::segements);
}
