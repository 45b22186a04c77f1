/*
 * Creates, finds and removes components for actors and drives their Start and Update. One shared
 * object can sit in three containers: the per-actor list in _allCompents decides what is found and
 * removed, _startCompents holds it until its one Start, and _updateCompents holds it for repeated
 * Update calls. ExeUpdate drains the starts before it walks the updates, so a component added
 * between passes has Start called before its first Update.
 */
#include "foundation/CompentManager.h"

#include <algorithm>

namespace ClientServerLib {

void ActorBase::RemoveAllCompoent() {
  if (ICompentManager* manager = CompentManager()) manager->RemoveAllCompoent(this);
}

std::shared_ptr<IComponent> CompentManager::AddComponent(IActor* obj, const ComponentTest& isT,
                                                         const ComponentMaker& make) {
  if (!obj) return nullptr;
  if (auto found = GetComponent(obj, isT)) return found;
  std::shared_ptr<IComponent> component = make(obj);
  if (!component) throw std::runtime_error("a component could not be made");
  // The actor is set before Awake so that Awake can already use Actor(). The component enters the
  // lists only after Awake returns, so one that throws there is not registered.
  if (auto* base = dynamic_cast<ComponentBase*>(component.get())) base->SetActor(obj);
  component->Awake();
  _allCompents[obj].push_back(component);
  if (auto start = std::dynamic_pointer_cast<IStart>(component)) _startCompents.push_back(std::move(start));
  if (auto update = std::dynamic_pointer_cast<IUpdate>(component)) _updateCompents.push_back(std::move(update));
  return component;
}

std::shared_ptr<IComponent> CompentManager::GetComponent(IActor* obj, const ComponentTest& isT) {
  if (!obj) return nullptr;
  auto it = _allCompents.find(obj);
  if (it == _allCompents.end()) return nullptr;
  for (const auto& c : it->second) {
    if (isT(*c)) return c;
  }
  return nullptr;
}

bool CompentManager::RemoveComponent(IActor* obj, const ComponentTest& isT) {
  if (!obj) return true;
  auto it = _allCompents.find(obj);
  if (it == _allCompents.end()) return true;
  auto& list = it->second;
  auto pos = std::find_if(list.begin(), list.end(), [&](const auto& c) { return isT(*c); });
  if (pos == list.end()) return true;
  std::shared_ptr<IComponent> component = *pos;  // kept alive through its OnDestroy
  list.erase(pos);
  // The component has left the actor's list by now, but Actor() still works in here, because
  // ClearActorOf runs later.
  component->OnDestroy();
  // OnDestroy may have added or removed components of the same actor: look the entry up again.
  it = _allCompents.find(obj);
  if (it != _allCompents.end() && it->second.empty()) _allCompents.erase(it);
  RemoveFromUpdates(component.get());
  ClearActorOf(component.get());
  return true;
}

void CompentManager::RemoveAllCompoent(IActor* obj) {
  if (!obj) return;
  auto it = _allCompents.find(obj);
  if (it == _allCompents.end()) return;
  std::vector<std::shared_ptr<IComponent>> list = std::move(it->second);
  _allCompents.erase(it);
  for (const auto& c : list) {
    // Only the update list is purged: a Start still queued runs later, with Actor() already null.
    RemoveFromUpdates(c.get());
    ClearActorOf(c.get());
  }
}

void CompentManager::ExeUpdate(const ComponentExceptionHandler& onException) {
  auto report = [&](const std::exception& e) {
    if (onException) onException(e);
  };
  while (!_startCompents.empty()) {
    // Taken off the queue before it runs, so a Start that throws is not tried again.
    std::shared_ptr<IStart> next = std::move(_startCompents.front());
    _startCompents.pop_front();
    try {
      next->Start();
    } catch (const std::exception& e) {
      report(e);
    } catch (...) {
      report(std::runtime_error("unknown failure"));
    }
  }
  // The length is read on every round: updates may add or remove components.
  for (size_t i = 0; i < _updateCompents.size(); ++i) {
    // This shared copy keeps the component alive if its own Update removes it from the vector.
    std::shared_ptr<IUpdate> current = _updateCompents[i];
    try {
      current->Update();
    } catch (const std::exception& e) {
      report(e);
    } catch (...) {
      report(std::runtime_error("unknown failure"));
    }
  }
}

void CompentManager::RemoveFromUpdates(const IComponent* component) {
  auto pos = std::find_if(_updateCompents.begin(), _updateCompents.end(), [&](const auto& u) {
    // IUpdate and IComponent are unrelated bases that can sit at different addresses in one
    // object, so the pointer is cast across before it is compared.
    return dynamic_cast<const IComponent*>(u.get()) == component;
  });
  if (pos != _updateCompents.end()) _updateCompents.erase(pos);
}

void CompentManager::ClearActorOf(IComponent* component) {
  if (auto* base = dynamic_cast<ComponentBase*>(component)) base->ClearnActor();
}

}  // namespace ClientServerLib
