/*
 * Fills a GameModule with callbacks and hands it to the shell. Only the row types are registered
 * at once; component types, the counter store and the workbook reader wait in lambdas until the
 * shell calls them. The sound, music and daily bonus entries are thin forwards, so the shell needs
 * no header of this module for them.
 */
#include "slots/quillmoor/QuillmoorModule.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "shell/GameModule.h"
#include "shell/ListChargeUICtrl.h"
#include "shell/TipUIManagerCtrl.h"
#include "slots/common/TableMachineConfigSource.h"
#include "slots/quillmoor/AccountSpinCountStore.h"
#include "slots/quillmoor/BigBounsGameContentCtrl.h"
#include "slots/quillmoor/DailyBounsUICtrl.h"
#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/LevelMapUICtrl.h"
#include "slots/quillmoor/QLMPCF.h"
#include "slots/quillmoor/QLMPayoutUICtrl.h"
#include "slots/quillmoor/QLMTopBarCtrl.h"
#include "slots/quillmoor/QuillmoorBetUICtrl.h"
#include "slots/quillmoor/QuillmoorGameContent.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "slots/quillmoor/SlotsInfoUICtrl.h"
#include "slots/quillmoor/SlotsLevelConfig.h"
#include "slots/quillmoor/Triplex4GameContentCtrl.h"
#include "slots/screen/SlotReelSpinner.h"
#include "slots/screen/SlotsDropSpinner.h"
#include "uitoolkit/NumberExtention.h"

namespace SlotsGame::Quillmoor {

void RegisterModule() {
  // Runs directly, not from a callback, so the row types are known before the shell receives the
  // module.
  RegisterRowTypes();
  GameModule module;
  module.registerTypes = [] {
    DailyBounsUICtrl::RegisterType();
    LevelMapUICtrl::RegisterType();
    Commom::SlotReelSpinner::RegisterType();
    SlotsInfoUICtrl::RegisterType();
    Commom::SlotsDropSpinner::RegisterType();
    QuillmoorGameContent::RegisterType();
    Triplex4GameContentCtrl::RegisterType();
    BigBounsGameContentCtrl::RegisterType();
    QuillmoorBetUICtrl::RegisterType();
    QLMPayoutUICtrl::RegisterType();
    QLMTopBarCtrl::RegisterType();
    // Short of coins, a machine opens the store list (unless something else took the hook),
    // once the player has read why.
    auto& openStoreList = QuillmoorGameMain::OpenStoreList;
    // A hook that is already set stays, which also makes a second run of this lambda harmless.
    if (!openStoreList) {
      openStoreList = [] {
        // Looked up when the hook fires, since no machine need be open at registration. Without
        // one the tip names a bet of 0.
        auto* game = QuillmoorGameMain::Base::I;
        const int64_t bet = game ? game->GetTotalBetCount() : 0;
        TipUIManagerCtrl::I()->ShowErrorTip("Not enough coins for a bet of " + NumberExtention::ToMoneyStr(bet, ',', 3),
                                            [] { ListChargeUICtrl::Show(nullptr); }, "Not enough coins");
      };
    }
  };
  // From here on, machines built without a store of their own count spins in the account's store.
  module.servicesReady = [] { Game::SetDefaultCounterStore(std::make_shared<AccountSpinCountStore>()); };
  // The machines read their workbooks through the table manager from now on.
  module.tablesReady = [] {
    Commom::IMachineConfigSource::SetDefault(std::make_shared<Commom::TableMachineConfigSource>());
  };
  module.playSound = [](const std::string& name) { QLMPCF::PlaySound(name); };
  module.playMusic = [](const std::string& name) { QLMPCF::PlayMusic(name); };
  module.stopMusic = [](const std::string& name) { QLMPCF::StopMusic(name); };
  module.showDailyBonus = [](std::function<void()> done) { DailyBounsUICtrl::Show(std::move(done)); };
  // Moves the module away, so every callback must be assigned above this line.
  GameModule::Set(std::move(module));
}

}  // namespace SlotsGame::Quillmoor
