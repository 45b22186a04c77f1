#pragma once
// A node of the scene tree: name, active flag, parent and ordered children, a transform and
// the rect transform fields of the UI, and the components attached to it. Nodes own their
// children and components; scenes own their root nodes.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vantor/core/Math.h"
#include "vantor/core/Object.h"

namespace vantor {

class Component;
class Scene;
class World;

class Node final : public Object {
 public:
  // Creates a node in the current world: under `parent` when given, else as a root of the
  // world's active scene.
  static Node* Create(std::string name, Node* parent = nullptr);

  ~Node() override;

  const std::string& GetName() const override { return name_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // --- activity ---
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // --- hierarchy ---
  Node* parent() const { return parent_; }
  Node* root();
  Scene* scene() const { return scene_; }
  World* world() const { return world_; }
  size_t childCount() const { return children_.size(); }
  Node* GetChild(size_t index) const;
  const std::vector<Node*>& children() const { return childView_; }
  // Reparents; with worldPositionStays the world position, rotation and scale are kept.
  // A null parent makes the node a root of its scene.
  void SetParent(Node* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Node* ancestor) const;
  // Finds a descendant by a "/"-separated path of child names, active or not.
  Node* Find(std::string_view path) const;
  // Walks the subtree depth first, this node first.
  void Visit(const std::function<void(Node*)>& visitor, bool includeInactive = true);
  // The path of names from the root, "A/B/C".
  std::string Path() const;

  // Marks the node (a root) to survive scene loads, as the engine's "don't destroy on load".
  void DontDestroyOnLoad();
  bool survivesSceneLoad() const;

  // --- transform (2D with rotation about z) ---
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  float localRotationZ() const { return localRotationZ_; }
  void SetLocalRotationZ(float degrees) { localRotationZ_ = degrees; }
  Vector3 position() const;
  void SetPosition(Vector3 world);
  float rotationZ() const;
  void SetRotationZ(float degrees);
  Vector3 lossyScale() const;
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // --- rect transform ---
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot) { pivot_ = pivot; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  // A new size keeps the children's anchored positions: a child anchored to an edge stays
  // on that edge.
  void SetSizeDelta(Vector2 size);
  // The rect's size: sizeDelta plus the anchors' share of the parent's rect.
  Vector2 rectSize() const;
  // Position of the pivot relative to the anchors' reference point in the parent's rect.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  // Corners of the rect in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;

  // --- components ---
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  Component* AddComponentPtr(std::unique_ptr<Component> component);

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  T* GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get())) out.push_back(t);
    }
    return out;
  }
  // This node and its descendants, depth first.
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    Visit(
        [&](Node* n) {
          if (!includeInactive && !n->activeInHierarchy()) return;
          for (T* t : n->GetComponents<T>()) out.push_back(t);
        },
        includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_) {
      if (T* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  static bool IsLive(const Component* component);

  friend class World;
  friend class Scene;
  friend class Component;

  Node(World* world, std::string name);
  void Attach(std::unique_ptr<Component> component);
  void RebuildChildView();
  void UpdateActiveInHierarchy(bool parentActive, std::vector<Component*>& enabled,
                               std::vector<Component*>& disabled);
  // Runs the destroy callbacks of the subtree and marks everything destroyed.
  void DestroyCallbacks();
  void SetSceneRecursive(Scene* scene);
  void ApplyActivity(bool parentActive);

  World* world_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<Node*> childView_;
  std::vector<std::unique_ptr<Component>> components_;

  Vector3 localPosition_{};
  Vector3 localScale_{1, 1, 1};
  float localRotationZ_ = 0;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
};

}  // namespace vantor
