/*
 * Implements the scene tree and the geometry computed from it. A node is owned by one list at a
 * time, its parent's children_ or its scene's roots_, and relinking moves the unique_ptr between
 * them. World position, rotation, scale and rect size are not cached: each query walks the parent_
 * chain, so moving a parent needs no update below it. Only local values are stored, which is why
 * operations that change a rect save the anchored positions first and write them back afterwards.
 * Activity is the exception, cached per node and pushed down the subtree.
 */
#include "vantor/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"
#include "vantor/core/World.h"

namespace vantor {
namespace {

constexpr const char* kManagerRootName = "[GameManager]";

// Turns v about z, counter-clockwise with x right and y up: 90 degrees takes (1, 0) to (0, 1), up
// to rounding. Zero degrees returns v exactly, so unrotated chains gather no rounding error here.
Vector3 Rotate(Vector3 v, float degrees) {
  if (degrees == 0) return v;
  double r = degrees * std::numbers::pi / 180.0;
  float c = static_cast<float>(std::cos(r));
  float s = static_cast<float>(std::sin(r));
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

Node::Node(World* world, std::string name) : world_(world), name_(std::move(name)) {}

Node::~Node() = default;

Node* Node::Create(std::string name, Node* parent) {
  // The parent decides the world, so a child shares its parent's; the current world matters only
  // for a new root.
  World* world = parent ? parent->world_ : World::Current();
  if (!world) throw std::logic_error("Node::Create needs a current world");
  std::unique_ptr<Node> owned(new Node(world, std::move(name)));
  Node* node = owned.get();
  if (parent) {
    node->parent_ = parent;
    node->scene_ = parent->scene_;
    node->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(owned));
    parent->RebuildChildView();
  } else {
    Scene* scene = world->activeScene();
    node->scene_ = scene;
    scene->roots_.push_back(std::move(owned));
  }
  return node;
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

Node* Node::GetChild(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

// childView_ mirrors children_ as raw pointers for children(). Call this after every insertion,
// removal or reorder, or callers get a stale order or dangling pointers.
void Node::RebuildChildView() {
  childView_.clear();
  childView_.reserve(children_.size());
  for (auto& c : children_) childView_.push_back(c.get());
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active || IsDestroyed()) return;
  activeSelf_ = active;
  ApplyActivity(parent_ ? parent_->activeInHierarchy_ : true);
}

// Flags are updated across the subtree before any component is notified, so a notification that
// looks at other nodes below this one finds their new values rather than a half-updated tree.
void Node::ApplyActivity(bool parentActive) {
  std::vector<Component*> enabled;
  std::vector<Component*> disabled;
  UpdateActiveInHierarchy(parentActive, enabled, disabled);
  for (Component* c : disabled) world_->NotifyDisabled(c);
  for (Component* c : enabled) world_->NotifyEnabled(c);
}

void Node::UpdateActiveInHierarchy(bool parentActive, std::vector<Component*>& enabled,
                                   std::vector<Component*>& disabled) {
  bool now = parentActive && activeSelf_;
  bool changed = now != activeInHierarchy_;
  activeInHierarchy_ = now;
  if (changed) {
    for (auto& c : components_) (now ? enabled : disabled).push_back(c.get());
  }
  for (auto& child : children_) {
    // A child is entered only if this node flipped or the child's cached flag is out of date. When
    // a parent turns on, a child with activeSelf_ false computes false again, lands in neither
    // list, and its own children are skipped.
    if (changed || child->activeInHierarchy_ != (now && child->activeSelf_)) {
      child->UpdateActiveInHierarchy(now, enabled, disabled);
    }
  }
}

bool Node::IsChildOf(const Node* ancestor) const {
  // The walk starts at this node, so a node counts as its own child. SetParent relies on that to
  // refuse a node as its own parent as well as a descendant, either of which would make a cycle
  // and leave the parent_ loops endless.
  for (const Node* n = this; n; n = n->parent_) {
    if (n == ancestor) return true;
  }
  return false;
}

namespace {

// The anchored positions of a subtree below `n`, parents before their children.
void SaveAnchoring(const Node* n, std::vector<std::pair<Node*, Vector2>>& out) {
  for (Node* c : n->children()) {
    out.emplace_back(c, c->anchoredPosition());
    SaveAnchoring(c, out);
  }
}

// Rewrites only x and y of each local position, against the parent rects as they are now; z is
// untouched.
void RestoreAnchoring(const std::vector<std::pair<Node*, Vector2>>& saved) {
  for (const auto& [node, anchored] : saved) node->SetAnchoredPosition(anchored);
}

}  // namespace

void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (parent == parent_ || IsDestroyed()) return;
  if (parent && parent->IsChildOf(this)) {
    Debug::LogError("Node::SetParent: '" + name_ + "' cannot become a child of its own descendant");
    return;
  }
  // Under a parent of another size the subtree keeps its anchoring (and, keeping its local
  // values, the node its own anchored position).
  std::vector<std::pair<Node*, Vector2>> anchoring;
  // All of these values derive from the current parent_ chain, so they must be read before the
  // node is unlinked.
  SaveAnchoring(this, anchoring);
  Vector2 ownAnchored = anchoredPosition();
  Vector3 worldPos = position();
  float worldRot = rotationZ();
  Vector3 worldScale = lossyScale();

  std::unique_ptr<Node> owned;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
    // The pointer is moved out before the erase; erasing first would delete the node and its
    // subtree.
    owned = std::move(*it);
    siblings.erase(it);
    parent_->RebuildChildView();
  } else {
    auto& roots = scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == this; });
    owned = std::move(*it);
    roots.erase(it);
  }

  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(owned));
    parent->RebuildChildView();
    SetSceneRecursive(parent->scene_);
  } else {
    // A node taken out of a hierarchy stays in its scene as a root.
    scene_->roots_.push_back(std::move(owned));
  }

  if (worldPositionStays) {
    // SetPosition and the lines after it work against the new parent, so parent_ must already be
    // switched. A world rotation of 90 under a parent at 30 becomes a local 60, and a world scale
    // of 1 under a parent scale of 2 becomes 0.5. On an axis where the parent's scale is 0, the
    // old world scale is stored as the local one to avoid dividing by zero.
    SetPosition(worldPos);
    localRotationZ_ = worldRot - (parent ? parent->rotationZ() : 0.0f);
    Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                   ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
  } else {
    SetAnchoredPosition(ownAnchored);
  }
  RestoreAnchoring(anchoring);

  // Comes last so that notified components see the final parent, scene and transform. A root is
  // treated as having an active parent.
  ApplyActivity(parent ? parent->activeInHierarchy_ : true);
}

void Node::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

int Node::GetSiblingIndex() const {
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i) {
      if (parent_->children_[i].get() == this) return static_cast<int>(i);
    }
  } else if (scene_) {
    for (size_t i = 0; i < scene_->roots_.size(); ++i) {
      if (scene_->roots_[i].get() == this) return static_cast<int>(i);
    }
  }
  return 0;
}

// The index is the position after the move and is clamped to the list. Moving A to 2 in [A, B, C]
// first leaves [B, C], then inserts at the end for [B, C, A].
void Node::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int current = GetSiblingIndex();
  int last = static_cast<int>(list.size()) - 1;
  index = std::clamp(index, 0, last);
  if (index == current) return;
  auto owned = std::move(list[current]);
  list.erase(list.begin() + current);
  list.insert(list.begin() + index, std::move(owned));
  if (parent_) parent_->RebuildChildView();
}

// The oversized index is clamped to the last position.
void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// Empty parts are skipped, so "/A//B" finds the same node as "A/B", and an empty path returns this
// node. Each step takes the first live child with the name and does not backtrack: if two children
// are called A and only the second has a B, "A/B" returns null.
Node* Node::Find(std::string_view path) const {
  const Node* current = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!part.empty()) {
      const Node* next = nullptr;
      for (auto& c : current->children_) {
        if (!c->IsDestroyed() && c->name_ == part) {
          next = c.get();
          break;
        }
      }
      if (!next) return nullptr;
      current = next;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return const_cast<Node*>(current);
}

void Node::Visit(const std::function<void(Node*)>& visitor, bool includeInactive) {
  if (IsDestroyed()) return;
  if (!includeInactive && !activeInHierarchy_) return;
  visitor(this);
  // Copied because the visitor may add, move or reorder children, which would invalidate iteration
  // over childView_. The copy is made after visiting this node, so children added by that call are
  // walked, while ones added later in the loop are not. A child marked destroyed meanwhile is
  // skipped, which needs its memory to last until the walk ends.
  std::vector<Node*> snapshot = childView_;
  for (Node* c : snapshot) {
    if (!c->IsDestroyed()) c->Visit(visitor, includeInactive);
  }
}

std::string Node::Path() const {
  std::string path = name_;
  for (const Node* n = parent_; n; n = n->parent_) path = n->name_ + "/" + path;
  return path;
}

void Node::DontDestroyOnLoad() {
  if (parent_) {
    Debug::LogWarning("DontDestroyOnLoad only works for root nodes: '" + name_ + "'");
    return;
  }
  Scene* target = world_->persistentScene();
  if (scene_ == target) return;
  auto& roots = scene_->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == this; });
  auto owned = std::move(*it);
  roots.erase(it);
  target->roots_.push_back(std::move(owned));
  // Descendants hold their own scene_ pointer, so moving the root alone would leave them naming
  // the old scene.
  SetSceneRecursive(target);
}

bool Node::survivesSceneLoad() const { return scene_ == world_->persistentScene(); }

// --- transform ---

Vector3 Node::TransformPoint(Vector3 local) const {
  Vector3 p = local;
  // Each level scales, then rotates, then translates. With scale 2, rotation 90 and position (10,
  // 0), the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
  for (const Node* n = this; n; n = n->parent_) {
    Vector3 s{p.x * n->localScale_.x, p.y * n->localScale_.y, p.z * n->localScale_.z};
    p = Rotate(s, n->localRotationZ_) + n->localPosition_;
  }
  return p;
}

// Undoes TransformPoint from the root down, with the steps at each level reversed: (10, 2) in that
// example goes back to (0, 2), (2, 0) and (1, 0). The chain is collected first because nodes link
// only upwards. An axis scaled by 0 has no inverse and yields 0.
Vector3 Node::InverseTransformPoint(Vector3 world) const {
  std::vector<const Node*> chain;
  for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
  Vector3 p = world;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Node* n = *it;
    p = Rotate(p - n->localPosition_, -n->localRotationZ_);
    p = {n->localScale_.x != 0 ? p.x / n->localScale_.x : 0, n->localScale_.y != 0 ? p.y / n->localScale_.y : 0,
         n->localScale_.z != 0 ? p.z / n->localScale_.z : 0};
  }
  return p;
}

// localPosition_ is in the parent's space, so the node's own rotation and scale play no part.
Vector3 Node::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Node::SetPosition(Vector3 world) { localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world; }

float Node::rotationZ() const {
  float r = 0;
  for (const Node* n = this; n; n = n->parent_) r += n->localRotationZ_;
  return r;
}

void Node::SetRotationZ(float degrees) { localRotationZ_ = degrees - (parent_ ? parent_->rotationZ() : 0.0f); }

// Multiplies the scales axis by axis and leaves rotation out, so it is only approximate when a
// rotated node sits under an unevenly scaled parent.
Vector3 Node::lossyScale() const {
  Vector3 s = Vector3::one();
  for (const Node* n = this; n; n = n->parent_) {
    s = {s.x * n->localScale_.x, s.y * n->localScale_.y, s.z * n->localScale_.z};
  }
  return s;
}

// --- rect transform ---

void Node::SetAnchors(Vector2 min, Vector2 max) {
  // Keep the anchored position: the node stays where it is relative to its new anchors.
  Vector2 anchored = anchoredPosition();
  std::vector<std::pair<Node*, Vector2>> anchoring;
  // Separated anchors make this rect's size depend on them, so new anchors can shift the reference
  // points of the children.
  if (!children_.empty()) SaveAnchoring(this, anchoring);
  anchorMin_ = min;
  anchorMax_ = max;
  SetAnchoredPosition(anchored);
  RestoreAnchoring(anchoring);
}

void Node::SetSizeDelta(Vector2 size) {
  if (size == sizeDelta_) return;
  std::vector<std::pair<Node*, Vector2>> anchoring;
  // Take a child anchored to the right edge of a 100-wide parent with pivot 0.5. Its reference is
  // x = 50, so local x 40 is anchored at -10. At width 200 the reference is 100, and restoring -10
  // moves the child to local x 90.
  if (!children_.empty()) SaveAnchoring(this, anchoring);
  sizeDelta_ = size;
  RestoreAnchoring(anchoring);
}

// Recurses up to the root, whose size is its sizeDelta alone. Anchors from 0 to 1 under a 200-wide
// parent with sizeDelta.x of -20 give 180; equal anchors take nothing from the parent.
Vector2 Node::rectSize() const {
  if (!parent_) return sizeDelta_;
  Vector2 ps = parent_->rectSize();
  return {sizeDelta_.x + (anchorMax_.x - anchorMin_.x) * ps.x, sizeDelta_.y + (anchorMax_.y - anchorMin_.y) * ps.y};
}

namespace {
// The point, in the parent's local space, that anchored positions are measured from: the node's
// pivot picks a spot between its anchors. For a 200-wide parent with pivot 0.5, the left edge is
// -100; anchors 0.25 to 0.75 with node pivot 0 give -100 + 0.25 * 200 = -50. A root's reference is
// the origin, so its anchored and local positions agree.
Vector2 AnchorReference(const Node& n) {
  const Node* p = n.parent();
  if (!p) return {0, 0};
  Vector2 ps = p->rectSize();
  Vector2 pmin{-p->pivot().x * ps.x, -p->pivot().y * ps.y};
  Vector2 amin = n.anchorMin(), amax = n.anchorMax(), pv = n.pivot();
  float ax = amin.x + (amax.x - amin.x) * pv.x;
  float ay = amin.y + (amax.y - amin.y) * pv.y;
  return {pmin.x + ax * ps.x, pmin.y + ay * ps.y};
}
}  // namespace

Vector2 Node::anchoredPosition() const { return localPosition_.xy() - AnchorReference(*this); }

void Node::SetAnchoredPosition(Vector2 p) {
  Vector2 ref = AnchorReference(*this);
  localPosition_.x = ref.x + p.x;
  localPosition_.y = ref.y + p.y;
}

void Node::GetWorldCorners(Vector3 out[4]) const {
  Vector2 size = rectSize();
  // The pivot sits at the local origin: a 100 by 50 rect with pivot (0, 0.5) spans x 0 to 100 and
  // y -25 to 25.
  float minX = -pivot_.x * size.x, minY = -pivot_.y * size.y;
  float maxX = minX + size.x, maxY = minY + size.y;
  const Vector3 local[4] = {{minX, minY, 0}, {minX, maxY, 0}, {maxX, maxY, 0}, {maxX, minY, 0}};
  for (int i = 0; i < 4; ++i) {
    Vector3 s{local[i].x * localScale_.x, local[i].y * localScale_.y, 0};
    Vector3 inParent = Rotate(s, localRotationZ_) + localPosition_;
    out[i] = parent_ ? parent_->TransformPoint(inParent) : inParent;
  }
}

// --- components ---

void Node::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // Both fields are set before the world is handed the component. manager_ reflects the root's
  // name at this moment; SetParent does not recompute it.
  raw->node_ = this;
  raw->manager_ = root()->name_ == kManagerRootName;
  components_.push_back(std::move(component));
  world_->Register(raw);
  // Under an inactive node the notification is left to ApplyActivity, once the node becomes
  // active.
  if (activeInHierarchy_) world_->NotifyEnabled(raw);
}

bool Node::IsLive(const Component* component) { return !component->IsDestroyed(); }

Component* Node::AddComponentPtr(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

}  // namespace vantor
