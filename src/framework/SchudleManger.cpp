/*
 * Keeps timed, looping and frame-counted callbacks in one list and runs them from a single pass
 * per frame. The public calls only append items or set flags on them. LatePass walks the list,
 * drops cancelled items and those whose attached object is dead, and gives the rest to RunItem,
 * which decides whether each is due and marks it when finished. Marked items are erased after the
 * walk, and only then do the remaining clocks advance. This order lets a callback add or cancel
 * items while the pass is running.
 */
#include "framework/SchudleManger.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/FunHelper.h"
#include "framework/Util.h"
#include "vantor/core/World.h"

namespace CFramework {

using ClientServerLib::FunHelper;

namespace {
// An item is due within this much of its time, so that summed frame deltas that should reach
// a whole number of frames do not miss it by a rounding error and slip a frame.
constexpr double kDueTolerance = 1e-6;
}  // namespace

SchudleManger::SchudleManger() : ExceptionHandler(&SchudleManger::DefaultExceptionHandler) {}

SchudleManger::~SchudleManger() {
  if (world_ && systemToken_ != 0) world_->RemoveSystem(systemToken_);
}

void SchudleManger::DefaultExceptionHandler(const std::exception& e) {
  Util::LogWarning(e.what());
}

void SchudleManger::Awake() {
  world_ = node()->world();
  // The lambda holds a bare `this`, so the system has to be removed before the object goes away;
  // OnDestroy and the destructor both see to that.
  systemToken_ = world_->AddSystem(vantor::FrameStage::LateUpdate, [this] { LatePass(); });
}

void SchudleManger::OnDestroy() {
  if (world_ && systemToken_ != 0) world_->RemoveSystem(systemToken_);
  // Zero keeps the destructor from removing the system a second time, and tells a LatePass still
  // on the stack to stop.
  systemToken_ = 0;
  SingleObject<SchudleManger>::OnDestroy();
}

// ---- one-shots ----

void SchudleManger::Schudle(Action action, float time, ReferenceObject refenceObj) {
  if (!action) return;
  auto item = std::make_unique<SampleItem>(std::move(action), time);
  item->SetAttachObj(refenceObj);
  allSchudelItems.push_back(std::move(item));
}

void SchudleManger::CallOnce(int64_t key, Action action, float time, ReferenceObject refenceObj) {
  if (!action) return;
  auto item = std::make_unique<SampleItem>(std::move(action), time);
  item->SetKey(key);
  item->SetAttachObj(refenceObj);
  allSchudelItems.push_back(std::move(item));
}

// Matching items are flagged, not erased: the call may come from a callback inside LatePass, where
// erasing would shift positions and could free the item being run.
void SchudleManger::UnSchudle(const Action& action) {
  if (!action) return;
  for (auto& item : allSchudelItems) {
    if (item->itemType == ItemType::Sample && static_cast<SampleItem&>(*item).action == action) {
      item->destroyed = true;
    }
  }
}

void SchudleManger::ClearnAll() {
  for (auto& item : allSchudelItems) {
    if (item->itemType == ItemType::Sample) item->destroyed = true;
  }
}

// ---- loops ----

void SchudleManger::LoopSchudle(LoopAction action, float perTime, bool immediately, Action finshCallback) {
  if (!action) return;
  auto item = std::make_unique<LoopItem>(std::move(action), perTime, std::move(finshCallback));
  // Starts the period clock beyond its target so the first check is already due: with perTime 2 it
  // starts at 3. The age passed to the action is still 0, and the next call waits a full period.
  if (immediately) item->perTimeFlag = static_cast<double>(perTime) + 1;
  allSchudelItems.push_back(std::move(item));
}

void SchudleManger::LoopSchudle(LoopAction action, float perTime, Action finshCallback) {
  LoopSchudle(std::move(action), perTime, false, std::move(finshCallback));
}

void SchudleManger::PerFrame(LoopAction action, Action finshCallback) {
  // A period of 0 is due at every check, starting with the first.
  LoopSchudle(std::move(action), 0, false, std::move(finshCallback));
}

namespace {
template <class F>
void ForLoopItems(std::vector<std::unique_ptr<SchudleManger::SchudelItem>>& items,
                  const SchudleManger::LoopAction& action, F&& f) {
  if (!action) return;
  for (auto& item : items) {
    if (item->itemType != SchudleManger::ItemType::Loop) continue;
    auto& loop = static_cast<SchudleManger::LoopItem&>(*item);
    if (loop.action == action) f(loop);
  }
}
}  // namespace

void SchudleManger::RemoveLoopSchudle(const LoopAction& action) {
  ForLoopItems(allSchudelItems, action, [](LoopItem& loop) { loop.destroyed = true; });
}

void SchudleManger::RemoveLoopSchudleAll() {
  for (auto& item : allSchudelItems) {
    if (item->itemType == ItemType::Loop) item->destroyed = true;
  }
}

// Freezes the item's clocks in place, so a loop of period 2 stopped at 1.5 has 0.5 s left when
// continued.
void SchudleManger::StopLoopSchudle(const LoopAction& action) {
  ForLoopItems(allSchudelItems, action, [](LoopItem& loop) { loop.isStop = true; });
}

void SchudleManger::ContinueLoopSchudle(const LoopAction& action) {
  ForLoopItems(allSchudelItems, action, [](LoopItem& loop) { loop.isStop = false; });
}

bool SchudleManger::HasLoopSchudle(const LoopAction& action) const {
  if (!action) return false;
  return std::any_of(allSchudelItems.begin(), allSchudelItems.end(), [&](const auto& item) {
    return item->itemType == ItemType::Loop && static_cast<const LoopItem&>(*item).action == action;
  });
}

// ---- frame items ----

void SchudleManger::NextFrame(Action action) {
  NextFrame(1, std::move(action));
}

// With count 1 the first check sees 0 frames passed and waits, and the next pass runs it; count 0
// runs at the first check.
void SchudleManger::NextFrame(int count, Action action) {
  allSchudelItems.push_back(std::make_unique<FrameItem>(std::move(action), count));
}

void SchudleManger::NextFrameCallOnce(int64_t key, Action action) {
  NextFrameCallOnce(key, 1, std::move(action));
}

void SchudleManger::NextFrameCallOnce(int64_t key, int count, Action action) {
  // The pending item wins: if key 7 waits with count 15, a second call with key 7 and count 1
  // loses both its action and its count.
  if (!frameCallOnceKeys.insert(key).second) return;
  auto item = std::make_unique<FrameItem>(std::move(action), count);
  item->SetKey(key);
  allSchudelItems.push_back(std::move(item));
}

// ---- routine ----

void SchudleManger::MustExecuteSchudle(Action action, float time) {
  StartCoroutine(MustExecute(this, std::move(action), time));
}

// The parameters are taken by value so that they live in the coroutine's own frame; references
// would dangle once the caller returns during the wait.
vantor::Routine SchudleManger::MustExecute(SchudleManger* self, Action action, double time) {
  co_await vantor::WaitForSeconds{time};
  // The routine ends with its host, so `self` is alive here.
  if (action) FunHelper::SafeInvoke(action, self->ExceptionHandler);
}

// ---- the late pass ----

void SchudleManger::Report(const std::exception& e) const {
  // Calling an empty std::function would itself throw, so with no handler set the exception is
  // dropped.
  if (ExceptionHandler) ExceptionHandler(e);
}

void SchudleManger::RunItem(SchudelItem& item) {
  switch (item.itemType) {
    case ItemType::Sample: {
      auto& one = static_cast<SampleItem&>(item);
      // Ten steps of 0.1 add up in double to just under 1.0; the tolerance still makes a delay of
      // 1 due at that check.
      if (item.passTime + kDueTolerance < item.delayTime) return;
      FunHelper::SafeInvoke(one.action, ExceptionHandler);
      item.needRemove = true;
      return;
    }
    case ItemType::Loop: {
      auto& loop = static_cast<LoopItem&>(item);
      if (loop.perTimeFlag + kDueTolerance < loop.delayTime) return;
      ++loop.callTimes;
      bool keep = false;
      // A loop that throws is removed, and its finish callback does not run.
      try {
        keep = loop.action(static_cast<float>(loop.passTime), loop.callTimes);
      } catch (const std::exception& e) {
        loop.perTimeFlag = 0;
        item.needRemove = true;
        Report(e);
        return;
      } catch (...) {
        loop.perTimeFlag = 0;
        item.needRemove = true;
        Report(std::runtime_error("unknown failure"));
        return;
      }
      // Overshoot is discarded: with 0.3 s frames and period 1, calls come every 1.2 s, and one
      // long frame gives one call, not several.
      loop.perTimeFlag = 0;
      // Only a false result leads to the finish callback; a loop cancelled by RemoveLoopSchudle
      // leaves without it.
      if (!keep) {
        item.needRemove = true;
        if (loop.finshCallback) FunHelper::SafeInvoke(loop.finshCallback, nullptr);
      }
      return;
    }
    case ItemType::Frame: {
      auto& frame = static_cast<FrameItem&>(item);
      if (frame.passFrame < frame.waitFrame) return;
      if (frame.action) FunHelper::SafeInvoke(frame.action, ExceptionHandler);
      // Released after the callback, so a NextFrameCallOnce with this key made inside it is still
      // ignored.
      if (item.isKeyItem) frameCallOnceKeys.erase(item.key);
      item.needRemove = true;
      return;
    }
  }
}

void SchudleManger::LatePass() {
  // Cancelled items also stay in the list while the pass is skipped.
  if (isStop_ || !isActiveAndEnabled()) return;

  // Check. Walk by position so items added by callbacks are visited in this same pass; the
  // items are heap objects, so one stays put while the list grows under its callback.
  bool anyMarked = false;
  for (size_t i = 0; i < allSchudelItems.size(); ++i) {
    SchudelItem& item = *allSchudelItems[i];
    // Tested before running, so an item cancelled by an earlier callback of this pass does not
    // run.
    if (item.destroyed) {
      item.needRemove = true;
    } else if (item.haveAttachObj && item.attacheObj.IsDead()) {
      item.needRemove = true;
    } else {
      RunItem(item);
      // A callback that destroyed the scheduler ends its pass; nothing else is touched.
      if (systemToken_ == 0) return;
    }
    anyMarked = anyMarked || item.needRemove;
  }
  if (anyMarked) std::erase_if(allSchudelItems, [](const auto& item) { return item->needRemove; });

  // Clocks move after the checks, which is why a new item is first seen at age 0.
  const double delta = world_->time().deltaTime;
  ++passFrame_;
  passTime_ += delta;

  // Clock update.
  for (auto& item : allSchudelItems) {
    // An item cancelled after its turn in this walk is still listed here; the next pass removes
    // it.
    if (item->destroyed || item->isStop) continue;
    item->passTime += delta;
    if (item->itemType == ItemType::Loop) {
      static_cast<LoopItem&>(*item).perTimeFlag += delta;
    } else if (item->itemType == ItemType::Frame) {
      ++static_cast<FrameItem&>(*item).passFrame;
    }
  }
}

}  // namespace CFramework
