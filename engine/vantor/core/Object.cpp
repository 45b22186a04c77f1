/*
 * Numbers objects from an atomic counter and clears the shared liveness flag on destruction.
 */
#include "vantor/core/Object.h"

namespace vantor {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId.fetch_add(1, std::memory_order_relaxed)), alive_(std::make_shared<Liveness>()) {}

Object::~Object() { alive_->alive = false; }

}  // namespace vantor
