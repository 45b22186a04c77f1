/*
 * Keeps one UiState per world and turns each frame's input into calls on UI handler components.
 * UiStateOf makes the state on first request and registers a frame system that applies queued
 * input, then runs Process. Process casts at the pointer and updates hover, then handles press,
 * release or drag, and scroll last, with one data_ record carrying the gesture from frame to
 * frame. Handlers run between these steps and may destroy nodes or disable the system, so several
 * targets are read again from their Refs after a call.
 */
#include "vantor/ui/EventSystem.h"

#include <algorithm>
#include <unordered_map>

#include "vantor/core/World.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/RectTransform.h"
#include "vantor/ui/UiState.h"

namespace vantor {
namespace {

// The values sit behind unique_ptr, so a rehash of the map does not move a UiState and raw
// pointers to it hold until its entry is erased.
std::unordered_map<World*, std::unique_ptr<UiState>>& States() {
  static std::unordered_map<World*, std::unique_ptr<UiState>> states;
  return states;
}

// Lives inside the world's frame pass; when the world drops its passes the state goes too.
struct StateGuard {
  explicit StateGuard(World* w) : world(w) {}
  StateGuard(const StateGuard&) = delete;
  StateGuard& operator=(const StateGuard&) = delete;
  // The key is an address: without the erase, a later world allocated at the same place would be
  // given this one's state.
  ~StateGuard() { States().erase(world); }
  World* world;
};

struct Walk {
  Vector2 point;
  std::vector<const Node*> masks;
  std::vector<RaycastResult>* out;
  int counter = 0;
};

// Walks in pre-order and adds at most one result per node. order, underCanvas and blocks are
// passed by value, so a change made here reaches the node's descendants but not its siblings.
void Collect(Node* n, Walk& walk, int order, bool underCanvas, bool blocks) {
  if (!n->activeInHierarchy() || n->IsDestroyed()) return;
  if (Canvas* c = n->GetComponent<Canvas>(); c && c->enabled()) {
    // A nested canvas without overrideSorting keeps the inherited order: with 9 inside a root
    // canvas of 5, its hits report 5.
    if (c->overrideSorting || !underCanvas) order = c->sortingOrder;
    underCanvas = true;
  }
  for (CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    blocks = g->ignoreParentGroups ? g->blocksRaycasts : (blocks && g->blocksRaycasts);
  }
  bool masked = false;
  if (Mask* m = n->GetComponent<Mask>(); m && m->enabled()) {
    walk.masks.push_back(n);
    masked = true;
  }
  int depth = walk.counter++;
  if (underCanvas && blocks) {
    for (Graphic* g : n->GetComponents<Graphic>()) {
      if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
      // The rect belongs to the node, so after one miss no other graphic on it can hit.
      if (!RectTransformUtility::RectangleContainsScreenPoint(*n, walk.point)) break;
      bool clipped = false;
      for (const Node* m : walk.masks) {
        // A mask clips what lies below it, not the graphics on its own node.
        if (m != n && !RectTransformUtility::RectangleContainsScreenPoint(*m, walk.point)) clipped = true;
      }
      if (clipped) break;
      RaycastResult r;
      r.gameObject = Ref<Node>(n);
      r.graphic = Ref<Graphic>(g);
      r.sortingOrder = order;
      r.depth = depth;
      r.screenPosition = walk.point;
      r.worldPosition = Vector3(walk.point);
      walk.out->push_back(r);
      break;
    }
  }
  std::vector<Node*> children = n->children();
  for (Node* c : children) Collect(c, walk, order, underCanvas, blocks);
  if (masked) walk.masks.pop_back();
}

Node* CommonRoot(Node* a, Node* b) {
  for (Node* x = a; x; x = x->parent()) {
    if (b->IsChildOf(x)) return x;
  }
  return nullptr;
}

}  // namespace

UiState* UiStateOf(World* world) {
  if (!world) return nullptr;
  auto& states = States();
  auto it = states.find(world);
  if (it != states.end()) return it->second.get();
  auto state = std::make_unique<UiState>();
  state->events = std::make_unique<EventSystem>(world);
  UiState* raw = state.get();
  states[world] = std::move(state);
  // Shared because the callable may be copied: the state is erased when the last copy holding the
  // guard is destroyed.
  auto guard = std::make_shared<StateGuard>(world);
  world->AddSystem(FrameStage::BeginFrame, [guard, raw] {
    // Input goes first so that Process sees this frame's edges; events queued by handlers during
    // Process wait for the next frame.
    raw->input.BeginFrame();
    raw->events->Process();
  });
  return raw;
}

EventSystem* EventSystem::current() {
  return Of(World::Current());
}

EventSystem* EventSystem::Of(World* world) {
  UiState* s = UiStateOf(world);
  return s ? s->events.get() : nullptr;
}

void EventSystem::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) Reset();
}

// Forgets the gesture and the hovered nodes without sending any event. With no last position, the
// next processed frame counts as moved with a zero delta, so hover is built anew. The selection
// and the last press, release and click records stay.
void EventSystem::Reset() {
  pressing_ = false;
  data_ = PointerEventData{};
  hasLastPosition_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  results.clear();
  Walk walk;
  walk.point = eventData.position;
  walk.out = &results;
  world_->ForEachRoot([&](Node* root) { Collect(root, walk, 0, false, true); });
  // Sorting order outweighs depth: order 1 at depth 3 comes before order 0 at depth 40. The
  // counter runs on across roots, so depths within one cast do not tie.
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  });
}

std::vector<RaycastResult> EventSystem::Raycast(Vector2 screenPoint) const {
  PointerEventData d;
  d.position = screenPoint;
  std::vector<RaycastResult> out;
  RaycastAll(d, out);
  return out;
}

// Casts afresh at the current pointer instead of using the hit kept in data_, and answers even
// while the system is disabled.
bool EventSystem::IsPointerOverGameObject() const {
  UiState* s = UiStateOf(world_);
  return s && !Raycast(s->input.pointer).empty();
}

void EventSystem::Process() {
  if (!enabled_) return;
  UiState* s = UiStateOf(world_);
  const InputState& in = s->input;
  bool moved = !hasLastPosition_ || in.pointer != lastPosition_;
  bool scrolled = in.scroll != Vector2{};
  // An idle frame ends before the ray cast, so a node that moves under a resting pointer changes
  // hover only at the next input. A held press keeps the frames running.
  if (!moved && !in.down[0] && !in.up[0] && !pressing_ && !scrolled) return;

  data_.delta = hasLastPosition_ ? in.pointer - lastPosition_ : Vector2{};
  data_.position = in.pointer;
  data_.button = PointerEventData::InputButton::Left;
  lastPosition_ = in.pointer;
  hasLastPosition_ = true;

  std::vector<RaycastResult> hits;
  RaycastAll(data_, hits);
  data_.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  Node* hit = data_.pointerCurrentRaycast.gameObject.Get();

  HandleEnterExit(hit);
  if (in.down[0]) ProcessPress(hit);
  // A press and release in the same frame both run, in that order, and no drag step follows.
  if (in.up[0])
    ProcessRelease(hit);
  else if (pressing_)
    ProcessDrag();
  // Checked again because a handler called above may have disabled the system.
  if (scrolled && enabled_) {
    data_.scrollDelta = in.scroll;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, data_, &IScrollHandler::OnScroll);
    data_.scrollDelta = {};
  }
}

// Exits run from the old node upward, then enters from the new node upward, both stopping below
// the common ancestor. Going from A/B to A/C, B exits and C enters while A hears nothing.
void EventSystem::HandleEnterExit(Node* newEnter) {
  Node* old = data_.pointerEnter.Get();
  if (old == newEnter && newEnter) return;
  if (!newEnter || !old) {
    // Iterates over a copy, since an exit handler that disables the system clears data_.hovered
    // during the loop.
    auto hovered = data_.hovered;
    for (auto& h : hovered)
      ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), data_, &IPointerExitHandler::OnPointerExit);
    data_.hovered.clear();
    data_.pointerEnter.Reset();
    if (!newEnter) return;
    old = nullptr;
  }
  Node* common = old ? CommonRoot(old, newEnter) : nullptr;
  for (Node* t = old; t && t != common; t = t->parent()) {
    ExecuteEvents::Execute<IPointerExitHandler>(t, data_, &IPointerExitHandler::OnPointerExit);
    std::erase_if(data_.hovered, [&](const Ref<Node>& r) { return r.RawPointer() == t; });
  }
  data_.pointerEnter = Ref<Node>(newEnter);
  for (Node* t = newEnter; t && t != common; t = t->parent()) {
    ExecuteEvents::Execute<IPointerEnterHandler>(t, data_, &IPointerEnterHandler::OnPointerEnter);
    data_.hovered.emplace_back(t);
  }
}

namespace {

std::vector<uint64_t> ChainOf(const Node* hit) {
  std::vector<uint64_t> ids;
  for (const Node* n = hit; n; n = n->parent()) ids.push_back(n->GetInstanceID());
  return ids;
}

bool Holds(const std::vector<uint64_t>& chain, uint64_t id) {
  return std::find(chain.begin(), chain.end(), id) != chain.end();
}

}  // namespace

bool EventSystem::LastPressWithin(uint64_t instanceId) const {
  return Holds(lastPressChain_, instanceId);
}

bool EventSystem::LastReleaseWithin(uint64_t instanceId) const {
  return Holds(lastReleaseChain_, instanceId);
}

void EventSystem::ProcessPress(Node* hit) {
  pressing_ = true;
  lastPressHit_ = Ref<Node>(hit);
  // Ids are taken before any handler runs, so LastPressWithin needs no living nodes later.
  lastPressChain_ = ChainOf(hit);
  lastPressFrame_ = world_->time().frameCount;
  lastClicked_.Reset();
  data_.eligibleForClick = true;
  // The move that led to the press is not part of a drag.
  data_.delta = {};
  data_.dragging = false;
  data_.useDragThreshold = true;
  data_.pressPosition = data_.position;
  data_.pointerPressRaycast = data_.pointerCurrentRaycast;
  data_.used = false;

  Node* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, data_, &IPointerDownHandler::OnPointerDown);
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  data_.clickCount = 1;
  data_.clickTime = world_->time().unscaledTime;
  data_.pointerPress = Ref<Node>(pressed);
  data_.rawPointerPress = Ref<Node>(hit);
  Node* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  data_.pointerDrag = Ref<Node>(drag);
  if (drag) {
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, data_, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
}

void EventSystem::ProcessDrag() {
  Node* drag = data_.pointerDrag.Get();
  if (!drag) return;
  if (!data_.dragging) {
    Vector2 d = data_.position - data_.pressPosition;
    // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64 =
    // 100 and begins the drag; (6, 7) gives 85 and does not.
    bool past = !data_.useDragThreshold || d.x * d.x + d.y * d.y >= pixelDragThreshold * pixelDragThreshold;
    if (!past) return;
    ExecuteEvents::Execute<IBeginDragHandler>(drag, data_, &IBeginDragHandler::OnBeginDrag);
    data_.dragging = true;
  }
  if (data_.dragging && data_.IsPointerMoving()) {
    // When the pressed node is also the drag node it keeps its press, so releasing over it can
    // still click.
    if (Node* press = data_.pointerPress.Get(); press && press != drag) {
      // The drag took over: the pressed node is released and will not be clicked.
      ExecuteEvents::Execute<IPointerUpHandler>(press, data_, &IPointerUpHandler::OnPointerUp);
      data_.eligibleForClick = false;
      data_.pointerPress.Reset();
      data_.rawPointerPress.Reset();
    }
    if ((drag = data_.pointerDrag.Get()))
      ExecuteEvents::Execute<IDragHandler>(drag, data_, &IDragHandler::OnDrag);
  }
}

void EventSystem::ProcessRelease(Node* hit) {
  // No press is in progress, for instance because Reset dropped it, so the release is neither
  // recorded nor delivered.
  if (!pressing_) return;
  pressing_ = false;
  lastReleaseHit_ = Ref<Node>(hit);
  lastReleaseChain_ = ChainOf(hit);
  lastReleaseFrame_ = world_->time().frameCount;
  Node* press = data_.pointerPress.Get();
  if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, data_, &IPointerUpHandler::OnPointerUp);
  Node* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  // Read again: the up handler may have destroyed the node or disabled the system, which clears
  // data_.
  press = data_.pointerPress.Get();
  // Press and release may hit different children of one button; both resolve upward to the same
  // click handler, so the click counts.
  if (press && press == clickHandler && data_.eligibleForClick) {
    lastClicked_ = Ref<Node>(press);
    ExecuteEvents::Execute<IPointerClickHandler>(press, data_, &IPointerClickHandler::OnPointerClick);
  }
  if (Node* drag = data_.pointerDrag.Get(); drag && data_.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(drag, data_, &IEndDragHandler::OnEndDrag);
  }
  data_.eligibleForClick = false;
  data_.lastPress = data_.pointerPress;
  data_.pointerPress.Reset();
  data_.rawPointerPress.Reset();
  data_.pointerDrag.Reset();
  data_.dragging = false;
}

}  // namespace vantor
