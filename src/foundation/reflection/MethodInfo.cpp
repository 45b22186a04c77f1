/*
 * Throw helpers that the boxed method wrappers call before unboxing any argument, so a bad call
 * ends in invalid_argument and the method never runs.
 */
#include "foundation/reflection/MethodInfo.h"

namespace ClientServerLib::detail {

void ThrowParameterCount(const std::string& method, size_t expected, size_t given) {
  throw std::invalid_argument("Parameter count mismatch calling " + method + ": expected " +
                              std::to_string(expected) + ", given " + std::to_string(given) + ".");
}

void ThrowNoTarget(const std::string& method) {
  throw std::invalid_argument("Non-static method " + method + " requires a target.");
}

}  // namespace ClientServerLib::detail
