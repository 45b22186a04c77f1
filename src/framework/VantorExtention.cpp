/*
 * Adds helpers for nodes: walking and filtering children, overlap tests, and panel state attached
 * to a node. Flags, positions and callback lists are stored through AttachDataExtention under a
 * node, a host and a key, so a reader finds a value only with a host that resolves as the writer's
 * did. UIManager uses the open flag and the two callback lists when it shows and closes panels.
 * The swap functions work on positions that RecoderShowHiddenPos must have stored beforehand.
 */
#include "framework/VantorExtention.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "framework/Util.h"
#include "vantor/core/World.h"
#include "vantor/tween/TweenShortcuts.h"
#include "vantor/ui/Graphic.h"

using CFramework::AttachDataExtention;
using vantor::Node;
using vantor::Vector3;

void VantorExtention::DestroyChilds(Node* node) {
  if (!node) return;
  // Works on a copy, because destroying children may change the node's own list.
  std::vector<Node*> children = node->children();
  for (size_t i = children.size(); i-- > 0;) vantor::Destroy(children[i]);
}

void VantorExtention::DestroyChilds(Node* node, const std::vector<int>& exceptIndex) {
  if (!node) return;
  if (exceptIndex.empty()) {
    DestroyChilds(node);
    return;
  }
  std::vector<Node*> children = node->children();
  // Going from last to first keeps the sibling indexes of the children still to come. With A, B,
  // C, D and exceptIndex {1}, D and C go first, B still has index 1 and is spared, then A goes.
  for (size_t i = children.size(); i-- > 0;) {
    int index = children[i]->GetSiblingIndex();
    if (std::find(exceptIndex.begin(), exceptIndex.end(), index) == exceptIndex.end())
      vantor::Destroy(children[i]);
  }
}

// The index passed to `action` is the place in the visiting order, not the sibling index: with
// isReverse the last child gets 0. A skipped child still uses up its number.
void VantorExtention::OprationChilds(Node* node, const std::function<void(int, Node*)>& action,
                                     bool isReverse) {
  if (!node || !action) return;
  std::vector<Node*> children = node->children();
  if (isReverse) std::reverse(children.begin(), children.end());
  // The snapshot holds handles: a child destroyed by an earlier call is skipped.
  std::vector<vantor::Ref<Node>> refs(children.begin(), children.end());
  for (size_t i = 0; i < refs.size(); ++i) {
    if (Node* child = refs[i].Get()) action(static_cast<int>(i), child);
  }
}

namespace {
// Empty conditions count as met, so an empty list accepts every child.
bool Passes(Node* child, const std::vector<VantorExtention::ChildCondition>& conditions) {
  for (auto& condition : conditions) {
    if (condition && !condition(child)) return false;
  }
  return true;
}
}  // namespace

// The result runs from the last child to the first. The child list is read in place, so a
// condition must not add or remove children.
std::vector<Node*> VantorExtention::GetChilds(Node* node, const std::vector<ChildCondition>& conditions) {
  std::vector<Node*> out;
  if (!node) return out;
  const auto& children = node->children();
  for (size_t i = children.size(); i-- > 0;) {
    if (Passes(children[i], conditions)) out.push_back(children[i]);
  }
  return out;
}

// When several children pass, the one with the highest index is returned.
Node* VantorExtention::GetChild(Node* node, const std::vector<ChildCondition>& conditions) {
  if (!node) return nullptr;
  const auto& children = node->children();
  for (size_t i = children.size(); i-- > 0;) {
    if (Passes(children[i], conditions)) return children[i];
  }
  return nullptr;
}

Node* VantorExtention::GetLastChild(Node* node) {
  if (!node || node->childCount() == 0) return nullptr;
  return node->children().back();
}

std::vector<float> VantorExtention::ToArray(Vector3 v) {
  return {v.x, v.y, v.z};
}

// Missing elements stay zero and extra ones are ignored: {1, 2} gives (1, 2, 0).
Vector3 VantorExtention::ArrayToVector3(const std::vector<float>* array) {
  Vector3 v{};
  if (!array) return v;
  if (array->size() > 0) v.x = (*array)[0];
  if (array->size() > 1) v.y = (*array)[1];
  if (array->size() > 2) v.z = (*array)[2];
  return v;
}

void VantorExtention::SetUIColor(Node* node, vantor::Color color) {
  if (!node) return;
  for (vantor::Graphic* g : node->GetComponentsInChildren<vantor::Graphic>(false)) {
    if (g->enabled()) g->color = color;
  }
}

// Takes b's corners into a's local space and compares their bounding box with a's rectangle, which
// is assumed to be centred on a's origin. With a 100 wide, its range is -50 to 50, so a box from
// 40 to 140 overlaps on that axis. Touching edges count. For a rotated b the box is larger than b,
// so a true result here does not prove an overlap.
bool VantorExtention::RectIsIntersect(Node* a, Node* b) {
  if (!a || !b) return false;
  Vector3 corners[4];
  b->GetWorldCorners(corners);
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    Vector3 p = a->InverseTransformPoint(corners[i]);
    if (i == 0 || p.x < minX) minX = p.x;
    if (i == 0 || p.x > maxX) maxX = p.x;
    if (i == 0 || p.y < minY) minY = p.y;
    if (i == 0 || p.y > maxY) maxY = p.y;
  }
  vantor::Vector2 size = a->rectSize();
  float hw = size.x / 2, hh = size.y / 2;
  return minX <= hw && -hw <= maxX && minY <= hh && -hh <= maxY;
}

bool VantorExtention::IsIntersect(Node* a, Node* b) {
  if (!a || !b) return false;
  Vector3 local = a->InverseTransformPoint(b->position());
  vantor::Vector2 sa = a->rectSize(), sb = b->rectSize();
  // A cheap rejection by enclosing circles: each radius is half a diagonal. Two 6 by 8 rectangles
  // have radius 5 each, so a distance above 10 cannot overlap.
  float reach = std::sqrt(sa.x * sa.x + sa.y * sa.y) / 2 + std::sqrt(sb.x * sb.x + sb.y * sb.y) / 2;
  if (local.magnitude() > reach) return false;
  // Both directions are needed when the rectangles are rotated against each other: the bounding
  // boxes may overlap along a's axes while b's axes still show a gap.
  bool ab = RectIsIntersect(a, b);
  bool ba = RectIsIntersect(b, a);
  return ab && ba;
}

Vector3 VantorExtention::AccelerateMoveLerp(Vector3 start, Vector3 end, float useTime, float now) {
  // These two checks also keep a useTime of zero away from the divisions below. Returning `end`
  // itself hides the rounding in 0.66666.
  if (now >= useTime) return end;
  if (now <= 0) return start;
  auto axis = [useTime, now](float s, float e) {
    // The speed grows from v to 2v, so the distance covered is 1.5 * v * useTime, which is why v
    // takes two thirds of the average speed. From 0 to 9 in 3 seconds v is about 2; at 1.5 seconds
    // the value is about 3 + 0.75 = 3.75, short of the midpoint 4.5.
    float v = (e - s) * 0.66666f / useTime;
    return s + v * now + (v / useTime) * 0.5f * now * now;
  };
  return {axis(start.x, end.x), axis(start.y, end.y), axis(start.z, end.z)};
}

// A null node, or one whose flag was never set, reads as closed.
bool VantorExtention::GetUIIsOpen(Node* node, Host host) {
  if (!node) return false;
  return AttachDataExtention::GetData<bool>(node, HostOf(node, host), kIsOpen, false);
}

void VantorExtention::SetUIIsOpen(Node* node, bool isOpen, Host host) {
  if (!node) return;
  AttachDataExtention::AddData(node, HostOf(node, host), kIsOpen, isOpen);
}

// The list is made on the first add. Duplicates are kept, so a callback added twice runs twice.
void VantorExtention::AddCallback(Node* node, const std::string& key, NodeCallback callback,
                                  const Host& host) {
  if (!node) return;
  Host h = HostOf(node, host);
  CallbackListPtr list = AttachDataExtention::GetData<CallbackListPtr>(node, h, key, nullptr);
  if (!list) list = std::make_shared<CallbackList>();
  list->push_back(std::move(callback));
  AttachDataExtention::AddData(node, h, key, list);
}

// An empty callback clears the whole list; otherwise only the first match goes. The list is shared
// with the stored data, so the edit needs no AddData.
void VantorExtention::RemoveCallback(Node* node, const std::string& key, const NodeCallback& callback,
                                     const Host& host) {
  if (!node) return;
  CallbackListPtr list =
      AttachDataExtention::GetData<CallbackListPtr>(node, HostOf(node, host), key, nullptr);
  if (!list) return;
  if (!callback) {
    list->clear();
    return;
  }
  auto it = std::find(list->begin(), list->end(), callback);
  if (it != list->end()) list->erase(it);
}

// Runs over a copy: callbacks added or removed meanwhile count from the next run, and a
// callback that edits the list cannot break the walk. The first failure ends the run and is
// logged; nothing reaches the caller, who goes on closing the panel.
void VantorExtention::RunCallbacks(Node* node, const std::string& key, const Host& host) {
  if (!node) return;
  CallbackListPtr list =
      AttachDataExtention::GetData<CallbackListPtr>(node, HostOf(node, host), key, nullptr);
  if (!list || list->empty()) return;
  CallbackList snapshot = *list;
  // A callback may destroy the node; the ones after it still run and are then given null, so
  // callbacks must accept that.
  vantor::Ref<Node> ref(node);
  for (auto& callback : snapshot) {
    if (!callback) continue;
    try {
      callback(ref.Get());
    } catch (const std::exception& e) {
      CFramework::Util::LogException(e);
      return;
    } catch (...) {
      CFramework::Util::LogException(std::string("close callback failed"));
      return;
    }
  }
}

void VantorExtention::AddCloseCallback(Node* node, NodeCallback callback, Host host) {
  AddCallback(node, kCloseCallbacks, std::move(callback), host);
}
void VantorExtention::RemoveCloseCallback(Node* node, const NodeCallback& callback, Host host) {
  RemoveCallback(node, kCloseCallbacks, callback, host);
}
// The list is not cleared, so a panel that is hidden and shown again runs the same callbacks at
// its next close.
void VantorExtention::ExecuteCloseCallback(Node* node, Host host) {
  RunCallbacks(node, kCloseCallbacks, host);
}
void VantorExtention::AddWillCloseCallback(Node* node, NodeCallback callback, Host host) {
  AddCallback(node, kWillCloseCallbacks, std::move(callback), host);
}
void VantorExtention::RemoveWillCloseCallback(Node* node, const NodeCallback& callback, Host host) {
  RemoveCallback(node, kWillCloseCallbacks, callback, host);
}
// UIManager runs these when a delayed close begins; a direct Close does not.
void VantorExtention::ExecuteWillCloseCallback(Node* node, Host host) {
  RunCallbacks(node, kWillCloseCallbacks, host);
}

// Returns the shared list, not a copy: changes to it affect later runs. Null when no callback was
// ever added.
VantorExtention::CallbackListPtr VantorExtention::GetCloseCallbacks(Node* node, Host host) {
  if (!node) return nullptr;
  return AttachDataExtention::GetData<CallbackListPtr>(node, HostOf(node, host), kCloseCallbacks, nullptr);
}
VantorExtention::CallbackListPtr VantorExtention::GetWillCloseCallbacks(Node* node, Host host) {
  if (!node) return nullptr;
  return AttachDataExtention::GetData<CallbackListPtr>(node, HostOf(node, host), kWillCloseCallbacks,
                                                       nullptr);
}

bool VantorExtention::IsAnimation(Node* node, Host host) {
  if (!node) return false;
  return AttachDataExtention::GetData<bool>(node, HostOf(node, host), kIsAnimation, false);
}
void VantorExtention::SetIsAnimation(Node* node, bool isAnimation, Host host) {
  if (!node) return;
  AttachDataExtention::AddData(node, HostOf(node, host), kIsAnimation, isAnimation);
}

// Stores the values without moving the node. nowIshow must match where the node is now, because a
// swap to the recorded state does nothing.
void VantorExtention::RecoderShowHiddenPos(Node* node, Host host, Vector3 showPos, Vector3 hiddenPos,
                                           bool nowIshow) {
  if (!node) return;
  Host h = HostOf(node, host);
  AttachDataExtention::AddData(node, h, kShowPos, showPos);
  AttachDataExtention::AddData(node, h, kHiddenPos, hiddenPos);
  AttachDataExtention::AddData(node, h, kIsShow, nowIshow);
}

bool VantorExtention::GetIsShowForSwapByPos(Node* node, Host host) {
  if (!node) return false;
  return AttachDataExtention::GetData<bool>(node, HostOf(node, host), kIsShow, false);
}
// Changes the record only; a later swap to this same state returns without moving the node.
void VantorExtention::SetShowForSwapByPos(Node* node, bool isShow, Host host) {
  if (!node) return;
  AttachDataExtention::AddData(node, HostOf(node, host), kIsShow, isShow);
}

void VantorExtention::SwapHiddenAndShowByPos(Node* node, Host host, bool isShow, float time, bool isSetActive,
                                             std::function<void()> callback) {
  if (!node) return;
  Host h = HostOf(node, host);
  // A request for the current state ends here, and its callback is not called. The new state is
  // recorded before the move starts, so repeated calls during the animation also stop here.
  if (AttachDataExtention::GetData<bool>(node, h, kIsShow, false) == isShow) return;
  AttachDataExtention::AddData(node, h, kIsShow, isShow);
  SetIsAnimation(node, true);
  Vector3 showPos = AttachDataExtention::GetData<Vector3>(node, h, kShowPos, Vector3{});
  Vector3 hiddenPos = AttachDataExtention::GetData<Vector3>(node, h, kHiddenPos, Vector3{});
  Vector3 target = isShow ? showPos : hiddenPos;
  Vector3 start = isShow ? hiddenPos : showPos;
  // Showing activates the node before the move so that it can be seen; hiding deactivates it only
  // once the move has ended.
  if (isShow && isSetActive) node->SetActive(true);
  // Starts from the recorded opposite position, wherever the node stands now. OutBack then carries
  // it slightly past the target before it settles.
  node->SetPosition(start);
  vantor::Ref<Node> ref(node);
  vantor::DOMove(node, target, time)
      .SetEase(vantor::Ease::OutBack)
      .OnComplete([ref, isShow, isSetActive, callback] {
        // The node may be destroyed during the move; the caller's callback is then skipped too.
        Node* n = ref.Get();
        if (!n) return;
        SetIsAnimation(n, false);
        if (isSetActive) n->SetActive(isShow);
        if (callback) callback();
      });
}
