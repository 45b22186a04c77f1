#pragma once
// Process-wide stores that need no declared fields. Main thread only; nothing is saved.
//
// AttachData: one map per pair of key and value types, e.g.
//   AttachData::Attach<int, int>(cellIndex, shape);
//   int shape = AttachData::GetData<int, int>(cellIndex, -1);
// PJSwapValue: integer registers keyed by an enumeration member, under "Type_Member" (the
// enumeration's short name without namespace, e.g. "ItemType_Bomb").
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "foundation/CollectionsHelper.h"
#include "foundation/Reflection.h"

namespace CFramework {

class AttachData {
 public:
  // The state of one key and value pair, made empty on first use.
  template <class K, class V>
  struct Store {
    static inline std::map<K, V> allAttaches;
  };

  // Stores data under key, replacing an earlier value; a null key is ignored.
  template <class K, class V>
  static void Attach(const K& key, V data) {
    if (IsNullKey(key)) return;
    Store<K, V>::allAttaches.insert_or_assign(key, std::move(data));
  }
  template <class K, class V>
  static V GetData(const K& key, const V& dv) {
    auto& map = Store<K, V>::allAttaches;
    auto it = map.find(key);
    return it == map.end() ? dv : it->second;
  }
  template <class K, class V>
  static bool HasKey(const K& key) {
    return Store<K, V>::allAttaches.count(key) > 0;
  }
  // Stores updater(stored value, or dv when absent); nothing for an absent updater.
  template <class K, class V, class F>
  static void Update(const K& key, F&& updater, const V& dv) {
    ClientServerLib::CollectionsHelper::Update(Store<K, V>::allAttaches, key, std::forward<F>(updater), dv);
  }
  template <class K, class V>
  static void Clearn() {
    Store<K, V>::allAttaches.clear();
  }

 private:
  template <class K>
  static bool IsNullKey(const K& key) {
    if constexpr (std::is_pointer_v<K> || ClientServerLib::detail::IsSharedPtr<K>::value ||
                  ClientServerLib::detail::IsOptional<K>::value) {
      return !key;
    } else {
      return false;
    }
  }
};

class PJSwapValue {
 public:
  static inline std::map<std::string, int> nrrs;
  static inline int PlayLevel = 1;

  // "{0}_{1}": the type's short name and the member's name (another type: its value's text).
  template <class T>
  static std::string GetNRRKey(const T& type) {
    std::string_view name = ClientServerLib::TypeNameOf<T>();
    if (auto dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
    return std::string(name) + "_" + ClientServerLib::detail::ValueText(type);
  }
  // 0 for a register never set; nothing is created.
  template <class T>
  static int GetNRR(const T& type) {
    auto it = nrrs.find(GetNRRKey(type));
    return it == nrrs.end() ? 0 : it->second;
  }
  template <class T>
  static bool NRRHas(const T& type) {
    return nrrs.count(GetNRRKey(type)) > 0;
  }
  // A missing register starts at 0; then it is set to action(current).
  template <class T, class F>
  static void UpdateNRR(const T& type, F&& action) {
    const std::string key = GetNRRKey(type);
    const int current = nrrs[key];
    const int next = action(current);
    nrrs[key] = next;  // looked up again: the action may have touched the registers
  }
  static void ClearnNRR() { nrrs.clear(); }
};

}  // namespace CFramework
