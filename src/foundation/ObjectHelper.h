#pragma once
// Operations on objects by name and by type, over the reflection tables: the member copy LCBFN,
// string-keyed object pools, calls by method name, creation by type, member lists, enumeration
// look-ups, Swap, equality through a table of equivalents, and the handler scan.
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/HandlerAttribute.h"
#include "foundation/Reflection.h"

namespace ClientServerLib {

// Member filter flags (0 means the default filter: public instance fields and properties).
enum class BindingFlags : int {
  Default = 0,
  DeclaredOnly = 2,
  Instance = 4,
  Static = 8,
  Public = 16,
  NonPublic = 32,
  GetField = 1024,
  SetField = 2048,
  GetProperty = 4096,
  SetProperty = 8192,
};
constexpr BindingFlags operator|(BindingFlags a, BindingFlags b) {
  return static_cast<BindingFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(BindingFlags set, BindingFlags flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// An excluder sees the object (through its run-time class) and a member.
using MemberExcluder = std::function<bool(const ObjectView& obj, const MemberInfo& member)>;

class IMsgAction {
 public:
  virtual ~IMsgAction() = default;
  virtual Object Invoke(const std::vector<Object>& parmar) = 0;
};

// A stored method call: on no object when the method is static, else on methInstance (a boxed
// pointer or shared_ptr of the method's class).
class MethodInfoAction : public IMsgAction {
 public:
  MethodInfoAction(const MethodInfo* methInfo, Object methInstance)
      : methInfo(methInfo), methInstance(std::move(methInstance)) {}
  Object Invoke(const std::vector<Object>& parmar) override;

  const MethodInfo* methInfo;
  Object methInstance;
};

class ObjectHelper {
 public:
  // Copies the same-named members (exact name) of `inner` into `outer`, in inner's member order.
  // Null values are never copied; excluded members are left out on either side; a type mismatch
  // throws InvalidCastException (members copied before it stay copied).
  template <detail::ReflectedClass In, detail::ReflectedClass Out>
  static void LCBFN(const In* inner, Out* outer, const MemberExcluder& excluder = nullptr,
                    BindingFlags bindingAttr = BindingFlags::Default) {
    if (!inner || !outer) return;
    ObjectView in = ViewOf(*inner);
    ObjectView out = ViewOf(*outer);
    CopyMembers(in, out, excluder, bindingAttr);
  }
  static void CopyMembers(const ObjectView& inner, const ObjectView& outer, const MemberExcluder& excluder,
                          BindingFlags bindingAttr);

  // ---- pools: FIFO per (type, key), safe from any thread ----

  template <class T>
  static T GetFromPool(const std::string& key, const std::function<T()>& creater = nullptr) {
    if (key.empty()) return T{};
    {
      std::lock_guard<std::mutex> guard(PoolLock());
      auto it = Pools().find(PoolKey<T>(key));
      if (it != Pools().end()) {
        auto& pool = it->second;
        while (!pool.empty()) {
          Object obj = std::move(pool.front());
          pool.pop_front();
          if (const T* value = obj.TryGet<T>()) return *value;
        }
      }
    }
    return creater ? creater() : T{};
  }
  template <class T>
  static void PushToPool(const std::string& key, const T& obj) {
    Object boxed(obj);
    if (key.empty() || boxed.IsNull()) return;
    std::lock_guard<std::mutex> guard(PoolLock());
    Pools()[PoolKey<T>(key)].push_back(std::move(boxed));
  }
  template <class T>
  static void ClearnPool(const std::string& key) {
    if (key.empty()) return;
    std::lock_guard<std::mutex> guard(PoolLock());
    Pools().erase(PoolKey<T>(key));
  }
  template <class T>
  static std::string PoolKey(const std::string& key) {
    std::string name(TypeNameOf<T>());
    name += '_';
    name += key;
    return name;
  }

  // ---- calls by name ----

  // T's public static method named `key` called with `par`; null when there is none.
  template <class T>
  static Object CallStaticMethod(const std::string& key, const std::vector<Object>& par) {
    const MethodInfo* m = FindMethod(MethodsOf<T>(), key, true, true);
    return m ? m->InvokeOn(nullptr, par) : Object();
  }
  // T's non-public instance method named `key` called on obj; null when there is none.
  template <class T>
  static Object CallPrivateMethod(T* obj, const std::string& key, const std::vector<Object>& par) {
    const MethodInfo* m = FindMethod(MethodsOf<T>(), key, false, false);
    return m ? m->InvokeOn(obj, par) : Object();
  }
  // A static method gets (obj, param...) and no target; an instance method gets param on obj.
  static void Run(const MethodInfo& methodInfo, const Object& obj, const std::vector<Object>& param);

  // A new object of the type (boxed shared_ptr), or null when it cannot be made.
  static Object Instance(const ClassInfo& type) { return type.CreateInstance(); }
  static std::vector<const MemberInfo*> GetMemberInfos(const ClassInfo& type,
                                                       BindingFlags bindingAttr = BindingFlags::Default);

  // ---- enumerations ----

  template <ReflectedEnum T>
  static int EnumIndex(int value) {
    return EnumInfoOf<T>().IndexOf(value);
  }
  template <ReflectedEnum T>
  static T ParseEnum(const std::string& str) {
    auto v = EnumInfoOf<T>().ParseExact(str);
    return v ? static_cast<T>(*v) : T{};
  }

  template <class T>
  static void Swap(T& a, T& b) {
    std::swap(a, b);
  }

  // Equal, or equivalent through the table in either direction (or through a shared entry).
  template <class T>
  static bool IsSuperEqual(const T& a, const T& b, const std::map<T, std::vector<T>>* dic) {
    if (a == b) return true;
    if (!dic) return false;
    auto la = dic->find(a);
    if (la != dic->end() && Contains(la->second, b)) return true;
    auto lb = dic->find(b);
    if (lb == dic->end()) return false;
    if (Contains(lb->second, a)) return true;
    if (la == dic->end()) return false;
    for (const T& x : la->second) {
      if (Contains(lb->second, x)) return true;
    }
    return false;
  }
  // Equal, or nt listed under t (one direction only).
  template <class T>
  static bool IsSuperEqualAngle(const T& t, const T& nt, const std::map<T, std::vector<T>>* dic) {
    if (t == nt) return true;
    if (!dic) return false;
    auto it = dic->find(t);
    return it != dic->end() && !it->second.empty() && Contains(it->second, nt);
  }

  // ---- handler scan ----

  // Calls action(method, marker) for every marker of kind AT on the methods declared by exactly
  // T (not its bases, not its subclasses), in table order; a failure of action passes through.
  template <class T, class AT>
  static void OprationMethsAttribute(const std::function<void(const MethodInfo&, const AT&)>& action) {
    for (const auto& method : MethodsOf<T>()) {
      for (const auto& marker : method->Markers()) {
        if (const AT* m = dynamic_cast<const AT*>(marker.get())) action(*method, *m);
      }
    }
  }

 private:
  template <class T>
  static bool Contains(const std::vector<T>& list, const T& v) {
    for (const T& x : list) {
      if (x == v) return true;
    }
    return false;
  }
  static const MethodInfo* FindMethod(const std::vector<std::unique_ptr<MethodInfo>>& methods,
                                      const std::string& name, bool isStatic, bool isPublic);
  static std::mutex& PoolLock();
  static std::unordered_map<std::string, std::deque<Object>>& Pools();
};

}  // namespace ClientServerLib
