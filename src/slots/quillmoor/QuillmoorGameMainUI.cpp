/*
 * Drives the slot screen from messages of the game flow and sends the player's taps back to it.
 * The constructor subscribes to the message bus, and `TwMethods` says which event or command
 * reaches which handler; `InitUI` then binds the buttons and the reel spinners. A tap only asks
 * the flow to spin: the reels move when the flow answers with the start and stop commands, which
 * build tween sequences kept in `reelSequences_`. Work that runs later tests the alive token or
 * the flow's state again before acting. `Destroy` undoes the subscriptions and kills the sequences
 * before the base cleans up.
 */
#include "slots/quillmoor/QuillmoorGameMainUI.h"

#include <algorithm>
#include <utility>

#include "framework/AppConst.h"
#include "framework/DataContaner.h"
#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "framework/Util.h"
#include "player/PlayerGOD.h"
#include "shell/TopBarCtrl.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/QLMDefine.h"
#include "slots/quillmoor/QLMPCF.h"
#include "slots/quillmoor/SlotsInfoUICtrl.h"
#include "vantor/tween/DOTween.h"

namespace SlotsGame::Quillmoor {

using ClientServerLib::LocalMsgHanderAttribute;
using ClientServerLib::Object;
using Commom::ISlotReelSpinner;
using Commom::ReelSpinnerRef;
using Commom::SGMCommand;
using Commom::SGMEvent;
using Commom::SGMState;
using Commom::SlotReelSpinner;
using Core::SlotSpinType;

namespace {

const vantor::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Changes the colour alone; whether the control accepts input is set separately by the caller. A
// null control, or one without an image on its own node, is left as it is.
void Tint(vantor::Component* control, bool ok) {
  if (!control) return;
  if (auto* image = control->node()->GetComponent<vantor::Image>())
    image->color = ok ? vantor::Color::white() : kGrey;
}

}  // namespace

QuillmoorGameMainUI::QuillmoorGameMainUI(QuillmoorGameMain* gameMain, vantor::Component* host)
    : Base(gameMain, host), qlmGameMain(gameMain) {
  Base::I = this;
  CFramework::MessageManger::I()->AddEvent<QuillmoorGameMainUI>(this);
  if (gameMain) {
    // The flow keeps this closure and may call it after the screen is gone, so the token is tested
    // before `this` is touched; an expired token means no extra wait.
    std::weak_ptr<char> alive = AliveToken();
    gameMain->ReelStopOtherWaiTime = [this, alive] { return alive.expired() ? 0.0f : ReelSpinOtherWait(); };
  }
  if (CFramework::AppConst::DebugMode)
    CFramework::UIManager::I()->OpenUI<SlotsInfoUICtrl>(UITypeDefine::SlotsInfoUI);
}

// The qualified call names this class's version, the one virtual dispatch would reach in a
// destructor anyway. If `Destroy` already ran, its `destroyed_` test makes this a no-op.
QuillmoorGameMainUI::~QuillmoorGameMainUI() {
  QuillmoorGameMainUI::Destroy();
}

void QuillmoorGameMainUI::Destroy() {
  if (destroyed_) return;
  // Either singleton may be null here, so both are tested. Leaving the bus comes before the rest
  // of the teardown, so no message finds a half-dismantled screen.
  if (auto* ui = CFramework::UIManager::I()) ui->Close(UITypeDefine::SlotsInfoUI, true, true);
  if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<QuillmoorGameMainUI>(this);
  KillSequences();
  if (SpinButton) {
    SpinButton->onClick.RemoveListener(spinTapToken_);
    SpinButton->onHold.RemoveListener(spinHoldToken_);
  }
  if (PayOutButton) PayOutButton->onClick.RemoveListener(payoutToken_);
  Base::Destroy();
}

// Kills first and clears second: once the list is empty no handle is left through which a running
// sequence could be stopped.
void QuillmoorGameMainUI::KillSequences() {
  for (auto& sequence : reelSequences_) sequence.Kill();
  reelSequences_.clear();
}

int QuillmoorGameMainUI::Level() {
  return QuillmoorGameMain::LevelConfig ? QuillmoorGameMain::LevelConfig->Level : 0;
}

void QuillmoorGameMainUI::InitUI() {
  Base::InitUI();
  InitDefaultBet();
  // One button carries two gestures: a tap asks for a single spin, a hold starts an automatic run.
  // The tokens are kept because `Destroy` needs them to unbind.
  if (SpinButton) {
    spinTapToken_ = SpinButton->onClick.AddListener([this] { OnSpinButtonClick(); }, Host.Get());
    spinHoldToken_ = SpinButton->onHold.AddListener([this] { OnSpinButtonHold(); }, Host.Get());
  } else {
    CFramework::Util::LogWarning("QuillmoorGameMainUI: no spin button to bind");
  }
  if (PayOutButton)
    payoutToken_ = PayOutButton->onClick.AddListener([this] { OnClickPayoutButton(); }, Host.Get());
  InitReelSpinners();
}

// The saved value is a bet amount, not an index, and -1 means nothing was saved. With bets {100,
// 200, 500}, a saved 200 selects index 1, while a saved 300 is not in the list and passes -1 to
// the flow.
void QuillmoorGameMainUI::InitDefaultBet() {
  if (!qlmGameMain) return;
  int64_t saved = PlayerGOD::r().LastBetCount;
  if (saved == -1 || !qlmGameMain->LineBetList) return;
  const auto& bets = *qlmGameMain->LineBetList;
  auto it = std::find(bets.begin(), bets.end(), saved);
  qlmGameMain->UpdateLineBetIndex(it == bets.end() ? -1 : static_cast<int>(it - bets.begin()));
}

// Here and in the two bet handlers the sound comes before the base call, so it is heard whether or
// not the base then changes anything.
void QuillmoorGameMainUI::OnStopAutoClick() {
  QLMPCF::PlaySound(SoundType::click);
  Base::OnStopAutoClick();
}
void QuillmoorGameMainUI::OnBetAddClick() {
  QLMPCF::PlaySound(SoundType::bet_raise);
  Base::OnBetAddClick();
}
void QuillmoorGameMainUI::OnBetReduceClick() {
  QLMPCF::PlaySound(SoundType::bet_down);
  Base::OnBetReduceClick();
}

// Shared gate of tap and hold. The pointer and destroyed tests must stay first, as the later terms
// read the flow. Requiring the `Cost` type keeps the button from starting a spin while the flow is
// in another spin type.
bool QuillmoorGameMainUI::CanTapSpin() const {
  return qlmGameMain && !qlmGameMain->IsDestroyed() && qlmGameMain->SpinType == SlotSpinType::Cost &&
         qlmGameMain->GameMainState == SGMState::ReadingSpin;
}

void QuillmoorGameMainUI::OnSpinButtonClick() {
  if (destroyed_ || !CanTapSpin()) return;
  QLMPCF::PlaySound(SoundType::click);
  qlmGameMain->Spin(qlmGameMain->GetSpinInput(SlotSpinType::Cost));
}

void QuillmoorGameMainUI::OnSpinButtonHold() {
  if (destroyed_ || !CanTapSpin()) return;
  QLMPCF::PlaySound(SoundType::auto_active);
  qlmGameMain->StartAutoSpin(qlmGameMain->GetSpinInput(SlotSpinType::Cost), kAutoSpinCount);
}

// A nudge begins 0.5 s after the last stop callback and moves for 0.3 s, 0.8 s together, hence a
// full second. Adjusts {0, 0, 1} give 1; all zeros, or an empty list, give 0.
float QuillmoorGameMainUI::ReelSpinOtherWait() const {
  QuillmoorMachine* machine = qlmGameMain ? qlmGameMain->QLMMachine() : nullptr;
  if (!machine) return 0;
  const auto& adjusts = machine->QLMGame().Adjusts();
  return std::all_of(adjusts.begin(), adjusts.end(), [](int n) { return n == 0; }) ? 0.0f : 1.0f;
}

void QuillmoorGameMainUI::OnReceiveSpinAction(SGMCommand cmd, Object) {
  if (destroyed_) return;
  if (cmd == SGMCommand::SpinActionStop) {
    StopReels();
  } else if (cmd == SGMCommand::SpinActionStart) {
    SpinReels();
  }
}

// A null container is skipped without shifting the others, so container 1 still belongs to machine
// 1. Surplus containers or machines are ignored, and entries without a matching child keep their
// old value.
void QuillmoorGameMainUI::InitWinLineEffects(const std::vector<vantor::Node*>& containers) {
  if (containers.empty() || !qlmGameMain) return;
  for (size_t mi = 0; mi < WinLineEffects.size() && mi < containers.size(); ++mi) {
    vantor::Node* box = containers[mi];
    if (!box) continue;
    const auto& children = box->children();
    for (size_t i = 0; i < children.size(); ++i) WinLineEffects[mi][static_cast<int>(i)] = children[i];
  }
}

void QuillmoorGameMainUI::InitReelSpinners() {
  for (size_t mi = 0; mi < ReelSpinners.size(); ++mi) {
    auto engine = EngineOf(static_cast<int>(mi));
    if (!engine) continue;
    const auto& reels = engine->Reels();
    // The table is sized for all reels before any spinner is set up, because `cells` below refers
    // into it across the `InitReelSpinner` call; the table must not be replaced during that call.
    SpinerReelItems[mi] = CellTable(reels.size());
    if (!ReelSpinners[mi]) continue;
    auto& spinners = *ReelSpinners[mi];
    for (size_t i = 0; i < spinners.size() && i < reels.size(); ++i) {
      int rows = reels[i] ? reels[i]->ResultCount() : 0;
      auto& cells = (*SpinerReelItems[mi])[i];
      cells.assign(static_cast<size_t>(rows), NodeRef());
      Base::InitReelSpinner(static_cast<int>(mi), spinners[i], static_cast<int>(i), rows);
      if (!spinners[i]) continue;
      // Turns the spinner's top-down order into the engine's bottom-up one: with 3 rows, item 0
      // goes to cell 2 and item 2 to cell 0.
      for (int r = 0; r < rows; ++r) cells[static_cast<size_t>(rows - 1 - r)] = spinners[i]->GetItem(r);
    }
  }
}

// Paints one cell in one of two ways: inside the window it shows the engine's board, outside it
// the reel strip. The spinner's own index picks the reel, and an index without a reel leaves the
// node untouched.
void QuillmoorGameMainUI::OnSpinerItemUpdate(int mi, ISlotReelSpinner* spinner, vantor::Node* node,
                                             int64_t dataIndex, int posIndex) {
  if (!spinner || !node) return;
  auto engine = EngineOf(mi);
  if (!engine) return;
  const auto& reels = engine->Reels();
  const int reelIndex = spinner->Index();
  if (reelIndex < 0 || static_cast<size_t>(reelIndex) >= reels.size() ||
      !reels[static_cast<size_t>(reelIndex)])
    return;
  const auto& reel = reels[static_cast<size_t>(reelIndex)];
  const int rc = reel->ResultCount();
  vantor::Component* host = Host.Get();

  // Data indices fall as the reel turns, so read from the bottom up the window shows the
  // strip in its order.
  int64_t d = static_cast<int64_t>(rc) - 1 - dataIndex;
  CFramework::AttachDataExtention::AddData(node, host, DataIndexKey, d);
  Symbol symbol;
  // Cells beyond the window have no board row, so they take a strip symbol and use child 1 for
  // display whatever their position.
  if (posIndex < 0 || posIndex >= rc) {
    CFramework::AttachDataExtention::AddData(node, host, PosIndexKey, 1);
    if (d < 0) d = static_cast<int64_t>(rc) - d - 1;
    const int64_t length = static_cast<int64_t>(reel->ReelItems().size());
    // Wraps the position round the strip: with 3 rows and a strip of 20, data index -20 gives d =
    // 22 and so strip item 2. The length test above prevents a division by zero on an empty strip.
    if (length > 0) symbol = reel->GetReelItem(static_cast<int>(((d % length) + length) % length));
  } else {
    CFramework::AttachDataExtention::AddData(node, host, PosIndexKey, posIndex);
    const int row = rc - 1 - posIndex;
    // The node is recorded under its engine row, so later lookups by board position find the node
    // now showing it. With 3 rows, position 0 is recorded as row 2.
    RecordCell(mi, reelIndex, row, node);
    auto cell = engine->GetItem(reelIndex, row);
    symbol = cell ? cell->Id() : nullptr;
  }
  // The symbol can still be null here, after an empty strip or a missing board cell, and is passed
  // on as such.
  ShowSpinnerItem(symbol, node);
}

void QuillmoorGameMainUI::SpinReels() {
  // Picks sound 1 or 2 by level: level 4 gives 1, level 5 gives 2. Adding 2 before the second
  // remainder keeps a negative level in range, since % keeps the sign in C++.
  QLMPCF::PlaySound(SoundType::spin + std::to_string((Level() % 2 + 2) % 2 + 1));
  // Drops finished handles only. A sequence still running stays listed so that `KillSequences` can
  // reach it.
  std::erase_if(reelSequences_, [](const vantor::Sequence& s) { return !s.IsActive(); });
  for (size_t mi = 0; mi < ReelSpinners.size(); ++mi) {
    auto engine = EngineOf(static_cast<int>(mi));
    if (!engine || !ReelSpinners[mi]) continue;
    vantor::Sequence sequence = vantor::DOTween::Sequence().SetLink(Host.Get());
    for (const ReelSpinnerRef& spinner : *ReelSpinners[mi]) {
      if (!spinner) continue;
      int index = spinner->Index();
      const auto& reels = engine->Reels();
      if (index < 0 || static_cast<size_t>(index) >= reels.size() || !reels[static_cast<size_t>(index)] ||
          !reels[static_cast<size_t>(index)]->IsActive())
        continue;
      // Intervals in a sequence add up, so the gaps grow: reels 0, 1 and 2 start at 0.03, 0.09 and
      // 0.18 s. A skipped reel adds no gap. The callback holds its own spinner reference and tests
      // it again when it fires.
      sequence.AppendInterval(kStaggerSeconds * static_cast<float>(index + 1)).AppendCallback([spinner] {
        if (spinner) spinner->StartSpin(kReelSpeed);
      });
    }
    reelSequences_.push_back(sequence);
  }
}

void QuillmoorGameMainUI::StopReels() {
  std::erase_if(reelSequences_, [](const vantor::Sequence& s) { return !s.IsActive(); });
  for (size_t mi = 0; mi < ReelSpinners.size(); ++mi) {
    auto engine = EngineOf(static_cast<int>(mi));
    if (!engine || !ReelSpinners[mi]) continue;
    auto machine = std::dynamic_pointer_cast<QuillmoorMachine>(qlmGameMain->Machines[mi]);
    // A copy, because the nudge callback captures the list and runs after this method has
    // returned.
    const std::vector<ReelSpinnerRef> spinners = *ReelSpinners[mi];
    vantor::Sequence sequence = vantor::DOTween::Sequence().SetLink(Host.Get());
    for (const ReelSpinnerRef& spinner : spinners) {
      if (!spinner) continue;
      int index = spinner->Index();
      const auto& reels = engine->Reels();
      if (index < 0 || static_cast<size_t>(index) >= reels.size() || !reels[static_cast<size_t>(index)] ||
          !reels[static_cast<size_t>(index)]->IsActive())
        continue;
      sequence.AppendInterval(kStaggerSeconds * static_cast<float>(index + 1)).AppendCallback([spinner] {
        if (spinner) spinner->StopSpin(kStopSeconds);
      });
    }
    // Taken now, so the nudge uses the amounts of the spin being stopped even if the game's values
    // change before it runs. A machine of another type yields an empty list and no nudge.
    std::vector<int> adjust = machine ? machine->QLMGame().Adjusts() : std::vector<int>{};
    if (std::any_of(adjust.begin(), adjust.end(), [](int n) { return n != 0; })) {
      // Held weakly so that a pending sequence does not keep the machine alive.
      std::weak_ptr<QuillmoorMachine> held = machine;
      // With three active reels the last stop is called at 0.18 s and takes 0.3 s, so the nudge at
      // 0.68 s finds the reels at rest.
      sequence.AppendInterval(kNudgeDelaySeconds).AppendCallback([held, adjust, spinners] {
        auto target = held.lock();
        if (!target) return;
        // Must precede the moves: it writes the adjusted window to the engine, and cells repainted
        // during the move read their symbols from there.
        target->RebuildAdjustResult();
        // Amounts are matched by place in the spinner list, not by `Index()`, so that list has to
        // be in reel order.
        for (size_t i = 0; i < adjust.size() && i < spinners.size(); ++i) {
          if (adjust[i] == 0) continue;
          if (auto* reel = dynamic_cast<SlotReelSpinner*>(spinners[i].Get()))
            reel->MoveAllItem(1, adjust[i], kNudgeSeconds);
        }
      });
    }
    reelSequences_.push_back(sequence);
  }
}

// Wipes the previous win before the reels turn: grid marks, line pictures, then the "Win" clips on
// the symbols. Nothing here depends on the message, so a repeated call does no harm.
void QuillmoorGameMainUI::OnSpinStart(SGMEvent, Object) {
  ClearGridMarks();
  for (size_t mi = 0; mi < WinLineEffects.size(); ++mi) {
    OprationWinLines(
        static_cast<int>(mi), [](vantor::Node* picture) { picture->SetActive(false); }, nullptr);
  }
  for (const auto& list : ReelSpinners) {
    if (!list) continue;
    for (const ReelSpinnerRef& spinner : *list) {
      vantor::Component* component = spinner.Component();
      if (!component) continue;
      for (auto* clip : component->node()->GetComponentsInChildren<vantor::Animation>(false))
        AnimationExtent::MyStop(clip, "Win", true);
    }
  }
}

// Everything is read from the flow and nothing from the message, so one handler serves many events
// and their order does not matter. The stop button and the spin button trade places with
// `IsAutoSpin`.
void QuillmoorGameMainUI::UpdateUIEvent(SGMEvent, Object) {
  if (!qlmGameMain) return;
  const bool autoSpin = qlmGameMain->IsAutoSpin;
  if (StopAutoButton) {
    StopAutoButton->node()->SetActive(autoSpin);
    StopAutoButton->SetInteractable(autoSpin);
    Tint(StopAutoButton.Get(), autoSpin);
  }
  if (SpinButton) {
    // Pending free spins or re-spins disable the button even in the ready state, since those spins
    // are not the player's to start.
    bool ok = qlmGameMain->GameMainState == SGMState::ReadingSpin && qlmGameMain->FreeSpinCount == 0 &&
              qlmGameMain->ReSpinCount == 0;
    SpinButton->SetInteractable(ok);
    Tint(SpinButton.Get(), ok);
    SpinButton->node()->SetActive(!autoSpin);
  }
  UpdateUIText();
  UpdateBetButtonState();
}

// The token drops the action once the screen is gone. Actions here carry a raw flow pointer, so
// the flow object must live as long as the screen, and each action has to check the flow's state
// anew after the delay.
void QuillmoorGameMainUI::Continue(float seconds, std::function<void()> action) {
  std::weak_ptr<char> alive = AliveToken();
  CFramework::SchudleManger::I()->Schudle(
      [alive, action = std::move(action)] {
        if (!alive.expired()) action();
      },
      seconds, Host.Get());
}

void QuillmoorGameMainUI::OnUserSpinTaskFinish(SGMEvent, Object) {
  if (destroyed_ || !qlmGameMain || qlmGameMain->IsDestroyed()) return;
  QuillmoorGameMain* flow = qlmGameMain;
  // Re-spins go before automatic play, so an automatic run resumes only when none are left. The
  // next one repeats the type of the last spin, or `Cost` when there was none.
  if (flow->ReSpinCount > 0) {
    Continue(1.0f, [flow] {
      if (flow->IsDestroyed() || flow->GameMainState != SGMState::ReadingSpin) return;
      SlotSpinType type = flow->LastSpinInput ? flow->LastSpinInput->SpinType() : SlotSpinType::Cost;
      flow->Spin(flow->GetSpinInput(type));
    });
  } else if (flow->IsAutoSpin && flow->FreeSpinCount <= 0) {
    // The run may have been stopped or another spin begun meanwhile.
    Continue(flow->GetResultsPayOutSum() > 0 ? 1.0f : 0.5f, [flow] {
      if (flow->IsDestroyed() || !flow->IsAutoSpin || flow->GameMainState != SGMState::ReadingSpin) return;
      flow->Spin(flow->GetSpinInput(SlotSpinType::Cost));
    });
  }
}

// Receives the end of both group kinds but acts on the automatic one alone, returning the flow to
// paid spins with a count of 0.
void QuillmoorGameMainUI::OnFreeSpinGroupFinish(SGMEvent id, Object) {
  if (id == SGMEvent::AutoSpinGroupFinish && qlmGameMain) qlmGameMain->UpdateSpinType(SlotSpinType::Cost, 0);
}

// Stores the amount rather than the index, which is the form `InitDefaultBet` searches for.
void QuillmoorGameMainUI::OnBetCountChange(SGMEvent, Object) {
  if (qlmGameMain) PlayerGOD::w().LastBetCount = qlmGameMain->LineBetCount();
}

void QuillmoorGameMainUI::OnWinCountChange(SGMEvent id, Object) {
  if (destroyed_ || !qlmGameMain) return;
  // A finished spin celebrates only if it paid and no bonus is waiting; a win count change skips
  // this test and always goes on to the sound.
  if (id == SGMEvent::SpinFinish) {
    QuillmoorMachine* machine = qlmGameMain->QLMMachine();
    bool bonusPending = machine && machine->QLMGame().isBonusAvailable;
    if (!(qlmGameMain->GetResultsPayOutSum() > 0) || bonusPending) return;
  }
  // Chooses among three sounds by level: level 3 gives 1, level 5 gives 3.
  QLMPCF::PlaySound(SoundType::win + std::to_string((Level() % 3 + 3) % 3 + 1));
  vantor::Component* host = Host.Get();
  if (!host) return;
  std::weak_ptr<char> alive = AliveToken();
  vantor::Ref<vantor::Component> hostRef(host);
  // The positions are read when the callback runs, not now, so the coins start from where the win
  // text is then. The token is tested first because `TotalWinText` is a member of this screen.
  CFramework::SchudleManger::I()->NextFrameCallOnce(static_cast<int64_t>(host->GetInstanceID()),
                                                    kCoinFlightFrames, [this, alive, hostRef] {
                                                      if (alive.expired() || !hostRef || !TotalWinText)
                                                        return;
                                                      TopBarCtrl* bar = TopBarCtrl::I();
                                                      if (!bar || !bar->CoinIcon) return;
                                                      TipUIManagerCtrl::MultipleFlyData fly;
                                                      fly.objType = TipUIManagerCtrl::FlyObjType::Coin;
                                                      fly.startPos = TotalWinText->node()->position();
                                                      fly.endPos = bar->CoinIcon->position();
                                                      fly.count = 7;
                                                      fly.time = 0.5f;
                                                      fly.interval = 0.1f;
                                                      if (FlyCoins) {
                                                        FlyCoins(fly);
                                                      } else {
                                                        TipUIManagerCtrl::I()->MultipleFlyObj(fly);
                                                      }
                                                    });
}

// An id may appear under several handlers: `UserSpinTaskFinish` both refreshes the buttons and
// continues play. A handler that branches on its id, such as `OnWinCountChange`, relies on exactly
// the ids listed beside it.
void QuillmoorGameMainUI::TwMethods(ClientServerLib::MethodTable<QuillmoorGameMainUI>& t) {
  t.Method("UpdateUIEvent", &QuillmoorGameMainUI::UpdateUIEvent,
           LocalMsgHanderAttribute(SGMEvent::BetChange, SGMEvent::WinCountChange, SGMEvent::SpinStart,
                                   SGMEvent::SpinFinish, SGMEvent::UserSpinTaskFinish,
                                   SGMEvent::AutoSpinGroupSuspend, SGMEvent::SmallSpinFinish,
                                   SGMEvent::SpinTypeChange));
  t.Method("OnUserSpinTaskFinish", &QuillmoorGameMainUI::OnUserSpinTaskFinish,
           LocalMsgHanderAttribute(SGMEvent::UserSpinTaskFinish));
  t.Method("OnReceiveSpinAction", &QuillmoorGameMainUI::OnReceiveSpinAction,
           LocalMsgHanderAttribute(SGMCommand::SpinActionStart, SGMCommand::SpinActionStop));
  t.Method("OnAutoSpinSuspend", &QuillmoorGameMainUI::OnAutoSpinSuspend,
           LocalMsgHanderAttribute(SGMEvent::AutoSpinGroupSuspend));
  t.Method("OnFreeSpinGroupFinish", &QuillmoorGameMainUI::OnFreeSpinGroupFinish,
           LocalMsgHanderAttribute(SGMEvent::FreeSpinGroupFinish, SGMEvent::AutoSpinGroupFinish));
  t.Method("OnBetCountChange", &QuillmoorGameMainUI::OnBetCountChange,
           LocalMsgHanderAttribute(SGMEvent::BetChange));
  t.Method("OnWinCountChange", &QuillmoorGameMainUI::OnWinCountChange,
           LocalMsgHanderAttribute(SGMEvent::WinCountChange, SGMEvent::SpinFinish));
}

}  // namespace SlotsGame::Quillmoor
