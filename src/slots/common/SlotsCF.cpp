/*
 * Holds the parts of win-line drawing that do not depend on the symbol type. The header's
 * templates turn cells into centres, PointsThrough extends these into the full line, and the
 * points then go either to MakeLine for a lasting node or to DrawImmediate for the current frame.
 */
#include "slots/common/SlotsCF.h"

namespace SlotsGame::Commom {

std::vector<vantor::Vector3> SlotsCF::PointsThrough(const std::vector<vantor::Vector2>& centres, float offset,
                                                    float z) {
  std::vector<vantor::Vector3> points;
  if (centres.empty()) return points;
  // Two extra points for the ends: centres at x 0, 100 and 200 with offset 50 give -50, 0, 100,
  // 200 and 250.
  points.reserve(centres.size() + 2);
  points.emplace_back(centres.front().x - offset, centres.front().y, z);
  for (const vantor::Vector2& c : centres) points.emplace_back(c.x, c.y, z);
  points.emplace_back(centres.back().x + offset, centres.back().y, z);
  return points;
}

vantor::LineRenderer* SlotsCF::MakeLine(vantor::Node* lineTemplate, vantor::Node* container,
                                        const std::vector<vantor::Vector3>& points) {
  // Checked before the node is created, so a template without a line renderer leaves no stray node
  // in the container.
  const vantor::LineRenderer* pattern = lineTemplate->GetComponent<vantor::LineRenderer>();
  if (!pattern) return nullptr;
  vantor::Node* copy = vantor::Node::Create(lineTemplate->name(), container);
  // Local values are copied, so the line is placed relative to the container, not to the
  // template's own parent.
  copy->SetLocalPosition(lineTemplate->localPosition());
  copy->SetLocalScale(lineTemplate->localScale());
  copy->SetLocalRotationZ(lineTemplate->localRotationZ());
  copy->SetActive(true);
  auto* line = copy->AddComponent<vantor::LineRenderer>();
  line->useWorldSpace = pattern->useWorldSpace;
  line->loop = pattern->loop;
  line->SetWidth(pattern->startWidth, pattern->endWidth);
  line->widthMultiplier = pattern->widthMultiplier;
  line->SetColors(pattern->startColor, pattern->endColor);
  line->SetPositionCount(static_cast<int>(points.size()));
  line->SetPositions(points);
  return line;
}

void SlotsCF::DrawImmediate(const std::vector<vantor::Vector3>& points, vantor::Color color) {
  // A strip needs two points to show a segment, and an empty list from missing cells also ends
  // here.
  if (points.size() < 2) return;
  vantor::GL::Begin(vantor::GL::LINE_STRIP);
  vantor::GL::Color(color);
  for (const vantor::Vector3& p : points) vantor::GL::Vertex(p);
  vantor::GL::End();
}

}  // namespace SlotsGame::Commom
