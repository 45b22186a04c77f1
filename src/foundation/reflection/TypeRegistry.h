#pragma once
// The registry of reflected classes by full type name and by C++ type, for the loaders that get
// a type name from data (the table decoder's row types, templates' components). A class enters it
// when its member table is first built, or at start-up through TW_REGISTER_TYPE.
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "foundation/reflection/ClassInfo.h"
#include "foundation/reflection/Macros.h"

namespace ClientServerLib {

class TypeRegistry {
 public:
  static const ClassInfo* Find(std::string_view fullName);
  static const ClassInfo* Find(const std::type_info& type);
  template <detail::ReflectedClass T>
  static bool Register() {
    ClassInfoOf<T>();
    return true;
  }
  // Every registered name, sorted.
  static std::vector<std::string> Names();
};

}  // namespace ClientServerLib

// At namespace scope, after the class: registers it before main() runs.
#define TW_REGISTER_TYPE(Class)                                           \
  [[maybe_unused]] static const bool TW_CONCAT(twRegistered_, __LINE__) = \
      ::ClientServerLib::TypeRegistry::Register<Class>();
