#pragma once
// The hourly free-credits button that lobby panels carry. Once an hour (GameConfig::
// FreeBounsTime, strictly more than the hour since PlayerGD::LGSBT) the player may collect
// PlayerGD::HouriBounsCount coins. While waiting, TimeText shows the time left as "mm:ss",
// refreshed once a second by the scheduler; when ready, the ready nodes show and the button's
// default clip plays.
//
// A collection records the time, credits the coins at once (announced with CoinCountChange),
// shows the tip layer's reward box, schedules a notification for the next hour and tells every
// live free-credits button (OnCollectedFreeBouns, 56) to count down again. The coins never
// wait on the reward box: a busy box, or the game ending while the box shows, loses nothing.
//
// Template fields: TimeText, collectButton, IsTimeShow (active only when ready), IsTimeHiden
// (active only while waiting), IsCollectButton (false: a tap opens the store list).
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Reflection.h"
#include "framework/SchudleManger.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

class FreeBounsCtrl : public vantor::Component {
 public:
  // The (title, text) pairs of the ready notification, one drawn at random.
  static inline const std::array<std::pair<std::string, std::string>, 3> notifiStrings{{
      {"Bonus,Bonus,Bonus!", "Your Credits Are Ready For You! Collect Now!"},
      {"Tarnwick & Credits", "Collect Your Free Credits and Win!"},
      {"Free Credits and Good Luck", "Don't Miss Your Credits and Tarnwick!"},
  }};
  static constexpr const char* kCollectSound = "hour_coins";
  static constexpr const char* kRewardTitle = "Free Credits Earned";

  // The most recently made free-credits button that still exists.
  static inline vantor::Ref<FreeBounsCtrl> I;
  // Opens the store list for a button with IsCollectButton off; without one the tap is logged.
  static inline std::function<void()> OpenStoreList;

  vantor::Ref<vantor::Text> TimeText;
  vantor::Ref<vantor::Button> collectButton;
  std::vector<vantor::Ref<vantor::Node>> IsTimeShow;
  std::vector<vantor::Ref<vantor::Node>> IsTimeHiden;
  bool IsCollectButton = true;

  // Strictly more than FreeBounsTime since the last collection.
  static bool GetTimeIsArrive();
  static int GetNowRewards();
  // The time left as "mm:ss": whole minutes and seconds, fractions dropped.
  static std::string LeftTimeText();
  // Collects when ready; true when it did.
  static bool Collect();
  // Schedules the ready notification for the end of the running hour.
  static void DoNotification();

  void ShowUIByState(bool isArrive);
  // The once-a-second step: shows the state; true (go on) while not ready.
  bool UpdateThing(float passTime, int times);
  // The button's tap.
  void OnCollectClick();

  bool lastIsTime() const { return lastIsTime_; }

  static void RegisterType();
  static void TwMethods(ClientServerLib::MethodTable<FreeBounsCtrl>& t);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnOnCollectedFreeBouns(ClientServerLib::Object code, ClientServerLib::Object payload);
  void StartCountDown();
  void StopCountDown();

  bool lastIsTime_ = false;
  bool registered_ = false;
  int clickToken_ = -1;
  vantor::Ref<vantor::Button> clickBound_;
  CFramework::SchudleManger::LoopAction loop_;
};
