#pragma once
// Component types by name, so node templates can create components and set their fields,
// and live nodes can be copied. Each type lists its factory, its fields (member pointers, in
// declaration order, bases first) and the methods a template's event may call.
//
//   TypeRegistry::Register<Image>("Image").Base<Graphic>().Field("sprite", &Image::sprite);
//
// The engine's UI types are registered on first use of the registry; the game registers its
// controllers at start-up.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "vantor/assets/FieldCodec.h"
#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"

namespace vantor {

struct FieldInfo {
  std::string name;
  // Reads a template value into the component; false when the value does not fit the field
  // or a reference it names does not resolve.
  std::function<bool(Component&, const nlohmann::json&, const ReadContext&)> read;
  std::function<void(const Component& src, Component& dst, const CloneMap&)> copy;
};

struct TypeInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::function<std::unique_ptr<Component>()> factory;
  std::vector<FieldInfo> fields;
  std::unordered_map<std::string, size_t> fieldIndex;
  // A method a template event may call, with its optional fixed argument.
  std::unordered_map<std::string, std::function<void(Component&, const nlohmann::json&, const ReadContext&)>>
      methods;
  // This type's name and the names of its registered bases.
  std::vector<std::string> names;

  const FieldInfo* FindField(const std::string& field) const {
    auto it = fieldIndex.find(field);
    return it == fieldIndex.end() ? nullptr : &fields[it->second];
  }
  bool IsA(const std::string& typeName) const {
    for (auto& n : names) {
      if (n == typeName) return true;
    }
    return false;
  }
};

class TypeRegistry {
 public:
  template <typename T>
  class Builder {
   public:
    explicit Builder(TypeInfo* info) : info_(info) {}
    // Takes over the fields, methods and names of an already registered base.
    template <typename B>
    Builder& Base() {
      static_assert(std::is_base_of_v<B, T>);
      if (const TypeInfo* base = TypeRegistry::Find(std::type_index(typeid(B)))) {
        for (auto& f : base->fields) AddField(f);
        for (auto& [n, m] : base->methods) info_->methods.emplace(n, m);
        for (auto& n : base->names) info_->names.push_back(n);
      }
      return *this;
    }
    template <typename C, typename M>
    Builder& Field(std::string name, M C::*member) {
      static_assert(std::is_base_of_v<C, T>);
      FieldInfo f;
      f.name = std::move(name);
      f.read = [member](Component& c, const nlohmann::json& j, const ReadContext& ctx) {
        return FieldCodec<M>::Read(j, static_cast<T&>(c).*member, ctx);
      };
      f.copy = [member](const Component& src, Component& dst, const CloneMap& map) {
        FieldCodec<M>::Copy(static_cast<const T&>(src).*member, static_cast<T&>(dst).*member, map);
      };
      AddField(std::move(f));
      return *this;
    }
    // A field behind accessors, for state with side effects outside templates.
    template <typename V>
    Builder& Property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
      FieldInfo f;
      f.name = std::move(name);
      f.read = [set](Component& c, const nlohmann::json& j, const ReadContext& ctx) {
        V v{};
        if (!FieldCodec<V>::Read(j, v, ctx)) return false;
        set(static_cast<T&>(c), std::move(v));
        return true;
      };
      f.copy = [get, set](const Component& src, Component& dst, const CloneMap& map) {
        V v{};
        FieldCodec<V>::Copy(get(static_cast<const T&>(src)), v, map);
        set(static_cast<T&>(dst), std::move(v));
      };
      AddField(std::move(f));
      return *this;
    }
    template <typename C>
    Builder& Method(const std::string& name, void (C::*method)()) {
      info_->methods[name] = [method](Component& c, const nlohmann::json&, const ReadContext&) {
        (static_cast<T&>(c).*method)();
      };
      return *this;
    }
    // A method of one argument, given as the event's fixed "arg".
    template <typename C, typename A>
    Builder& Method(const std::string& name, void (C::*method)(A)) {
      using V = std::decay_t<A>;
      info_->methods[name] = [method, name](Component& c, const nlohmann::json& arg, const ReadContext& ctx) {
        V v{};
        if (!FieldCodec<V>::Read(arg, v, ctx)) {
          Debug::LogError("event call " + name + ": argument does not fit");
          return;
        }
        (static_cast<T&>(c).*method)(v);
      };
      return *this;
    }

   private:
    void AddField(FieldInfo f) {
      auto it = info_->fieldIndex.find(f.name);
      if (it != info_->fieldIndex.end()) {
        info_->fields[it->second] = std::move(f);  // a subclass re-declares the field
        return;
      }
      info_->fieldIndex[f.name] = info_->fields.size();
      info_->fields.push_back(std::move(f));
    }
    TypeInfo* info_;
  };

  // Registers T under `name` (replacing an earlier registration of the name or the type).
  template <typename T>
  static Builder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo info;
    info.name = name;
    info.type = std::type_index(typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info.factory = [] { return std::unique_ptr<Component>(new T()); };
    }
    info.names.push_back(name);
    return Builder<T>(Insert(std::move(info)));
  }

  static const TypeInfo* Find(const std::string& name);
  static const TypeInfo* Find(std::type_index type);
  static const TypeInfo* Of(const Component& component) { return Find(std::type_index(typeid(component))); }

  // Creates a component by registered name; null for an unknown or abstract type.
  static std::unique_ptr<Component> Create(const std::string& name);

  // Runs a method of an event wired in a template: `typeName` names a registered component
  // type on `target` ("GameObject" names the node itself, whose "SetActive" takes a bool).
  // False (logged) when the target, component or method is missing.
  static bool Invoke(Node* target, const std::string& typeName, const std::string& method,
                     const nlohmann::json& arg);

 private:
  static TypeInfo* Insert(TypeInfo info);
};

// Registers the engine's own component types (called by the registry on first use).
void RegisterEngineTypes();

}  // namespace vantor
