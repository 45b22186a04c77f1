/*
 * Shows the player's coins, diamonds and powers, and animates their changes. Wealth messages reach
 * OnPlayerDataChange, which picks the text for the message code, counts it from the old to the new
 * value and then lets the difference rise. The Fly functions are static and send objects to the
 * icons of the current bar, found through the single-instance manager where Awake enters each bar.
 * InitUI fills the texts at once, and InitShowType decides which buttons are shown and what they
 * do. Template fields may be missing, so they are tested before use.
 */
#include "shell/TopBarCtrl.h"

#include <memory>
#include <utility>

#include "foundation/CTuple.h"
#include "foundation/HandlerAttribute.h"
#include "framework/MessageManger.h"
#include "framework/SingleInstanceManager.h"
#include "player/PlayerGD.h"
#include "framework/ProjectMessage.h"
#include "shell/TipUIManagerCtrl.h"
#include "uitoolkit/NumberExtention.h"
#include "uitoolkit/UICommonFunction.h"
#include "vantor/assets/TypeRegistry.h"

namespace {

// The plain texts, the running count and the floating difference all use this one format, so a
// text does not change its look when a count ends.
std::string Money(int64_t value) {
  return NumberExtention::ToMoneyStr(value);
}

void SetText(vantor::Text* text, int64_t value) {
  if (text) text->text = Money(value);
}

// A template field over one of the bar's plain pointers.
template <typename T, typename B>
void PointerField(B& builder, const char* name, T* TopBarCtrl::*member) {
  // The registry works with Ref values while the bar holds plain pointers, so the getter wraps and
  // the setter unwraps.
  builder.template Property<vantor::Ref<T>>(
      name, [member](const TopBarCtrl& bar) { return vantor::Ref<T>(bar.*member); },
      [member](TopBarCtrl& bar, vantor::Ref<T> value) { bar.*member = value.Get(); });
}

}  // namespace

TopBarCtrl* TopBarCtrl::I() {
  return CFramework::SingleInstanceManager::I().GetInstance<TopBarCtrl>();
}

void TopBarCtrl::TwMethods(ClientServerLib::MethodTable<TopBarCtrl>& t) {
  // OnPlayerDataChange has to know each code listed here: one added without a branch in its choice
  // of text is ignored there.
  t.PrivateMethod("OnPlayerDataChange", &TopBarCtrl::OnPlayerDataChange,
                  ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::CoinCountChange,
                                                           ProjectMessage::DiamonCountChange,
                                                           ProjectMessage::PowerDataChange));
}

void TopBarCtrl::RegisterType() {
  // The static local makes the registration happen once, however often this is called.
  [[maybe_unused]] static const bool registered = [] {
    auto builder = vantor::TypeRegistry::Register<TopBarCtrl>("TopBarCtrl");
    PointerField(builder, "DiamonIcon", &TopBarCtrl::DiamonIcon);
    PointerField(builder, "DiammonText", &TopBarCtrl::DiammonText);
    PointerField(builder, "CoinIcon", &TopBarCtrl::CoinIcon);
    PointerField(builder, "CoinText", &TopBarCtrl::CoinText);
    PointerField(builder, "PowerIcon", &TopBarCtrl::PowerIcon);
    PointerField(builder, "PowerText", &TopBarCtrl::PowerText);
    PointerField(builder, "BackButton", &TopBarCtrl::BackButton);
    PointerField(builder, "SetButton", &TopBarCtrl::SetButton);
    return true;
  }();
}

void TopBarCtrl::Awake() {
  // Both entries made here are undone in OnDestroy; add a pair there for anything registered here.
  CFramework::MessageManger::I()->AddEvent<TopBarCtrl>(this);
  CFramework::SingleInstanceManager::I().AddInstance<TopBarCtrl>(this);
}

void TopBarCtrl::OnDestroy() {
  // The message bus may already be gone at shutdown, hence the test.
  if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<TopBarCtrl>(this);
  CFramework::SingleInstanceManager::I().DestroyInstance<TopBarCtrl>(this);
}

void TopBarCtrl::InitUI(const std::function<void(TopBarCtrl*)>& callback) {
  // The caller's setup runs first, so text fields it assigns are filled by the update that
  // follows.
  if (callback) callback(this);
  UpdateWealthText();
}

void TopBarCtrl::UpdateWealthText() {
  // Writes the current values directly, without the count or the floating difference.
  const PlayerGD& gd = PlayerGD::r();
  SetText(DiammonText, gd.DiamonCount);
  SetText(CoinText, gd.CoinCount);
  SetText(PowerText, gd.GetPowerCount());
}

void TopBarCtrl::InitShowType(std::function<void()> setAction, std::function<void()> backAction) {
  onClickSet = std::move(setAction);
  onClickBack = std::move(backAction);
  // The old listeners are taken off the buttons they were added to, which may differ from the
  // public fields by now. Without this a second call would leave two listeners, and one click
  // would run the action twice.
  if (setBound_) setBound_->onClick.RemoveListener(setToken_);
  if (backBound_) backBound_->onClick.RemoveListener(backToken_);
  setBound_ = SetButton;
  backBound_ = BackButton;
  if (SetButton) {
    // An empty action hides its button; this is how InitShowToSet and InitShowToBack show just one
    // of the two.
    SetButton->gameObject()->SetActive(static_cast<bool>(onClickSet));
    // The listener goes through OnClickSet, which reads onClickSet at the click, so an action
    // assigned later takes effect without binding again.
    setToken_ = SetButton->onClick.AddListener([this] { OnClickSet(); }, this);
  }
  if (BackButton) {
    BackButton->gameObject()->SetActive(static_cast<bool>(onClickBack));
    backToken_ = BackButton->onClick.AddListener([this] { OnClickBack(); }, this);
  }
}

void TopBarCtrl::OnClickSet() {
  if (onClickSet) onClickSet();
}

void TopBarCtrl::OnClickBack() {
  if (onClickBack) onClickBack();
}

void TopBarCtrl::OnPlayerDataChange(int code, ClientServerLib::Object payload) {
  if (I() != this) return;
  auto change = payload.Get<std::shared_ptr<ClientServerLib::CTuple<int64_t, int64_t>>>();
  // A is the old value and B the new one; an equal pair gives neither count nor floating text.
  if (!change || change->A == change->B) return;
  vantor::Text* text = code == ProjectMessage::CoinCountChange     ? CoinText
                       : code == ProjectMessage::DiamonCountChange ? DiammonText
                       : code == ProjectMessage::PowerDataChange   ? PowerText
                                                                   : nullptr;
  if (!text) return;
  int64_t diff = change->B - change->A;
  // Just the plus sign is added here: 100 to 250 gives "+" and Money(150), while 250 to 100 gives
  // Money(-150), which brings its own sign.
  std::string fly = diff > 0 ? "+" + Money(diff) : Money(diff);
  // The bar can be destroyed during the count, so the closing step holds references it can test
  // instead of plain pointers.
  vantor::Ref<vantor::Text> ref(text);
  vantor::Ref<vantor::Node> bar(node());
  UICommonFunction::LerpNumberText(text, change->A, change->B, kCountSeconds, Money, [ref, bar, fly] {
    if (!ref) return;
    // The bar is at the top of the screen: the change rises up to just under its count rather
    // than out of the screen.
    TipUIManagerCtrl* tip = TipUIManagerCtrl::I();
    // The bar's own node is passed so that the text clears the whole bar, not just the label.
    // Without a tip layer the label's position serves as the start.
    const vantor::Vector3 start =
        tip ? tip->FlyTextBelow(ref->node(), bar.Get(), kFlyTextRise) : ref->node()->position();
    if (ShowFlyText) {
      ShowFlyText(fly, start, kFlyTextRise);
    } else if (tip) {
      tip->ShowFlyText(start, fly, kFlyTextRise, nullptr, nullptr);
    }
  });
}

void TopBarCtrl::Fly(FlyKind kind, vantor::Vector3 start, int count) {
  TopBarCtrl* bar = I();
  if (!bar) return;
  // Any kind other than Coin and Diamon goes to the power icon, here and in the choice of type
  // below.
  vantor::Node* target = kind == FlyKind::Coin     ? bar->CoinIcon
                         : kind == FlyKind::Diamon ? bar->DiamonIcon
                                                   : bar->PowerIcon;
  if (!target) return;
  // Tested before TipUIManagerCtrl::I(), so a replacement does not cause the tip layer to be made.
  if (FlyObjects) {
    FlyObjects(kind, start, target, count);
    return;
  }
  using Type = TipUIManagerCtrl::FlyObjType;
  Type type = kind == FlyKind::Coin ? Type::Coin : kind == FlyKind::Diamon ? Type::Diamon : Type::Power;
  // The target is the icon's position at this moment; a bar that moves later is not followed. The
  // count is the number of objects, not the amount won, and the layer's limit of 7 applies. The
  // typed empty Callback selects the overload with finish, where a bare nullptr would fit two
  // overloads.
  TipUIManagerCtrl::I()->MultipleFlyObj(type, start, target->position(), count, TipUIManagerCtrl::Callback());
}

void TopBarCtrl::FlyCoin(vantor::Vector3 start, int count) {
  Fly(FlyKind::Coin, start, count);
}
void TopBarCtrl::FlyDiamon(vantor::Vector3 start, int count) {
  Fly(FlyKind::Diamon, start, count);
}
void TopBarCtrl::FlyPower(vantor::Vector3 start, int count) {
  Fly(FlyKind::Power, start, count);
}
