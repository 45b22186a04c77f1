#include "shell/FreeBounsCtrl.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "foundation/HandlerAttribute.h"
#include "foundation/RandomHelper.h"
#include "foundation/TimeHelper.h"
#include "framework/AppConst.h"
#include "framework/MessageManger.h"
#include "framework/Util.h"
#include "player/NotificationManger.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "framework/ProjectMessage.h"
#include "shell/TipUIManagerCtrl.h"
#include "shell/GameModule.h"
#include "uitoolkit/AnimationExtent.h"
#include "uitoolkit/NumberExtention.h"
#include "vantor/anim/Animation.h"
#include "vantor/anim/AnimationClip.h"
#include "vantor/anim/AnimationCurve.h"
#include "vantor/assets/TypeRegistry.h"

namespace {

using ClientServerLib::TimeHelper;
using ClientServerLib::TimeSpan;

// Time since the last collection. A collection time more than the waiting time ahead of now
// (the clock was set back after it) counts as now, so the wait is one hour and not years.
TimeSpan SinceLastCollect() {
  const ClientServerLib::DateTime now = TimeHelper::Now();
  if (PlayerGD::r().LGSBT - now > CFramework::GameConfig::FreeBounsTime) PlayerGD::w().LGSBT = now;
  return now - PlayerGD::r().LGSBT;
}

// The ready look when the template brings no clip: a slow pulse.
void EnsureReadyClip(vantor::Node* node) {
  auto* animation = node->GetComponent<vantor::Animation>();
  if (!animation) animation = node->AddComponent<vantor::Animation>();
  if (animation->clip()) return;
  auto clip = std::make_shared<vantor::AnimationClip>("Ready", vantor::WrapMode::Loop);
  for (const char* axis : {"localScale.x", "localScale.y"}) {
    vantor::AnimationCurve curve;
    curve.AddKey(0, 1);
    curve.AddKey(0.5f, 1.1f);
    curve.AddKey(1, 1);
    clip->SetCurve("", axis, curve);
  }
  animation->AddClip(clip, clip->name());
  animation->SetClip(clip);
  animation->Stop();
}

}  // namespace

void FreeBounsCtrl::RegisterType() {
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<FreeBounsCtrl>("FreeBounsCtrl")
        .Field("TimeText", &FreeBounsCtrl::TimeText)
        .Field("collectButton", &FreeBounsCtrl::collectButton)
        .Field("IsTimeShow", &FreeBounsCtrl::IsTimeShow)
        .Field("IsTimeHiden", &FreeBounsCtrl::IsTimeHiden)
        .Field("IsCollectButton", &FreeBounsCtrl::IsCollectButton);
    return true;
  }();
}

void FreeBounsCtrl::TwMethods(ClientServerLib::MethodTable<FreeBounsCtrl>& t) {
  t.PrivateMethod("OnOnCollectedFreeBouns", &FreeBounsCtrl::OnOnCollectedFreeBouns,
                  ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::OnCollectedFreeBouns));
}

bool FreeBounsCtrl::GetTimeIsArrive() {
  return SinceLastCollect().TotalSeconds() > CFramework::GameConfig::FreeBounsTime.TotalSeconds();
}

int FreeBounsCtrl::GetNowRewards() {
  return PlayerGD::r().HouriBounsCount;
}

std::string FreeBounsCtrl::LeftTimeText() {
  TimeSpan left = CFramework::GameConfig::FreeBounsTime - SinceLastCollect();
  if (left.Ticks() < 0) left = TimeSpan(0);
  // Whole minutes, not the minutes of the hour: a wait of exactly an hour (the moment of a
  // collection) reads 60:00 rather than 00:00.
  const int64_t seconds = left.Ticks() / TimeSpan::TicksPerSecond;
  char text[24];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

bool FreeBounsCtrl::Collect() {
  if (!GetTimeIsArrive()) return false;
  const int amount = GetNowRewards();
  // Credited now, not when the box is closed: the box may be busy, or the game may end while
  // it shows, and the collection time is already spent.
  if (!PDM::ChangeCoin(amount, 0, true)) {
    CFramework::Util::LogError("free credits: " + std::to_string(amount) +
                               " coins could not be credited; the hour is kept");
    return false;
  }
  PlayerGD::w().LGSBT = TimeHelper::Now();
  TipUIManagerCtrl::I()->ShowRewardTip(
      "You earned " + NumberExtention::ToMoneyStr(amount) + " Free Credits!",
      [] {
        if (const auto& play = GameModule::Get().playSound) play(kCollectSound);
      }, kRewardTitle);
  DoNotification();
  CFramework::MessageManger::SendMessage(ProjectMessage::OnCollectedFreeBouns);
  return true;
}

void FreeBounsCtrl::DoNotification() {
  const double left =
      CFramework::GameConfig::FreeBounsTime.TotalSeconds() - SinceLastCollect().TotalSeconds();
  const int seconds = static_cast<int>(std::trunc(left));
  const auto& pair =
      notifiStrings[ClientServerLib::RandomHelper::Random(0, static_cast<int>(notifiStrings.size()))];
  if (auto* manager = NotificationManger::I()) {
    manager->Notification(pair.first, pair.second, seconds, NotificationManger::SpecilBounds);
  }
}

void FreeBounsCtrl::Awake() {
  I = vantor::Ref<FreeBounsCtrl>(this);
  loop_ = CFramework::SchudleManger::LoopAction(this, &FreeBounsCtrl::UpdateThing);
  if (auto* bus = CFramework::MessageManger::I()) {
    bus->AddEvent<FreeBounsCtrl>(this);
    registered_ = true;
  }
}

void FreeBounsCtrl::Start() {
  EnsureReadyClip(node());
  const bool arrive = GetTimeIsArrive();
  ShowUIByState(arrive);
  if (!arrive) StartCountDown();
  DoNotification();
  if (collectButton) {
    clickBound_ = collectButton;
    clickToken_ = collectButton->onClick.AddListener([this] { OnCollectClick(); }, this);
  }
}

void FreeBounsCtrl::OnDestroy() {
  StopCountDown();
  if (clickBound_) clickBound_->onClick.RemoveListener(clickToken_);
  if (registered_) {
    if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<FreeBounsCtrl>(this);
  }
}

void FreeBounsCtrl::ShowUIByState(bool isArrive) {
  for (const auto& n : IsTimeShow) {
    if (n) n->SetActive(isArrive);
  }
  for (const auto& n : IsTimeHiden) {
    if (n) n->SetActive(!isArrive);
  }
  if (!isArrive && TimeText) TimeText->text = LeftTimeText();
  if (isArrive == lastIsTime_) return;
  lastIsTime_ = isArrive;
  auto* animation = node()->GetComponent<vantor::Animation>();
  if (isArrive) {
    AnimationExtent::OrderPlay(animation);
  } else {
    AnimationExtent::MyStop(animation, true);
  }
}

bool FreeBounsCtrl::UpdateThing(float, int) {
  const bool arrive = GetTimeIsArrive();
  ShowUIByState(arrive);
  return !arrive;
}

void FreeBounsCtrl::OnCollectClick() {
  if (IsCollectButton) {
    // Not ready yet: the player is told when it will be rather than nothing happening.
    if (!GetTimeIsArrive()) {
      // Above the button, so its own label stays readable under the hint.
      TipUIManagerCtrl* tip = TipUIManagerCtrl::I();
      if (tip) tip->ShowFlyText(tip->FlyTextAbove(node()), "Free credits in " + LeftTimeText());
      return;
    }
    Collect();
    return;
  }
  if (OpenStoreList) {
    OpenStoreList();
  } else {
    CFramework::Util::LogWarning("free credits: no store list to open");
  }
}

void FreeBounsCtrl::StartCountDown() {
  auto* scheduler = CFramework::SchudleManger::I();
  if (!scheduler) return;
  // One countdown per button, however often collections are announced.
  scheduler->RemoveLoopSchudle(loop_);
  scheduler->LoopSchudle(loop_, 1.0f);
}

void FreeBounsCtrl::StopCountDown() {
  if (auto* scheduler = CFramework::SchudleManger::I()) scheduler->RemoveLoopSchudle(loop_);
}

void FreeBounsCtrl::OnOnCollectedFreeBouns(ClientServerLib::Object, ClientServerLib::Object) {
  ShowUIByState(false);
  StartCountDown();
}
