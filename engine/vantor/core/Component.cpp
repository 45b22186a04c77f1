/*
 * Implements a component's enabled switch and hands its coroutine calls to the world that owns its
 * node. The coroutine calls need the component to be attached, as they reach the world through the
 * node.
 */
#include "vantor/core/Component.h"

#include "vantor/core/World.h"

namespace vantor {

Component::~Component() = default;

const std::string& Component::GetName() const {
  static const std::string kNone;
  return node_ ? node_->name() : kNone;
}

bool Component::isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy() && !IsDestroyed(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || IsDestroyed()) return;
  enabled_ = enabled;
  // Under an inactive node only the flag changes, and the world is not notified.
  if (!node_->activeInHierarchy()) return;
  World* world = node_->world();
  if (enabled) {
    world->NotifyEnabled(this);
  } else {
    world->NotifyDisabled(this);
  }
}

Coroutine Component::StartCoroutine(Routine routine) { return node_->world()->StartRoutine(this, std::move(routine)); }

void Component::StopCoroutine(const Coroutine& coroutine) {
  if (coroutine.state()) node_->world()->StopRoutine(coroutine.state());
}

void Component::StopAllCoroutines() { node_->world()->StopRoutinesOf(this); }

}  // namespace vantor
