#include "vantor/platform/SdkEvents.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "vantor/core/Debug.h"
#include "vantor/core/World.h"

namespace vantor {
namespace {

// One state per world, owned by the world's system list; keyed by the world's serial, which
// is never reused, so a world at a recycled address cannot find an old entry.
std::unordered_map<uint64_t, std::weak_ptr<SdkEvents>>& Registry() {
  static std::unordered_map<uint64_t, std::weak_ptr<SdkEvents>> registry;
  return registry;
}

}  // namespace

SdkEvents::SdkEvents(World* world) : world_(world) {}
SdkEvents::~SdkEvents() = default;

SdkEvents* SdkEvents::Find() {
  World* world = World::Current();
  if (!world) return nullptr;
  auto& registry = Registry();
  auto it = registry.find(world->serial());
  if (it == registry.end()) return nullptr;
  return it->second.lock().get();
}

SdkEvents& SdkEvents::Current() {
  if (SdkEvents* found = Find()) return *found;
  World* world = World::Current();
  if (!world) throw std::logic_error("the platform stand-ins need a running world");
  auto& registry = Registry();
  std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
  auto state = std::make_shared<SdkEvents>(world);
  world->AddSystem(FrameStage::BeginFrame, [state] { state->Pass(); });
  registry[world->serial()] = state;
  return *state;
}

void SdkEvents::Post(double delaySeconds, std::function<void()> callback) {
  if (!callback) return;
  const TimeState& t = world_->time();
  pending_.push_back({t.unscaledTime + (delaySeconds > 0 ? delaySeconds : 0), t.frameCount, nextOrder_++,
                      std::move(callback)});
}

void SdkEvents::Pass() {
  const TimeState& t = world_->time();
  // A hair of slack so that a delay of whole frames is not lost to rounding.
  const double now = t.unscaledTime + 1e-9;
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->postedFrame < t.frameCount && it->due <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& p : due) {
    try {
      p.callback();
    } catch (const std::exception& e) {
      Debug::LogException(std::string("platform answer threw: ") + e.what());
    } catch (...) {
      Debug::LogException("platform answer threw");
    }
  }
}

std::string MaskForLog(const std::string& id) {
  if (id.empty()) return "(none)";
  if (id.size() <= 8) return std::string(id.size(), '*');
  return std::string(id.size() - 4, '*') + id.substr(id.size() - 4);
}

}  // namespace vantor
