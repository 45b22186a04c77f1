#pragma once
// Object: the boxed "any value" of payloads, queued steps and method arguments.
//
//   Object o = 42;               // holds an int
//   o.Is<int>();                 // true; reads are exact: o.Get<int64_t>() throws InvalidCastException
//   Object n;                    // a stored null (IsNull); an absent value is std::optional<Object>{}
//   Object s = "text";           // character pointers are stored as std::string
//
// Nullable forms box to null when empty and to their content otherwise: an empty
// std::optional<T>, shared_ptr, raw pointer or std::function gives null, a filled optional gives
// the T inside. A box is immutable and shared when the Object is copied (a boxed shared_ptr still
// points at the same object, as references do).
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "foundation/reflection/TypeName.h"

namespace ClientServerLib {

class InvalidCastException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
// Defined in ValueText.h and JsonValue.h (Reflection.h includes them after this file).
template <class T>
std::string ValueText(const T& value);
template <class T>
std::string RuntimeTypeName(const T& value);
template <class T>
void WriteJsonValue(const T& value, std::string& out);

struct BoxBase {
  virtual ~BoxBase() = default;
  virtual const std::type_info& Type() const = 0;
  virtual const void* Ptr() const = 0;
  virtual std::string TypeName() const = 0;
  virtual std::string Text() const = 0;
  virtual void WriteJson(std::string& out) const = 0;
};

template <class T>
struct Box final : BoxBase {
  template <class U>
  explicit Box(U&& v) : value(std::forward<U>(v)) {}
  const std::type_info& Type() const override { return typeid(T); }
  const void* Ptr() const override { return &value; }
  std::string TypeName() const override { return RuntimeTypeName<T>(value); }
  std::string Text() const override { return ValueText<T>(value); }
  void WriteJson(std::string& out) const override { WriteJsonValue<T>(value, out); }
  T value;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsStdFunction : std::false_type {};
template <class T>
struct IsStdFunction<std::function<T>> : std::true_type {};
}  // namespace detail

class Object {
 public:
  Object() = default;
  Object(std::nullptr_t) {}  // NOLINT: null converts implicitly, as in the original

  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Object>)
      Object(T&& value) {  // NOLINT: any value boxes implicitly
    Assign(std::forward<T>(value));
  }

  bool IsNull() const { return box_ == nullptr; }
  explicit operator bool() const { return box_ != nullptr; }

  template <class T>
  bool Is() const {
    return box_ && box_->Type() == typeid(T);
  }

  // Exact-type read; throws InvalidCastException for null or another type.
  template <class T>
  const T& Get() const {
    if (!Is<T>()) throw InvalidCastException(CastMessage(TypeNameOrFallback<T>()));
    return *static_cast<const T*>(box_->Ptr());
  }

  // Pointer to the value when it is exactly a T, else null.
  template <class T>
  const T* TryGet() const {
    return Is<T>() ? static_cast<const T*>(box_->Ptr()) : nullptr;
  }

  const std::type_info* Type() const { return box_ ? &box_->Type() : nullptr; }
  // Qualified name of the run-time type of the value; empty for null.
  std::string TypeName() const { return box_ ? box_->TypeName() : std::string(); }
  // The value's own text form (enumeration members by name); empty for null.
  std::string Text() const { return box_ ? box_->Text() : std::string(); }
  // Appends the JSON of the value ("null" for null).
  void WriteJson(std::string& out) const;

  // Same box (reference identity).
  bool SameAs(const Object& other) const { return box_ == other.box_; }

 private:
  template <class T>
  void Assign(T&& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_array_v<std::remove_reference_t<T>>) {
      static_assert(std::is_same_v<D, const char*> || std::is_same_v<D, char*>, "arrays do not box");
      box_ = std::make_shared<detail::Box<std::string>>(std::string(value));
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
      if (value) box_ = std::make_shared<detail::Box<std::string>>(std::string(value));
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
    } else if constexpr (detail::IsOptional<D>::value) {
      if (value) Assign(*std::forward<T>(value));
    } else if constexpr (detail::IsSharedPtr<D>::value || std::is_pointer_v<D> ||
                         detail::IsStdFunction<D>::value) {
      if (value) box_ = std::make_shared<detail::Box<D>>(std::forward<T>(value));
    } else {
      box_ = std::make_shared<detail::Box<D>>(std::forward<T>(value));
    }
  }

  std::string CastMessage(const std::string& wanted) const;

  std::shared_ptr<const detail::BoxBase> box_;
};

// Reads a value of T out of an object as reflection setters do: null gives T's default (an empty
// optional, a null pointer, 0, ""), a filled optional accepts its content type, anything else
// must be exactly T.
template <class T>
T Unbox(const Object& obj) {
  if constexpr (std::is_same_v<T, Object>) {
    return obj;
  } else {
    if (obj.IsNull()) return T{};
    if constexpr (detail::IsOptional<T>::value) {
      return T(obj.Get<typename T::value_type>());
    } else {
      return obj.Get<T>();
    }
  }
}

}  // namespace ClientServerLib
