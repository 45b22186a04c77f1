/*
 * Handles the empty box for Object: JSON output appends null, and a failed exact read reports null
 * instead of asking for a type name.
 */
#include "foundation/Reflection.h"

namespace ClientServerLib {

void Object::WriteJson(std::string& out) const {
  if (!box_) {
    out += "null";
    return;
  }
  box_->WriteJson(out);
}

std::string Object::CastMessage(const std::string& wanted) const {
  if (!box_) return "Unable to cast a null object to type '" + wanted + "'.";
  return "Unable to cast object of type '" + box_->TypeName() + "' to type '" + wanted + "'.";
}

}  // namespace ClientServerLib
