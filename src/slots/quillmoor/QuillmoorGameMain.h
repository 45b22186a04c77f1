#pragma once
// The spin flow of the Quillmoor machine screens: the module's machines made from the current
// level row, the spin request, the total bet, the coin check and the debit, the reel timing,
// the after-spin steps and the reward, with a win banner for big wins.
//
// Reel timing: SpinActionStart at once; SpinActionStop after 1 s (odd level) or 2 s (even);
// the spin finishes 0.5 s later plus the screen's extra wait (ReelStopOtherWaiTime).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tables/ExcelReadCode.h"
#include "slots/quillmoor/SlotsLevelConfig.h"
#include "slots/common/WinType.h"
#include "slots/common/SlotsGameMain.h"
#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/QLMReelItem.h"
#include "slots/quillmoor/QuillmoorMachine.h"
#include "vantor/tween/Tween.h"

namespace SlotsGame::Quillmoor {

class QuillmoorGameMain : public Commom::SlotsGameMain<QuillmoorGameMain, QLMReelItem> {
 public:
  using Base = Commom::SlotsGameMain<QuillmoorGameMain, QLMReelItem>;
  using MachineFactory = std::function<MachinePtr(const ExcelReadCode::SlotsLevelConfig&)>;
  // (banner kind, win, close callback): shows a win banner and calls back once it has closed.
  using WinBanner = std::function<void(Commom::WinType, int64_t, std::function<void()>)>;

  static constexpr float kBannerCloseSeconds = 5.0f;
  static constexpr float kStopWaitSeconds = 0.5f;

  // The level row of the machine being played; the machine list sets it. Stays across screens.
  static inline std::shared_ptr<const ExcelReadCode::SlotsLevelConfig> LevelConfig;
  // Makes a machine of a level row; by default a QuillmoorMachine with the process-wide
  // counters and draws (headless runs and tests put their own).
  static inline MachineFactory CreateQuillmoorMachine;
  // Opens the store list when coins are short. The shell points it at the store list panel
  // when it registers its panels (ListChargeUICtrl::RegisterType, at start-up).
  static inline std::function<void()> OpenStoreList;
  // Shows a win banner and calls back once it has closed; by default the tip layer's banner.
  static inline WinBanner ShowWinBanner;

  QuillmoorGameMain();
  explicit QuillmoorGameMain(int machineCount);
  ~QuillmoorGameMain() override;

  // Extra wait after the reels stop; the last attached answers.
  std::function<float()> ReelStopOtherWaiTime;
  // Queue extra after-spin steps; all run, in the order attached.
  std::vector<std::function<void(const ResultArrayPtr&)>> SpinFinishTaskFactory;

  // The first machine, or none when it is not a Quillmoor machine.
  QuillmoorMachine* QLMMachine() const;

  // Also kills the reel timing and a banner's pending continuation.
  void Destroy() override;
  void CreateMachine() override;
  std::shared_ptr<QLMSpinInput> GetSpinInput(Core::SlotSpinType spinType);
  // The line bet (times the bet multiplier on a multi-line machine) times the machines.
  int64_t GetTotalBetCount() override;
  // A machine whose bet list failed its check never spins (nothing is taken); otherwise free
  // spins pass, and coins below the total bet open the store list and refuse.
  bool CheckCanSpin(const Core::SpinInputPtr& request) override;
  // A paid spin clears the win and takes the total bet (refused debit: the spin fails).
  bool OnSpinStart(const Core::SpinInputPtr& request) override;
  void SpinReels() override;
  void AddSpinFinishTask() override;
  // Pays the win; a big win shows its banner and the chain waits for it.
  virtual void RewardToPlayer();

  // Why the machines of this flow cannot be played (a bet list that failed its check); none
  // when they can.
  std::optional<std::string> CannotPlay() const;
  // The same for the machine of a level row, read from the workbook source the game's machines
  // use; the machine list asks before it opens a machine. Machines made by CreateQuillmoorMachine
  // are not judged here (their flow refuses to spin them).
  static std::optional<std::string> CheckMachine(const ExcelReadCode::SlotsLevelConfig& row);

  static Commom::WinType GetWinType(int64_t totalBet, int64_t totalWin);
  Game::Types GetMaxWinType() const;
  void ChangeTotailWinCount(int64_t count, bool isBroadcast);
  void ReadConfigs() {}

  // The reel timing's sequence of the current spin (none between spins).
  vantor::Sequence ReelSequence() const { return reelSequence_; }

 private:
  static const ExcelReadCode::SlotsLevelConfig& CurrentLevel();

  vantor::Sequence reelSequence_;
};

}  // namespace SlotsGame::Quillmoor
