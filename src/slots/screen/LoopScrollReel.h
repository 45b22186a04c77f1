#pragma once
// An endless strip of equal cells seen through a fixed window (the container). Only as many
// cell nodes exist as the window needs plus one; a cell that slides fully out at one end moves
// to the other end, takes the next data index in that direction and is handed to the binder,
// which repaints it. The owner moves the strip (DoMove); the strip has no clock of its own.
//
// Geometry: cells sit at local positions inside the container, whose pivot is its centre.
// direction 1 (default) is vertical: the first cell is the top one and the strip runs down;
// direction 0 is horizontal: the first cell is the left one and the strip runs right. Along
// the axis the window spans (A, B) = (-L/2, L/2). Data indices rise by one along the strip,
// so a vertical strip moving down shows ever lower indices entering at the top.
//
// Data indices are 64-bit: a reel that turns for a whole session counts far past int32.
// A template of size 0 along the axis cannot tile a window: CreateItems refuses it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CTuple.h"
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"

namespace CFramework {

class LoopScrollReel : public vantor::Component {
 public:
  enum class Direction : int32_t { DirX = 0, DirY = 1 };
  // (cell node, data index, position index): repaint the cell. Must not add or remove cells.
  using Binder = std::function<void(vantor::Node*, int64_t, int)>;

  // One cell of the strip.
  class ReelCell {
   public:
    ReelCell() = default;
    explicit ReelCell(vantor::Node* node) : obj(node) {}
    ReelCell(vantor::Node* node, int64_t index) : obj(node), dataIndex(index) {}

    // The node's rect size along dir (0 width, 1 height); 0 without a node.
    float GetSizeDir(int dir) const;
    // Replaces component dir (0 x, 1 y, 2 z) of the node's local position by updater(old).
    void UpdateObjPos(int dir, const std::function<float(float)>& updater) const;
    // Component dir of the node's local position; 0 without a node.
    float AxisPos(int dir) const;

    vantor::Ref<vantor::Node> obj;
    int64_t dataIndex = 0;
    int posIndex = -1;  // the owner's slot; -1 = none
    vantor::Vector3 targetPos{};
  };

  virtual int Index() const { return index_; }
  float Speed() const { return speed_; }
  bool AllowUpdateItem() const { return allowUpdateItem_; }
  void SetAllowUpdateItem(bool allow) { allowUpdateItem_ = allow; }
  Direction ScrollDirection() const { return direction == 0 ? Direction::DirX : Direction::DirY; }
  void SetScrollDirection(Direction dir) { direction = static_cast<int>(dir); }
  // B - A of the window measured by the last CreateItems (0 before).
  float ContanerSize() const { return moveRange.B - moveRange.A; }

  // Stores the index, binder and template; the container is the given node, or this
  // component's own node. Builds nothing.
  virtual void Init(int index, Binder binder, vantor::Node* prefab, vantor::Node* container);
  virtual void InitInerData() {}
  // Builds the cells from the container's children (creating the missing ones from the
  // template) with data indices startIndex, startIndex + 1, ... and lays them out from the
  // window's top (left) edge.
  virtual void CreateItems(int64_t startIndex);
  // Lays the cells edge to edge from startPos along the strip.
  virtual void RestItemPos(float startPos);
  // Moves every cell by distance along the axis and, when allowed, recycles.
  virtual void DoMove(float distance);
  virtual void UpdateItems(float distance);
  // Whether the cell has fully left the window on the side the strip moves to.
  virtual bool IsOutTheBouns(const ReelCell& cell, float distance) const;
  // The node of the cell at list position posIndex; none outside the list.
  virtual vantor::Node* GetItem(int posIndex);

  const std::vector<ReelCell>& ReelItems() const { return reelItems; }
  // The class name the warnings carry.
  virtual std::string ReelClassName() const { return "LoopScrollReel"; }
  int direction = 1;

 protected:
  // The strip's forward sign along the axis: -1 vertical (downward), +1 horizontal.
  float ForwardSign() const { return direction == 0 ? 1.0f : -1.0f; }
  int Axis() const { return direction == 0 ? 0 : 1; }
  float AxisPos(const ReelCell& cell) const { return cell.AxisPos(Axis()); }
  void SetAxisPos(const ReelCell& cell, float value) const {
    cell.UpdateObjPos(Axis(), [value](float) { return value; });
  }
  float SizeOf(const ReelCell& cell) const { return cell.GetSizeDir(Axis()); }
  // The template's size along the axis; 0 without a template.
  float PrefabSize() const;
  void Bind(const ReelCell& cell) const {
    if (itemUpdateIndex) itemUpdateIndex(cell.obj.Get(), cell.dataIndex, cell.posIndex);
  }

  std::vector<ReelCell> reelItems;
  vantor::Ref<vantor::Node> itemPrefab;
  Binder itemUpdateIndex;
  vantor::Ref<vantor::Node> contaner;
  std::vector<ReelCell> moveOutItems;
  ClientServerLib::CTuple<float, float> moveRange;

 private:
  int index_ = 0;
  float speed_ = 0;
  bool allowUpdateItem_ = true;
};

}  // namespace CFramework
