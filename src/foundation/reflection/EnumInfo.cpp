/*
 * Maps enumeration values to names and back through a table built from a member list. The
 * constructor keeps the members in declaration order and sorts two lists of pointers over them, by
 * unsigned and by signed value. Value look-ups use those lists, while name parsing walks the
 * declaration order. Separate helpers build generic and readable type names.
 */
#include "foundation/reflection/EnumInfo.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace ClientServerLib {

namespace detail {

// The view points into the table's own name, so it must not outlive info.
std::string_view EnumTableName(const EnumInfo& info) {
  return info.Name();
}

// Base "List" with arguments "A" and "B" gives "List`2[A,B]".
std::string GenericTypeName(std::string_view base, std::initializer_list<std::string> args) {
  std::string name(base);
  name += '`';
  name += std::to_string(args.size());
  name += '[';
  bool first = true;
  for (const std::string& a : args) {
    if (!first) name += ',';
    first = false;
    name += a;
  }
  name += ']';
  return name;
}

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence the free deleter.
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(type.name());
}

}  // namespace detail

namespace {
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}
}  // namespace

EnumInfo::EnumInfo(std::string name, std::vector<Member> members)
    : name_(std::move(name)), members_(std::move(members)) {
  // Both lists point into members_, so that vector must not grow or be reordered afterwards.
  for (const Member& m : members_) {
    ascending_.push_back(&m);
    byValue_.push_back(&m);
  }
  // Values compare as unsigned numbers, so negative members come after every positive one.
  std::stable_sort(ascending_.begin(), ascending_.end(), [](const Member* a, const Member* b) {
    return static_cast<uint64_t>(a->value) < static_cast<uint64_t>(b->value);
  });
  std::stable_sort(byValue_.begin(), byValue_.end(),
                   [](const Member* a, const Member* b) { return a->value < b->value; });
}

// Among equal values the stable sort keeps the first declared in front, and lower_bound stops
// there.
const std::string* EnumInfo::FindName(int64_t value) const {
  auto it = std::lower_bound(byValue_.begin(), byValue_.end(), value,
                             [](const Member* m, int64_t v) { return m->value < v; });
  if (it == byValue_.end() || (*it)->value != value) return nullptr;
  return &(*it)->name;
}

std::string EnumInfo::NameOf(int64_t value) const {
  if (const std::string* name = FindName(value)) return *name;
  return std::to_string(value);
}

std::optional<int64_t> EnumInfo::ParseExact(std::string_view name) const {
  for (const Member& m : members_) {
    if (m.name == name) return m.value;
  }
  return std::nullopt;
}

std::optional<int64_t> EnumInfo::ParseIgnoreCase(std::string_view name) const {
  // An exact match goes first, so members differing only in case stay distinguishable.
  if (auto exact = ParseExact(name)) return exact;
  for (const Member& m : members_) {
    if (EqualsIgnoreCase(m.name, name)) return m.value;
  }
  return std::nullopt;
}

// With values -1, 0 and 2 the unsigned order is 0, 2, -1, so -1 has index 2.
int EnumInfo::IndexOf(int64_t value) const {
  for (size_t i = 0; i < ascending_.size(); ++i) {
    if (ascending_[i]->value == value) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace ClientServerLib
