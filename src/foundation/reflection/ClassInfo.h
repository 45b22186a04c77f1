#pragma once
// Per-class member tables: the members of a class by name, in declaration order (fields first,
// then readable properties; a base's members before the class's own), with typed and boxed
// get/set by name and their JSON forms. See Reflection.h for how a class declares its table.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/reflection/JsonValue.h"
#include "foundation/reflection/Macros.h"
#include "foundation/reflection/Object.h"

namespace ClientServerLib {

enum class MemberKind { Field, Property };

class MemberInfo {
 public:
  MemberInfo(std::string name, MemberKind kind, bool isPublic, bool canRead, bool canWrite,
             const std::type_info& valueType, std::string declaringType)
      : name_(std::move(name)),
        kind_(kind),
        isPublic_(isPublic),
        canRead_(canRead),
        canWrite_(canWrite),
        valueType_(&valueType),
        declaringType_(std::move(declaringType)) {}
  virtual ~MemberInfo() = default;

  const std::string& Name() const { return name_; }
  MemberKind Kind() const { return kind_; }
  bool IsField() const { return kind_ == MemberKind::Field; }
  bool IsPublic() const { return isPublic_; }
  bool CanRead() const { return canRead_; }
  bool CanWrite() const { return canWrite_; }
  // The C++ type of the value (a field's type, a property getter's result).
  const std::type_info& ValueType() const { return *valueType_; }
  // Qualified name of the class that declares the member (a base for inherited members).
  const std::string& DeclaringType() const { return declaringType_; }

  // `obj` points at an object of the class whose table holds this member.
  virtual Object GetValue(const void* obj) const = 0;
  // Exact type (see Unbox); throws InvalidCastException on a mismatch, logic_error when read-only.
  virtual void SetValue(void* obj, const Object& value) const = 0;
  virtual void WriteJson(const void* obj, std::string& out) const = 0;
  virtual void ReadJson(void* obj, const JsonNode& node) const = 0;
  // The field's storage, for typed access without boxing; null for properties.
  virtual void* Address(void* obj) const { return nullptr; }

 private:
  std::string name_;
  MemberKind kind_;
  bool isPublic_;
  bool canRead_;
  bool canWrite_;
  const std::type_info* valueType_;
  std::string declaringType_;
};

class ClassInfo {
 public:
  struct Ops {
    Object (*create)() = nullptr;                     // a boxed new shared_ptr<T>
    void* (*address)(const Object& boxed) = nullptr;  // the T inside such a box, or null
    void (*populate)(void* obj, const JsonNode& node) = nullptr;
    void (*write)(const void* obj, std::string& out) = nullptr;
  };

  ClassInfo(std::string name, const std::type_info& type, std::vector<std::unique_ptr<MemberInfo>> members,
            Ops ops);

  const std::string& Name() const { return name_; }
  const std::type_info& Type() const { return *type_; }
  const std::vector<const MemberInfo*>& Members() const { return members_; }
  // Exact (ordinal) name, then ignoring ASCII letter case.
  const MemberInfo* Find(std::string_view name) const;
  const MemberInfo* FindIgnoreCase(std::string_view name) const;
  const Ops& GetOps() const { return ops_; }
  bool CanCreate() const { return ops_.create != nullptr; }
  Object CreateInstance() const { return ops_.create ? ops_.create() : Object(); }

 private:
  std::string name_;
  const std::type_info* type_;
  std::vector<std::unique_ptr<MemberInfo>> owned_;
  std::vector<const MemberInfo*> members_;
  std::unordered_map<std::string, const MemberInfo*> byName_;
  std::unordered_map<std::string, const MemberInfo*> byLowerName_;
  Ops ops_;
};

namespace detail {

std::string MemberError(const std::string& member, const std::string& message);

template <class C, class M>
class FieldMember final : public MemberInfo {
 public:
  FieldMember(std::string name, M C::*ptr, bool isPublic, std::string declaring)
      : MemberInfo(std::move(name), MemberKind::Field, isPublic, true, true, typeid(M), std::move(declaring)),
        ptr_(ptr) {}
  Object GetValue(const void* obj) const override { return Object(static_cast<const C*>(obj)->*ptr_); }
  void SetValue(void* obj, const Object& value) const override {
    static_cast<C*>(obj)->*ptr_ = Unbox<M>(value);
  }
  void WriteJson(const void* obj, std::string& out) const override {
    WriteJsonValue<M>(static_cast<const C*>(obj)->*ptr_, out);
  }
  void ReadJson(void* obj, const JsonNode& node) const override {
    if constexpr (requires(M & m) { JsonValueTraits<M>::Read(node, m); }) {
      try {
        JsonValueTraits<M>::Read(node, static_cast<C*>(obj)->*ptr_);
      } catch (const JsonException& e) {
        throw JsonException(MemberError(Name(), e.what()));
      }
    } else {
      throw JsonException(MemberError(Name(), "no JSON form for " + TypeNameOrFallback<M>()));
    }
  }
  void* Address(void* obj) const override { return &(static_cast<C*>(obj)->*ptr_); }

 private:
  M C::*ptr_;
};

template <class C, class R, class V>
class PropertyMember final : public MemberInfo {
 public:
  using Getter = R (C::*)() const;
  using Setter = void (C::*)(V);
  using Value = std::remove_cvref_t<R>;
  PropertyMember(std::string name, Getter get, Setter set, bool isPublic, std::string declaring)
      : MemberInfo(std::move(name), MemberKind::Property, isPublic, get != nullptr, set != nullptr,
                   typeid(Value), std::move(declaring)),
        get_(get),
        set_(set) {}
  Object GetValue(const void* obj) const override {
    if (!get_) return Object();
    return Object(Value((static_cast<const C*>(obj)->*get_)()));
  }
  void SetValue(void* obj, const Object& value) const override {
    if (!set_) throw std::logic_error("property " + Name() + " has no setter");
    (static_cast<C*>(obj)->*set_)(Unbox<std::remove_cvref_t<V>>(value));
  }
  void WriteJson(const void* obj, std::string& out) const override {
    WriteJsonValue<Value>((static_cast<const C*>(obj)->*get_)(), out);
  }
  void ReadJson(void* obj, const JsonNode& node) const override {
    if (!set_) return;
    using In = std::remove_cvref_t<V>;
    In v{};
    try {
      JsonValueTraits<In>::Read(node, v);
    } catch (const JsonException& e) {
      throw JsonException(MemberError(Name(), e.what()));
    }
    (static_cast<C*>(obj)->*set_)(std::move(v));
  }

 private:
  Getter get_;
  Setter set_;
};

}  // namespace detail

// Collects the members of class C while its table (and its bases' tables) are described.
template <class C>
class ClassBuilder {
 public:
  // Members added from here on are declared by the class of that name.
  ClassBuilder& Declaring(std::string_view typeName) {
    declaring_ = std::string(typeName);
    return *this;
  }
  template <class B, class M>
  ClassBuilder& Field(std::string name, M B::*ptr, bool isPublic = true) {
    M C::*own = ptr;  // a base's member, seen through C
    fields_.push_back(
        std::make_unique<detail::FieldMember<C, M>>(std::move(name), own, isPublic, declaring_));
    return *this;
  }
  template <class B, class R>
  ClassBuilder& Property(std::string name, R (B::*get)() const, bool isPublic = true) {
    R (C::*own)() const = get;
    props_.push_back(std::make_unique<detail::PropertyMember<C, R, R>>(std::move(name), own, nullptr,
                                                                       isPublic, declaring_));
    return *this;
  }
  template <class B, class R, class B2, class V>
  ClassBuilder& Property(std::string name, R (B::*get)() const, void (B2::*set)(V), bool isPublic = true) {
    R (C::*ownGet)() const = get;
    void (C::*ownSet)(V) = set;
    props_.push_back(std::make_unique<detail::PropertyMember<C, R, V>>(std::move(name), ownGet, ownSet,
                                                                       isPublic, declaring_));
    return *this;
  }

  // Fields first, then properties, each in the order described.
  std::vector<std::unique_ptr<MemberInfo>> Take() {
    std::vector<std::unique_ptr<MemberInfo>> all = std::move(fields_);
    for (auto& p : props_) all.push_back(std::move(p));
    props_.clear();
    return all;
  }

 private:
  std::string declaring_;
  std::vector<std::unique_ptr<MemberInfo>> fields_;
  std::vector<std::unique_ptr<MemberInfo>> props_;
};

namespace detail {
void RegisterClass(const ClassInfo& info);
const ClassInfo* RegisteredClass(const std::type_info& type);

template <class T>
ClassInfo BuildClassInfo() {
  ClassBuilder<T> builder;
  T::template TwDescribe<T>(builder);
  ClassInfo::Ops ops;
  if constexpr (std::is_default_constructible_v<T>) {
    ops.create = [] { return Object(std::make_shared<T>()); };
    ops.address = [](const Object& boxed) -> void* {
      const auto* p = boxed.TryGet<std::shared_ptr<T>>();
      return p ? static_cast<void*>(p->get()) : nullptr;
    };
  }
  ops.populate = [](void* obj, const JsonNode& node) { PopulateReflected<T>(node, *static_cast<T*>(obj)); };
  ops.write = [](const void* obj, std::string& out) { WriteReflected<T>(*static_cast<const T*>(obj), out); };
  return ClassInfo(std::string(T::TwTypeName()), typeid(T), builder.Take(), ops);
}
}  // namespace detail

// The member table of T (built on first use, then registered by name).
template <detail::ReflectedClass T>
const ClassInfo& ClassInfoOf() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static const ClassInfo built = detail::BuildClassInfo<T>();
    detail::RegisterClass(built);
    return built;
  }();
  return info;
}

// An object seen through the table of its run-time class.
struct ObjectView {
  const ClassInfo* type = nullptr;
  const void* ptr = nullptr;
};

// The run-time class of `obj`: for polymorphic classes the registered most-derived class, else T.
template <detail::ReflectedClass T>
ObjectView ViewOf(const T& obj) {
  if constexpr (std::is_polymorphic_v<T>) {
    if (typeid(obj) != typeid(T)) {
      if (const ClassInfo* info = detail::RegisteredClass(typeid(obj))) {
        return {info, dynamic_cast<const void*>(&obj)};
      }
    }
  }
  return {&ClassInfoOf<T>(), &obj};
}

// Typed read of a member by name: exact type, or InvalidCastException; out_of_range when absent.
template <class M, detail::ReflectedClass C>
M GetMember(const C& obj, std::string_view name) {
  ObjectView view = ViewOf(obj);
  const MemberInfo* m = view.type->Find(name);
  if (!m) throw std::out_of_range("no member " + std::string(name) + " in " + view.type->Name());
  if (m->IsField() && m->ValueType() == typeid(M)) {
    return *static_cast<const M*>(m->Address(const_cast<void*>(view.ptr)));
  }
  if (m->ValueType() != typeid(M)) {
    throw InvalidCastException("member " + m->Name() + " is not a " + TypeNameOrFallback<M>());
  }
  return Unbox<M>(m->GetValue(view.ptr));
}

// Typed write of a member by name (same rules as GetMember).
template <class M, detail::ReflectedClass C>
void SetMember(C& obj, std::string_view name, M value) {
  ObjectView view = ViewOf(obj);
  const MemberInfo* m = view.type->Find(name);
  if (!m) throw std::out_of_range("no member " + std::string(name) + " in " + view.type->Name());
  void* p = const_cast<void*>(view.ptr);
  if (m->IsField() && m->ValueType() == typeid(M)) {
    *static_cast<M*>(m->Address(p)) = std::move(value);
    return;
  }
  m->SetValue(p, Object(std::move(value)));
}

namespace detail {

// Object members in table order: `"Name":value`.
void WriteMembers(const ClassInfo& info, const void* obj, std::string& out);
// Each member of the text, by exact name, else ignoring case; unknown members are skipped.
void PopulateMembers(const ClassInfo& info, void* obj, const JsonNode& node);

template <class T>
void WriteReflected(const T& value, std::string& out) {
  ObjectView view = ViewOf(value);
  WriteMembers(*view.type, view.ptr, out);
}

template <class T>
void PopulateReflected(const JsonNode& node, T& value) {
  ObjectView view = ViewOf(value);
  PopulateMembers(*view.type, const_cast<void*>(view.ptr), node);
}

}  // namespace detail
}  // namespace ClientServerLib

// ---- declaration macros (see Reflection.h) ----

#define TW_REFLECT_FIELD(Class, f) b.Field(#f, &Class::f);

#define TW_REFLECT_NAME(Class, QualifiedName)                                                      \
 public:                                                                                           \
  static std::string_view TwTypeName() {                                                           \
    static_assert(::ClientServerLib::detail::IsUserTypeName(QualifiedName), "reserved type name"); \
    return QualifiedName;                                                                          \
  }

#define TW_REFLECT(Class, QualifiedName, ...)                       \
  TW_REFLECT_NAME(Class, QualifiedName)                             \
  template <class TwC>                                              \
  static void TwDescribe(::ClientServerLib::ClassBuilder<TwC>& b) { \
    b.Declaring(QualifiedName);                                     \
    TW_FOR_EACH(TW_REFLECT_FIELD, Class, __VA_ARGS__)               \
  }

#define TW_REFLECT_DERIVED(Class, Base, QualifiedName, ...)         \
  TW_REFLECT_NAME(Class, QualifiedName)                             \
  template <class TwC>                                              \
  static void TwDescribe(::ClientServerLib::ClassBuilder<TwC>& b) { \
    Base::template TwDescribe<TwC>(b);                              \
    b.Declaring(QualifiedName);                                     \
    TW_FOR_EACH(TW_REFLECT_FIELD, Class, __VA_ARGS__)               \
  }
