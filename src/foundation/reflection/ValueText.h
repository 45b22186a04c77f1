#pragma once
// Text forms of values, as object keys and messages show them: integers in decimal, enumeration
// members by name (a value that is no member by its number), strings as they are, "True" and
// "False", other objects by their `ToString()` when they have one, else by their type name.
#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "foundation/reflection/EnumInfo.h"
#include "foundation/reflection/Object.h"

namespace ClientServerLib {
namespace detail {

template <class T>
concept HasToString = requires(const T& v) {
  { v.ToString() } -> std::convertible_to<std::string>;
};

// Shortest text that reads back as the same number ("0.1", "1E+20", "NaN", "Infinity").
template <class F>
std::string FloatText(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof(buf), value);
  std::string text(buf, res.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

template <class T>
std::string RuntimeTypeName(const T& value) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, Object>) {
    return value.TypeName();
  } else if constexpr (IsSharedPtr<D>::value || std::is_pointer_v<D>) {
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
      return std::string(TypeNameOf<D>());
    } else {
      using U = std::remove_cvref_t<decltype(*value)>;
      if (!value) return TypeNameOrFallback<U>();
      return RuntimeTypeName<U>(*value);
    }
  } else if constexpr (std::is_polymorphic_v<D>) {
    // The run-time class, when it has been registered.
    if (const std::string* name = RegisteredTypeName(typeid(value))) return *name;
    return TypeNameOrFallback<D>();
  } else {
    return TypeNameOrFallback<D>();
  }
}

template <class T>
std::string ValueText(const T& value) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_same_v<D, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_integral_v<D>) {
    return std::to_string(value);
  } else if constexpr (std::is_floating_point_v<D>) {
    return FloatText(value);
  } else if constexpr (std::is_enum_v<D>) {
    if constexpr (HasEnumTable<D>) {
      return EnumInfoOf<D>().NameOf(EnumToInt(value));
    } else {
      return std::to_string(EnumToInt(value));
    }
  } else if constexpr (std::is_same_v<D, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<D, std::string_view>) {
    return std::string(value);
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    return value ? std::string(value) : std::string();
  } else if constexpr (std::is_same_v<D, Object>) {
    return value.Text();
  } else if constexpr (IsOptional<D>::value) {
    return value ? ValueText(*value) : std::string();
  } else if constexpr (IsSharedPtr<D>::value || std::is_pointer_v<D>) {
    return value ? ValueText(*value) : std::string();
  } else if constexpr (HasToString<D>) {
    return value.ToString();
  } else {
    return RuntimeTypeName(value);
  }
}

}  // namespace detail
}  // namespace ClientServerLib
