#pragma once
// Where the stand-ins of the platform services (advert SDKs, offerwall) keep their per-world
// state and how they answer: a callback posted here runs at the start of a later frame
// (BeginFrame stage) of the world that was current when it was posted, once `delaySeconds` of
// unscaled time have passed. A real SDK answers on its own schedule, outside game time, so the
// delays ignore the time scale; headless runs stay deterministic because the driver moves
// unscaled time by fixed steps.
//
// The state goes with its world: answers still pending when the world ends are dropped, and a
// new world (a new test) starts with none. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace vantor {

class World;

class SdkEvents {
 public:
  // The state of the current world, made (and its pass registered) on first use. Throws
  // std::logic_error without a current world: the stand-ins need a frame loop to answer.
  static SdkEvents& Current();
  // The state of the current world when it has one; null otherwise.
  static SdkEvents* Find();

  // Runs `callback` on a later frame, no earlier than `delaySeconds` of unscaled time from
  // now (a delay of 0 or less: the next frame). Callbacks due in the same frame run in the
  // order of their due times, then of posting; one posted while the pass runs waits for a
  // later frame. An exception a callback throws is logged and the pass goes on.
  void Post(double delaySeconds, std::function<void()> callback);
  size_t pending() const { return pending_.size(); }

  // A per-world object of type T, default-made on first use and dropped with the world.
  template <typename T>
  T& Slot() {
    auto& slot = slots_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  explicit SdkEvents(World* world);
  ~SdkEvents();
  SdkEvents(const SdkEvents&) = delete;
  SdkEvents& operator=(const SdkEvents&) = delete;

 private:
  void Pass();

  struct Pending {
    double due;
    uint64_t postedFrame;
    uint64_t order;
    std::function<void()> callback;
  };
  World* world_;
  std::vector<Pending> pending_;
  uint64_t nextOrder_ = 0;
  std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

// An id made safe for a log line: all but its last four characters starred out ("****c7d3");
// ids of eight characters or fewer are starred out whole; an empty id reads "(none)".
std::string MaskForLog(const std::string& id);

}  // namespace vantor
