#pragma once
// The game object behind a machine screen: the machines spun by one request, the line bets,
// the spin type and the automatic, free and repeated spin counters, and the state of the spin
// flow. A spin runs from the request to the end of the after-spin steps and every step is
// reported on the message bus (SGMEvent, SGMCommand).
//
// GM is the concrete class (it gets its own static I), RI the symbol type. A concrete class
// finishes its constructor with Construct(): virtual calls from a base constructor would not
// reach the subclass's CreateMachine.
//
// The after-spin steps run on the project's task queue (PCF) under SGMTask::UserSpinFnish, so
// other parts of the screen (the bonus reel) can queue theirs: every step calls
// PCF::ExeTask(SGMTask::UserSpinFnish) when done, the last (UserSpinTaskFinish) returns the
// flow to waiting. A flow that is destroyed empties that queue and cancels its timers, so
// nothing of it runs later (one machine screen is open at a time).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/MessageManger.h"
#include "framework/SchudleManger.h"
#include "framework/Util.h"
#include "shell/PCF.h"
#include "slots/common/MachineConfigReader.h"
#include "slots/common/SGMTypes.h"
#include "slots/core/SlotsMachine.h"
#include "slots/core/SpinInput.h"
#include "slots/core/SpinResult.h"

namespace SlotsGame::Commom {

template <class GM, class RI>
class SlotsGameMain {
 public:
  using MachinePtr = std::shared_ptr<Core::ISlotsMachine<RI>>;
  using ResultArray = std::vector<Core::SpinResultPtr<RI>>;
  // The bus payload of the result array: the flow's own array, so a handler sees the latest draw.
  using ResultArrayPtr = std::shared_ptr<ResultArray>;

  // The draw is repeated while the payout reaches this many times the total bet.
  static constexpr double kWinCapRatio = 100.0;
  // Draws of one spin at most; past them the spin settles with no win.
  static constexpr int kMaxCapDraws = 1000;
  // Seconds from the draw to the end of a spin when a subclass does not time the reels.
  static constexpr float kBaseReelSeconds = 0.5f;

  // The most recently constructed game object of the concrete class; never cleared.
  static inline GM* I = nullptr;

  virtual ~SlotsGameMain() { Destroy(); }
  SlotsGameMain(const SlotsGameMain&) = delete;
  SlotsGameMain& operator=(const SlotsGameMain&) = delete;

  std::vector<MachinePtr> Machines;
  ResultArrayPtr SpinResults = std::make_shared<ResultArray>();
  std::optional<std::vector<int64_t>> LineBetList;
  int LineBetIndex = 0;
  int64_t TotalWinCount = 0;
  Core::SlotSpinType SpinType = Core::SlotSpinType::Cost;
  bool IsAutoSpin = false;
  int FreeSpinCount = 0;
  int AutoSpinCount = 0;
  int ReSpinCount = 0;
  SGMState GameMainState = SGMState::StartInit;
  Core::SpinInputPtr LastSpinInput;
  std::string MachineId;
  int MachineCount = 1;

  // The current line bet; 0 without a bet list (no spin can be paid then).
  int64_t LineBetCount() const {
    if (!LineBetList || LineBetIndex < 0 || LineBetIndex >= static_cast<int>(LineBetList->size())) return 0;
    return (*LineBetList)[static_cast<size_t>(LineBetIndex)];
  }
  bool IsDestroyed() const { return destroyed_; }

  // Drops the queued steps and cancels the pending timers; later calls into the flow that
  // would spin do nothing. Safe to call twice.
  virtual void Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    alive_.reset();
    PCF::ClearnTask(SGMTask::UserSpinFnish);
  }

  virtual void InitGameMain() {
    CreateMachine();
    GameMainState = SGMState::ReadingSpin;
    if (!Machines.empty() && Machines[0]) {
      std::string error;
      LineBetList = MachineConfigReader::GetBetList(Machines[0]->MachineConfigs(), &error);
      if (!LineBetList)
        CFramework::Util::LogError("Machine " + MachineId + ": no \"BetList\"" +
                                   (error.empty() ? "" : ": " + error));
    }
  }

  // The arrays of MachineCount empty entries; a subclass fills them after calling this.
  virtual void CreateMachine() {
    Machines.assign(static_cast<size_t>(MachineCount > 0 ? MachineCount : 0), nullptr);
    SpinResults->assign(Machines.size(), nullptr);
  }

  // The line bet that suits a balance: the entry nearest to chips / (lines x 100), clamped to
  // the list; the earliest of equally near entries wins.
  virtual void InitLineBets(int64_t playerChips, int lineCount) {
    if (!LineBetList || LineBetList->empty()) return;
    const auto& list = *LineBetList;
    int64_t divisor = static_cast<int64_t>(lineCount) * 100;
    int64_t target = divisor != 0 ? playerChips / divisor : list.front();
    target = std::max(list.front(), std::min(list.back(), target));
    int chosen = 0;
    float best = std::abs(static_cast<float>(list[0] - target));
    for (size_t i = 1; i < list.size(); ++i) {
      float distance = std::abs(static_cast<float>(list[i] - target));
      if (distance < best) {
        best = distance;
        chosen = static_cast<int>(i);
      }
    }
    LineBetIndex = chosen;
    CFramework::MessageManger::SendMessage(SGMEvent::BetChange, std::vector<int>{-1, chosen});
  }

  // The sum over the machines of the line bet times the machine's pay lines.
  virtual int64_t GetTotalBetCount() {
    int64_t total = 0;
    for (const auto& machine : Machines) {
      if (machine && machine->Engine())
        total += LineBetCount() * static_cast<int64_t>(machine->Engine()->PayLines().size());
    }
    return total;
  }

  virtual void UpdateLineBetIndex(int index) {
    if (!LineBetList || index < 0 || index >= static_cast<int>(LineBetList->size()) || index == LineBetIndex)
      return;
    int old = LineBetIndex;
    LineBetIndex = index;
    CFramework::MessageManger::SendMessage(SGMEvent::BetChange, std::vector<int>{old, index});
  }

  // Announced also when the type does not change.
  virtual void UpdateSpinType(Core::SlotSpinType spinType, int count) {
    if (spinType == Core::SlotSpinType::Free) FreeSpinCount = count;
    Core::SlotSpinType old = SpinType;
    SpinType = spinType;
    CFramework::MessageManger::SendMessage(SGMEvent::SpinTypeChange,
                                           std::vector<Core::SlotSpinType>{old, spinType});
  }

  virtual void StartAutoSpin(int count) {
    AutoSpinCount = count;
    IsAutoSpin = true;
  }
  virtual void StopAutoSpin(bool isClearnCount) {
    IsAutoSpin = false;
    if (isClearnCount) AutoSpinCount = 0;
  }

  // One spin. The state is not tested here: the callers spin only while waiting.
  virtual void Spin(const Core::SpinInputPtr& request) {
    if (destroyed_) return;
    if (!request || !CheckCanSpin(request)) {
      Refuse();
      return;
    }
    // A total bet of 0 or less leaves the win cap without a measure; such a spin is refused.
    if (GetTotalBetCount() <= 0) {
      CFramework::Util::LogError("Machine " + MachineId + ": total bet " +
                                 std::to_string(GetTotalBetCount()) + ", spin refused");
      Refuse();
      return;
    }
    SGMState before = GameMainState;
    LastSpinInput = request;
    GameMainState = SGMState::Spining;
    if (!OnSpinStart(request)) {
      GameMainState = before;
      Refuse();
      return;
    }
    DrawCapped(request);
    SpinReels();
  }

  virtual bool CheckCanSpin(const Core::SpinInputPtr&) { return true; }

  // Sends SpinStart. False refuses the spin (a subclass whose debit fails); nothing is drawn.
  virtual bool OnSpinStart(const Core::SpinInputPtr& request) {
    CFramework::MessageManger::SendMessage(SGMEvent::SpinStart, request);
    return true;
  }

  // The base finishes the spin kBaseReelSeconds later.
  virtual void SpinReels() {
    std::weak_ptr<char> alive = alive_;
    CFramework::SchudleManger::I()->Schudle(
        [this, alive] {
          if (!alive.expired()) OnSpinFinish();
        },
        kBaseReelSeconds);
  }

  virtual void OnSpinFinish() {
    if (destroyed_) return;
    CFramework::MessageManger::SendMessage(SGMEvent::SpinFinish, SpinResults);
    AddSpinFinishTask();
    ExeTask();
  }

  // Queues the last step; a subclass queues its own steps first and calls this last.
  virtual void AddSpinFinishTask() {
    AddTask([this] { UserSpinTaskFinish(); });
    GameMainState = SGMState::SpinTask;
    CFramework::MessageManger::SendMessage(SGMEvent::UserSpinTaskStart, SpinResults);
  }

  // Counts a finished spin down.
  virtual void CheckSpinType(const Core::SpinInputPtr& request) {
    if (!request) return;
    if (request->IsReSpin()) {
      if (--ReSpinCount <= 0) CFramework::MessageManger::SendMessage(SGMEvent::ReSpinGroupFinish);
      return;
    }
    if (request->IsAuto()) {
      if (--AutoSpinCount <= 0) CFramework::MessageManger::SendMessage(SGMEvent::AutoSpinGroupFinish);
    }
    if (request->SpinType() == Core::SlotSpinType::Free) {
      if (--FreeSpinCount <= 0) CFramework::MessageManger::SendMessage(SGMEvent::FreeSpinGroupFinish);
    }
  }

  virtual double GetResultsPayOutSum() {
    double sum = 0;
    for (const auto& result : *SpinResults) {
      if (result) sum += result->PayOutSum();
    }
    return sum;
  }

  // The last step of every chain: back to waiting.
  virtual void UserSpinTaskFinish() {
    GameMainState = SGMState::ReadingSpin;
    CFramework::MessageManger::SendMessage(SGMEvent::UserSpinTaskFinish);
  }

  virtual void StartFreeSpinGroup(const Core::SpinInputPtr& request, int count) {
    UpdateSpinType(Core::SlotSpinType::Free, count);
    CFramework::MessageManger::SendMessage(SGMEvent::FreeSpinGroupStart);
    if (GameMainState == SGMState::ReadingSpin) Spin(request);
  }

  virtual void StartAutoSpin(const Core::SpinInputPtr& request, int count) {
    StartAutoSpin(count);
    CFramework::MessageManger::SendMessage(SGMEvent::AutoSpinGroupStart);
    if (GameMainState == SGMState::ReadingSpin) Spin(request);
  }

  // --- the after-spin queue ---
  void AddTask(std::function<void()> step) {
    if (destroyed_) return;
    PCF::AddTask(SGMTask::UserSpinFnish, std::move(step));
  }
  // Runs the next queued step; nothing once the flow is destroyed.
  void ExeTask() {
    if (destroyed_) return;
    PCF::ExeTask(SGMTask::UserSpinFnish);
  }
  void ClearnTask() { PCF::ClearnTask(SGMTask::UserSpinFnish); }
  bool TaskIsFinish() const { return PCF::TaskIsFinish(SGMTask::UserSpinFnish); }

 protected:
  explicit SlotsGameMain(std::string machineId, int machineCount = 1)
      : MachineId(std::move(machineId)), MachineCount(machineCount) {}

  // The end of a concrete constructor: initialises the flow and makes it the class's I.
  void Construct() {
    InitGameMain();
    I = dynamic_cast<GM*>(this);
  }

  // Expires when the flow is destroyed; delayed callbacks hold a weak copy.
  std::weak_ptr<char> AliveToken() const { return alive_; }

 private:
  void Refuse() {
    if (IsAutoSpin) {
      StopAutoSpin(true);
      CFramework::MessageManger::SendMessage(SGMEvent::AutoSpinGroupSuspend);
    }
    CFramework::MessageManger::SendMessage(SGMEvent::SpinFail);
  }

  void DrawOnce(const Core::SpinInputPtr& request) {
    for (size_t i = 0; i < Machines.size(); ++i) {
      (*SpinResults)[i] = Machines[i] ? Machines[i]->Spin(request) : nullptr;
    }
  }

  // Draws again while the payout reaches the cap; bounded, and past the bound no win.
  void DrawCapped(const Core::SpinInputPtr& request) {
    double totalBet = static_cast<double>(GetTotalBetCount());
    for (int draw = 1;; ++draw) {
      DrawOnce(request);
      if (GetResultsPayOutSum() / totalBet < kWinCapRatio) return;
      if (draw >= kMaxCapDraws) {
        CFramework::Util::LogError("Machine " + MachineId + ": " + std::to_string(kMaxCapDraws) +
                                   " draws over the win cap, the spin settles with no win");
        for (const auto& result : *SpinResults) {
          if (result) result->Clearn();
        }
        return;
      }
    }
  }

  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  bool destroyed_ = false;
};

}  // namespace SlotsGame::Commom
