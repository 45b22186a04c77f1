#pragma once
// Registry of live screen objects by type, for objects that can exist more than once while
// callers want the current one (the most recently registered):
//
//   void TopBar::Awake() { SingleInstanceManager::I().AddInstance<TopBar>(this); }
//   void TopBar::OnDestroy() { SingleInstanceManager::I().DestroyInstance<TopBar>(this); }
//   TopBar* bar = SingleInstanceManager::I().GetInstance<TopBar>();
//
// Entries are filed under the type argument of the call, not the run-time class of the object.
// Removals keep the order of the remaining entries, so the current one is always the most
// recently added live entry. Main thread only.
#include <algorithm>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/SingleSysObj.h"
#include "vantor/core/Object.h"

namespace CFramework {

class SingleInstanceManager : public ClientServerLib::SingleSysObj<SingleInstanceManager> {
 public:
  // A none instance (absent or destroyed) is ignored; otherwise it is appended to the list of
  // T, and every entry of that list whose object has been destroyed is dropped.
  template <class T>
  void AddInstance(T* instance) {
    static_assert(std::is_base_of_v<vantor::Object, T>, "the registry holds engine objects");
    if (IsNone(instance)) return;
    auto& list = _cacheInstance[std::type_index(typeid(T))];
    list.emplace_back(static_cast<vantor::Object*>(instance));
    std::erase_if(list, [](const Entry& e) { return !e; });
  }

  // A none instance is ignored; otherwise this instance and every destroyed entry leave the
  // list of T.
  template <class T>
  void DestroyInstance(T* instance) {
    static_assert(std::is_base_of_v<vantor::Object, T>, "the registry holds engine objects");
    if (IsNone(instance)) return;
    auto it = _cacheInstance.find(std::type_index(typeid(T)));
    if (it == _cacheInstance.end()) return;
    const vantor::Object* self = instance;
    std::erase_if(it->second, [self](const Entry& e) { return !e || e.Get() == self; });
  }

  // The last entry of the list of T when it is a T, else none. The entry's liveness is not
  // tested here: an entry destroyed without unregistering reads as none until the next add
  // or removal of T drops it.
  template <class T>
  T* GetInstance() const {
    auto it = _cacheInstance.find(std::type_index(typeid(T)));
    if (it == _cacheInstance.end() || it->second.empty()) return nullptr;
    return dynamic_cast<T*>(it->second.back().Get());
  }

  // Entries of T as stored (destroyed ones included until they are dropped).
  template <class T>
  size_t Count() const {
    auto it = _cacheInstance.find(std::type_index(typeid(T)));
    return it == _cacheInstance.end() ? 0 : it->second.size();
  }

 private:
  friend class ClientServerLib::SingleSysObj<SingleInstanceManager>;
  SingleInstanceManager() = default;

  using Entry = vantor::Ref<vantor::Object>;
  static bool IsNone(const vantor::Object* o) { return o == nullptr || o->IsDestroyed(); }

  std::unordered_map<std::type_index, std::vector<Entry>> _cacheInstance;
};

}  // namespace CFramework
