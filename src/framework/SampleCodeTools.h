#pragma once
// Whether a type name is one of the basic type names (case-sensitive).
#include <array>
#include <string_view>

namespace CFramework {

class SampleCodeTools {
 public:
  static constexpr std::array<std::string_view, 10> baseComnonTypes{
      "float", "double", "char", "byte", "short", "int", "long", "string", "enum", "bool"};

  static constexpr bool IsBaseType(std::string_view type) {
    for (std::string_view name : baseComnonTypes) {
      if (name == type) return true;
    }
    return false;
  }
};

}  // namespace CFramework
