/*
 * Keeps process-wide lookups from type name and C++ type to ClassInfo. Registration fills both
 * maps under one mutex, and lookups take the same mutex. The maps hold bare pointers, so each
 * ClassInfo must outlive its entry.
 */
#include "foundation/reflection/TypeRegistry.h"

#include <map>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace ClientServerLib {

namespace {
struct Registry {
  std::mutex lock;
  std::map<std::string, const ClassInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, const ClassInfo*> byType;
};

// Created on first use, so registrations that run before main() find it ready whatever the
// initialisation order; it is never deleted.
Registry& TheRegistry() {
  static Registry* registry = new Registry();  // lives as long as the tables it points at
  return *registry;
}
}  // namespace

namespace detail {

void RegisterClass(const ClassInfo& info) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // emplace keeps an existing entry, so the first class registered under a name wins.
  r.byName.emplace(info.Name(), &info);
  r.byType.emplace(std::type_index(info.Type()), &info);
}

const ClassInfo* RegisteredClass(const std::type_info& type) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.byType.find(std::type_index(type));
  return it == r.byType.end() ? nullptr : it->second;
}

// The result points into the ClassInfo, so it stays usable after the lock is released.
const std::string* RegisteredTypeName(const std::type_info& type) {
  const ClassInfo* info = RegisteredClass(type);
  return info ? &info->Name() : nullptr;
}

}  // namespace detail

const ClassInfo* TypeRegistry::Find(std::string_view fullName) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.byName.find(fullName);
  return it == r.byName.end() ? nullptr : it->second;
}

const ClassInfo* TypeRegistry::Find(const std::type_info& type) {
  return detail::RegisteredClass(type);
}

std::vector<std::string> TypeRegistry::Names() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  std::vector<std::string> names;
  for (const auto& [name, info] : r.byName) names.push_back(name);
  return names;
}

}  // namespace ClientServerLib
