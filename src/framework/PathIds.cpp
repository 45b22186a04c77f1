/*
 * Tests each byte of a name: ids against an allowed set, file names against a refused one.
 */
#include "framework/PathIds.h"

namespace CFramework {

bool IsSafeId(std::string_view id) {
  if (id.empty() || id == "." || id == "..") return false;
  for (char c : id) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // Without the cast, bytes from 0x80 up could be negative and count as control characters,
    // refusing UTF-8 names.
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace CFramework
