#pragma once
// The power cycle of a bingo game: pick one power at random from the player's stock (the power
// inventory of PlayerGD), charge it step by step until it is powered up, let the game use it
// (one is taken from the stock), cool down for 6 s (3 s in rapid mode) and pick again. Every
// change is reported through the three callbacks for the view.
//
//   auto powers = BingoPowers::Create<BingoPowers>();   // made, then the first pick
//   if (powers->DoCharge(-1)) { ... powered up ... }
//   if (powers->UsePower(std::nullopt)) powers->StartCool();
//
// The cooling runs on the scheduler's late pass; it ends quietly when the cycle object goes.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "player/ToolsItem.h"
#include "foundation/Reflection.h"

namespace Bingo::Core {

enum class PowerState : int32_t { None = 0, Charging = 1, PowerUp = 2, Cooling = 3, NoPower = 4 };
TW_ENUM(PowerState, "Bingo.Core.PowerState", None, Charging, PowerUp, Cooling, NoPower)

enum class PowerCoolType : int32_t { Normal = 0, Rapid = 1 };
TW_ENUM(PowerCoolType, "Bingo.Core.PowerCoolType", Normal, Rapid)

class BingoPowers {
 public:
  // Takes change.Count of change.Type from (or adds it to) the player's power inventory and
  // announces it; false when refused. Empty: DefaultChangePower.
  using PowerChanger = std::function<bool(const ToolsItem& change)>;
  static inline PowerChanger ChangePower;
  // The inventory rules of the wealth facade: a removal beyond the stock, or of a kind the
  // player does not hold, is refused; a count of 0 is refused. The change is saved with the
  // game record on the next frame and announced as PowerDataChange (21) with the
  // (old, new) totals of all powers.
  static bool DefaultChangePower(const ToolsItem& change);

  // A cycle of type T with its first pick made (the pick is overridable, so it cannot run in
  // the constructor).
  template <class T, class... Args>
  static std::shared_ptr<T> Create(Args&&... args) {
    auto powers = std::make_shared<T>(std::forward<Args>(args)...);
    powers->InitNowUsePower();
    return powers;
  }

  BingoPowers();
  virtual ~BingoPowers();
  BingoPowers(const BingoPowers&) = delete;
  BingoPowers& operator=(const BingoPowers&) = delete;

  virtual void InitNowUsePower();
  // The inventory entries with a count above 0, in inventory order.
  virtual std::vector<ToolsItem> GetCanUsePowers();
  // -1: ChargeStep. True when this step powered up.
  virtual bool DoCharge(int32_t step);
  // Spends one of item's kind (none: the power being charged). True on success.
  virtual bool UsePower(const std::optional<ToolsItem>& item);
  virtual void ChangeState(PowerState state);
  virtual void ChangeCoolType(PowerCoolType coolType) { CoolType = coolType; }
  virtual void StartCool();
  virtual void DoCoolFinish() { InitNowUsePower(); }

  bool IsFull() const { return NowCharge >= ChargeFullNeed; }

  PowerState NowState = PowerState::None;
  ToolsItem NowUseType;
  PowerCoolType CoolType = PowerCoolType::Normal;
  float CoolTime = 6;
  float RapidCoolTime = 3;
  int32_t NowCharge = 0;
  int32_t ChargeFullNeed = 4;
  int32_t ChargeStep = 1;
  bool NowIsUse = false;
  std::function<void(float progress)> OnCoolUpdate;
  std::function<void(int32_t oldCharge, int32_t newCharge)> OnChargeUpdate;
  std::function<void(PowerState oldState, PowerState newState)> OnStateUpdate;

 private:
  // Lets a running cooling loop see that its cycle is gone or that a newer cooling began.
  std::shared_ptr<uint64_t> coolSerial_ = std::make_shared<uint64_t>(0);
};

}  // namespace Bingo::Core
