#pragma once
// The screen of the Quillmoor machines over the module's flow: the flow's commands become reel
// motion (the staggered start, the staggered stop with its landing, the nudge of a tall symbol
// into place), every cell is painted from the engine's board or the strip, the spin, stop-auto
// and bet buttons follow the flow's state, the module's sounds play, coins fly after a win,
// automatic play and re-spins continue, and the player's line bet is saved and restored.
//
// Rows: the engine numbers a reel's rows from the bottom (row 0 at the bottom on screen) and
// the spinners from the top, so display row p shows engine row RC - 1 - p.
//
// Every delayed call (the reel sequences, the coin flight, the next automatic spin) belongs to
// the host component and to this screen: a destroyed panel or screen runs none of them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shell/TipUIManagerCtrl.h"
#include "slots/quillmoor/QLMReelItem.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "slots/screen/SlotsGameMainUI.h"
#include "uitoolkit/HoldEventListener.h"
#include "vantor/tween/Tween.h"

namespace SlotsGame::Quillmoor {

class QuillmoorGameMainUI
    : public Commom::SlotsGameMainUI<QuillmoorGameMainUI, QuillmoorGameMain, QLMReelItem> {
 public:
  using Base = Commom::SlotsGameMainUI<QuillmoorGameMainUI, QuillmoorGameMain, QLMReelItem>;

  // Key of the int attached to a cell node: the child of the cell that shows the symbol.
  static inline const std::string PosIndexKey = "PosIndexKey";
  // Key of the int64 attached to a cell node: its strip position (a development aid).
  static inline const std::string DataIndexKey = "dataIndex";

  static constexpr float kReelSpeed = 5000;
  static constexpr float kStaggerSeconds = 0.03f;
  static constexpr float kStopSeconds = 0.3f;
  static constexpr float kNudgeDelaySeconds = 0.5f;
  static constexpr float kNudgeSeconds = 0.3f;
  static constexpr int kAutoSpinCount = 1000000;
  static constexpr int kCoinFlightFrames = 3;

  // Sends a coin flight; by default the tip layer's. Tests and tools put their own.
  static inline std::function<void(const TipUIManagerCtrl::MultipleFlyData&)> FlyCoins;

  QuillmoorGameMainUI(QuillmoorGameMain* gameMain, vantor::Component* host);
  ~QuillmoorGameMainUI() override;

  vantor::Ref<HoldEventListener> SpinButton;
  vantor::Ref<vantor::Button> PayOutButton;
  QuillmoorGameMain* qlmGameMain = nullptr;

  void Destroy() override;
  void InitUI() override;
  void OnStopAutoClick() override;
  void OnBetAddClick() override;
  void OnBetReduceClick() override;
  void InitReelSpinners() override;
  void OnSpinerItemUpdate(int mi, Commom::ISlotReelSpinner* spinner, vantor::Node* node, int64_t dataIndex,
                          int posIndex) override;
  void OnSpinStart(Commom::SGMEvent id, ClientServerLib::Object msg) override;

  virtual void SpinReels();
  virtual void StopReels();
  // Machine mi's win-line pictures: child i of container mi is the picture of pay line i.
  virtual void InitWinLineEffects(const std::vector<vantor::Node*>& containers);
  virtual void UpdateUIEvent(Commom::SGMEvent id, ClientServerLib::Object msg);
  virtual void OnUserSpinTaskFinish(Commom::SGMEvent id, ClientServerLib::Object msg);
  virtual void OnReceiveSpinAction(Commom::SGMCommand cmd, ClientServerLib::Object msg);

  void InitDefaultBet();
  void OnSpinButtonClick();
  void OnSpinButtonHold();
  void OnClickPayoutButton() {}
  void OnAutoSpinSuspend(Commom::SGMEvent, ClientServerLib::Object) {}
  void OnFreeSpinGroupFinish(Commom::SGMEvent id, ClientServerLib::Object msg);
  void OnBetCountChange(Commom::SGMEvent id, ClientServerLib::Object msg);
  void OnWinCountChange(Commom::SGMEvent id, ClientServerLib::Object msg);
  // Seconds the flow waits after the stop for a nudge: 1 when machine 0 nudges, else 0.
  float ReelSpinOtherWait() const;

  // The reel sequences of the current spin, per machine (none once done).
  const std::vector<vantor::Sequence>& ReelSequences() const { return reelSequences_; }

  static void TwMethods(ClientServerLib::MethodTable<QuillmoorGameMainUI>& t);

 private:
  bool CanTapSpin() const;
  // The level of the machine's row (0 without one).
  static int Level();
  void Continue(float seconds, std::function<void()> action);
  void KillSequences();

  std::vector<vantor::Sequence> reelSequences_;
  int spinTapToken_ = -1;
  int spinHoldToken_ = -1;
  int payoutToken_ = -1;
};

}  // namespace SlotsGame::Quillmoor
