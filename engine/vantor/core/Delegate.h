#pragma once
// Callbacks that can be removed again by identity, which a bare std::function cannot be.
//
// Identity of a Delegate:
//   - member function: the object pointer plus the method (Delegate(obj, &Class::Method));
//     two delegates made from the same object and method are equal;
//   - free function or function pointer: the pointer;
//   - lambda or other callable object: one fresh identity per constructed Delegate, shared by
//     its copies. Keep the Delegate (not the lambda) to remove it later.
// An empty Delegate equals only another empty one; calling it throws std::bad_function_call.
//
// Event<void(Args...)> holds an invocation list like a C# multicast delegate:
//   - Add appends (an empty delegate is ignored); Remove takes out the LAST entry equal to
//     the given delegate, as "-=" does;
//   - Invoke calls the list as it was when Invoke began, in full: a handler added during the
//     call is first called next time; a handler removed during the call is still called this
//     time if it had not been reached yet;
//   - an exception from a handler ends that Invoke and reaches the caller.
// Event is meant for one thread (the main thread); it does no locking.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vantor {

namespace detail {

struct DelegateIdentity {
  enum class Kind : uint8_t { Empty, Function, Member, Functor };
  Kind kind = Kind::Empty;
  const void* target = nullptr;
  std::array<unsigned char, 32> method{};  // the bytes of the function or member pointer
  size_t methodType = 0;                   // the pointer's type, so equal bytes of two types differ
  uint64_t serial = 0;                     // functors: unique per construction

  bool operator==(const DelegateIdentity&) const = default;

  template <class P>
  void SetMethod(P pointer) {
    static_assert(sizeof(P) <= sizeof(method), "pointer to member too large for a delegate identity");
    std::memcpy(method.data(), &pointer, sizeof(P));
    methodType = typeid(P).hash_code();
  }
};

inline uint64_t NextDelegateSerial() {
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

}  // namespace detail

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}

  // A member function of `object`; `object` must outlive the delegate's use.
  template <class T, class M>
  requires std::is_member_function_pointer_v<M> && std::is_invocable_r_v<R, M, T*, Args...> Delegate(
      T* object, M method) {
    if (object == nullptr || method == nullptr) return;
    call_ = [object, method](Args... args) -> R {
      if constexpr (std::is_void_v<R>) {
        std::invoke(method, object, std::forward<Args>(args)...);
      } else {
        return std::invoke(method, object, std::forward<Args>(args)...);
      }
    };
    id_.kind = detail::DelegateIdentity::Kind::Member;
    id_.target = static_cast<const void*>(object);
    id_.SetMethod(method);
  }

  // A free function (by name or pointer) or any callable object.
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, Delegate>) &&
      std::is_invocable_r_v<R, std::decay_t<F>&, Args...> Delegate(F&& callable) {
    using D = std::decay_t<F>;
    if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
      D pointer = callable;
      if (pointer == nullptr) return;
      call_ = pointer;
      id_.kind = detail::DelegateIdentity::Kind::Function;
      id_.SetMethod(pointer);
    } else {
      if constexpr (detail::IsStdFunction<D>::value) {
        if (!callable) return;
      }
      call_ = std::forward<F>(callable);
      id_.kind = detail::DelegateIdentity::Kind::Functor;
      id_.serial = detail::NextDelegateSerial();
    }
  }

  R operator()(Args... args) const { return call_(std::forward<Args>(args)...); }

  explicit operator bool() const { return id_.kind != detail::DelegateIdentity::Kind::Empty; }
  bool operator==(const Delegate& other) const { return id_ == other.id_; }
  bool operator==(std::nullptr_t) const { return !*this; }

  // The object of a member delegate, else null; lets an owner drop all its delegates at once.
  const void* Target() const { return id_.target; }
  bool IsMember() const { return id_.kind == detail::DelegateIdentity::Kind::Member; }

 private:
  std::function<R(Args...)> call_;
  detail::DelegateIdentity id_;
};

template <class Signature>
class Event;

template <class... Args>
class Event<void(Args...)> {
 public:
  using Handler = Delegate<void(Args...)>;

  void Add(Handler handler) {
    if (!handler) return;
    auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    next->push_back(std::move(handler));
    list_ = std::move(next);
  }

  // Removes the last entry equal to `handler`; false when there was none.
  bool Remove(const Handler& handler) {
    if (!list_ || !handler) return false;
    for (size_t i = list_->size(); i-- > 0;) {
      if ((*list_)[i] == handler) {
        auto next = std::make_shared<List>(*list_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        list_ = next->empty() ? nullptr : std::move(next);
        return true;
      }
    }
    return false;
  }

  // Removes every member delegate bound to `target`; returns how many went.
  size_t RemoveTarget(const void* target) {
    if (!list_ || target == nullptr) return 0;
    auto next = std::make_shared<List>(*list_);
    size_t removed =
        std::erase_if(*next, [target](const Handler& h) { return h.IsMember() && h.Target() == target; });
    if (removed > 0) list_ = next->empty() ? nullptr : std::move(next);
    return removed;
  }

  bool Contains(const Handler& handler) const {
    if (!list_) return false;
    for (const Handler& h : *list_) {
      if (h == handler) return true;
    }
    return false;
  }

  void Clear() { list_.reset(); }
  size_t Count() const { return list_ ? list_->size() : 0; }
  bool Empty() const { return Count() == 0; }

  void Invoke(Args... args) const {
    // Holding the list keeps it alive and unchanged even if a handler edits the event.
    std::shared_ptr<const List> snapshot = list_;
    if (!snapshot) return;
    for (const Handler& handler : *snapshot) handler(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  Event& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  Event& operator-=(const Handler& handler) {
    Remove(handler);
    return *this;
  }

 private:
  using List = std::vector<Handler>;
  // Copy on write: edits build a new list, so a running Invoke keeps its own.
  std::shared_ptr<const List> list_;
};

}  // namespace vantor
