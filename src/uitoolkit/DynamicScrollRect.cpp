/*
 * Start and Init may come in either order; the later one runs DoInit, which measures the view and
 * the template, sizes the content and fills _itemList with cells. From then on the scroll view's
 * change event drives ResetItems, which gives data rows to the kept cells, calls the binder
 * through Bind and places the cells with RestItemPos. _itemList stays in order of consecutive data
 * rows, so its front and back alone tell which rows are covered. Calls that change the row count
 * go through SetContentSize again, because the scrollable length follows from it.
 */
#include "uitoolkit/DynamicScrollRect.h"

#include <cmath>
#include <exception>

#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Debug.h"
#include "vantor/core/World.h"
#include "vantor/ui/RectTransform.h"

namespace CFramework {

namespace {
float Axis(vantor::Vector2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
}  // namespace

void DynamicScrollRect::Start() {
  _started = true;
  _scrollRect = vantor::Ref<vantor::ScrollRect>(node()->GetComponent<vantor::ScrollRect>());
  if (_scrollRect) _scrollRect->onValueChanged.AddListener([this](vantor::Vector2) { ResetItems(); }, this);
  DoInit();
}

// Before Start the arguments are only stored, since the scroll view has not been looked up yet.
// Calling it again later rebuilds the list, and nodes already under the content are reused as
// cells. A negative count becomes an empty list.
void DynamicScrollRect::Init(int itemCount, Binder updateDataIndex, vantor::Node* itemPrefab) {
  _itemDataCount = itemCount > 0 ? itemCount : 0;
  _updateDataIndex = std::move(updateDataIndex);
  _itemPrefab = vantor::Ref<vantor::Node>(itemPrefab);
  _isInit = true;
  if (_started) DoInit();
}

// When a first build is refused here, _measured stays false: ResetItems then ignores scroll
// events, and ReBuildScrollRect tries the whole build again.
void DynamicScrollRect::DoInit() {
  if (!_isInit) return;
  if (!_itemPrefab || !_scrollRect) {
    vantor::Debug::LogError("ItemPrefab or ScrollRect is null");
    return;
  }
  if (_scrollRect->horizontal && _scrollRect->vertical) {
    vantor::Debug::LogError("DymicScrollRect dont support _scrollRect horizontal and vertical both!!!");
    return;
  }
  if (!CalculateRectData()) return;
  SetContentSize();
  CreateItems();
}

bool DynamicScrollRect::CalculateRectData() {
  if (Direction != CFramework::Direction::DirX && Direction != CFramework::Direction::DirY) {
    vantor::Debug::LogError("DynamicScrollRect scrolls along x or y only");
    return false;
  }
  const int axis = Direction == CFramework::Direction::DirY ? 1 : 0;
  const float view = Axis(vantor::RectTransform::rect(*node()).size(), axis);
  const float cell = Axis(vantor::RectTransform::rect(*_itemPrefab).size(), axis);
  // Written as a negation so that a NaN length is refused too; the size is a divisor below and in
  // every row calculation.
  if (!(cell > 0)) {
    vantor::Debug::LogError("DynamicScrollRect item template has no length on the scroll axis");
    return false;
  }
  _direction = axis;
  // Scrolling forward moves the content up (+y) in a vertical list but left (-x) in a horizontal
  // one. Multiplying a content position by this sign gives a forward distance in both cases.
  _dirSign = axis == 1 ? 1 : -1;
  _itemSize = cell;
  // The extra cell covers the row that is partly visible at the far end in mid-scroll. A view of
  // 250 with cells of 100 gives ceil(2.5) + 1 = 4.
  _itemShowCount = static_cast<int>(std::ceil(std::max(view, 0.0f) / cell)) + 1;
  _itemStartPos = vantor::Vector3();
  (_direction == 0 ? _itemStartPos.x : _itemStartPos.y) = -_dirSign * cell / 2;
  _measured = true;
  return true;
}

float DynamicScrollRect::ContentAxisPos() const {
  vantor::Node* content = _scrollRect ? _scrollRect->content.Get() : nullptr;
  return content ? Axis(content->anchoredPosition(), _direction) : 0;
}

void DynamicScrollRect::SetContentSize() {
  vantor::Node* content = _scrollRect ? _scrollRect->content.Get() : nullptr;
  if (!content) return;
  vantor::RectTransform::SetSizeWithCurrentAnchors(
      *content,
      _direction == 0 ? vantor::RectTransform::Axis::Horizontal : vantor::RectTransform::Axis::Vertical,
      _itemSize * static_cast<float>(_itemDataCount));
}

// Keeps the window of cells inside the data: with 10 rows and 4 cells, a first row of 8 becomes 6.
// The last test catches lists shorter than the window, where the subtraction goes negative.
int DynamicScrollRect::ClampFirstRow(int first) const {
  if (first < 0) first = 0;
  if (first + _itemShowCount > _itemDataCount) first = _itemDataCount - _itemShowCount;
  return first < 0 ? 0 : first;
}

// Every child of the content counts as a cell, whatever created it. Missing ones are instantiated,
// and those beyond the needed number are deactivated rather than destroyed, so a later, longer
// list can use them again.
void DynamicScrollRect::CreateItems() {
  _itemList.clear();
  vantor::Node* content = _scrollRect ? _scrollRect->content.Get() : nullptr;
  if (!content || !_itemPrefab) return;
  const int n = std::min(_itemShowCount, _itemDataCount);
  while (static_cast<int>(content->children().size()) < n) {
    // Without this exit a failed instantiation would loop forever, as the child count would not
    // grow.
    if (!vantor::Instantiate(_itemPrefab.Get(), content, false)) break;
  }
  int first = 0;
  // A rebuild keeps the scroll place: content at 250 in a vertical list with cells of 100 starts
  // at row 2. If all rows fit in the window, it starts at row 0.
  if (_itemShowCount < _itemDataCount) {
    const float p = ContentAxisPos();
    first = ClampFirstRow(static_cast<int>(std::floor(p * _dirSign / _itemSize)));
  }
  std::vector<vantor::Node*> children(content->children().begin(), content->children().end());
  for (int k = 0; k < static_cast<int>(children.size()); ++k) {
    vantor::Node* child = children[static_cast<size_t>(k)];
    child->SetActive(k < n);
    if (k < n) _itemList.emplace_back(child, first + k);
  }
  for (auto& item : _itemList) Bind(item);
  RestItemPos();
}

// Positions are computed from the data row and not from the previous position, so no rounding
// error builds up. With cells of 100, row 3 sits at -350 in a vertical list and at +350 in a
// horizontal one; the other coordinates are kept.
void DynamicScrollRect::RestItemPos() {
  for (auto& item : _itemList) {
    vantor::Node* cell = item.obj.Get();
    if (!cell) continue;
    vantor::Vector3 p = cell->localPosition();
    const float axisPos =
        -_dirSign * _itemSize / 2 - _dirSign * _itemSize * static_cast<float>(item.dataIndex);
    (_direction == 0 ? p.x : p.y) = axisPos;
    cell->SetLocalPosition(p);
  }
}

void DynamicScrollRect::ResetItems() {
  // When the window is at least as long as the data, each row already has its own cell and nothing
  // needs recycling.
  if (!_measured || _itemShowCount >= _itemDataCount || _itemList.empty()) return;
  const float p = ContentAxisPos();
  const int firstShown = static_cast<int>(std::floor(std::fabs(p) / _itemSize));
  const int firstRow = _itemList.front().dataIndex;
  const int lastRow = _itemList.back().dataIndex;
  if (firstRow == 0 && p * _dirSign <= 0) return;  // at the start or pulled past it
  // At the end the window cannot move further. With 10 rows and 4 cells on rows 6 to 9, a first
  // shown row of 6 stops here (6 + 4 > 9), while 5 goes on and brings the window back by one.
  if (lastRow == _itemDataCount - 1 && firstShown + _itemShowCount > lastRow) return;
  if (firstShown == firstRow) return;
  const int first = ClampFirstRow(firstShown);
  // A step of one row rebinds a single cell: with rows 2 to 5 and first row 3, the cell of row 2
  // moves to the back and gets row 6. The entry is copied before the erase, which would invalidate
  // a reference to it.
  if (_itemList.size() >= 2 && first == firstRow + 1) {
    DymicScrollItem moved = _itemList.front();
    _itemList.erase(_itemList.begin());
    moved.dataIndex = lastRow + 1;
    _itemList.push_back(moved);
    Bind(moved);
  } else if (_itemList.size() >= 2 && first == firstRow - 1) {
    DymicScrollItem moved = _itemList.back();
    _itemList.pop_back();
    moved.dataIndex = firstRow - 1;
    _itemList.insert(_itemList.begin(), moved);
    Bind(moved);
  } else {
    // A jump of several rows, or a list with a single cell, keeps the cell order and rebinds every
    // cell.
    for (size_t i = 0; i < _itemList.size(); ++i) {
      _itemList[i].dataIndex = first + static_cast<int>(i);
      Bind(_itemList[i]);
    }
  }
  RestItemPos();
}

// A standard exception from the binder is logged and swallowed here, so one bad row does not stop
// the remaining cells from being bound and placed.
void DynamicScrollRect::Bind(const DymicScrollItem& item) {
  if (!_updateDataIndex || !item.obj) return;
  try {
    _updateDataIndex(item.obj.Get(), item.dataIndex);
  } catch (const std::exception& e) {
    vantor::Debug::LogException(std::string("list binder threw: ") + e.what());
  }
}

// For changed row contents only: the rows are bound again in place, while count, cells and scroll
// position stay as they are.
void DynamicScrollRect::ReInitItems() {
  if (!_isInit) return;
  for (auto& item : _itemList) Bind(item);
}

void DynamicScrollRect::ReBuildScrollRect(int ItemCount) {
  if (!_isInit) return;
  _itemDataCount = ItemCount > 0 ? ItemCount : 0;
  if (!_measured) {  // never built: measure now, as the first build would have
    DoInit();
    return;
  }
  SetContentSize();
  CreateItems();
}

// Destroys the nodes at once because CreateItems counts the content's children and would otherwise
// take them for usable cells. Deactivated spares are not in _itemList and remain. The list stays
// initialised, so ReBuildScrollRect can fill it again.
void DynamicScrollRect::ClearnItems() {
  if (!_isInit) return;
  for (auto& item : _itemList) {
    if (item.obj) vantor::DestroyImmediate(item.obj.Get());
  }
  _itemList.clear();
  _itemDataCount = 0;
  if (_measured) SetContentSize();
}

void DynamicScrollRect::RegisterType() {
  vantor::TypeRegistry::Register<DynamicScrollRect>("DynamicScrollRect")
      .Field("Direction", &DynamicScrollRect::Direction);
}

}  // namespace CFramework
