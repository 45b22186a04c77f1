/*
 * Counts bets, wins and spins from the machine's messages and writes them to the panel's texts.
 * Awake finds the texts and subscribes to the message manager, Start takes the opening balance,
 * and each handled message ends in UpdateInfo, which rewrites every text from the counters. The
 * handlers are reached through the table in TwMethods, so a message missing there never arrives.
 * OnDestroy ends the subscription.
 */
#include "slots/quillmoor/SlotsInfoUICtrl.h"

#include <cmath>
#include <cstdio>

#include "framework/MessageManger.h"
#include "player/PlayerGD.h"
#include "framework/ProjectMessage.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "uitoolkit/NumberExtention.h"
#include "vantor/assets/TypeRegistry.h"

namespace SlotsGame::Quillmoor {

using Commom::SGMEvent;

namespace {

// Gives none for a missing root or path, and Show skips such a text, so a panel without one of the
// entries still works.
vantor::Ref<vantor::Text> TextAt(vantor::Node* root, const char* path) {
  vantor::Node* node = root ? root->Find(path) : nullptr;
  return node ? node->GetComponent<vantor::Text>() : nullptr;
}

void Show(const vantor::Ref<vantor::Text>& text, const std::string& value) {
  if (text) text->text = value;
}

}  // namespace

void SlotsInfoUICtrl_Base::FindObjs() {
  vantor::Node* root = node();
  _allBet = TextAt(root, "Content/InfoList/AllBet");
  _allWin = TextAt(root, "Content/InfoList/AllWin");
  _rewardRate = TextAt(root, "Content/InfoList/RewardRate");
  _hitRate = TextAt(root, "Content/InfoList/HitRate");
  _spinTimes = TextAt(root, "Content/InfoList/SpinTimes");
  _largeWin10 = TextAt(root, "Content/InfoList/LargeWin10");
  _startCoins = TextAt(root, "Content/InfoList/StartCoins");
  _maxCoins = TextAt(root, "Content/InfoList/MaxCoins");
}

void SlotsInfoUICtrl::Awake() {
  SlotsInfoUICtrl_Base::Awake();
  CFramework::MessageManger::I()->AddEvent<SlotsInfoUICtrl>(this);
}

void SlotsInfoUICtrl::Start() {
  // Both start at the current balance, so the highest balance is never below the starting one.
  startCoin = maxCoins = PlayerGD::r().CoinCount;
  gameMain = QuillmoorGameMain::I;
  UpdateInfo();
}

void SlotsInfoUICtrl::OnDestroy() {
  // Teardown may find the message manager already gone, hence the check that Awake does without.
  if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<SlotsInfoUICtrl>(this);
}

// Retries the lookup while no screen is known, as the panel may start before the screen exists.
// Callers must expect null.
QuillmoorGameMain* SlotsInfoUICtrl::Game() {
  if (!gameMain) gameMain = QuillmoorGameMain::I;
  return gameMain && !gameMain->IsDestroyed() ? gameMain : nullptr;
}

bool SlotsInfoUICtrl::IsPaidSpin() {
  QuillmoorGameMain* game = Game();
  return game && game->SpinType != Core::SlotSpinType::Free;
}

void SlotsInfoUICtrl::OnReciveSlotsMessage(SGMEvent id, ClientServerLib::Object) {
  QuillmoorGameMain* game = Game();
  if (game) {
    if (id == SGMEvent::SpinStart) {
      // Free spins add no stake but still count as spins, so they weigh in the hit rate and not in
      // the amount bet.
      if (IsPaidSpin()) allBets += game->GetTotalBetCount();
      spinTimes += 1;
    } else if (id == SGMEvent::SpinFinish) {
      double sum = game->GetResultsPayOutSum();
      // Converting NaN, infinity or an oversized double to an integer is undefined; the first two
      // become 0 here, as does a payout below one coin.
      int64_t payout = std::isfinite(sum) && sum >= 1 ? static_cast<int64_t>(sum) : 0;
      if (payout >= 1) {
        winTimes += 1;
        int64_t bet = game->GetTotalBetCount();
        // Whole division is enough for the limit: with a bet of 1000, 9999 gives 9 and is left
        // out, 10000 gives 10 and counts.
        if (bet > 0 && payout / bet >= 10) largeWin10x += 1;
      }
    } else if (id == SGMEvent::UserSpinTaskFinish && IsPaidSpin()) {
      // Wins are added when the whole spin task ends, not at SpinFinish, so the return rate lags
      // behind the hit rate until then.
      allWins += game->TotalWinCount;
      int64_t coins = PlayerGD::r().CoinCount;
      if (coins > maxCoins) maxCoins = coins;
    }
  }
  UpdateInfo();
}

void SlotsInfoUICtrl::OnPlayerChargeSuccess(int, ClientServerLib::Object) {
  // The purchased coins become the new starting balance; otherwise they would look like winnings
  // in the highest balance.
  startCoin = maxCoins = PlayerGD::r().CoinCount;
  largeWin10x = allBets = allWins = spinTimes = winTimes = 0;
  UpdateInfo();
}

std::string SlotsInfoUICtrl::Rate(int64_t part, int64_t whole) {
  if (whole <= 0) return "0%";
  char text[64];
  // 950 of 1000 gives "95.00%".
  std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(part) / static_cast<double>(whole) * 100.0);
  return text;
}

void SlotsInfoUICtrl::UpdateInfo() {
  Show(_allBet, NumberExtention::ToMoneyStr(allBets, ',', 3));
  Show(_allWin, NumberExtention::ToMoneyStr(allWins, ',', 3));
  Show(_spinTimes, NumberExtention::ToMoneyStr(spinTimes, ',', 3));
  Show(_largeWin10, NumberExtention::ToMoneyStr(largeWin10x, ',', 3));
  Show(_startCoins, NumberExtention::ToMoneyStr(startCoin, ',', 3));
  Show(_maxCoins, NumberExtention::ToMoneyStr(maxCoins, ',', 3));
  Show(_rewardRate, Rate(allWins, allBets));
  Show(_hitRate, Rate(winTimes, spinTimes));
}

void SlotsInfoUICtrl::TwMethods(ClientServerLib::MethodTable<SlotsInfoUICtrl>& t) {
  // These three ids must match the branches of OnReciveSlotsMessage.
  t.Method("OnReciveSlotsMessage", &SlotsInfoUICtrl::OnReciveSlotsMessage,
           ClientServerLib::LocalMsgHanderAttribute(SGMEvent::SpinStart, SGMEvent::SpinFinish,
                                                    SGMEvent::UserSpinTaskFinish));
  t.Method("OnPlayerChargeSuccess", &SlotsInfoUICtrl::OnPlayerChargeSuccess,
           ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::PlayerChargeSuccess));
}

void SlotsInfoUICtrl::RegisterType() {
  vantor::TypeRegistry::Register<SlotsInfoUICtrl>("SlotsInfoUICtrl");
}

}  // namespace SlotsGame::Quillmoor
