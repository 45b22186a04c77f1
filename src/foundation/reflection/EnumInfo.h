#pragma once
// Enumeration tables: member names and values declared once, next to the enumeration:
//
//   namespace SlotsGame::Commom {
//   enum class SGMTask { UserSpinFnish = 1, WinShow = 2 };
//   TW_ENUM(SGMTask, "SlotsGame.Commom.SGMTask", UserSpinFnish, WinShow)
//   }
//
// The macro must sit in the enumeration's own namespace (it is found by argument-dependent
// look-up). It gives names of values, exact and case-insensitive parsing and the ascending order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/reflection/Macros.h"
#include "foundation/reflection/TypeName.h"

namespace ClientServerLib {

class EnumInfo {
 public:
  struct Member {
    std::string name;
    int64_t value;
  };

  EnumInfo(std::string name, std::vector<Member> members);

  const std::string& Name() const { return name_; }
  // Members in declaration order.
  const std::vector<Member>& Members() const { return members_; }
  // Members in ascending order of their values read as unsigned numbers (negative ones last).
  const std::vector<const Member*>& Ascending() const { return ascending_; }

  // Name of the member with that value (the first declared when several share it), or none.
  const std::string* FindName(int64_t value) const;
  // Name of the value, or its decimal number when no member has it.
  std::string NameOf(int64_t value) const;
  bool IsDefined(int64_t value) const { return FindName(value) != nullptr; }
  std::optional<int64_t> ParseExact(std::string_view name) const;
  std::optional<int64_t> ParseIgnoreCase(std::string_view name) const;
  // Position of the value in Ascending(), or -1.
  int IndexOf(int64_t value) const;

 private:
  std::string name_;
  std::vector<Member> members_;
  std::vector<const Member*> ascending_;
  std::vector<const Member*> byValue_;  // sorted by signed value, first declared first
};

template <class E>
concept ReflectedEnum = detail::HasEnumTable<E>;

template <ReflectedEnum E>
const EnumInfo& EnumInfoOf() {
  return TwEnumTable(static_cast<E*>(nullptr));
}

template <class E>
int64_t EnumToInt(E value) {
  return static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value));
}

}  // namespace ClientServerLib

#define TW_ENUM_MEMBER(Enum, m) \
  ::ClientServerLib::EnumInfo::Member{#m, ::ClientServerLib::EnumToInt(Enum::m)},

#define TW_ENUM(Enum, QualifiedName, ...)                                                            \
  static_assert(::ClientServerLib::detail::IsUserTypeName(QualifiedName), "reserved type name");     \
  [[maybe_unused]] inline const ::ClientServerLib::EnumInfo& TwEnumTable(Enum*) {                    \
    static const ::ClientServerLib::EnumInfo info(QualifiedName,                                     \
                                                  {TW_FOR_EACH(TW_ENUM_MEMBER, Enum, __VA_ARGS__)}); \
    return info;                                                                                     \
  }
