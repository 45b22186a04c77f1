#pragma once
// The pattern grid of one bingo card: its pattern cells, the winning patterns (corners, the two
// diagonals on an odd square, every row and every column), the key cells that together touch
// every pattern, and the queries over them. Cells and patterns are identified by object.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Bingo::Core {

class BingoShapeNode {
 public:
  BingoShapeNode(int32_t hori, int32_t vert) : Hori(hori), Vert(vert) {}

  bool PosEqual(const BingoShapeNode* other) const {
    return other != nullptr && other->Hori == Hori && other->Vert == Vert;
  }

  int32_t Hori = 0;
  int32_t Vert = 0;
  bool IsSelect = false;
  bool IsClassKeyNode = false;
  // Set by a concrete game: keeps the cell out of the filler's maybe-call choice.
  bool IsAvoidCallNode = false;
  // Set by the number filler: the cell may take a number of the called set.
  bool IsMaybeCallNode = false;
  // Set by a concrete game: the cell is to take a number of the called set.
  bool IsMustCallNode = false;
  // Path search state.
  BingoShapeNode* LastStep = nullptr;
  int32_t StepValue = 0;
};

using ShapeNodePtr = std::shared_ptr<BingoShapeNode>;

class BingoShapeItem {
 public:
  BingoShapeItem(int32_t id, std::vector<ShapeNodePtr> nodes) : Id(id), Nodes(std::move(nodes)) {}

  int32_t Id = 0;
  std::vector<ShapeNodePtr> Nodes;
  // Never set here: completeness is always computed from the cells.
  bool IsFinish = false;
};

using ShapeItemPtr = std::shared_ptr<BingoShapeItem>;

class BingoShape {
 public:
  using NumberGeter = std::function<std::string(int32_t hori, int32_t vert)>;

  BingoShape(int32_t hori, int32_t vert);
  BingoShape(const BingoShape&) = delete;
  BingoShape& operator=(const BingoShape&) = delete;

  // The cell, or none outside the grid.
  BingoShapeNode* operator()(int32_t hori, int32_t vert) const;
  ShapeNodePtr At(int32_t hori, int32_t vert) const;

  // (column 0, row 0), (column 0, last row), (last column, row 0), (last column, last row).
  std::vector<ShapeNodePtr> GetCorners() const;
  // A new random choice of key cells: three corners, then one cell in every inner row and
  // inner column (avoiding the centre on an odd square). Odd squares of side 3 or less have
  // no such arrangement and get the corners only.
  std::vector<ShapeNodePtr> GetKeyNodes() const;
  std::vector<ShapeNodePtr> GetKeyNodesByNoShape(int32_t hori, int32_t vert) const;
  // The other cells of its row (by column), then the other cells of its column (by row).
  std::array<std::vector<ShapeNodePtr>, 2> GetDontKeyNodes(const BingoShapeNode* keyNode) const;

  // finish true: the patterns whose cells are all selected; false: those with a cell left.
  static std::vector<ShapeItemPtr> GetShapeItems(const std::vector<ShapeItemPtr>& needCheck, bool finish);
  std::vector<ShapeItemPtr> GetShapeItems(bool finish) const;
  // Over the patterns through the cell; a null cell means all patterns.
  std::vector<ShapeItemPtr> GetShapeItems(const BingoShapeNode* node, bool finish) const;

  void SetShapeState(int32_t hori, int32_t vert, bool state);
  void ClearnState(bool state);

  std::vector<ShapeNodePtr> GetNeighborNodes(const BingoShapeNode* node, int32_t radius) const;
  std::vector<ShapeNodePtr> GetNeighborLineNodes(const BingoShapeNode* node, int32_t radius) const;
  // Breadth-first path of row and column steps from start to end through cells whose
  // selection equals selectState; empty when end cannot be reached.
  std::vector<ShapeNodePtr> GetPath(const BingoShapeNode* start, const BingoShapeNode* end, bool selectState);

  // The rocket choice: the `count` unfinished patterns that are cheapest to complete, where a
  // pattern's score sums, over its unselected cells, how many unfinished patterns need that
  // cell. More than are unfinished: all of them.
  std::vector<ShapeItemPtr> GetUseRoketSelectShape(int32_t count) const;

  void PrintShape(const NumberGeter& numberGeter) const;
  void PrintKeyNumber(const NumberGeter& numberGeter) const;

  int32_t Hori = 0;
  int32_t Vert = 0;
  // Shape[vert][hori].
  std::vector<std::vector<ShapeNodePtr>> Shape;
  std::vector<ShapeNodePtr> AllNodes;
  std::vector<ShapeItemPtr> BingoShapes;
  std::vector<ShapeNodePtr> KeyNodes;
  std::vector<ShapeNodePtr> DontkeyNodes;
  std::map<const BingoShapeNode*, std::array<std::vector<ShapeNodePtr>, 2>> KeyToDontKeyMap;
  std::map<const BingoShapeNode*, std::vector<ShapeItemPtr>> NodeToShapeItems;

 private:
  void CreateNodes();
  void CreateShapes();
  void CreateNodeToShapeItems();
  void CreateKeyNodes();
};

}  // namespace Bingo::Core
