#pragma once
// The animated reel of a slot machine: a vertical recycling strip that turns at a set speed
// every frame (in the scheduler's late pass), stops so that freshly drawn result rows land in
// the window with a short overshoot, and can then shift by whole cells (the nudge). The
// spinner knows no symbols: every cell that gets a data index and a row goes to the binder.
//
// Rows: a cell whose posIndex is r (0 .. RowCount - 1) shows visible row r counted from the
// top; -1 marks a filler. While the reel turns every cell is a filler.
//
// Cells added by a stop or a nudge come from this spinner's own pool of spare nodes (or are
// new copies of the template); the next start gives the far ones back, so no node is
// destroyed while the machine is open.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/SchudleManger.h"
#include "slots/screen/LoopScrollReel.h"
#include "vantor/core/Routine.h"
#include "vantor/tween/Tween.h"

namespace SlotsGame::Commom {

// The reel as the machine screens drive it.
class ISlotReelSpinner {
 public:
  using Binder = CFramework::LoopScrollReel::Binder;
  virtual ~ISlotReelSpinner() = default;
  virtual int Index() const = 0;
  virtual void StartSpin(float startSpeed) = 0;
  virtual void StopSpin(float acceleratTime) = 0;
  virtual void Init(int index, int rowCount, Binder updateDataIndex, vantor::Node* itemPrefab,
                    vantor::Node* contaner) = 0;
  virtual void CreateItems(int64_t startIndex) = 0;
  virtual vantor::Node* GetItem(int posIndex) = 0;
};

// A spinner held across frames: empty once its component is destroyed.
class ReelSpinnerRef {
 public:
  ReelSpinnerRef() = default;
  explicit ReelSpinnerRef(ISlotReelSpinner* spinner);

  ISlotReelSpinner* Get() const;
  ISlotReelSpinner* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // The spinner's component, or none when it is not one (or is gone).
  vantor::Component* Component() const { return component_.Get(); }

 private:
  ISlotReelSpinner* spinner_ = nullptr;
  vantor::Ref<vantor::Component> component_;
  bool isComponent_ = false;
};

class SlotReelSpinner : public CFramework::LoopScrollReel, public ISlotReelSpinner {
 public:
  using Binder = CFramework::LoopScrollReel::Binder;
  // The stop lands in at least this long.
  static constexpr float kMinStopSeconds = 0.3f;

  std::string SpinerName = "SlotReelSpinner";

  int Index() const override { return LoopScrollReel::Index(); }
  int RowCount() const { return rowCount_; }
  bool IsSpining() const { return isSpining; }
  float ItemHeight() const { return itemHeight; }
  // SpinerName, Index and this component's id joined by "_": one pool per spinner.
  std::string ItemPoolKey() const;

  using LoopScrollReel::Init;
  void Init(int index, int rowCount, Binder updateDataIndex, vantor::Node* itemPrefab,
            vantor::Node* contaner) override;
  void CreateItems(int64_t startIndex) override { LoopScrollReel::CreateItems(startIndex); }
  vantor::Node* GetItem(int posIndex) override { return LoopScrollReel::GetItem(posIndex); }

  // Constant speed, no ramp (units a second; positive moves the strip down).
  void StartSpin(float startSpeed) override { StartSpin(startSpeed, startSpeed, 0); }
  // Ramps linearly from startSpeed to targetSpeed in acceleratTime. A reel that already
  // turns only takes the new values.
  virtual void StartSpin(float startSpeed, float targetSpeed, float acceleratTime);
  // Stops and lands the result rows in max(acceleratTime, 0.3) s; nothing when not turning.
  void StopSpin(float acceleratTime) override;
  // Shifts the reel up (dir +1) or down (dir -1) by count cells in time seconds, re-binding
  // every cell; other directions do nothing.
  void MoveAllItem(int count, int dir, float time);

  // Calls action(dataIndex, posIndex, node) for every cell in strip order.
  void OprationItems(const std::function<void(int64_t, int, vantor::Node*)>& action) const;
  // The node of the first cell whose posIndex equals the argument.
  vantor::Node* GetItemByPosIndex(int posIndex) const;
  void RemoveAllItems();
  void RemoveItemByPos(const std::vector<int>& rows);

  std::string ReelClassName() const override { return "SlotReelSpinner"; }
  void OnDestroy() override;

  // Registers the component for panel templates.
  static void RegisterType();

 protected:
  virtual void DoStartSpin();
  // One frame of turning; false ends the per-frame call.
  virtual bool SpinUpdate(float pt, int ct);
  virtual vantor::Node* GetItemFromPool();
  void PushToPool(vantor::Node* node);
  // Ends a landing or nudge still writing the cells' positions.
  void StopCellMotion();
  // Ends the per-frame turning (the reel stays where it is).
  void EndTurning();

  float startSpeed = 0;
  float targetSpeed = 0;
  float acceleratTime = 0;
  float acceleratUseTime = 0;
  bool isSpining = false;
  float itemHeight = 0;

 private:
  CFramework::SchudleManger::LoopAction spinUpdate_;
  int rowCount_ = 0;
  vantor::Tweener landing_;
  vantor::Coroutine nudge_;
};

}  // namespace SlotsGame::Commom
