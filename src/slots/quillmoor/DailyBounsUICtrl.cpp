/*
 * Shows the day's reward as a timed reveal and pays it on a tap. Opening the panel hands over a
 * callback; Awake finds the controls, Start hides the amounts and locks the button, and after a
 * delay the reveal works out the reward, animates it and unlocks the button. The tap pays exactly
 * the total stored by the reveal, records the day, starts the close and schedules the callback.
 * That order matters: the total is 0 until the reveal has run.
 */
#include "slots/quillmoor/DailyBounsUICtrl.h"

#include <cmath>
#include <cstdio>

#include "framework/AppConst.h"
#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "framework/Util.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "shell/ProjectExtent.h"
#include "shell/UITypeDefine.h"
#include "slots/quillmoor/QLMDefine.h"
#include "slots/quillmoor/QLMPCF.h"
#include "uitoolkit/AnimationExtent.h"
#include "uitoolkit/NumberExtention.h"
#include "framework/VantorExtention.h"
#include "vantor/anim/Animation.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/tween/DOTween.h"
#include "vantor/tween/Ease.h"
#include "vantor/tween/TweenShortcuts.h"

namespace SlotsGame::Quillmoor {

using CFramework::GameConfig;

namespace {

template <class T>
T* ComponentAt(vantor::Node* root, const char* path) {
  // A null root, a missing path and a missing component all end as null, so a template lacking a
  // control leaves an empty reference that later code skips.
  vantor::Node* n = root ? root->Find(path) : nullptr;
  return n ? n->GetComponent<T>() : nullptr;
}

vantor::Animation* ClipOf(const vantor::Ref<vantor::Node>& node) {
  return node ? node->GetComponent<vantor::Animation>() : nullptr;
}

float DailyBounsMoreOfPlayer() {
  auto row = PDM::GetVipConfig(PlayerGD::r().VipLevel);
  // A VIP level without a configuration row earns no extra.
  return row ? row->DailyBounsMore : 0.0f;
}

}  // namespace

DailyBounsUICtrl_Base::DailyItem_IC::DailyItem_IC(vantor::Node* cell)
    : self(cell), on(cell ? cell->Find("On") : nullptr), off(cell ? cell->Find("Off") : nullptr) {}

void DailyBounsUICtrl_Base::FindObjs() {
  vantor::Node* root = node();
  _content = root->Find("Content");
  _collectButton = ComponentAt<vantor::Button>(root, "Content/CollectButton");
  _dailys = root->Find("Content/Dailys");
  _bouns = ComponentAt<vantor::Text>(root, "Content/Bouns");
  _multiplier = ComponentAt<vantor::Text>(root, "Content/Multiplier");
  _vipBonus = ComponentAt<vantor::Text>(root, "Content/VipBonus");
  _allCredits = ComponentAt<vantor::Text>(root, "Content/AllCredits");
  _vipPoints = ComponentAt<vantor::Text>(root, "Content/VipPoints");
}

void DailyBounsUICtrl_Base::InitUIEvent() {
  // The call is virtual, so the tap reaches the derived class's handler although the listener is
  // added here.
  if (_collectButton) _collectButton->onClick.AddListener([this] { OnCollectButtonClick(); });
}

void DailyBounsUICtrl::RegisterType() {
  // The static initialiser runs once, so Show can call this on every opening without registering
  // the type again.
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<DailyBounsUICtrl>("DailyBounsUICtrl");
    return true;
  }();
}

// The callback is either handed to the opened panel, to run after collecting, or run here when
// there is no panel manager or no panel. Both failure paths are needed because the caller's queue
// waits on it.
void DailyBounsUICtrl::Show(std::function<void()> callback) {
  RegisterType();
  auto* ui = CFramework::UIManager::I();
  if (!ui) {
    if (callback) callback();
    return;
  }
  ui->OpenUI<DailyBounsUICtrl>(UITypeDefine::DailyBounsUI, [callback](vantor::Node* panel) {
    if (auto* ctrl = panel ? panel->GetComponent<DailyBounsUICtrl>() : nullptr) ctrl->callback = callback;
  });
  // A panel that could not be loaded is forgotten by the panel manager and its opened-callback
  // never runs; the lobby's pop-up queue waits on this callback, so let it go on.
  if (!ui->FindItem(UITypeDefine::DailyBounsUI)) {
    CFramework::Util::LogError("daily bonus: the panel " + UITypeDefine::DailyBounsUI->abName +
                               " could not be opened");
    if (callback) callback();
  }
}

int DailyBounsUICtrl::GetTodayIndex() {
  // The record is checked before it is counted, because the check may restart the streak and so
  // change the list's length.
  PDM::CheckRecord();
  return static_cast<int>(PDM::GetCollectRecord().size());
}

int DailyBounsUICtrl::RewardFor(int index, float dailyBounsMore) {
  const int base = (index + 1) * GameConfig::DailyBounds;
  // Single precision, then to the nearest integer with halves to even (the default rounding
  // mode of nearbyint).
  const float extra = dailyBounsMore * static_cast<float>(base);
  // If DailyBounds were 1000, index 2 with an extra of 0.1 would give a base of 3000, an extra of
  // 300 and a reward of 3300. An extra of 2.5 rounds to 2, one of 3.5 to 4.
  return base + static_cast<int>(std::nearbyint(extra));
}

std::string DailyBounsUICtrl::VipBonusText(float dailyBounsMore) {
  const float percent = dailyBounsMore * 100.0f;
  char buffer[32];
  // Seven digits hide the single-precision error: 0.15 times 100 comes out slightly above 15 but
  // prints as "15", while 0.125 prints as "12.5".
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(percent));
  return std::string("+") + buffer + "%";
}

void DailyBounsUICtrl::Awake() {
  FindObjs();
  InitUIEvent();
  AnimationExtent::OrderPlay(ClipOf(_content));
  texts = {_bouns, _multiplier, _vipBonus, _allCredits, _vipPoints};
}

void DailyBounsUICtrl::Start() {
  QLMPCF::PlaySound(SoundType::dailybonus_1);
  for (auto& text : texts) {
    if (!text) continue;
    text->text = "0";
    // Scaled to nothing here, because the reveal grows each amount back to scale 1.
    text->node()->SetLocalScale({0, 0, 0});
  }
  // Locked until the reveal ends; a tap before that would collect a total that has not been worked
  // out.
  if (_collectButton) _collectButton->SetInteractable(false);
  vantor::Ref<DailyBounsUICtrl> self(this);
  CFramework::SchudleManger::I()->Schudle(
      [self] {
        if (self) self->ShowAnimation();
      },
      kRevealDelay, this);
}

void DailyBounsUICtrl::OnDestroy() {
  reveal_.Kill();
}

void DailyBounsUICtrl::ShowAnimation() {
  const int index = GetTodayIndex();
  const float more = DailyBounsMoreOfPlayer();
  // Stored for the collect handler, so the coins paid are those the counter ends on, even if the
  // streak or VIP level were to change in between.
  allRewards = RewardFor(index, more);
  if (_bouns) _bouns->text = NumberExtention::ToMoneyStr(static_cast<int32_t>(GameConfig::DailyBounds));
  // The index counts the collections already made: with two recorded, today is the third day and
  // shows "x3".
  if (_multiplier) _multiplier->text = "x" + std::to_string(index + 1);
  if (_vipBonus) _vipBonus->text = VipBonusText(more);
  if (_vipPoints) _vipPoints->text = std::to_string(GameConfig::DailyVipPoint);

  vantor::Ref<DailyBounsUICtrl> self(this);
  reveal_.Kill();
  reveal_ = vantor::DOTween::Sequence();
  reveal_.SetLink(node());
  reveal_.InsertCallback(0.0f, [] { QLMPCF::PlaySound(SoundType::dailybonus_2); });
  // Today's cell turns: both faces move by one step, so "On" takes the place of "Off". A
  // streak longer than the cells (a second collection on one day) turns none.
  vantor::Node* cell = _dailys && index >= 0 && static_cast<size_t>(index) < _dailys->childCount()
                           ? _dailys->GetChild(static_cast<size_t>(index))
                           : nullptr;
  auto ic = ProjectExtent::GetItemCtrl<DailyItem_IC>(
      cell, this, [](vantor::Node* n) { return std::make_shared<DailyItem_IC>(n); });
  if (ic && ic->on && ic->off) {
    // With "On" at x = 0 and "Off" at x = 100 the step is 100: "On" ends at 100, where "Off" was,
    // and "Off" ends at 200. Both moves start at 0 s, so they run together.
    const vantor::Vector3 step = ic->off->localPosition() - ic->on->localPosition();
    reveal_.Insert(0.0f, vantor::DOLocalMove(ic->on.Get(), ic->on->localPosition() + step, 1.0f)
                             .SetEase(vantor::Ease::OutBack));
    reveal_.Insert(0.0f, vantor::DOLocalMove(ic->off.Get(), ic->off->localPosition() + step, 1.0f)
                             .SetEase(vantor::Ease::OutBack));
  }
  reveal_.InsertCallback(1.0f, [self] {
    if (!self) return;
    // These four run beside the sequence.
    const std::pair<vantor::Text*, float> grows[] = {{self->_bouns.Get(), 0.0f},
                                                     {self->_multiplier.Get(), 0.2f},
                                                     {self->_vipBonus.Get(), 0.4f},
                                                     {self->_vipPoints.Get(), 1.0f}};
    for (auto [text, delay] : grows) {
      if (!text) continue;
      // Counted from the start of the reveal, the four begin at 1.0, 1.2, 1.4 and 2.0 s, and the
      // last is full size at 2.3 s, before the button unlocks. The total is not among them; it
      // grows at 1.5 s below.
      vantor::DOScale(text->node(), 1.0f, 0.3f).SetEase(vantor::Ease::OutBack).SetDelay(delay);
    }
  });
  reveal_.InsertCallback(1.5f, [] { QLMPCF::PlaySound(SoundType::dailybonus_3); });
  if (_allCredits) {
    vantor::Ref<vantor::Text> credits = _allCredits;
    reveal_.Insert(1.5f, vantor::DOScale(credits->node(), 1.0f, 0.3f).SetEase(vantor::Ease::OutBack));
    // The running value lives on the heap because both tween functions use it long after this
    // method has returned.
    auto shown = std::make_shared<int>(0);
    reveal_.Insert(1.5f, vantor::DOTween::To([shown] { return *shown; },
                                             [shown, credits](int v) {
                                               *shown = v;
                                               if (credits) credits->text = NumberExtention::ToMoneyStr(v);
                                             },
                                             allRewards, 1.0f)
                             .SetLink(credits.Get()));
  }
  // The count-up starts at 1.5 s and lasts 1 s, so the button unlocks just as the final total is
  // reached.
  reveal_.InsertCallback(2.5f, [self] {
    if (self && self->_collectButton) self->_collectButton->SetInteractable(true);
  });
}

void DailyBounsUICtrl::OnCollectButtonClick() {
  // The close clears the open mark at once: a second tap never pays the day again.
  if (!VantorExtention::GetUIIsOpen(node())) return;
  PDM::ChangeCoin(allRewards, 0, true);
  PDM::AddVipPoint(GameConfig::DailyVipPoint, true);
  // Adds today to the streak, so the next GetTodayIndex counts this collection.
  PDM::SaveCollectRecord(std::nullopt);
  QLMPCF::PlaySound("hour_coins");
  AnimationExtent::ReserverPlay(ClipOf(_content));
  CFramework::UIManager::I()->DelayColse(UITypeDefine::DailyBounsUI, kCloseSeconds, true, true);
  if (callback) {
    // Not tied to the popup: it is destroyed at the same moment.
    std::function<void()> after = callback;
    CFramework::SchudleManger::I()->Schudle([after] { after(); }, kCloseSeconds);
  }
}

}  // namespace SlotsGame::Quillmoor
