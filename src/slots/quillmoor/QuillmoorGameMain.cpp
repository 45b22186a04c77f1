/*
 * Runs a spin from request to payout. CheckCanSpin refuses before any coins move, OnSpinStart
 * takes the bet, SpinReels times the start and stop messages with a tween sequence, and the
 * after-spin task chain then pays the win. Each task must call ExeTask to pass control on, which
 * is how a banner can hold the chain. Delayed callbacks carry a weak alive token, since the flow
 * may be destroyed while they wait.
 */
#include "slots/quillmoor/QuillmoorGameMain.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "foundation/tables/TableDataMannager.h"
#include "framework/MessageManger.h"
#include "framework/Util.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "shell/TipUIManagerCtrl.h"
#include "vantor/tween/DOTween.h"

namespace SlotsGame::Quillmoor {

using Commom::SGMCommand;
using Commom::SGMEvent;
using Commom::WinType;
using Core::SlotSpinType;

// With no row chosen, the first table row is taken and stored, so later calls and later screens
// use the same one. If the table is empty too, a default row is stored, so the returned reference
// is valid in each case.
const ExcelReadCode::SlotsLevelConfig& QuillmoorGameMain::CurrentLevel() {
  if (!LevelConfig) {
    auto rows = ExcelReader::TableDataMannager::I().GetTableRowDatas<ExcelReadCode::SlotsLevelConfig>();
    if (rows && !rows->empty() && rows->front()) {
      LevelConfig = rows->front();
    } else {
      CFramework::Util::LogError("QuillmoorGameMain: no level row chosen and no level table");
      LevelConfig = std::make_shared<ExcelReadCode::SlotsLevelConfig>();
    }
  }
  return *LevelConfig;
}

QuillmoorGameMain::QuillmoorGameMain() : QuillmoorGameMain(1) {}

QuillmoorGameMain::QuillmoorGameMain(int machineCount) : Base(CurrentLevel().MachineId, machineCount) {
  // Called from this constructor's body rather than the base's, because virtual calls reach this
  // class's overrides only once the base part is built.
  Construct();
}

QuillmoorGameMain::~QuillmoorGameMain() {
  // The qualified name makes plain that virtual dispatch goes no further than this class during
  // destruction; after an earlier Destroy it returns at once.
  QuillmoorGameMain::Destroy();
}

void QuillmoorGameMain::Destroy() {
  if (IsDestroyed()) return;
  // The timing is stopped before the base is torn down, so no reel callback fires into a
  // half-destroyed flow.
  reelSequence_.Kill();
  reelSequence_ = vantor::Sequence();
  Base::Destroy();
}

QuillmoorMachine* QuillmoorGameMain::QLMMachine() const {
  return Machines.empty() ? nullptr : dynamic_cast<QuillmoorMachine*>(Machines[0].get());
}

void QuillmoorGameMain::CreateMachine() {
  // The base call comes first because the loop only replaces entries already in Machines; it adds
  // none.
  Base::CreateMachine();
  const auto& row = CurrentLevel();
  for (auto& machine : Machines) {
    machine = CreateQuillmoorMachine ? CreateQuillmoorMachine(row) : std::make_shared<QuillmoorMachine>(row);
    if (machine) machine->InitMachine();
  }
}

std::shared_ptr<QLMSpinInput> QuillmoorGameMain::GetSpinInput(SlotSpinType spinType) {
  int machines = static_cast<int>(Machines.size());
  // Each machine's share of the total, multiplier included: a line bet of 100 with multiplier 5 on
  // four machines totals 2000, so the request carries 500. No machines gives 0 instead of a
  // division by zero.
  auto request = std::make_shared<QLMSpinInput>(spinType, machines > 0 ? GetTotalBetCount() / machines : 0);
  request->CoinCount = PlayerGD::r().CoinCount;
  return request;
}

int64_t QuillmoorGameMain::GetTotalBetCount() {
  int64_t bet = LineBetCount();
  // The first machine alone decides whether the multiplier applies, so all machines of a flow are
  // priced alike.
  if (auto* machine = QLMMachine(); machine && machine->IsMultiLine()) bet *= machine->BetMultipler();
  return bet * static_cast<int64_t>(Machines.size());
}

std::optional<std::string> QuillmoorGameMain::CannotPlay() const {
  for (const auto& machine : Machines) {
    const auto* qlm = dynamic_cast<const QuillmoorMachine*>(machine.get());
    if (qlm && !qlm->HasValidBetList()) return "machine " + qlm->Id() + ": its bet list failed the check";
  }
  return std::nullopt;
}

std::optional<std::string> QuillmoorGameMain::CheckMachine(const ExcelReadCode::SlotsLevelConfig& row) {
  // Machines of a test's or a headless run's own making are checked when they spin.
  if (CreateQuillmoorMachine) return std::nullopt;
  // Without a configured source there is nothing to judge, and the row passes.
  auto source = Commom::IMachineConfigSource::Default();
  if (!source) return std::nullopt;
  if (auto fault = QuillmoorMachine::BetListFault(*source)) {
    return "machine " + row.MachineId + ": " + QuillmoorMachine::kConfigWorkbook + ": " + *fault;
  }
  return std::nullopt;
}

bool QuillmoorGameMain::CheckCanSpin(const Core::SpinInputPtr& request) {
  // Its draw would fail after the bet was taken: refuse before anything is taken.
  if (auto why = CannotPlay()) {
    CFramework::Util::LogError("QuillmoorGameMain: spin refused, " + *why);
    return false;
  }
  // Free spins skip the coin check but not the bet-list check above.
  if (request->SpinType() == SlotSpinType::Free) return true;
  if (PlayerGD::r().CoinCount >= GetTotalBetCount()) return true;
  if (OpenStoreList) {
    OpenStoreList();
  } else {
    CFramework::Util::LogWarning("QuillmoorGameMain: short of coins and no store list to open");
  }
  return false;
}

bool QuillmoorGameMain::OnSpinStart(const Core::SpinInputPtr& request) {
  if (request->SpinType() != SlotSpinType::Free) {
    int64_t bet = GetTotalBetCount();
    // The debit comes before the win is cleared, so a refused spin leaves the previous total
    // standing. Free spins skip this block, and their wins add to the running total.
    if (!PDM::ChangeCoin(-bet, 0, true)) {
      CFramework::Util::LogWarning("QuillmoorGameMain: the bet of " + std::to_string(bet) +
                                   " coins cannot be taken, spin refused");
      return false;
    }
    TotalWinCount = 0;
  }
  CFramework::MessageManger::SendMessage(SGMEvent::SpinStart, request);
  return true;
}

void QuillmoorGameMain::SpinReels() {
  CFramework::MessageManger::SendMessage(SGMCommand::SpinActionStart, SpinResults);
  // Level 3 with no extra wait sends the stop at 1.0 s and finishes at 1.5 s; level 4 with an
  // extra 1.2 s stops at 2.0 s and finishes at 3.7 s.
  float run = CurrentLevel().Level % 2 != 0 ? 1.0f : 2.0f;
  // Asked now, after the draw: the screen knows whether this draw needs a nudge.
  float extra = ReelStopOtherWaiTime ? ReelStopOtherWaiTime() : 0.0f;
  // NaN, infinite or negative answers count as no extra wait, so the sequence always gets a usable
  // interval.
  if (!std::isfinite(extra) || extra < 0) extra = 0;
  std::weak_ptr<char> alive = AliveToken();
  // A sequence left from an earlier spin is killed first, or its callbacks would finish this spin
  // too early.
  reelSequence_.Kill();
  reelSequence_ = vantor::DOTween::Sequence();
  reelSequence_.AppendInterval(run)
      .AppendCallback([this, alive] {
        if (!alive.expired()) CFramework::MessageManger::SendMessage(SGMCommand::SpinActionStop, SpinResults);
      })
      .AppendInterval(kStopWaitSeconds + extra)
      .AppendCallback([this, alive] {
        if (alive.expired()) return;
        // Cleared before OnSpinFinish, so code run from there already sees no reel timing in
        // progress.
        reelSequence_ = vantor::Sequence();
        OnSpinFinish();
      });
}

// Old tasks are dropped first, then the order is fixed: attached steps, the reward, and last the
// base's own steps.
void QuillmoorGameMain::AddSpinFinishTask() {
  ClearnTask();
  for (const auto& factory : SpinFinishTaskFactory) {
    if (factory) factory(SpinResults);
  }
  AddTask([this] { RewardToPlayer(); });
  Base::AddSpinFinishTask();
}

void QuillmoorGameMain::RewardToPlayer() {
  double sum = GetResultsPayOutSum();
  int64_t win = 0;
  if (std::isfinite(sum) && sum > 0) {
    // Fractions are cut off, so 12.9 pays 12. The limit is tested before the cast, because
    // converting a double beyond the int64 range is undefined; NaN, infinite and non-positive sums
    // pay 0.
    win = sum >= static_cast<double>(std::numeric_limits<int64_t>::max())
              ? std::numeric_limits<int64_t>::max()
              : static_cast<int64_t>(sum);
  }
  TotalWinCount += win;
  if (win >= 1 && !PDM::ChangeCoin(win, 0, true))
    CFramework::Util::LogError("QuillmoorGameMain: the win of " + std::to_string(win) +
                               " coins cannot be credited");
  WinType kind = GetWinType(GetTotalBetCount(), win);
  if (kind == WinType::Normal) {
    ExeTask();
    return;
  }
  // The banner's close continues the chain once, and not at all once the flow is gone.
  std::weak_ptr<char> alive = AliveToken();
  // Shared through a pointer, because copies of the std::function must all see the same flag; a
  // second close call then does nothing.
  auto done = std::make_shared<bool>(false);
  std::function<void()> next = [this, alive, done] {
    if (*done || alive.expired()) return;
    *done = true;
    ExeTask();
  };
  if (ShowWinBanner) {
    ShowWinBanner(kind, win, std::move(next));
  } else {
    TipUIManagerCtrl::I()->ShowSlotWinTip(kind, win, true, kBannerCloseSeconds, std::move(next));
  }
}

WinType QuillmoorGameMain::GetWinType(int64_t totalBet, int64_t totalWin) {
  if (totalBet <= 0 || totalWin <= 0) return WinType::Normal;
  // Integer division rounds down, so a tier starts exactly at its multiple. At a bet of 100, a win
  // of 999 gives 9 and is Normal, 1000 is Big, 1999 gives 19 and is still Big, 2000 is Huge and
  // 5000 is Epic.
  int64_t ratio = totalWin / totalBet;
  if (ratio < 10) return WinType::Normal;
  if (ratio < 20) return WinType::Big;
  if (ratio < 50) return WinType::Huge;
  return WinType::Epic;
}

Game::Types QuillmoorGameMain::GetMaxWinType() const {
  Game::Types best = Game::Types::none;
  bool first = true;
  for (const auto& machine : Machines) {
    auto* qlm = dynamic_cast<QuillmoorMachine*>(machine.get());
    if (!qlm) continue;
    Game::Types kind = qlm->GetMaxWinType();
    // The lowest enum value wins. The first machine's kind is taken whatever it is, so the
    // starting value none survives only when no Quillmoor machine is present.
    if (first || static_cast<int>(kind) < static_cast<int>(best)) best = kind;
    first = false;
  }
  return best;
}

void QuillmoorGameMain::ChangeTotailWinCount(int64_t count, bool isBroadcast) {
  TotalWinCount += count;
  // The message carries the change, not the new total, which is already updated when listeners
  // run.
  if (isBroadcast) CFramework::MessageManger::SendMessage(SGMEvent::WinCountChange, count);
}

}  // namespace SlotsGame::Quillmoor
