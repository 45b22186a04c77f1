#pragma once
// A finite recycling list on one of the engine's scroll views: the content is sized to hold
// every row, and only as many cell nodes as fit in the view plus one are kept. As the
// content moves, the cell that left the view is bound again for the row that came in.
// The scroll view does the dragging, the inertia and the elastic ends; the content is
// anchored at the start edge (top for a vertical list, left for a horizontal one).
//
// The binder fills a cell for a data row; it is called every time a cell gets a row.
// A template without length on the axis is refused with an error (nothing could be laid out).
#include <functional>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"
#include "vantor/ui/ScrollRect.h"

namespace CFramework {

enum class Direction { DirX = 0, DirY = 1, DirZ = 2, AllDir = 4 };

// A cell of a recycling list: its node and the data row it shows now.
class DymicScrollItem {
 public:
  DymicScrollItem(vantor::Node* node, int index) : obj(node), dataIndex(index) {}
  vantor::Ref<vantor::Node> obj;
  int dataIndex = 0;
};

class DynamicScrollRect : public vantor::Component {
 public:
  using Binder = std::function<void(vantor::Node*, int)>;

  CFramework::Direction Direction = CFramework::Direction::DirX;

  vantor::ScrollRect* ScrollRect() const { return _scrollRect.Get(); }
  bool IsInit() const { return _isInit; }

  void Init(int itemCount, Binder updateDataIndex, vantor::Node* itemPrefab);
  void ReInitItems();
  void ReBuildScrollRect(int ItemCount);
  void ClearnItems();

  // Read access for screens and tests.
  const std::vector<DymicScrollItem>& items() const { return _itemList; }
  int itemShowCount() const { return _itemShowCount; }
  int itemDataCount() const { return _itemDataCount; }
  float itemSize() const { return _itemSize; }

  void Start() override;

  static void RegisterType();

 private:
  void DoInit();
  bool CalculateRectData();
  void SetContentSize();
  void CreateItems();
  void RestItemPos();
  void ResetItems();
  void Bind(const DymicScrollItem& item);
  int ClampFirstRow(int first) const;
  float ContentAxisPos() const;

  vantor::Ref<vantor::ScrollRect> _scrollRect;
  bool _isInit = false;
  bool _started = false;
  bool _measured = false;
  vantor::Ref<vantor::Node> _itemPrefab;
  Binder _updateDataIndex;
  int _itemShowCount = 0;
  int _itemDataCount = 0;
  int _direction = 1;
  float _itemSize = 0;
  vantor::Vector3 _itemStartPos;
  int _dirSign = 1;
  std::vector<DymicScrollItem> _itemList;
};

}  // namespace CFramework
