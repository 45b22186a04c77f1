#pragma once
// Qualified type names ("SlotsGame.Commom.SGMTask") for object keys, pool keys and look-ups by
// name. A type gets its name, in this order of preference, from:
//   - a specialisation of TypeNameTraits<T> (for types we cannot edit, e.g. engine types);
//   - a static member function `static std::string_view TwTypeName()` (written by TW_REFLECT);
//   - its enumeration table (TW_ENUM);
//   - the fixed names of the built-in types below ("System.Int32", "System.String", ...).
// Names starting with "System." are reserved for the built-in types, so an integer key and an
// enumeration member of the same value can never share an object key.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace ClientServerLib {

class Object;
class EnumInfo;

template <class T>
struct TypeNameTraits;  // specialise with `static std::string_view Name()`

namespace detail {

constexpr bool IsUserTypeName(std::string_view name) {
  return !name.empty() && !(name.size() >= 7 && name.substr(0, 7) == "System.");
}

std::string_view EnumTableName(const EnumInfo& info);
// Name of a class registered in the type registry under its C++ type, or null (TypeRegistry.cpp).
const std::string* RegisteredTypeName(const std::type_info& type);

// "Base`N[Arg1,Arg2]": the name of a generic class from its arguments' names.
std::string GenericTypeName(std::string_view base, std::initializer_list<std::string> args);

// Readable fallback for types that declare no name (only used in diagnostics).
std::string DemangledName(const std::type_info& type);

template <class T>
struct BuiltinTypeName {
  static constexpr std::string_view value{};
};
#define TW_BUILTIN_NAME(Type, Text)                   \
  template <>                                         \
  struct BuiltinTypeName<Type> {                      \
    static constexpr std::string_view value = (Text); \
  }
TW_BUILTIN_NAME(bool, "System.Boolean");
TW_BUILTIN_NAME(char, "System.Char");
TW_BUILTIN_NAME(signed char, "System.SByte");
TW_BUILTIN_NAME(unsigned char, "System.Byte");
TW_BUILTIN_NAME(short, "System.Int16");
TW_BUILTIN_NAME(unsigned short, "System.UInt16");
TW_BUILTIN_NAME(int, "System.Int32");
TW_BUILTIN_NAME(unsigned int, "System.UInt32");
TW_BUILTIN_NAME(long, sizeof(long) == 8 ? "System.Int64" : "System.Int32");
TW_BUILTIN_NAME(unsigned long, sizeof(long) == 8 ? "System.UInt64" : "System.UInt32");
TW_BUILTIN_NAME(long long, "System.Int64");
TW_BUILTIN_NAME(unsigned long long, "System.UInt64");
TW_BUILTIN_NAME(float, "System.Single");
TW_BUILTIN_NAME(double, "System.Double");
TW_BUILTIN_NAME(std::string, "System.String");
TW_BUILTIN_NAME(const char*, "System.String");
TW_BUILTIN_NAME(char*, "System.String");
TW_BUILTIN_NAME(std::string_view, "System.String");
TW_BUILTIN_NAME(Object, "System.Object");
#undef TW_BUILTIN_NAME

template <class T>
concept HasNameTraits = requires {
  { TypeNameTraits<T>::Name() } -> std::convertible_to<std::string_view>;
};
template <class T>
concept HasMemberTypeName = requires {
  { T::TwTypeName() } -> std::convertible_to<std::string_view>;
};
template <class T>
concept HasEnumTable = std::is_enum_v<T> && requires {
  TwEnumTable(static_cast<T*>(nullptr));
};

template <class T>
struct Unwrap {
  using type = T;
};
template <class T>
struct Unwrap<std::shared_ptr<T>> {
  using type = T;
};
template <class T>
struct Unwrap<std::optional<T>> {
  using type = T;
};
template <class T>
struct Unwrap<T*> {
  using type = T;
};

}  // namespace detail

// True when T (after removing const, shared_ptr, optional and pointers) has a qualified name.
template <class T>
constexpr bool HasTypeName() {
  using U = typename detail::Unwrap<std::remove_cvref_t<T>>::type;
  if constexpr (!std::is_same_v<U, std::remove_cvref_t<T>>) {
    if constexpr (std::is_same_v<std::remove_cvref_t<T>, const char*> ||
                  std::is_same_v<std::remove_cvref_t<T>, char*>) {
      return true;
    } else {
      return HasTypeName<U>();
    }
  } else {
    return detail::HasNameTraits<U> || detail::HasMemberTypeName<U> || detail::HasEnumTable<U> ||
           !detail::BuiltinTypeName<U>::value.empty();
  }
}

// The declared (static) qualified name of T; shared_ptr, optional and pointers name their target.
template <class T>
std::string_view TypeNameOf() {
  using Raw = std::remove_cvref_t<T>;
  using U = typename detail::Unwrap<Raw>::type;
  if constexpr (!detail::BuiltinTypeName<Raw>::value.empty()) {
    return detail::BuiltinTypeName<Raw>::value;
  } else if constexpr (!std::is_same_v<U, Raw>) {
    return TypeNameOf<U>();
  } else if constexpr (detail::HasNameTraits<U>) {
    return TypeNameTraits<U>::Name();
  } else if constexpr (detail::HasMemberTypeName<U>) {
    return U::TwTypeName();
  } else if constexpr (detail::HasEnumTable<U>) {
    return detail::EnumTableName(TwEnumTable(static_cast<U*>(nullptr)));
  } else {
    static_assert(HasTypeName<U>(),
                  "type has no qualified name: declare it with TW_REFLECT, TW_ENUM or TypeNameTraits");
    return {};
  }
}

// The name when one is declared, else a readable compiler name (for messages only).
template <class T>
std::string TypeNameOrFallback() {
  if constexpr (HasTypeName<T>()) {
    return std::string(TypeNameOf<T>());
  } else {
    return detail::DemangledName(typeid(T));
  }
}

}  // namespace ClientServerLib
