#pragma once
// Named values attached to scene nodes, without declaring fields for them.
//
// A host node's DataContaner component keeps a value table per owner node. Every operation
// without a host uses the owner as its own host. The values go with the host: destroying the
// host node (or its DataContaner) drops every table it keeps, for whichever owner; a value kept
// under another host outlives its owner node.
//
//   AttachDataExtention::AddData(panel, "isOpen", true);
//   bool open = AttachDataExtention::GetData<bool>(panel, "isOpen");     // false when absent
//   AttachDataExtention::UpdateData<int>(tip, "waitCount", [](int n) { return n + 1; });
//
// Reads are exact: the stored value must be exactly T (an int is not a bool, an int64_t is not
// an int). A failed read logs the failure at the exception level and answers the default; it
// never throws. For nullable T (shared_ptr, pointers, std::function, std::optional, Object,
// vantor::Ref, vantor::Delegate) a stored null reads as null, not as the default; a text that
// may be null is a NullableString. A null or destroyed owner or host, or an empty key, is an
// absent value. Main thread only.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "foundation/Reflection.h"
#include "framework/Util.h"
#include "vantor/core/Component.h"
#include "vantor/core/Delegate.h"
#include "vantor/core/Node.h"

namespace CFramework {

class DataContaner : public vantor::Component {
 public:
  using ValueTable = std::unordered_map<std::string, ClientServerLib::Object>;
  // Owner node (by instance id: ids are never reused) to its values.
  using Contaner = std::unordered_map<uint64_t, ValueTable>;

  // The host-to-component cache is emptied whole on a miss once it holds more than this.
  static constexpr size_t _cacheMaxCount = 50;

  // The tables kept by the host node's component, or null for a null or destroyed node. With
  // isForce a missing component is added.
  static Contaner* GetContaner(vantor::Node* node, bool isForce);
  // Empties the host-to-component cache (the tables stay with their hosts).
  static void ClearnCahce();
  static size_t CacheCount();

  void OnDestroy() override;

  Contaner _contaner;
};

// A host given as a node or as one of its components.
struct AttachHost {
  AttachHost(vantor::Node* n) : node(n) {}  // NOLINT: implicit on purpose
  AttachHost(const vantor::Component* c) : node(c && !c->IsDestroyed() ? c->node() : nullptr) {}  // NOLINT
  vantor::Node* node = nullptr;
};

namespace detail {
template <class T>
struct IsNullableValue
    : std::bool_constant<std::is_pointer_v<T> || ClientServerLib::detail::IsSharedPtr<T>::value ||
                         ClientServerLib::detail::IsOptional<T>::value ||
                         ClientServerLib::detail::IsStdFunction<T>::value ||
                         std::is_same_v<T, ClientServerLib::Object>> {};
template <class T>
struct IsNullableValue<vantor::Ref<T>> : std::true_type {};
template <class S>
struct IsNullableValue<vantor::Delegate<S>> : std::true_type {};
}  // namespace detail

class AttachDataExtention {
 public:
  using ValueTable = DataContaner::ValueTable;

  // obj's table inside host's DataContaner, made when missing; null for a null owner or host.
  static ValueTable* GetContaner(vantor::Node* obj, AttachHost host);
  static ValueTable* GetContaner(vantor::Node* obj) { return GetContaner(obj, obj); }

  template <class T>
  static void AddData(vantor::Node* obj, AttachHost host, const std::string& key, T&& data) {
    if (key.empty()) return;
    ValueTable* table = GetContaner(obj, host);
    if (!table) return;
    (*table)[key] = ClientServerLib::Object(std::forward<T>(data));
  }
  template <class T>
  static void AddData(vantor::Node* obj, const std::string& key, T&& data) {
    AddData(obj, obj, key, std::forward<T>(data));
  }

  template <class T>
  static T GetData(vantor::Node* obj, AttachHost host, const std::string& key, const T& defaultValue) {
    if (key.empty()) return defaultValue;
    ValueTable* table = GetContaner(obj, host);
    if (!table) return defaultValue;
    auto it = table->find(key);
    if (it == table->end()) return defaultValue;
    std::optional<T> value = Read<T>(it->second);
    return value ? std::move(*value) : defaultValue;
  }
  template <class T>
  static T GetData(vantor::Node* obj, AttachHost host, const std::string& key) {
    return GetData<T>(obj, host, key, T{});
  }
  template <class T>
  static T GetData(vantor::Node* obj, const std::string& key, const T& defaultValue) {
    return GetData<T>(obj, obj, key, defaultValue);
  }
  template <class T>
  static T GetData(vantor::Node* obj, const std::string& key) {
    return GetData<T>(obj, obj, key, T{});
  }

  static bool HasData(vantor::Node* obj, AttachHost host, const std::string& key);
  static bool HasData(vantor::Node* obj, const std::string& key) { return HasData(obj, obj, key); }
  static void RemoveData(vantor::Node* obj, AttachHost host, const std::string& key);
  static void RemoveData(vantor::Node* obj, const std::string& key) { RemoveData(obj, obj, key); }

  // Stores seter(current): current is the stored value, defaultValue when the key is absent,
  // null when a null is stored. A stored value of another type, or a seter that throws, is
  // logged at the exception level and leaves the entry as it was.
  template <class T, class F>
  static void UpdateData(vantor::Node* obj, AttachHost host, const std::string& key, F&& seter,
                         const T& defaultValue) {
    if (key.empty()) return;
    ValueTable* table = GetContaner(obj, host);
    if (!table) return;
    T current = defaultValue;
    if (auto it = table->find(key); it != table->end()) {
      std::optional<T> stored = Read<T>(it->second);
      if (!stored) return;
      current = std::move(*stored);
    }
    try {
      T next = seter(std::move(current));
      // Looked up again: the seter may have touched the tables or the host.
      if (ValueTable* after = GetContaner(obj, host))
        (*after)[key] = ClientServerLib::Object(std::move(next));
    } catch (const std::exception& e) {
      Util::LogException(e.what());
    }
  }
  template <class T, class F>
  static void UpdateData(vantor::Node* obj, AttachHost host, const std::string& key, F&& seter) {
    UpdateData<T>(obj, host, key, std::forward<F>(seter), T{});
  }
  template <class T, class F>
  static void UpdateData(vantor::Node* obj, const std::string& key, F&& seter) {
    UpdateData<T>(obj, obj, key, std::forward<F>(seter), T{});
  }

 private:
  // The stored value as T; none (after logging) when it is not exactly a T.
  template <class T>
  static std::optional<T> Read(const ClientServerLib::Object& stored) {
    if constexpr (std::is_same_v<T, ClientServerLib::Object>) {
      return stored;
    } else {
      if constexpr (detail::IsNullableValue<T>::value) {
        if (stored.IsNull()) return T{};
      }
      try {
        if constexpr (ClientServerLib::detail::IsOptional<T>::value) {
          return T(stored.Get<typename T::value_type>());
        } else {
          return stored.Get<T>();
        }
      } catch (const std::exception& e) {
        Util::LogException(e.what());
        return std::nullopt;
      }
    }
  }
};

}  // namespace CFramework
