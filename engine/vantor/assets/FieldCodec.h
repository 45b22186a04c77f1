#pragma once
// How one field type is read from a template's JSON value and copied when a live node is
// instantiated. Supported: bool, numbers, enumerations (as numbers), strings, Color
// ("#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..1), Vector2/Vector3 ([x, y(, z)]), node
// references (a path relative to the component's node: "" or "." itself, "A/B" below it,
// "../X" through its parent; never above the instance's root), component references (the
// node path, or {"path": ..., "type": "TypeName"} to pick a component by registered type),
// assets (std::shared_ptr<T> of any type Resources can load: a resource path), and
// std::vector of any of these (a JSON array).
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "vantor/assets/Resources.h"
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"
#include "vantor/core/Object.h"

namespace vantor {

// Where a template value is read: the node of the component, and the root of the instance
// that relative paths must stay inside.
struct ReadContext {
  Node* node = nullptr;
  Node* root = nullptr;
  // Resolves a relative node path; null (logged by the caller) when it leads nowhere.
  Node* ResolvePath(std::string_view path) const;
  // Finds a component of a registered type name (or one derived from it) on a node.
  static Component* FindComponentByTypeName(Node* node, const std::string& typeName);
};

// Maps the objects of an instantiated original onto their copies, so references inside the
// copied subtree point into the copy and references outside it stay as they were.
struct CloneMap {
  std::unordered_map<const Object*, Object*> map;
  template <typename T>
  T* Map(T* original) const {
    if (!original) return nullptr;
    auto it = map.find(original);
    return it == map.end() ? original : static_cast<T*>(it->second);
  }
};

template <typename T, typename = void>
struct FieldCodec;  // no codec: the type cannot be a template field

template <>
struct FieldCodec<bool> {
  static bool Read(const nlohmann::json& j, bool& out, const ReadContext&) {
    if (j.is_boolean())
      out = j.get<bool>();
    else if (j.is_number())
      out = j.get<double>() != 0;
    else
      return false;
    return true;
  }
  static void Copy(const bool& src, bool& dst, const CloneMap&) { dst = src; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static bool Read(const nlohmann::json& j, T& out, const ReadContext&) {
    if (!j.is_number()) return false;
    out = j.get<T>();
    return true;
  }
  static void Copy(const T& src, T& dst, const CloneMap&) { dst = src; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static bool Read(const nlohmann::json& j, T& out, const ReadContext&) {
    if (!j.is_number_integer()) return false;
    out = static_cast<T>(j.get<int64_t>());
    return true;
  }
  static void Copy(const T& src, T& dst, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const nlohmann::json& j, std::string& out, const ReadContext&) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
  }
  static void Copy(const std::string& src, std::string& dst, const CloneMap&) { dst = src; }
};

bool ReadColor(const nlohmann::json& j, Color& out);

template <>
struct FieldCodec<Color> {
  static bool Read(const nlohmann::json& j, Color& out, const ReadContext&) { return ReadColor(j, out); }
  static void Copy(const Color& src, Color& dst, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<Vector2> {
  static bool Read(const nlohmann::json& j, Vector2& out, const ReadContext&) {
    if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
  }
  static void Copy(const Vector2& src, Vector2& dst, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<Vector3> {
  static bool Read(const nlohmann::json& j, Vector3& out, const ReadContext&) {
    if (!j.is_array() || j.size() < 2) return false;
    for (auto& v : j) {
      if (!v.is_number()) return false;
    }
    out = {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.0f};
    return true;
  }
  static void Copy(const Vector3& src, Vector3& dst, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<Ref<Node>> {
  static bool Read(const nlohmann::json& j, Ref<Node>& out, const ReadContext& ctx) {
    if (j.is_null()) {
      out.Reset();
      return true;
    }
    if (!j.is_string()) return false;
    Node* n = ctx.ResolvePath(j.get<std::string>());
    out = Ref<Node>(n);
    return n != nullptr;
  }
  static void Copy(const Ref<Node>& src, Ref<Node>& dst, const CloneMap& map) {
    dst = Ref<Node>(map.Map(src.Get()));
  }
};

template <typename T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static bool Read(const nlohmann::json& j, Ref<T>& out, const ReadContext& ctx) {
    if (j.is_null()) {
      out.Reset();
      return true;
    }
    std::string path, typeName;
    if (j.is_string()) {
      path = j.get<std::string>();
    } else if (j.is_object() && j.contains("path") && j["path"].is_string()) {
      path = j["path"].get<std::string>();
      typeName = j.value("type", std::string());
    } else {
      return false;
    }
    Node* n = ctx.ResolvePath(path);
    if (!n) return false;
    T* c = nullptr;
    if (typeName.empty())
      c = n->GetComponent<T>();
    else
      c = dynamic_cast<T*>(ReadContext::FindComponentByTypeName(n, typeName));
    out = Ref<T>(c);
    return c != nullptr;
  }
  static void Copy(const Ref<T>& src, Ref<T>& dst, const CloneMap& map) { dst = Ref<T>(map.Map(src.Get())); }
};

template <typename T>
struct FieldCodec<std::shared_ptr<T>> {
  static bool Read(const nlohmann::json& j, std::shared_ptr<T>& out, const ReadContext&) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if (!j.is_string()) return false;
    out = Resources::Load<T>(j.get<std::string>());
    return out != nullptr;
  }
  static void Copy(const std::shared_ptr<T>& src, std::shared_ptr<T>& dst, const CloneMap&) { dst = src; }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const nlohmann::json& j, std::vector<T>& out, const ReadContext& ctx) {
    if (!j.is_array()) return false;
    std::vector<T> values(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) ok = FieldCodec<T>::Read(j[i], values[i], ctx) && ok;
    out = std::move(values);
    return ok;
  }
  static void Copy(const std::vector<T>& src, std::vector<T>& dst, const CloneMap& map) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) FieldCodec<T>::Copy(src[i], dst[i], map);
  }
};

}  // namespace vantor
