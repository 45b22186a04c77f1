/*
 * Carries the kind, the bet and two flags of a spin from the caller through the engine to the
 * result. Readers see it through an interface without setters; only the concrete class can change
 * it.
 */
#pragma once
// The request for one spin.
#include <cstdint>

#include "foundation/Reflection.h"

namespace SlotsGame::Core {

enum class SlotSpinType : int32_t {
  Other = 0,
  Cost = 1,  // a paid spin
  Free = 2,  // no coin check and no debit
};
TW_ENUM(SlotSpinType, "SlotsGame.Core.SlotSpinType", Other, Cost, Free)

class ISpinInput {
 public:
  virtual ~ISpinInput() = default;
  virtual SlotSpinType SpinType() const = 0;
  // The bet of one machine.
  virtual int64_t BetCount() const = 0;
  virtual bool IsReSpin() const = 0;
  virtual bool IsAuto() const = 0;
};

class SpinInput : public ISpinInput {
 public:
  // The re-spin and auto flags start false and are set separately.
  SpinInput(SlotSpinType spinType, int64_t betCount) : spinType_(spinType), betCount_(betCount) {}

  SlotSpinType SpinType() const override { return spinType_; }
  // SpinResult keeps the shared pointer, not a copy, so a change made here also shows in results
  // already holding this request.
  void SetSpinType(SlotSpinType spinType) { spinType_ = spinType; }
  int64_t BetCount() const override { return betCount_; }
  void SetBetCount(int64_t betCount) { betCount_ = betCount; }
  bool IsReSpin() const override { return isReSpin_; }
  void SetIsReSpin(bool isReSpin) { isReSpin_ = isReSpin; }
  bool IsAuto() const override { return isAuto_; }
  void SetIsAuto(bool isAuto) { isAuto_ = isAuto; }

 private:
  SlotSpinType spinType_;
  int64_t betCount_;
  bool isReSpin_ = false;
  bool isAuto_ = false;
};

}  // namespace SlotsGame::Core
