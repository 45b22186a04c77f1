/*
 * Defines the markers' destructors and the expansion of a code range.
 */
#include "foundation/HandlerAttribute.h"

namespace ClientServerLib {

// Though pure virtual, it needs this body because derived destructors call it.
HandlerAttribute::~HandlerAttribute() = default;
LocalMsgHanderAttribute::~LocalMsgHanderAttribute() = default;
NetMsgHandlerAttribute::~NetMsgHandlerAttribute() = default;

NetMsgHandlerAttribute::NetMsgHandlerAttribute(int min, int max) {
  // The wider counter lets the loop end even when max is INT_MAX.
  for (long long code = min; code <= max; ++code) keys_.push_back(static_cast<int>(code));
}

}  // namespace ClientServerLib
