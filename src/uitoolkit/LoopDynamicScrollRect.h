#pragma once
// An endless recycling list without an engine scroll view: it takes the drags itself, moves
// its cells inside a fixed view node and coasts in the late pass of every frame. Data indices
// run on without bound in both directions (negative ones included); the binder maps an index
// to its data. At most one cell is recycled per move.
//
// The start edge is the left edge (horizontal) or the top edge (vertical); indices grow
// toward the end edge. The view's rect is taken as centred on its node.
#include <functional>
#include <vector>

#include "uitoolkit/DynamicScrollRect.h"
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/ui/EventSystem.h"

class LoopDynamicScrollRect : public vantor::Component,
                              public vantor::IBeginDragHandler,
                              public vantor::IDragHandler,
                              public vantor::IEndDragHandler {
 public:
  using Binder = std::function<void(vantor::Node*, int)>;
  enum class Direction { Hori = 0, Vert = 1 };

  Direction direction = Direction::Hori;
  vantor::Ref<vantor::Node> content;
  vantor::Vector3 velocity;
  std::function<void(vantor::Vector3)> onMove;

  void Init(int itemCount, Binder updateDataIndex, vantor::Node* itemPrefab);
  void DoMoveItems(vantor::Vector3 speed);
  void ResetDataIndex(int startIndex);
  void JumpToDataIndex(int index, float time);

  void OnBeginDrag(vantor::PointerEventData& eventData) override;
  void OnDrag(vantor::PointerEventData& eventData) override;
  void OnEndDrag(vantor::PointerEventData& eventData) override;

  // Read access for screens and tests.
  const std::vector<CFramework::DymicScrollItem>& items() const { return _itemList; }
  int itemShowCount() const { return _itemShowCount; }
  float itemLength() const { return _direction == 0 ? _itemSize.x : _itemSize.y; }
  vantor::Vector2 active() const { return _active; }
  bool isDraging() const { return _isDraging; }
  bool isInit() const { return _isInit; }
  // The position of a cell on the scroll axis, in the view's local space.
  float AxisPos(const vantor::Node* cell) const;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  static void RegisterType();

 private:
  void DoInit();
  bool CalculateRectData();
  void CreateItems();
  void Bind(const CFramework::DymicScrollItem& item);
  void SetAxis(vantor::Node* cell, float axisPos);
  float LocalAxis(const CFramework::DymicScrollItem& item) const;
  // Toward the end edge is +1 on this scale: -sign times the axis coordinate.
  float ToEnd(float axisPos) const { return static_cast<float>(-_dirSign) * axisPos; }

  bool _isInit = false;
  vantor::Ref<vantor::Node> _itemPrefab;
  Binder _updateDataIndex;
  int _itemDataCount = 0;
  int _itemShowCount = 0;
  int _direction = 1;
  int _dirSign = 1;
  vantor::Vector2 _active;
  vantor::Vector3 _itemSize;
  vantor::Vector3 _itemStartPos;
  std::vector<CFramework::DymicScrollItem> _itemList;
  bool _isDraging = false;
  vantor::Vector2 _curStartPos;
};
