#pragma once
// Drawing a win as a line through its cells, either as a line-renderer node made from a
// template (it stays until destroyed) or as immediate lines for the current frame only.
// The line runs through one point per cell and reaches `offset` beyond the first and the last
// cell horizontally, so it visibly starts and ends outside the symbols.
#include <functional>
#include <vector>

#include "slots/core/MatchItem.h"
#include "slots/core/SlotsCoreTypes.h"
#include "vantor/anim/LineRenderer.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"

namespace SlotsGame::Commom {

class SlotsCF {
 public:
  // Where the screen shows the cell of (reel, row).
  using CellPosition = std::function<vantor::Vector2(int reel, int row)>;

  // The points of the line: one per cell at z, plus the first moved left by offset in front and
  // the last moved right by offset behind. Empty when a cell is missing or there is none.
  template <class RI>
  static std::vector<vantor::Vector3> WinLinePoints(const Core::CellList<RI>& cells,
                                                    const CellPosition& position, float offset, float z) {
    std::vector<vantor::Vector2> centres;
    if (!position) return {};
    for (const auto& cell : cells) {
      if (!cell) return {};
      centres.push_back(position(cell->ReelIndex(), cell->RowIndex()));
    }
    return PointsThrough(centres, offset, z);
  }

  // A copy of the template node under the container, active, whose line renderer (copied from
  // the template's) runs through the cells at the template's world depth. None without a
  // template, without a line renderer on it, or without cells.
  template <class RI>
  static vantor::LineRenderer* DrawWinLine(const Core::CellList<RI>& cells, vantor::Node* lineTemplate,
                                           vantor::Node* container, const CellPosition& position,
                                           float offset) {
    if (!lineTemplate) return nullptr;
    auto points = WinLinePoints<RI>(cells, position, offset, lineTemplate->position().z);
    if (points.empty()) return nullptr;
    return MakeLine(lineTemplate, container, points);
  }

  // The same line as immediate lines of the current frame, in the given colour.
  template <class RI>
  static void DrawWinLineImmediate(const Core::CellList<RI>& cells, const CellPosition& position,
                                   float offset, float z, vantor::Color color) {
    DrawImmediate(WinLinePoints<RI>(cells, position, offset, z), color);
  }

 private:
  static std::vector<vantor::Vector3> PointsThrough(const std::vector<vantor::Vector2>& centres, float offset,
                                                    float z);
  static vantor::LineRenderer* MakeLine(vantor::Node* lineTemplate, vantor::Node* container,
                                        const std::vector<vantor::Vector3>& points);
  static void DrawImmediate(const std::vector<vantor::Vector3>& points, vantor::Color color);
};

}  // namespace SlotsGame::Commom
