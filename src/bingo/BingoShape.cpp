/*
 * Models a grid of cells, the lines that count as a bingo on it and a random set of key cells. The
 * constructor builds these in dependency order: cells, shapes, the index from cell to shapes, then
 * the key cells with their row and column lists. Afterwards callers flip IsSelect on the cells,
 * and the shape queries work out completion from those flags on each call. The path search also
 * keeps its working values in the cells.
 */
#include "bingo/BingoShape.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "foundation/RandomHelper.h"
#include "vantor/core/Debug.h"

namespace Bingo::Core {

using ClientServerLib::RandomHelper;

BingoShape::BingoShape(int32_t hori, int32_t vert) : Hori(hori), Vert(vert) {
  CreateNodes();
  CreateShapes();
  CreateNodeToShapeItems();
  CreateKeyNodes();
}

void BingoShape::CreateNodes() {
  // A size of zero or less leaves the cell lists empty, and the later build steps then produce
  // nothing.
  if (Hori <= 0 || Vert <= 0) return;
  Shape.assign(static_cast<size_t>(Vert), {});
  for (int32_t v = 0; v < Vert; ++v) {
    auto& row = Shape[static_cast<size_t>(v)];
    row.reserve(static_cast<size_t>(Hori));
    for (int32_t h = 0; h < Hori; ++h) {
      auto node = std::make_shared<BingoShapeNode>(h, v);
      // Both lists share the same cell object, so a flag set through one is seen through the
      // other, and cells can be compared by pointer.
      row.push_back(node);
      AllNodes.push_back(node);
    }
  }
}

BingoShapeNode* BingoShape::operator()(int32_t hori, int32_t vert) const {
  return At(hori, vert).get();
}

ShapeNodePtr BingoShape::At(int32_t hori, int32_t vert) const {
  // The range scans below rely on this null to cut off cells beyond the edge. Rows are the outer
  // index, although callers pass the column first.
  if (hori < 0 || vert < 0 || hori >= Hori || vert >= Vert || Shape.empty()) return nullptr;
  return Shape[static_cast<size_t>(vert)][static_cast<size_t>(hori)];
}

std::vector<ShapeNodePtr> BingoShape::GetCorners() const {
  if (AllNodes.empty()) return {};
  // On a grid one cell wide or high the corners coincide, so cells appear twice.
  return {At(0, 0), At(0, Vert - 1), At(Hori - 1, 0), At(Hori - 1, Vert - 1)};
}

void BingoShape::CreateShapes() {
  if (AllNodes.empty()) return;
  auto add = [this](std::vector<ShapeNodePtr> nodes) {
    // The number given to a shape is its position in BingoShapes. A 5x5 grid gets the corners as
    // 0, the diagonals as 1 and 2, the rows as 3 to 7 and the columns as 8 to 12.
    BingoShapes.push_back(
        std::make_shared<BingoShapeItem>(static_cast<int32_t>(BingoShapes.size()), std::move(nodes)));
  };
  add(GetCorners());
  if (Hori == Vert && Hori % 2 == 1) {
    const int32_t n = Hori;
    std::vector<ShapeNodePtr> diagonal, anti;
    for (int32_t i = 0; i < n; ++i) {
      diagonal.push_back(At(i, i));
      anti.push_back(At(i, n - 1 - i));
    }
    add(std::move(diagonal));
    add(std::move(anti));
  }
  for (int32_t v = 0; v < Vert; ++v) add(Shape[static_cast<size_t>(v)]);
  for (int32_t h = 0; h < Hori; ++h) {
    std::vector<ShapeNodePtr> column;
    for (int32_t v = 0; v < Vert; ++v) column.push_back(At(h, v));
    add(std::move(column));
  }
}

void BingoShape::CreateNodeToShapeItems() {
  for (const ShapeNodePtr& node : AllNodes) {
    // Creates an entry even for a cell that ends up in no shape. On a 5x5 grid the centre belongs
    // to four shapes: its row, its column and both diagonals.
    auto& items = NodeToShapeItems[node.get()];
    for (const ShapeItemPtr& item : BingoShapes) {
      if (std::find(item->Nodes.begin(), item->Nodes.end(), node) != item->Nodes.end()) items.push_back(item);
    }
  }
}

void BingoShape::CreateKeyNodes() {
  KeyNodes = GetKeyNodes();
  // The flags must be set before the next loop, which sorts the remaining cells by them. A cell
  // listed twice in KeyNodes does no harm here, as the flag and the map entry are just written
  // again.
  for (const ShapeNodePtr& node : KeyNodes) node->IsClassKeyNode = true;
  for (const ShapeNodePtr& node : AllNodes) {
    if (!node->IsClassKeyNode) DontkeyNodes.push_back(node);
  }
  for (const ShapeNodePtr& node : KeyNodes) KeyToDontKeyMap[node.get()] = GetDontKeyNodes(node.get());
}

std::vector<ShapeNodePtr> BingoShape::GetKeyNodes() const {
  std::vector<ShapeNodePtr> corners = GetCorners();
  if (corners.empty()) return {};
  RandomHelper::Confuse(corners, 0);
  // One corner, chosen by the shuffle, is left out. The other three still touch both outer rows,
  // both outer columns and, on a square, both diagonals.
  std::vector<ShapeNodePtr> keys(corners.begin(), corners.begin() + 3);
  if (Hori != Vert) {
    std::vector<ShapeNodePtr> more = GetKeyNodesByNoShape(Hori, Vert);
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  }
  const int32_t n = Hori;
  // An odd square of side 3 has one inner cell, the centre, and no arrangement that avoids
  // it: the corners alone are its key cells (side 1 has no inner cells at all).
  if (n % 2 == 1 && n <= 3) return keys;
  // Pairing shuffled inner columns with shuffled inner rows puts exactly one key cell in each
  // inner row and column. A 5x5 grid thus has 3 corners and 3 inner cells as keys, and no row,
  // column or diagonal is without one.
  std::vector<int32_t> columns, rows;
  for (int32_t i = 1; i <= n - 2; ++i) {
    columns.push_back(i);
    rows.push_back(i);
  }
  RandomHelper::Confuse(columns, 0);
  RandomHelper::Confuse(rows, 0);
  if (n % 2 == 1) {
    const int32_t c = (n - 1) / 2;
    auto at = [c](const std::vector<int32_t>& list) {
      return std::find(list.begin(), list.end(), c) - list.begin();
    };
    // Equal positions would pair the centre column with the centre row and make the centre a key
    // cell. For side 5, columns 2,1,3 and rows 3,2,1 pass, since 2 is at positions 0 and 1. Side 3
    // has a single inner cell and would loop forever, so it has returned earlier.
    while (at(columns) == at(rows)) {
      RandomHelper::Confuse(columns, 0);
      RandomHelper::Confuse(rows, 0);
    }
  }
  for (size_t k = 0; k < columns.size(); ++k) keys.push_back(At(columns[k], rows[k]));
  return keys;
}

std::vector<ShapeNodePtr> BingoShape::GetKeyNodesByNoShape(int32_t hori, int32_t vert) const {
  std::vector<int32_t> columns, rows;
  for (int32_t i = 0; i < hori; ++i) columns.push_back(i);
  for (int32_t i = 0; i < vert; ++i) rows.push_back(i);
  RandomHelper::Confuse(columns, 0);
  RandomHelper::Confuse(rows, 0);
  std::vector<ShapeNodePtr> keys;
  // The shorter side limits the count: a 5x3 grid gets three cells in different rows and columns,
  // and two columns get none. These may repeat a corner already chosen.
  const size_t count = std::min(columns.size(), rows.size());
  for (size_t k = 0; k < count; ++k) {
    if (ShapeNodePtr node = At(columns[k], rows[k])) keys.push_back(node);
  }
  return keys;
}

std::array<std::vector<ShapeNodePtr>, 2> BingoShape::GetDontKeyNodes(const BingoShapeNode* keyNode) const {
  // The first list holds the other cells of the key cell's row, the second those of its column.
  // Key flags are not tested, so another key cell on the line is included.
  std::array<std::vector<ShapeNodePtr>, 2> lists;
  if (!keyNode) return lists;
  for (int32_t h = 0; h < Hori; ++h) {
    if (h != keyNode->Hori) {
      if (ShapeNodePtr node = At(h, keyNode->Vert)) lists[0].push_back(node);
    }
  }
  for (int32_t v = 0; v < Vert; ++v) {
    if (v != keyNode->Vert) {
      if (ShapeNodePtr node = At(keyNode->Hori, v)) lists[1].push_back(node);
    }
  }
  return lists;
}

std::vector<ShapeItemPtr> BingoShape::GetShapeItems(const std::vector<ShapeItemPtr>& needCheck, bool finish) {
  std::vector<ShapeItemPtr> result;
  for (const ShapeItemPtr& item : needCheck) {
    if (!item) continue;
    // A shape without cells counts as complete, because all_of is true for an empty range.
    const bool complete = std::all_of(item->Nodes.begin(), item->Nodes.end(),
                                      [](const ShapeNodePtr& n) { return n->IsSelect; });
    if (complete == finish) result.push_back(item);
  }
  return result;
}

std::vector<ShapeItemPtr> BingoShape::GetShapeItems(bool finish) const {
  return GetShapeItems(BingoShapes, finish);
}

std::vector<ShapeItemPtr> BingoShape::GetShapeItems(const BingoShapeNode* node, bool finish) const {
  // Without a cell the whole board is searched. The index is keyed by address, so a cell object of
  // another board finds nothing.
  if (!node) return GetShapeItems(finish);
  auto it = NodeToShapeItems.find(node);
  if (it == NodeToShapeItems.end()) return {};
  return GetShapeItems(it->second, finish);
}

void BingoShape::SetShapeState(int32_t hori, int32_t vert, bool state) {
  if (BingoShapeNode* node = (*this)(hori, vert)) node->IsSelect = state;
}

void BingoShape::ClearnState(bool state) {
  for (const ShapeNodePtr& node : AllNodes) node->IsSelect = state;
}

std::vector<ShapeNodePtr> BingoShape::GetNeighborNodes(const BingoShapeNode* node, int32_t radius) const {
  std::vector<ShapeNodePtr> result;
  if (!node || radius <= 0) return result;
  // Covers a square block, diagonals included: radius 1 gives up to 8 cells, but 3 at a corner of
  // a larger grid.
  for (int32_t v = node->Vert - radius; v <= node->Vert + radius; ++v) {
    for (int32_t h = node->Hori - radius; h <= node->Hori + radius; ++h) {
      if (h == node->Hori && v == node->Vert) continue;
      if (ShapeNodePtr n = At(h, v)) result.push_back(n);
    }
  }
  return result;
}

std::vector<ShapeNodePtr> BingoShape::GetNeighborLineNodes(const BingoShapeNode* node, int32_t radius) const {
  std::vector<ShapeNodePtr> result;
  if (!node || radius <= 0) return result;
  // Covers a cross instead of a block: the row first, then the column. GetPath takes its
  // candidates in this order, which decides between equally short paths.
  for (int32_t h = node->Hori - radius; h <= node->Hori + radius; ++h) {
    if (h == node->Hori) continue;
    if (ShapeNodePtr n = At(h, node->Vert)) result.push_back(n);
  }
  for (int32_t v = node->Vert - radius; v <= node->Vert + radius; ++v) {
    if (v == node->Vert) continue;
    if (ShapeNodePtr n = At(node->Hori, v)) result.push_back(n);
  }
  return result;
}

std::vector<ShapeNodePtr> BingoShape::GetPath(const BingoShapeNode* start, const BingoShapeNode* end,
                                              bool selectState) {
  // Only the end is tested against selectState; the start may be in either state. The result is
  // empty when no path exists, and otherwise includes both ends.
  if (!start || !end || end->IsSelect != selectState) return {};
  ShapeNodePtr startNode = At(start->Hori, start->Vert);
  ShapeNodePtr endNode = At(end->Hori, end->Vert);
  if (!startNode || !endNode) return {};
  if (start->PosEqual(end)) return {endNode};
  for (const ShapeNodePtr& node : AllNodes) {
    // Clears what an earlier search left behind. As these fields live in the shared cells, two
    // searches on one board must not overlap, even though the method is const.
    node->LastStep = nullptr;
    node->StepValue = 0;
  }
  std::vector<BingoShapeNode*> open = {startNode.get()};
  std::set<const BingoShapeNode*> seen = {startNode.get()};  // open or closed
  while (!open.empty()) {
    // The first open cell of the smallest step value.
    auto best = std::min_element(
        open.begin(), open.end(),
        [](const BingoShapeNode* a, const BingoShapeNode* b) { return a->StepValue < b->StepValue; });
    BingoShapeNode* cell = *best;
    std::vector<ShapeNodePtr> candidates;
    for (const ShapeNodePtr& n : GetNeighborLineNodes(cell, 1)) {
      if (n->IsSelect == selectState && !seen.count(n.get())) candidates.push_back(n);
    }
    // An expanded cell stays open until it is picked again; by then its neighbours are in seen, so
    // it has no candidates and is removed here.
    if (candidates.empty()) {
      open.erase(best);
      continue;
    }
    for (const ShapeNodePtr& n : candidates) {
      n->LastStep = cell;
      // Each step costs 1 and the smallest value is expanded first, so the search spreads in rings
      // and the first arrival at the end is a shortest path.
      n->StepValue = cell->StepValue + 1;
    }
    for (const ShapeNodePtr& n : candidates) {
      if (n->PosEqual(end)) {
        std::vector<ShapeNodePtr> path;
        // Follows LastStep back from the end, so the cells come out in reverse: from (0,0) to
        // (2,0) it collects (2,0), (1,0), (0,0).
        for (BingoShapeNode* step = n.get(); step != nullptr; step = step->LastStep) {
          path.push_back(At(step->Hori, step->Vert));
          if (step == startNode.get()) break;
        }
        std::reverse(path.begin(), path.end());
        return path;
      }
    }
    for (const ShapeNodePtr& n : candidates) {
      open.push_back(n.get());
      seen.insert(n.get());
    }
  }
  return {};
}

std::vector<ShapeItemPtr> BingoShape::GetUseRoketSelectShape(int32_t count) const {
  std::vector<ShapeItemPtr> unfinished = GetShapeItems(false);
  if (unfinished.empty() || count <= 0) return {};
  std::unordered_map<const BingoShapeNode*, int32_t> need;
  for (const ShapeItemPtr& item : unfinished) {
    for (const ShapeNodePtr& node : item->Nodes) {
      // Counts, for each unselected cell, how many unfinished shapes still need it.
      if (!node->IsSelect) ++need[node.get()];
    }
  }
  std::vector<std::pair<int32_t, ShapeItemPtr>> scored;
  for (const ShapeItemPtr& item : unfinished) {
    int32_t score = 0;
    for (const ShapeNodePtr& node : item->Nodes) {
      // A low score means few missing cells that few other shapes share. On an untouched 5x5 grid
      // row 0 scores 4+2+2+2+4 = 14 and row 1 scores 2+3+2+3+2 = 12, so row 1 comes first.
      if (!node->IsSelect) score += need[node.get()];
    }
    scored.emplace_back(score, item);
  }
  // Stable, so shapes with equal scores keep their order in BingoShapes and the same board gives
  // the same answer.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ShapeItemPtr> result;
  for (size_t i = 0; i < scored.size() && result.size() < static_cast<size_t>(count); ++i)
    result.push_back(scored[i].second);
  return result;
}

void BingoShape::PrintShape(const NumberGeter& numberGeter) const {
  if (!numberGeter) return;
  // Starts at the highest row, so row 0 is logged last and appears at the bottom.
  for (int32_t v = Vert - 1; v >= 0; --v) {
    std::string line = "line " + std::to_string(v) + " :[ ";
    for (int32_t h = 0; h < Hori; ++h) line += numberGeter(h, v) + ", ";
    line += "]";
    vantor::Debug::Log(line);
  }
}

void BingoShape::PrintKeyNumber(const NumberGeter& numberGeter) const {
  if (!numberGeter) return;
  std::string line = "keyNumber:[";
  // Follows the order of KeyNodes, so the three corners come first.
  for (const ShapeNodePtr& node : KeyNodes) line += numberGeter(node->Hori, node->Vert) + ",";
  line += "]";
  vantor::Debug::Log(line);
}

}  // namespace Bingo::Core
