#pragma once
// The development panel of running machine statistics: coins bet and won, the return and hit
// rates, spins, large wins (10 times the total bet or more) and the coin balance at the start
// and at its highest. The machine screen opens it in debug mode and closes it with itself; the
// counts live in memory and start afresh with every opening and after a purchase.
#include <cstdint>
#include <string>

#include "foundation/HandlerAttribute.h"
#include "foundation/reflection/MethodInfo.h"
#include "foundation/reflection/Object.h"
#include "slots/common/SGMTypes.h"
#include "vantor/core/Component.h"
#include "vantor/ui/Graphic.h"

namespace SlotsGame::Quillmoor {

class QuillmoorGameMain;

// The panel's texts, looked up by their fixed paths.
class SlotsInfoUICtrl_Base : public vantor::Component {
 public:
  void Awake() override {
    FindObjs();
    InitUIEvent();
  }
  virtual void FindObjs();
  virtual void InitUIEvent() {}

  vantor::Ref<vantor::Text> _allBet, _allWin, _rewardRate, _hitRate, _spinTimes, _largeWin10, _startCoins,
      _maxCoins;
};

class SlotsInfoUICtrl : public SlotsInfoUICtrl_Base {
 public:
  int64_t allBets = 0;
  int64_t allWins = 0;
  int64_t startCoin = 0;
  int64_t spinTimes = 0;
  int64_t winTimes = 0;
  int64_t maxCoins = 0;
  int64_t largeWin10x = 0;
  QuillmoorGameMain* gameMain = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void UpdateInfo();
  void OnReciveSlotsMessage(Commom::SGMEvent id, ClientServerLib::Object msg);
  void OnPlayerChargeSuccess(int id, ClientServerLib::Object msg);

  // "0%" for no base, else the ratio in percent with two decimals.
  static std::string Rate(int64_t part, int64_t whole);

  static void TwMethods(ClientServerLib::MethodTable<SlotsInfoUICtrl>& t);
  static void RegisterType();

 private:
  QuillmoorGameMain* Game();
  bool IsPaidSpin();
};

}  // namespace SlotsGame::Quillmoor
