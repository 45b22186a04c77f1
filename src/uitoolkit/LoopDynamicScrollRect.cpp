/*
 * Shows an endless list with a small set of cells that are moved and bound again. Init measures
 * the view and the template, then creates, places and binds the cells; drags, coasting and jumps
 * all go through DoMoveItems, which shifts the cells and recycles at the ends. _itemList stays
 * ordered from the start edge to the end edge with consecutive data indices, and recycling relies
 * on that order. OnDrag leaves its last step in velocity, which LateUpdate then decays and
 * applies.
 */
#include "uitoolkit/LoopDynamicScrollRect.h"

#include <cmath>
#include <exception>

#include "framework/SchudleManger.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Debug.h"
#include "vantor/ui/RectTransform.h"

namespace {
float AxisOf(vantor::Vector2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
float AxisOf(vantor::Vector3 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
float& AxisRef(vantor::Vector3& v, int axis) {
  return axis == 0 ? v.x : v.y;
}
// Coasting stops below this squared speed.
constexpr float kStopSqr = 0.001f;
constexpr float kDecay = 0.95f;
}  // namespace

void LoopDynamicScrollRect::Awake() {
  if (!content) content = vantor::Ref<vantor::Node>(node());
}

void LoopDynamicScrollRect::Start() {
  // If Init came first, the list is measured and laid out a second time here, with indices
  // starting at 0 again.
  if (_isInit) DoInit();
}

void LoopDynamicScrollRect::Init(int itemCount, Binder updateDataIndex, vantor::Node* itemPrefab) {
  _itemDataCount = itemCount > 0 ? itemCount : 0;
  _updateDataIndex = std::move(updateDataIndex);
  _itemPrefab = vantor::Ref<vantor::Node>(itemPrefab);
  _isInit = true;
  DoInit();
}

void LoopDynamicScrollRect::DoInit() {
  if (!_isInit) return;
  if (!_itemPrefab || !content) {
    vantor::Debug::LogError("ItemPrefab or ScrollRect is null");
    return;
  }
  if (!CalculateRectData()) return;
  CreateItems();
}

bool LoopDynamicScrollRect::CalculateRectData() {
  const int axis = direction == Direction::Vert ? 1 : 0;
  const float view = AxisOf(vantor::RectTransform::rect(*content).size(), axis);
  const float cell = AxisOf(vantor::RectTransform::rect(*_itemPrefab).size(), axis);
  if (!(cell > 0)) {
    vantor::Debug::LogError("LoopDynamicScrollRect item template has no length on the scroll axis");
    return false;
  }
  _direction = axis;
  // Points toward the start edge on the axis: +1 is up for a vertical list, -1 is left for a
  // horizontal one. Later cells therefore lie at minus _dirSign times the cell length.
  _dirSign = axis == 1 ? 1 : -1;
  // Start edge first: left for a horizontal view, top for a vertical one.
  _active = axis == 1 ? vantor::Vector2(view / 2, -view / 2) : vantor::Vector2(-view / 2, view / 2);
  _itemSize = vantor::Vector3();
  AxisRef(_itemSize, axis) = cell;
  // The whole cells that fit plus one: a view of 500 with cells of 120 gives 4 + 1 = 5.
  _itemShowCount = static_cast<int>(std::floor(std::max(view, 0.0f) / cell)) + 1;
  _itemStartPos = vantor::Vector3();
  // Centre of the first cell, half a cell inside the start edge. With view 500 and cell 120 that
  // is 250 - 60 = 190 for a vertical list and -250 + 60 = -190 for a horizontal one.
  AxisRef(_itemStartPos, axis) = _active.x - static_cast<float>(_dirSign) * cell / 2;
  return true;
}

void LoopDynamicScrollRect::CreateItems() {
  _itemList.clear();
  vantor::Node* view = content.Get();
  // Zero data items leave _itemList empty, a case DoMoveItems and JumpToDataIndex check before
  // they use front or back.
  const int n = std::min(_itemShowCount, _itemDataCount);
  // Existing children of the view are reused, so a repeated Init does not pile up cells; those
  // beyond n are only deactivated. The break stops the loop when no instance can be made.
  while (static_cast<int>(view->children().size()) < n) {
    if (!vantor::Instantiate(_itemPrefab.Get(), view, false)) break;
  }
  std::vector<vantor::Node*> children(view->children().begin(), view->children().end());
  for (int k = 0; k < static_cast<int>(children.size()); ++k) {
    vantor::Node* child = children[static_cast<size_t>(k)];
    child->SetActive(k < n);
    if (k < n) _itemList.emplace_back(child, k);
  }
  const float cell = itemLength();
  for (size_t k = 0; k < _itemList.size(); ++k) {
    Bind(_itemList[k]);
    SetAxis(_itemList[k].obj.Get(),
            AxisOf(_itemStartPos, _direction) - static_cast<float>(_dirSign) * cell * static_cast<float>(k));
  }
}

void LoopDynamicScrollRect::SetAxis(vantor::Node* cell, float axisPos) {
  if (!cell) return;
  vantor::Vector3 p = cell->localPosition();
  AxisRef(p, _direction) = axisPos;
  cell->SetLocalPosition(p);
}

// Reads the same local coordinate that SetAxis writes, so a recycled cell can be placed one length
// from its neighbour. The edge tests use AxisPos instead.
float LoopDynamicScrollRect::LocalAxis(const CFramework::DymicScrollItem& item) const {
  return item.obj ? AxisOf(item.obj->localPosition(), _direction) : 0;
}

float LoopDynamicScrollRect::AxisPos(const vantor::Node* cell) const {
  if (!cell) return 0;
  vantor::Node* view = content.Get();
  const vantor::Vector3 local = view ? view->InverseTransformPoint(cell->position()) : cell->localPosition();
  return AxisOf(local, _direction);
}

void LoopDynamicScrollRect::Bind(const CFramework::DymicScrollItem& item) {
  if (!_updateDataIndex || !item.obj) return;
  // A binder that throws a standard exception is logged and costs only its own cell: the others
  // are still bound and the move goes on.
  try {
    _updateDataIndex(item.obj.Get(), item.dataIndex);
  } catch (const std::exception& e) {
    vantor::Debug::LogException(std::string("list binder threw: ") + e.what());
  }
}

void LoopDynamicScrollRect::DoMoveItems(vantor::Vector3 speed) {
  if (_itemList.empty()) return;
  for (auto& item : _itemList) {
    if (vantor::Node* cell = item.obj.Get()) cell->SetLocalPosition(cell->localPosition() + speed);
  }
  // The move measured toward the end edge. Dragging a vertical list up by 10 gives v = -10, so the
  // cells head for the start edge.
  const float v = ToEnd(AxisOf(speed, _direction));
  const float cell = itemLength();
  // On this scale the start edge is the smaller number for both axes: a view of 500 gives -250 and
  // 250.
  const float startEdge = ToEnd(_active.x), endEdge = ToEnd(_active.y);
  if (v < 0) {
    // Toward the start edge: a gap opens after the last cell.
    const float lastCentre = ToEnd(AxisPos(_itemList.back().obj.Get()));
    // The trigger is the gap at the end, not the first cell leaving the view. With cell 120 and
    // end edge 250, a last centre at 185 ends at 245, so the front cell moves to 305 and takes the
    // next index.
    if (lastCentre + cell / 2 < endEdge) {
      const int lastIndex = _itemList.back().dataIndex;
      const float lastLocal = LocalAxis(_itemList.back());
      CFramework::DymicScrollItem moved = _itemList.front();
      _itemList.erase(_itemList.begin());
      moved.dataIndex = lastIndex + 1;
      SetAxis(moved.obj.Get(), lastLocal - static_cast<float>(_dirSign) * cell);
      _itemList.push_back(moved);
      // Bound from the local copy once the list is in order, so a binder that reads items() sees
      // the new arrangement.
      Bind(moved);
    }
  } else if (v > 0) {
    // The mirror case: a gap before the first cell is filled with the last one, numbered one
    // lower.
    const float firstCentre = ToEnd(AxisPos(_itemList.front().obj.Get()));
    if (firstCentre - cell / 2 > startEdge) {
      const int firstIndex = _itemList.front().dataIndex;
      const float firstLocal = LocalAxis(_itemList.front());
      CFramework::DymicScrollItem moved = _itemList.back();
      _itemList.pop_back();
      moved.dataIndex = firstIndex - 1;
      SetAxis(moved.obj.Get(), firstLocal + static_cast<float>(_dirSign) * cell);
      _itemList.insert(_itemList.begin(), moved);
      Bind(moved);
    }
  }
  if (onMove) onMove(speed);
}

// Renumbers the cells where they stand, startIndex going to the one nearest the start edge, and
// binds each again. Positions do not change.
void LoopDynamicScrollRect::ResetDataIndex(int startIndex) {
  for (size_t i = 0; i < _itemList.size(); ++i) {
    _itemList[i].dataIndex = startIndex + static_cast<int>(i);
    Bind(_itemList[i]);
  }
}

void LoopDynamicScrollRect::LateUpdate() {
  if (_isDraging || velocity == vantor::Vector3::zero()) return;
  // velocity is a distance per frame, not per second: after a last drag step of 20 the list moves
  // 19, then 18.05, and so on until the speed falls below about 0.03.
  velocity = velocity * kDecay;
  const float sqr = velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z;
  if (sqr < kStopSqr) {
    velocity = vantor::Vector3::zero();
    return;
  }
  DoMoveItems(velocity);
}

void LoopDynamicScrollRect::OnBeginDrag(vantor::PointerEventData& eventData) {
  if (eventData.button != vantor::PointerEventData::InputButton::Left || !content) return;
  vantor::Vector2 local;
  vantor::RectTransformUtility::ScreenPointToLocalPointInRectangle(*content, eventData.position, local);
  _curStartPos = local;
  _isDraging = true;
}

void LoopDynamicScrollRect::OnDrag(vantor::PointerEventData& eventData) {
  if (eventData.button != vantor::PointerEventData::InputButton::Left || !content) return;
  vantor::Vector2 local;
  if (!vantor::RectTransformUtility::ScreenPointToLocalPointInRectangle(*content, eventData.position, local))
    return;
  // The pointer's step since the previous event, on the scroll axis only. It moves the cells now
  // and stays behind as the starting speed for coasting.
  AxisRef(velocity, _direction) = AxisOf(local - _curStartPos, _direction);
  _curStartPos = local;
  DoMoveItems(velocity);
}

void LoopDynamicScrollRect::OnEndDrag(vantor::PointerEventData& eventData) {
  if (eventData.button != vantor::PointerEventData::InputButton::Left) return;
  _isDraging = false;
}

void LoopDynamicScrollRect::JumpToDataIndex(int index, float time) {
  if (_itemList.empty() || index == _itemList.front().dataIndex) return;
  const int d = index - _itemList.front().dataIndex;
  int n = std::abs(d);
  const int cells = static_cast<int>(_itemList.size());
  if (n > cells) {
    // Too far to scroll through every row: renumber so that the last stretch is scrolled.
    n = cells;
    const int sign = d > 0 ? 1 : -1;
    // With 5 cells, front index 0 and target 20, the cells become 15 to 19, and scrolling five
    // lengths brings 20 to the front. They are not bound here, so each keeps its old content until
    // it is recycled.
    for (int i = 0; i < cells; ++i) _itemList[static_cast<size_t>(i)].dataIndex = index - n * sign + i;
  }
  const float total = itemLength() * static_cast<float>(n);
  // Toward the start edge for a later index: -x for a horizontal list, +y for a vertical one.
  const float toward = static_cast<float>(d > 0 ? _dirSign : -_dirSign);
  const int axis = _direction;
  // The distance covered so far must outlast this call and change between frames, while the
  // lambda's own captures are const; hence the shared pointer.
  auto moved = std::make_shared<float>(0.0f);
  vantor::Ref<LoopDynamicScrollRect> self(this);
  CFramework::SchudleManger::I()->PerFrame(
      CFramework::SchudleManger::LoopAction([self, moved, total, toward, axis, time](float t, int) {
        LoopDynamicScrollRect* list = self.Get();
        // A destroyed list or a new drag ends the jump, and the remaining distance is dropped.
        if (!list || list->_isDraging) return false;
        // Each step is the target minus what was already moved, so uneven frames still add up to
        // total. With total 240 and time 0.5, t = 0.1 gives a target of 48.
        const float target = t >= time ? total : total * t / time;
        vantor::Vector3 step;
        AxisRef(step, axis) = (target - *moved) * toward;
        list->DoMoveItems(step);
        *moved = target;
        return t < time;
      }));
}

void LoopDynamicScrollRect::RegisterType() {
  vantor::TypeRegistry::Register<LoopDynamicScrollRect>("LoopDynamicScrollRect")
      .Field("direction", &LoopDynamicScrollRect::direction)
      .Field("content", &LoopDynamicScrollRect::content);
}
