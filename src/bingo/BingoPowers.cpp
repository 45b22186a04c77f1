/*
 * Drives one power through picking, charging, use and cooling. InitNowUsePower picks a kind in
 * stock and enters Charging, or NoPower when there is none; DoCharge leads to PowerUp. UsePower
 * spends the power but leaves the state alone, so the caller has to start the cooling, whose loop
 * ends in DoCoolFinish and a new pick.
 */
#include "bingo/BingoPowers.h"

#include "player/PDM.h"

#include "foundation/CTuple.h"
#include "foundation/RandomHelper.h"
#include "framework/MessageManger.h"
#include "framework/SchudleManger.h"
#include "player/PlayerDataBase.h"
#include "player/PlayerGD.h"

namespace Bingo::Core {

using ClientServerLib::RandomHelper;


bool BingoPowers::DefaultChangePower(const ToolsItem& change) {
  // Powers are wealth: they change through the one facade, which saves and announces.
  if (change.Count == 0) return false;
  return PDM::ChangePower(change, true);
}

BingoPowers::BingoPowers() = default;

BingoPowers::~BingoPowers() {
  // A cooling loop still running sees the change and ends without calling back.
  *coolSerial_ = UINT64_MAX;
}

void BingoPowers::InitNowUsePower() {
  NowIsUse = false;
  NowCharge = 0;
  std::vector<ToolsItem> candidates = GetCanUsePowers();
  if (candidates.empty()) {
    NowUseType = ToolsItem(ItemType::None, 0);
    ChangeState(PowerState::NoPower);
    return;
  }
  const ToolsItem picked = RandomHelper::RandomGet(candidates, false);
  // The entry's stock count is replaced by 1. The type is set before ChangeState, so the state
  // callback already sees the new power.
  NowUseType = ToolsItem(picked.Type, 1);
  ChangeState(PowerState::Charging);
}

std::vector<ToolsItem> BingoPowers::GetCanUsePowers() {
  std::vector<ToolsItem> result;
  const auto& powers = PlayerGD::r().PowerData;
  if (!powers) return result;
  for (const ToolsItem& item : *powers) {
    if (item.Count > 0) result.push_back(item);
  }
  return result;
}

bool BingoPowers::DoCharge(int32_t step) {
  if (step == -1) step = ChargeStep;
  if (NowState != PowerState::Charging) return false;
  const int32_t old = NowCharge;
  // With the defaults the fourth step powers up. The charge is not clamped: two steps of 3 leave
  // it at 6.
  NowCharge += step;
  if (OnChargeUpdate) OnChargeUpdate(old, NowCharge);
  if (NowCharge >= ChargeFullNeed) {
    ChangeState(PowerState::PowerUp);
    return true;
  }
  return false;
}

bool BingoPowers::UsePower(const std::optional<ToolsItem>& item) {
  // One spend per pick: the flag stays set until InitNowUsePower clears it. A refused spend leaves
  // it unset, so the caller may try again.
  if (NowIsUse) return false;
  const ToolsItem& power = item ? *item : NowUseType;
  const PowerChanger& changer = ChangePower;
  const ToolsItem spend(power.Type, -1);
  const bool ok = changer ? changer(spend) : DefaultChangePower(spend);
  if (!ok) return false;
  NowIsUse = true;
  return true;
}

void BingoPowers::ChangeState(PowerState state) {
  const PowerState old = NowState;
  NowState = state;
  if (OnStateUpdate) OnStateUpdate(old, state);
}

void BingoPowers::StartCool() {
  ChangeState(PowerState::Cooling);
  // If a loop with serial 1 is still running, this makes the serial 2 and that loop stops on its
  // next call.
  const uint64_t serial = ++*coolSerial_;
  std::weak_ptr<uint64_t> alive = coolSerial_;
  BingoPowers* self = this;
  CFramework::SchudleManger::I()->PerFrame(
      CFramework::SchudleManger::LoopAction([alive, serial, self](float elapsed, int) {
        auto current = alive.lock();
        // The cycle is gone, or a newer cooling replaced this one.
        if (!current || *current != serial) return false;
        // Read on each pass, so switching to Rapid 4 s into a normal cooling finishes it on the
        // next pass. The raw self pointer is used only after the check above has passed.
        const float duration = self->CoolType == PowerCoolType::Rapid ? self->RapidCoolTime : self->CoolTime;
        if (self->OnCoolUpdate) self->OnCoolUpdate(duration > 0 ? elapsed / duration : 1.0f);
        if (elapsed > duration) {
          self->DoCoolFinish();
          return false;
        }
        return true;
      }));
}

}  // namespace Bingo::Core
