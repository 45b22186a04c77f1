#pragma once
// A recycling two-dimensional grid of cell records: a window of horiCount x vertiCount cells
// over a larger data grid. When the content is dragged past an edge, the column or row that
// left the view moves to the opposite edge and takes the next data index. An optional data
// controller is told of every cell created, moved, re-indexed or laid out again, and gives
// the cells their look.
//
// Grid-local space: x right, y up. Row 0 is the top row, column 0 the left column; the cell
// in row i, column j of a fresh layout sits at (start.x + w*j, start.y - h*i, start.z).
//
// Zero or negative cell sizes and data sizes are guarded: a grid with no usable cell size
// has no cells in its window, finds no cell under a point and does not move, so nothing
// divides by zero or loops. Main thread only; a plain object owned by its user.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "vantor/anim/LineRenderer.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"

// The visible area of a grid in grid-local space: x = top, y = bottom, z = left, w = right.
struct GridActiveSize {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr GridActiveSize() = default;
  constexpr GridActiveSize(float top, float bottom, float left, float right)
      : x(top), y(bottom), z(left), w(right) {}
};

class GridNode {
 public:
  virtual ~GridNode() = default;

  vantor::Vector3 pos;
  int horiPosIndex = 0;
  int vertPosIndex = 0;
  int dataIndex = 0;
  float width = 0;
  float height = 0;
  vantor::Vector3 leup, reup, ledow, redow;

  // The four corners from the centre and size, keeping the centre's z.
  void UpdateBunods() {
    const float hw = width / 2, hh = height / 2;
    leup = {pos.x - hw, pos.y + hh, pos.z};
    reup = {pos.x + hw, pos.y + hh, pos.z};
    ledow = {pos.x - hw, pos.y - hh, pos.z};
    redow = {pos.x + hw, pos.y - hh, pos.z};
  }
};

class ISupuerGridDataCtrl {
 public:
  virtual ~ISupuerGridDataCtrl() = default;
  virtual void DoCreateNode(GridNode* node) = 0;
  virtual void DoChangeDataIndex(GridNode* node) = 0;
  virtual void DoMoveNode(GridNode* node) = 0;
  virtual bool NeedDrawGrid(GridNode* node) = 0;
  virtual void DoRebuildGird(GridNode* node) = 0;
};

template <class T>
class SuperGird {
  static_assert(std::is_base_of_v<GridNode, T>, "grid cells derive from GridNode");

 public:
  using NodePtr = std::shared_ptr<T>;
  using NodeCreater = std::function<NodePtr()>;

  SuperGird() = default;
  SuperGird(ISupuerGridDataCtrl* dataCtrl, int dataHoriCount, int datavertCount, NodeCreater nodeCreater = {})
      : _dataHoriNodeCount(dataHoriCount),
        _dataVertNodeCount(datavertCount),
        _dataCtrl(dataCtrl),
        _nodeCreater(std::move(nodeCreater)) {}
  virtual ~SuperGird() = default;

  void SetGridData(GridActiveSize activeSize, float width, float height, vantor::Vector3 startPos,
                   int startDataIndex = 0, NodeCreater nodeCreater = {}) {
    _activeSize = activeSize;
    _gridNodeWidth = width;
    _gridNodeHeight = height;
    _startPos = startPos;
    _startDataIndex = startDataIndex;
    _horiNodeCount = CountFor(activeSize.w - activeSize.z, width);
    _vertNodeCount = CountFor(activeSize.x - activeSize.y, height);
    DropNodes();
    _nodeCreater = std::move(nodeCreater);
  }
  void SetGridData(int horiCount, int vertCount, float width, float height, vantor::Vector3 startPos,
                   NodeCreater nodeCreater = {}) {
    _horiNodeCount = horiCount > 0 ? horiCount : 0;
    _vertNodeCount = vertCount > 0 ? vertCount : 0;
    _gridNodeWidth = width;
    _gridNodeHeight = height;
    _startPos = startPos;
    DropNodes();
    _nodeCreater = std::move(nodeCreater);
  }

  void CreateGridNodes() {
    _gridNodes.clear();
    _built = true;
    for (int i = 0; i < _vertNodeCount; ++i) {
      std::vector<NodePtr> row;
      row.reserve(static_cast<size_t>(_horiNodeCount));
      for (int j = 0; j < _horiNodeCount; ++j) {
        NodePtr node = _nodeCreater ? _nodeCreater() : nullptr;
        if (!node) node = std::make_shared<T>();
        node->horiPosIndex = j;
        node->vertPosIndex = i;
        node->width = _gridNodeWidth;
        node->height = _gridNodeHeight;
        node->pos = LayoutPos(i, j);
        node->dataIndex = j + _startDataIndex + i * _dataHoriNodeCount;
        if (_dataCtrl) _dataCtrl->DoCreateNode(node.get());
        row.push_back(std::move(node));
      }
      _gridNodes.push_back(std::move(row));
    }
  }

  // --- read access ---
  int vertiCount() const { return _vertNodeCount; }
  int horiCount() const { return _horiNodeCount; }
  float gridNodeWidth() const { return _gridNodeWidth; }
  float gridNodeHeight() const { return _gridNodeHeight; }
  vantor::Vector3 startPos() const { return _startPos; }
  bool HasNodes() const { return _built; }
  GridActiveSize activeSize() const { return _activeSize; }
  int dataHoriCount() const { return _dataHoriNodeCount; }
  int dataVertCount() const { return _dataVertNodeCount; }

  // The indexer: row vert, column hori; none (and writes ignored) outside the window.
  T* At(int vert, int hori) const { return InWindow(vert, hori) ? Cell(vert, hori) : nullptr; }
  void Set(int vert, int hori, NodePtr node) {
    if (InWindow(vert, hori))
      _gridNodes[static_cast<size_t>(vert)][static_cast<size_t>(hori)] = std::move(node);
  }
  T* head() const { return At(0, 0); }
  T* tail() const { return At(_vertNodeCount - 1, _horiNodeCount - 1); }

  std::vector<T*> GetHoriNodes(int vertex) const {
    std::vector<T*> out;
    if (!_built || vertex < 0 || vertex >= RowCount()) return out;
    for (auto& n : _gridNodes[static_cast<size_t>(vertex)]) out.push_back(n.get());
    return out;
  }
  std::vector<T*> GetVertNodes(int hori) const {
    std::vector<T*> out;
    if (!_built || hori < 0 || hori >= _horiNodeCount) return out;
    for (auto& row : _gridNodes) {
      if (hori < static_cast<int>(row.size())) out.push_back(row[static_cast<size_t>(hori)].get());
    }
    return out;
  }
  T* GetNodeByDataIndex(int dataIndex) const {
    for (auto& row : _gridNodes) {
      for (auto& n : row) {
        if (n && n->dataIndex == dataIndex) return n.get();
      }
    }
    return nullptr;
  }

  // --- overridable ---
  // The cell under a point of grid-local space; none outside the active area.
  virtual T* GetNodeByPos(vantor::Vector3 position) const {
    T* h = head();
    if (!h || !SizeUsable()) return nullptr;
    if (position.x < _activeSize.z || position.x > _activeSize.w || position.y > _activeSize.x ||
        position.y < _activeSize.y)
      return nullptr;
    const float w = _gridNodeWidth, hh = _gridNodeHeight;
    const double col = std::floor(std::fabs(position.x + w / 2 - h->pos.x) / w);
    const double row = std::floor(std::fabs(position.y - hh / 2 - h->pos.y) / hh);
    if (col >= _horiNodeCount || row >= _vertNodeCount) return nullptr;
    return Cell(static_cast<int>(row), static_cast<int>(col));
  }
  virtual T* GetNode(int horIndex, int vertex) const {
    if (horIndex < 0 || horIndex >= _horiNodeCount || vertex < 0 || vertex >= _vertNodeCount) return nullptr;
    return At(vertex, horIndex);
  }
  virtual T* GetNodeByLocalPos(vantor::Vector3 gridLocalPos) const {
    if (!_built || !SizeUsable()) return nullptr;
    const float w = _gridNodeWidth, h = _gridNodeHeight;
    const float left = _startPos.x - w / 2, top = _startPos.y + h / 2;
    const float x = gridLocalPos.x, y = gridLocalPos.y;
    if (x < left || x > _startPos.x + w * _horiNodeCount + w / 2 || y > top ||
        y < _startPos.y - h * _vertNodeCount - h / 2)
      return nullptr;
    const double col = std::floor((x - left) / w);
    const double row = std::floor(std::fabs((y - top) / h));
    if (col >= _horiNodeCount || row >= _vertNodeCount) return nullptr;
    return GetNode(static_cast<int>(col), static_cast<int>(row));
  }
  // Zooms about the grid-local origin, keeping the centre of the cell under it.
  virtual void DoScale(float scaleRate, float nodeStartWidth, float nodeStartHeight) {
    T* n = GetNodeByPos(vantor::Vector3::zero());
    T* h = head();
    if (!n || !h) return;
    const float e = std::round(std::fabs((n->pos.x - h->pos.x) / _gridNodeWidth));
    const float f = std::round(std::fabs((n->pos.y - h->pos.y) / _gridNodeHeight));
    const float nw = scaleRate * nodeStartWidth, nh = scaleRate * nodeStartHeight;
    if (!(nw > 0) || !(nh > 0)) return;  // a zoom to nothing would leave no usable cells
    _gridNodeWidth = nw;
    _gridNodeHeight = nh;
    _startPos.x = n->pos.x - e * nw;
    _startPos.y = n->pos.y + f * nh;
    SetRealStartPos();
    RebuildGrid(_startPos);
  }
  // Closes gaps at the four edges after a zoom.
  virtual void SetRealStartPos() {
    T* h = head();
    T* t = tail();
    if (!h || !t || !SizeUsable()) return;
    const int headCol = DataCol(h->dataIndex), headRow = DataRow(h->dataIndex);
    const int tailCol = DataCol(t->dataIndex), tailRow = DataRow(t->dataIndex);
    const float w = _gridNodeWidth, hh = _gridNodeHeight;
    const float top = _activeSize.x, bottom = _activeSize.y, left = _activeSize.z, right = _activeSize.w;
    if (_startPos.x > left + w / 2) {
      if (headCol > 0) {
        DoChangeHori(_horiNodeCount - 1, 0);
        _startPos.x -= w;
      } else {
        _startPos.x = left + w / 2;
      }
    }
    if (_startPos.x + w * _horiNodeCount < right + w / 2) {
      if (tailCol < _dataHoriNodeCount - 1) {
        DoChangeHori(0, _horiNodeCount - 1);
        _startPos.x += w;
      } else {
        _startPos.x = right + w / 2 - w * _horiNodeCount;
      }
    }
    if (_startPos.y < top - hh / 2) {
      if (headRow > 0) {
        DoChangeVert(_vertNodeCount - 1, 0);
        _startPos.y += hh;
      } else {
        _startPos.y = top - hh / 2;
      }
    }
    if (_startPos.y - hh * _vertNodeCount > bottom - hh / 2) {
      if (tailRow < _dataVertNodeCount - 1) {
        DoChangeVert(0, _vertNodeCount - 1);
        _startPos.y -= hh;
      } else {
        _startPos.y = bottom - hh / 2 + hh * _vertNodeCount;
      }
    }
  }
  // Lays every cell out again from `startPos`, keeping data indices.
  virtual void RebuildGrid(vantor::Vector3 startPos) {
    if (!_built) return;
    _startPos = startPos;
    Relayout(false);
  }
  virtual void RebuildGrid(vantor::Vector3 startPos, int startDataIndex, float nodeWidth, float nodeHeight) {
    if (!_built) return;
    _gridNodeWidth = nodeWidth;
    _gridNodeHeight = nodeHeight;
    _startDataIndex = startDataIndex;
    _startPos = startPos;
    Relayout(true);
  }
  // Cell outlines as immediate-mode line strips in `parent`'s space. The material is the
  // platform's and takes no part in the headless engine.
  virtual void DrawGrid(const vantor::Node* parent, const vantor::Object* m_LineMaterial = nullptr) {
    (void)m_LineMaterial;
    if (!_built || !_dataCtrl) return;
    vantor::GL::PushMatrix();
    if (parent) vantor::GL::MultMatrix(parent);
    for (auto& row : _gridNodes) {
      for (auto& n : row) {
        if (!n || !_dataCtrl->NeedDrawGrid(n.get())) continue;
        n->UpdateBunods();
        vantor::GL::Begin(vantor::GL::LINE_STRIP);
        vantor::GL::Vertex(n->leup);
        vantor::GL::Vertex(n->reup);
        vantor::GL::Vertex(n->redow);
        vantor::GL::Vertex(n->ledow);
        vantor::GL::Vertex(n->leup);
        vantor::GL::End();
      }
    }
    vantor::GL::PopMatrix();
  }

  // Moves every cell by the allowed part of `distance` and recycles at most one column and
  // one row; returns the distance actually moved.
  vantor::Vector3 MoveGird(vantor::Vector3 distance) {
    if (!_built) return distance;
    const vantor::Vector3 d = GetCanMoveDistance(distance);
    for (auto& row : _gridNodes) {
      for (auto& n : row) {
        if (!n) continue;
        n->pos = n->pos + d;
        if (_dataCtrl) _dataCtrl->DoMoveNode(n.get());
      }
    }
    if (d.x != 0 || d.y != 0) CheckAndChangePos(d);
    return d;
  }

  vantor::Vector3 GetCanMoveDistance(vantor::Vector3 distance) const {
    vantor::Vector3 d = distance;
    const float w = SizeUsable() ? _gridNodeWidth : 0, h = SizeUsable() ? _gridNodeHeight : 0;
    d.x = std::clamp(d.x, -w, w);
    d.y = std::clamp(d.y, -h, h);
    T* hd = head();
    T* tl = tail();
    if (!hd || !tl) return d;
    const float top = _activeSize.x, bottom = _activeSize.y, left = _activeSize.z, right = _activeSize.w;
    if (DataCol(hd->dataIndex) == 0 && hd->pos.x - w / 2 + d.x >= left) d.x = left - (hd->pos.x - w / 2);
    if (DataCol(tl->dataIndex) == _dataHoriNodeCount - 1 && d.x < 0 && tl->pos.x + w / 2 + d.x <= right)
      d.x = right - (tl->pos.x + w / 2);
    if (DataRow(hd->dataIndex) == 0 && d.y < 0 && hd->pos.y + h / 2 + d.y <= top)
      d.y = top - (hd->pos.y + h / 2);
    if (DataRow(tl->dataIndex) == _dataVertNodeCount - 1 && d.y > 0 && tl->pos.y - h / 2 + d.y >= bottom)
      d.y = bottom - (tl->pos.y - h / 2);
    return d;
  }

  void CheckAndChangePos(vantor::Vector3 d) {
    T* hd = head();
    T* tl = tail();
    if (!hd || !tl) return;
    const float w = _gridNodeWidth, h = _gridNodeHeight;
    const float top = _activeSize.x, bottom = _activeSize.y, left = _activeSize.z, right = _activeSize.w;
    const vantor::Vector3 headPos = hd->pos, tailPos = tl->pos;
    const int headCol = DataCol(hd->dataIndex), headRow = DataRow(hd->dataIndex);
    const int tailCol = DataCol(tl->dataIndex), tailRow = DataRow(tl->dataIndex);
    if (headCol > 0 && d.x > 0 && left < headPos.x - w / 2) DoChangeHori(_horiNodeCount - 1, 0);
    if (tailCol < _dataHoriNodeCount - 1 && d.x < 0 && right > tailPos.x + w / 2)
      DoChangeHori(0, _horiNodeCount - 1);
    if (headRow > 0 && d.y < 0 && top > headPos.y + h / 2) DoChangeVert(_vertNodeCount - 1, 0);
    if (tailRow < _dataVertNodeCount - 1 && d.y > 0 && bottom < tailPos.y - h / 2)
      DoChangeVert(0, _vertNodeCount - 1);
  }

  // Moves one column from one end of every row to the other.
  void DoChangeHori(int src, int des) {
    T* hd = head();
    T* tl = tail();
    if (!hd || !tl || src == des || src < 0 || des < 0 || src >= _horiNodeCount || des >= _horiNodeCount)
      return;
    const bool toFront = des < src;
    const float x = toFront ? hd->pos.x - _gridNodeWidth : tl->pos.x + _gridNodeWidth;
    for (auto& row : _gridNodes) {
      if (static_cast<int>(row.size()) != _horiNodeCount) continue;
      const int neighbour = toFront ? row.front()->dataIndex - 1 : row.back()->dataIndex + 1;
      NodePtr moved = row[static_cast<size_t>(src)];
      row.erase(row.begin() + src);
      row.insert(row.begin() + des, moved);
      moved->pos.x = x;
      moved->dataIndex = neighbour;
      if (_dataCtrl) _dataCtrl->DoChangeDataIndex(moved.get());
    }
  }

  // Moves one whole row from one end to the other.
  void DoChangeVert(int src, int des) {
    T* hd = head();
    T* tl = tail();
    if (!hd || !tl || src == des || src < 0 || des < 0 || src >= RowCount() || des >= RowCount()) return;
    const bool toTop = des < src;
    const float y = toTop ? hd->pos.y + _gridNodeHeight : tl->pos.y - _gridNodeHeight;
    const std::vector<NodePtr>& neighbourRow = toTop ? _gridNodes.front() : _gridNodes.back();
    std::vector<int> indices;
    for (auto& n : neighbourRow) indices.push_back(n->dataIndex);
    std::vector<NodePtr> moved = std::move(_gridNodes[static_cast<size_t>(src)]);
    _gridNodes.erase(_gridNodes.begin() + src);
    for (size_t j = 0; j < moved.size(); ++j) {
      moved[j]->pos.y = y;
      if (j < indices.size())
        moved[j]->dataIndex = toTop ? indices[j] - _dataHoriNodeCount : indices[j] + _dataHoriNodeCount;
      if (_dataCtrl) _dataCtrl->DoChangeDataIndex(moved[j].get());
    }
    _gridNodes.insert(_gridNodes.begin() + des, std::move(moved));
  }

  // The data column and row of an index (0 for a data grid without columns).
  int DataCol(int index) const { return _dataHoriNodeCount > 0 ? index % _dataHoriNodeCount : 0; }
  int DataRow(int index) const { return _dataHoriNodeCount > 0 ? index / _dataHoriNodeCount : 0; }

 protected:
  static int CountFor(float span, float size) {
    if (!(size > 0) || !(span > 0)) return 0;
    const double n = std::ceil(static_cast<double>(span) / size);
    return n > 100000 ? 100000 : static_cast<int>(n);  // a window that large is a set-up fault
  }
  bool SizeUsable() const { return _gridNodeWidth > 0 && _gridNodeHeight > 0; }
  int RowCount() const { return static_cast<int>(_gridNodes.size()); }
  bool InWindow(int vert, int hori) const {
    return _built && vert >= 0 && hori >= 0 && vert < RowCount() &&
           hori < static_cast<int>(_gridNodes[static_cast<size_t>(vert)].size());
  }
  T* Cell(int vert, int hori) const {
    return _gridNodes[static_cast<size_t>(vert)][static_cast<size_t>(hori)].get();
  }
  vantor::Vector3 LayoutPos(int i, int j) const {
    return {_startPos.x + _gridNodeWidth * j, _startPos.y - _gridNodeHeight * i, _startPos.z};
  }
  void DropNodes() {
    _gridNodes.clear();
    _built = false;
  }
  void Relayout(bool reindex) {
    for (int i = 0; i < RowCount(); ++i) {
      auto& row = _gridNodes[static_cast<size_t>(i)];
      for (int j = 0; j < static_cast<int>(row.size()); ++j) {
        T* n = row[static_cast<size_t>(j)].get();
        if (!n) continue;
        n->horiPosIndex = j;
        n->vertPosIndex = i;
        n->width = _gridNodeWidth;
        n->height = _gridNodeHeight;
        n->pos = LayoutPos(i, j);
        if (reindex) n->dataIndex = j + _startDataIndex + i * _dataHoriNodeCount;
        if (_dataCtrl) _dataCtrl->DoRebuildGird(n);
      }
    }
  }

  float _gridNodeWidth = 0, _gridNodeHeight = 0;
  int _horiNodeCount = 0, _vertNodeCount = 0;
  int _dataHoriNodeCount = 0, _dataVertNodeCount = 0;
  vantor::Vector3 _startPos;
  int _startDataIndex = 0;
  GridActiveSize _activeSize;
  std::vector<std::vector<NodePtr>> _gridNodes;
  bool _built = false;
  ISupuerGridDataCtrl* _dataCtrl = nullptr;
  NodeCreater _nodeCreater;
};

// Generic node records of a tree and of a graph of joints.
template <class T>
class TreeNode {
 public:
  TreeNode() = default;
  explicit TreeNode(T data) : nodeData(std::move(data)) {}
  // Giving a parent does not add this node to the parent's childs.
  TreeNode(T data, TreeNode<T>* parentNode) : nodeData(std::move(data)), parent(parentNode) {}
  T nodeData{};
  TreeNode<T>* parent = nullptr;
  std::vector<TreeNode<T>*> childs;
};

template <class T>
class JointNode {
 public:
  JointNode() = default;
  explicit JointNode(T data) : nodeData(std::move(data)) {}
  T nodeData{};
  std::vector<JointNode<T>*> up;
  std::vector<JointNode<T>*> down;
};
