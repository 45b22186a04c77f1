/*
 * Keeps a process-wide table of component types, found by name or C++ type, and uses it to create
 * components and to call methods named in data; it also reads colours and resolves node
 * references. Lookups run the engine's own registration once beforehand. The mutex guards the
 * table only: factories and methods run after Find has released it.
 */
#include "vantor/assets/TypeRegistry.h"

#include <cstdlib>
#include <mutex>

#include "vantor/core/Debug.h"

namespace vantor {
namespace {

struct Registry {
  std::recursive_mutex mutex;
  // Held by pointer so that growth of the vector does not move a TypeInfo; both maps and callers
  // of Find keep raw pointers to them.
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::unordered_map<std::string, TypeInfo*> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
  bool engineTypesDone = false;
};

Registry& R() {
  static Registry registry;
  return registry;
}

void EnsureEngineTypes() {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  if (r.engineTypesDone) return;
  // Set first, so a lookup made while the engine types register does not start the registration
  // again.
  r.engineTypesDone = true;
  RegisterEngineTypes();
}

bool ParseHex(std::string_view s, float& out) {
  char* end = nullptr;
  std::string part(s);
  long v = std::strtol(part.c_str(), &end, 16);
  // The whole part must be consumed: "8G" is refused rather than read as 8.
  if (end != part.c_str() + part.size()) return false;
  out = static_cast<float>(v) / 255.0f;
  return true;
}

}  // namespace

// Takes "#RRGGBB", "#RRGGBBAA" or an array of 3 or 4 numbers; the lengths 7 and 9 include the "#".
// "#FF8000" gives about (1, 0.502, 0) with alpha 1. Array values are used as they are, neither
// scaled nor clamped. `out` changes only on success.
bool ReadColor(const nlohmann::json& j, Color& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    Color c;
    if (!ParseHex(std::string_view(s).substr(1, 2), c.r) ||
        !ParseHex(std::string_view(s).substr(3, 2), c.g) || !ParseHex(std::string_view(s).substr(5, 2), c.b))
      return false;
    c.a = 1;
    if (s.size() == 9 && !ParseHex(std::string_view(s).substr(7, 2), c.a)) return false;
    out = c;
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (auto& v : j) {
      if (!v.is_number()) return false;
    }
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return true;
  }
  return false;
}

Node* ReadContext::ResolvePath(std::string_view path) const {
  // Empty and "." parts stay on the current node, so both "" and "." give the starting node. A
  // part that is not found ends the walk with null.
  Node* current = node;
  size_t start = 0;
  while (current && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") {
      // Templates are self-contained: a reference may not climb out of the instance.
      current = current == root ? nullptr : current->parent();
    } else if (!part.empty() && part != ".") {
      current = current->Find(part);
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return current;
}

// Returns the first match in component order, passing over destroyed components and those whose
// type is not registered.
Component* ReadContext::FindComponentByTypeName(Node* n, const std::string& typeName) {
  if (!n) return nullptr;
  for (auto& c : n->components()) {
    if (c->IsDestroyed()) continue;
    const TypeInfo* info = TypeRegistry::Of(*c);
    if (info && info->IsA(typeName)) return c.get();
  }
  return nullptr;
}

// Registering a known type or name again overwrites its slot in place, so pointers already handed
// out see the new description.
TypeInfo* TypeRegistry::Insert(TypeInfo info) {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  TypeInfo* slot = nullptr;
  if (auto it = r.byType.find(info.type); it != r.byType.end())
    slot = it->second;
  else if (auto it2 = r.byName.find(info.name); it2 != r.byName.end())
    slot = it2->second;
  if (slot) {
    // The old keys go before the overwrite, while the slot still knows them; a changed name would
    // otherwise stay findable.
    r.byName.erase(slot->name);
    r.byType.erase(slot->type);
    *slot = std::move(info);
  } else {
    r.types.push_back(std::make_unique<TypeInfo>(std::move(info)));
    slot = r.types.back().get();
  }
  r.byName[slot->name] = slot;
  r.byType[slot->type] = slot;
  return slot;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
  EnsureEngineTypes();
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
  EnsureEngineTypes();
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

// Null for an unknown name and for a type registered without a factory.
std::unique_ptr<Component> TypeRegistry::Create(const std::string& name) {
  const TypeInfo* info = Find(name);
  if (!info || !info->factory) return nullptr;
  return info->factory();
}

// True means that the method was called, not that it could use the argument.
bool TypeRegistry::Invoke(Node* target, const std::string& typeName, const std::string& method,
                          const nlohmann::json& arg) {
  if (!target || target->IsDestroyed()) {
    Debug::LogWarning("event call " + typeName + "." + method + ": the target is gone");
    return false;
  }
  // The root is the top of the live tree, so ".." in an argument can climb that far.
  ReadContext ctx{target, target->root()};
  // Nodes are not components, so their names are handled before the component search. SetActive
  // needs a real boolean; the string "true" ends in the error below.
  if (typeName == "GameObject" || typeName == "Node") {
    if (method == "SetActive" && arg.is_boolean()) {
      target->SetActive(arg.get<bool>());
      return true;
    }
    Debug::LogError("event call " + typeName + "." + method + ": unknown node method");
    return false;
  }
  Component* c = ReadContext::FindComponentByTypeName(target, typeName);
  if (!c) {
    Debug::LogError("event call " + typeName + "." + method + ": no such component on '" + target->Path() +
                    "'");
    return false;
  }
  // Not null, since the search accepts only components with a TypeInfo. It describes the
  // component's own type, whose methods are the ones searched, even when typeName matched through
  // IsA.
  const TypeInfo* info = Of(*c);
  auto it = info->methods.find(method);
  if (it == info->methods.end()) {
    Debug::LogError("event call " + typeName + "." + method + ": no such method");
    return false;
  }
  it->second(*c, arg, ctx);
  return true;
}

}  // namespace vantor
