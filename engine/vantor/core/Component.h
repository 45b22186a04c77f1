#pragma once
// Behaviour attached to a node. The world calls the lifecycle hooks in a fixed order:
// Awake inside AddComponent (or at the node's first activation), OnEnable when it becomes
// active and enabled, Start before its first Update (on the next frame), Update and
// LateUpdate every frame while active and enabled, OnDisable, and OnDestroy.
#include <string>

#include "vantor/core/Node.h"
#include "vantor/core/Object.h"
#include "vantor/core/Routine.h"

namespace vantor {

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  Node* node() const { return node_; }
  // The engine names this the game object; both spellings read well in ported code.
  Node* gameObject() const { return node_; }
  const std::string& GetName() const override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <typename T>
  T* GetComponent() const {
    return node_->GetComponent<T>();
  }
  template <typename T>
  T* AddComponent() {
    return node_->AddComponent<T>();
  }

  // Starts a routine on this component: it runs at once up to its first wait, then resumes
  // in the frame loop. It ends with the component, or when the node is deactivated.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& coroutine);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool hasFocus) {}

 private:
  friend class Node;
  friend class World;

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  // True between OnEnable and OnDisable, so the two always pair up.
  bool enableNotified_ = false;
  bool pendingDestroy_ = false;
  bool manager_ = false;
  int routineCount_ = 0;
};

}  // namespace vantor
