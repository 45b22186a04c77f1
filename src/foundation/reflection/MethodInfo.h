#pragma once
// Per-class method tables: the methods a class declares, by name, with their markers
// (attributes) and a boxed call. A class lists its own methods in a static TwMethods function:
//
//   class LobbyCtrl {
//     void OnLoaded(ClientServerLib::Object msg);
//     static int Count();
//    public:
//     static void TwMethods(ClientServerLib::MethodTable<LobbyCtrl>& t) {
//       t.PrivateMethod("OnLoaded", &LobbyCtrl::OnLoaded, ClientServerLib::LocalMsgHanderAttribute(4));
//       t.Method("Count", &LobbyCtrl::Count);
//     }
//   };
//
// The table belongs to exactly that class: a subclass that declares no TwMethods of its own has
// no methods (its base's table takes a MethodTable of the base and is not found for it).
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/reflection/Object.h"

namespace ClientServerLib {

// Base of every method marker.
class Attribute {
 public:
  virtual ~Attribute() = default;

 protected:
  Attribute() = default;
};

class MethodInfo {
 public:
  MethodInfo(std::string name, bool isStatic, bool isPublic, size_t parameterCount,
             std::vector<std::shared_ptr<const Attribute>> markers)
      : name_(std::move(name)),
        isStatic_(isStatic),
        isPublic_(isPublic),
        parameterCount_(parameterCount),
        markers_(std::move(markers)) {}
  virtual ~MethodInfo() = default;

  const std::string& Name() const { return name_; }
  bool IsStatic() const { return isStatic_; }
  bool IsPublic() const { return isPublic_; }
  size_t ParameterCount() const { return parameterCount_; }
  const std::vector<std::shared_ptr<const Attribute>>& Markers() const { return markers_; }
  virtual const std::type_info& DeclaringType() const = 0;

  // Calls the method on `target` (ignored for static methods) with boxed arguments read exactly
  // (see Unbox); the result is boxed (null for void). A wrong argument count throws
  // invalid_argument; failures of the method pass through.
  virtual Object InvokeOn(void* target, const std::vector<Object>& args) const = 0;
  // The same with the target boxed as a pointer or shared_ptr of the declaring class.
  virtual Object Invoke(const Object& target, const std::vector<Object>& args) const = 0;

 private:
  std::string name_;
  bool isStatic_;
  bool isPublic_;
  size_t parameterCount_;
  std::vector<std::shared_ptr<const Attribute>> markers_;
};

namespace detail {

[[noreturn]] void ThrowParameterCount(const std::string& method, size_t expected, size_t given);
[[noreturn]] void ThrowNoTarget(const std::string& method);

template <class R, class F, class Tuple, size_t... I>
Object CallBoxed(F& call, const std::vector<Object>& args, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    call(Unbox<std::remove_cvref_t<std::tuple_element_t<I, Tuple>>>(args[I])...);
    return Object();
  } else {
    return Object(call(Unbox<std::remove_cvref_t<std::tuple_element_t<I, Tuple>>>(args[I])...));
  }
}

// Fn is R (C::*)(Args...) or its const form.
template <class C, class Fn, class R, class... Args>
class MemberMethod final : public MethodInfo {
 public:
  MemberMethod(std::string name, Fn fn, bool isPublic, std::vector<std::shared_ptr<const Attribute>> markers)
      : MethodInfo(std::move(name), false, isPublic, sizeof...(Args), std::move(markers)), fn_(fn) {}
  const std::type_info& DeclaringType() const override { return typeid(C); }
  Object InvokeOn(void* target, const std::vector<Object>& args) const override {
    if (!target) ThrowNoTarget(Name());
    if (args.size() != sizeof...(Args)) ThrowParameterCount(Name(), sizeof...(Args), args.size());
    C* self = static_cast<C*>(target);
    auto call = [self, fn = fn_](auto&&... a) -> R { return (self->*fn)(std::forward<decltype(a)>(a)...); };
    return CallBoxed<R, decltype(call), std::tuple<Args...>>(call, args, std::index_sequence_for<Args...>{});
  }
  Object Invoke(const Object& target, const std::vector<Object>& args) const override {
    C* self = nullptr;
    if (auto p = target.TryGet<C*>()) self = *p;
    if (auto p = target.TryGet<std::shared_ptr<C>>()) self = p->get();
    return InvokeOn(self, args);
  }

 private:
  Fn fn_;
};

template <class C, class R, class... Args>
class StaticMethod final : public MethodInfo {
 public:
  using Fn = R (*)(Args...);
  StaticMethod(std::string name, Fn fn, bool isPublic, std::vector<std::shared_ptr<const Attribute>> markers)
      : MethodInfo(std::move(name), true, isPublic, sizeof...(Args), std::move(markers)), fn_(fn) {}
  const std::type_info& DeclaringType() const override { return typeid(C); }
  Object InvokeOn(void*, const std::vector<Object>& args) const override {
    if (args.size() != sizeof...(Args)) ThrowParameterCount(Name(), sizeof...(Args), args.size());
    auto call = [fn = fn_](auto&&... a) -> R { return fn(std::forward<decltype(a)>(a)...); };
    return CallBoxed<R, decltype(call), std::tuple<Args...>>(call, args, std::index_sequence_for<Args...>{});
  }
  Object Invoke(const Object&, const std::vector<Object>& args) const override {
    return InvokeOn(nullptr, args);
  }

 private:
  Fn fn_;
};

}  // namespace detail

template <class C>
class MethodTable {
 public:
  template <class F, class... Markers>
  MethodTable& Method(std::string name, F fn, Markers&&... markers) {
    return Add(std::move(name), fn, true, std::forward<Markers>(markers)...);
  }
  template <class F, class... Markers>
  MethodTable& PrivateMethod(std::string name, F fn, Markers&&... markers) {
    return Add(std::move(name), fn, false, std::forward<Markers>(markers)...);
  }
  std::vector<std::unique_ptr<MethodInfo>> Take() { return std::move(methods_); }

 private:
  template <class... Markers>
  static std::vector<std::shared_ptr<const Attribute>> MakeMarkers(Markers&&... markers) {
    std::vector<std::shared_ptr<const Attribute>> list;
    (list.push_back(std::make_shared<std::decay_t<Markers>>(std::forward<Markers>(markers))), ...);
    return list;
  }
  template <class B, class R, class... Args, class... Markers>
  MethodTable& Add(std::string name, R (B::*fn)(Args...), bool isPublic, Markers&&... markers) {
    using Fn = R (C::*)(Args...);
    methods_.push_back(std::make_unique<detail::MemberMethod<C, Fn, R, Args...>>(
        std::move(name), Fn(fn), isPublic, MakeMarkers(std::forward<Markers>(markers)...)));
    return *this;
  }
  template <class B, class R, class... Args, class... Markers>
  MethodTable& Add(std::string name, R (B::*fn)(Args...) const, bool isPublic, Markers&&... markers) {
    using Fn = R (C::*)(Args...) const;
    methods_.push_back(std::make_unique<detail::MemberMethod<C, Fn, R, Args...>>(
        std::move(name), Fn(fn), isPublic, MakeMarkers(std::forward<Markers>(markers)...)));
    return *this;
  }
  template <class R, class... Args, class... Markers>
  MethodTable& Add(std::string name, R (*fn)(Args...), bool isPublic, Markers&&... markers) {
    methods_.push_back(std::make_unique<detail::StaticMethod<C, R, Args...>>(
        std::move(name), fn, isPublic, MakeMarkers(std::forward<Markers>(markers)...)));
    return *this;
  }

  std::vector<std::unique_ptr<MethodInfo>> methods_;
};

template <class T>
concept HasOwnMethodTable = requires(MethodTable<T>& t) {
  T::TwMethods(t);
};

// The methods declared by exactly T, in table order (empty when T declares none).
template <class T>
const std::vector<std::unique_ptr<MethodInfo>>& MethodsOf() {
  static const std::vector<std::unique_ptr<MethodInfo>> methods = [] {
    MethodTable<T> table;
    if constexpr (HasOwnMethodTable<T>) T::TwMethods(table);
    return table.Take();
  }();
  return methods;
}

}  // namespace ClientServerLib
