#pragma once
// The game's timer service: delayed one-shot calls, repeating calls with a keep-going test,
// per-frame calls and calls after a number of frames. All work happens once per frame in the
// late pass, after every component's LateUpdate (an engine system at FrameStage::LateUpdate,
// registered when the manager is made, so the pass runs from the very frame the manager is
// first read). Time-based items count scaled frame time: they stand still at time scale 0,
// while frame-counted items still advance one frame per pass.
//
//   auto* s = SchudleManger::I();
//   s->Schudle([] { ... }, 0.5f);                            // once, in 0.5 s
//   s->Schudle(vantor::Delegate<void()>(this, &Panel::Close), 2.0f, this);  // dropped if this dies
//   s->LoopSchudle([](float age, int n) { return n < 3; }, 1.0f, [] { ... });
//   s->NextFrameCallOnce(saveKey, 15, save);                 // merged while pending
//
// Callbacks are vantor::Delegate: two are equal when they call the same method on the same
// object (UnSchudle, RemoveLoopSchudle, StopLoopSchudle and HasLoopSchudle compare so). A
// lambda has an identity of its own: keep the Delegate to cancel it later.
//
// Timing: an item added before the late pass of frame N is first checked in that pass at age
// 0; after each pass the ages of the items grow by the frame's scaled delta (frame items by
// one frame). A one-shot runs in the first pass where its age has reached its delay, so at a
// steady frame time t a delay d > 0 runs ceil(d / t) passes after the first check. Ages are
// kept in double and an item is due within a microsecond of its time, so whole numbers of
// frames are not lost to rounding.
//
// Callbacks' exceptions go to ExceptionHandler (by default a warning in the console log) and
// never leave the pass. Main thread only.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "framework/ReferenceObject.h"
#include "framework/SingleObject.h"
#include "vantor/core/Delegate.h"
#include "vantor/core/Routine.h"

namespace CFramework {

class SchudleManger : public SingleObject<SchudleManger> {
 public:
  using Action = vantor::Delegate<void()>;
  // (seconds the item has aged, call number from 1) -> keep going.
  using LoopAction = vantor::Delegate<bool(float, int)>;
  using ExceptionCallback = std::function<void(const std::exception&)>;

  enum class ItemType { Sample = 0, Loop = 1, Frame = 2 };

  class SchudelItem {
   public:
    explicit SchudelItem(ItemType type) : itemType(type) {}
    virtual ~SchudelItem() = default;
    void SetAttachObj(ReferenceObject obj) {
      attacheObj = obj;
      haveAttachObj = obj.HasObject();
    }
    void SetKey(int64_t k) {
      key = k;
      isKeyItem = true;
    }

    int64_t key = -1;
    bool isKeyItem = false;
    double passTime = 0;
    double delayTime = 0;
    ReferenceObject attacheObj;
    bool haveAttachObj = false;
    bool isStop = false;
    ItemType itemType;
    bool destroyed = false;
    bool needRemove = false;  // marked during the current pass
  };

  class SampleItem : public SchudelItem {
   public:
    SampleItem(Action a, double seconds) : SchudelItem(ItemType::Sample), action(std::move(a)) {
      delayTime = seconds;
    }
    Action action;
  };

  class LoopItem : public SchudelItem {
   public:
    LoopItem(LoopAction a, double period, Action finish)
        : SchudelItem(ItemType::Loop), action(std::move(a)), finshCallback(std::move(finish)) {
      delayTime = period;
    }
    LoopAction action;
    double perTimeFlag = 0;
    Action finshCallback;
    int callTimes = 0;
  };

  class FrameItem : public SchudelItem {
   public:
    FrameItem(Action a, int frames) : SchudelItem(ItemType::Frame), action(std::move(a)), waitFrame(frames) {}
    Action action;
    int waitFrame;
    int passFrame = 0;
  };

  SchudleManger();
  ~SchudleManger() override;

  // Receives every exception a scheduled callback throws; DefaultExceptionHandler at start.
  ExceptionCallback ExceptionHandler;
  static void DefaultExceptionHandler(const std::exception& e);

  // True: the late pass does nothing at all (no item runs, no clock moves).
  bool IsStop() const { return isStop_; }
  void SetIsStop(bool stop) { isStop_ = stop; }
  float PassTime() const { return static_cast<float>(passTime_); }
  int PassFrme() const { return passFrame_; }

  // One-shot after `time` seconds; an empty action is ignored.
  void Schudle(Action action, float time, ReferenceObject refenceObj = {});
  // The same carrying `key`; calls are not merged by key.
  void CallOnce(int64_t key, Action action, float time, ReferenceObject refenceObj = {});
  // Cancels every one-shot whose callback equals `action`.
  void UnSchudle(const Action& action);
  // Cancels every one-shot; loop and frame items stay.
  void ClearnAll();

  void LoopSchudle(LoopAction action, float perTime, bool immediately, Action finshCallback = {});
  void LoopSchudle(LoopAction action, float perTime, Action finshCallback = {});
  void PerFrame(LoopAction action, Action finshCallback = {});
  void RemoveLoopSchudle(const LoopAction& action);
  void RemoveLoopSchudleAll();
  void StopLoopSchudle(const LoopAction& action);
  void ContinueLoopSchudle(const LoopAction& action);
  // A cancelled item that has not left the list yet still counts.
  bool HasLoopSchudle(const LoopAction& action) const;

  void NextFrame(Action action);
  void NextFrame(int count, Action action);
  // Ignored while an earlier call with the same key is pending (until its callback has run).
  // Keys are wide enough for engine object ids (GetInstanceID), which never collide.
  void NextFrameCallOnce(int64_t key, Action action);
  void NextFrameCallOnce(int64_t key, int count, Action action);

  // A routine on this component: waits `time` seconds of scaled time and calls `action`.
  // Outside the item list: it ignores IsStop.
  void MustExecuteSchudle(Action action, float time);

  // Items in the list, including cancelled ones that have not left it yet.
  size_t ItemCount() const { return allSchudelItems.size(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void LatePass();
  void RunItem(SchudelItem& item);
  void Report(const std::exception& e) const;
  static vantor::Routine MustExecute(SchudleManger* self, Action action, double time);

  std::vector<std::unique_ptr<SchudelItem>> allSchudelItems;
  std::unordered_set<int64_t> frameCallOnceKeys;
  bool isStop_ = false;
  double passTime_ = 0;
  int passFrame_ = 0;

  vantor::World* world_ = nullptr;
  int systemToken_ = 0;
};

}  // namespace CFramework
