#include "player/DeferredCall.h"

#include "framework/SchudleManger.h"
#include "framework/Util.h"
#include "vantor/core/World.h"

namespace CFramework {
namespace {

// The scheduler of the running world, or null (with a warning) when there is none to run the
// call: no world, or the scheduler of this run is already gone.
SchudleManger* Scheduler() {
  if (!vantor::World::Current()) {
    Util::LogWarning("deferred call dropped: no world is running");
    return nullptr;
  }
  SchudleManger* scheduler = SchudleManger::I();
  if (!scheduler) Util::LogWarning("deferred call dropped: the scheduler is gone");
  return scheduler;
}

}  // namespace

void CallAfterFrames(int key, int frames, std::function<void()> action) {
  if (SchudleManger* s = Scheduler()) s->NextFrameCallOnce(key, frames, SchudleManger::Action(std::move(action)));
}

void CallNextFrame(std::function<void()> action) {
  if (SchudleManger* s = Scheduler()) s->NextFrame(SchudleManger::Action(std::move(action)));
}

}  // namespace CFramework
