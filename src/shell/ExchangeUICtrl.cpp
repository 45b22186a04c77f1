/*
 * Exchanges coins for diamonds and back, one row of the panel for each direction. Awake finds the
 * rows and attaches the listeners, and Start proposes amounts from the player's balance. A
 * finished edit is parsed, clamped and stored in inputCoin or inputDiamon, which InitUI then
 * displays. The change buttons spend these stored amounts, never the text in the field, so limits
 * applied on storing also hold for the exchange.
 */
#include "shell/ExchangeUICtrl.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "framework/MessageManger.h"
#include "framework/Util.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "shell/ProjectExtent.h"
#include "framework/ProjectMessage.h"
#include "shell/TopBarCtrl.h"
#include "vantor/assets/TypeRegistry.h"

using CFramework::Util;

namespace {

// A null node or an unknown path gives an empty Ref, so a panel lacking a child still loads; users
// of the result must test it first.
template <class T>
vantor::Ref<T> ComponentAt(vantor::Node* node, const char* path) {
  vantor::Node* found = node ? node->Find(path) : nullptr;
  return vantor::Ref<T>(found ? found->GetComponent<T>() : nullptr);
}

void ShowAmount(vantor::InputField* field, int64_t value) {
  if (field) field->SetText(std::to_string(value));
}

void ShowText(vantor::Text* text, int64_t value) {
  if (text) text->text = std::to_string(value);
}

// Limits only the number passed to the fly effect: 3,000,000,000 becomes 2,147,483,647, while the
// credited amount stays 64-bit.
int FlyCount(int64_t amount) {
  return amount > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                  : static_cast<int>(amount);
}

vantor::Vector3 ButtonPosition(const std::shared_ptr<ExchangeUICtrl::ChargeItem_IC>& row) {
  return row && row->change ? row->change->node()->position() : vantor::Vector3{};
}

}  // namespace

ChargeExChangeUICtrl_Base::ChargeItem_IC::ChargeItem_IC(vantor::Node* node)
    : self(node),
      outPut(ComponentAt<vantor::Text>(node, "OutPut")),
      inPut(ComponentAt<vantor::InputField>(node, "InPut")),
      change(ComponentAt<vantor::Button>(node, "Change")) {}

void ChargeExChangeUICtrl_Base::FindObjs() {
  _content = node()->Find("Content");
  _tip = node()->Find("Content/Tip");
  _coinToDiamon = node()->Find("Content/CoinToDiamon");
  _diamonToCoin = node()->Find("Content/DiamonToCoin");
}

// Rounds down to a whole multiple of the rate, so no coins are paid for a fraction of a diamond:
// 1250 at a base of 100 gives 1200. A base of 0 returns the amount as it is, avoiding a division
// by zero.
int64_t ExchangeUICtrl::GetMinCount(int64_t all, int64_t baseCount) {
  if (baseCount == 0) return all;
  return all - all % baseCount;
}

// Accepts one whole decimal number with optional outer spaces and sign: " +25 " gives 25, while
// "12a", an empty text or a number beyond 64 bits gives nullopt. Negative numbers pass; the
// callers clamp them.
std::optional<int64_t> ExchangeUICtrl::ParseAmount(const std::string& content) {
  size_t begin = 0;
  size_t end = content.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(content[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(content[end - 1]))) --end;
  if (begin < end && content[begin] == '+') {
    // from_chars takes a minus but no plus, so the plus is skipped by hand. Without the next check
    // "+-5" would then be read as -5.
    ++begin;
    if (begin < end && (content[begin] == '+' || content[begin] == '-')) return std::nullopt;
  }
  if (begin == end) return std::nullopt;
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(content.data() + begin, content.data() + end, value);
  if (ec != std::errc() || ptr != content.data() + end) return std::nullopt;
  return value;
}

void ExchangeUICtrl::RegisterType() {
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<ExchangeUICtrl>("ExchangeUICtrl");
    return true;
  }();
}

void ExchangeUICtrl::Awake() {
  // The row nodes must be found before the item controllers are built from them.
  FindObjs();
  InitUIEvent();
  auto make = [](vantor::Node* n) { return std::make_shared<ChargeItem_IC>(n); };
  C2D = ProjectExtent::GetItemCtrl<ChargeItem_IC>(_coinToDiamon.Get(), this, make);
  D2C = ProjectExtent::GetItemCtrl<ChargeItem_IC>(_diamonToCoin.Get(), this, make);
  if (C2D && C2D->inPut)
    C2D->inPut->onEndEdit.AddListener([this](const std::string& text) { OnC2DEditEnd(text); }, this);
  if (C2D && C2D->change) C2D->change->onClick.AddListener([this] { OnC2DChange(); }, this);
  if (D2C && D2C->inPut)
    D2C->inPut->onEndEdit.AddListener([this](const std::string& text) { OnD2CEditEnd(text); }, this);
  if (D2C && D2C->change) D2C->change->onClick.AddListener([this] { OnD2CChange(); }, this);
}

void ExchangeUICtrl::Start() {
  const PlayerGD& gd = PlayerGD::r();
  // Proposes half the coins, rounded to the rate, and below a fifth of the diamonds. With 12,345
  // coins and a rate of 100, 6172 becomes 6100.
  inputCoin = GetMinCount(gd.CoinCount / 2, c2dRate);
  inputDiamon = gd.DiamonCount / 5;
  // Keeps inputDiamon * d2cRate from overflowing in InitUI and OnD2CChange.
  if (d2cRate > 0) inputDiamon = std::min(inputDiamon, std::numeric_limits<int64_t>::max() / d2cRate);
  InitUI();
}

// Shows the stored amounts without checking them, so whoever sets them must clamp first.
void ExchangeUICtrl::InitUI() {
  if (C2D) {
    ShowAmount(C2D->inPut.Get(), inputCoin);
    ShowText(C2D->outPut.Get(), c2dRate != 0 ? inputCoin / c2dRate : 0);
  }
  if (D2C) {
    ShowAmount(D2C->inPut.Get(), inputDiamon);
    ShowText(D2C->outPut.Get(), inputDiamon * d2cRate);
  }
}

void ExchangeUICtrl::OnC2DEditEnd(const std::string& content) {
  std::optional<int64_t> v = ParseAmount(content);
  if (!v) {
    // Text that is no number changes nothing; the last accepted amount is put back in the field.
    if (C2D) ShowAmount(C2D->inPut.Get(), inputCoin);
    return;
  }
  // A negative amount would move the currencies the wrong way.
  int64_t amount = std::max<int64_t>(0, std::min(*v, PlayerGD::r().CoinCount));
  inputCoin = GetMinCount(amount, c2dRate);
  InitUI();
}

void ExchangeUICtrl::OnD2CEditEnd(const std::string& content) {
  std::optional<int64_t> v = ParseAmount(content);
  if (!v) {
    if (D2C) ShowAmount(D2C->inPut.Get(), inputDiamon);
    return;
  }
  int64_t amount = std::max<int64_t>(0, std::min(*v, PlayerGD::r().DiamonCount));
  // The coins it sells for must fit the 64-bit range.
  if (d2cRate > 0) amount = std::min(amount, std::numeric_limits<int64_t>::max() / d2cRate);
  inputDiamon = amount;
  InitUI();
}

void ExchangeUICtrl::OnC2DChange() {
  if (inputCoin <= 0 || c2dRate <= 0) return;  // nothing to give
  // The balance may have dropped since the amount was stored, so it is compared again here.
  if (PlayerGD::r().CoinCount < inputCoin) return;
  int64_t d = inputCoin / c2dRate;
  // Payment comes first: if it is refused, nothing has changed and the exchange simply stops.
  if (!PDM::ChangeCoin(-inputCoin, 0, true)) return;
  if (!PDM::ChangeDiamon(d, kCreditDelaySeconds, true)) {
    // Never take coins for nothing.
    Util::LogError("exchange: " + std::to_string(d) + " diamonds could not be credited; coins given back");
    PDM::ChangeCoin(inputCoin, 0, true);
    return;
  }
  // Reached only when both bookings succeeded. inputCoin is kept, so another press exchanges the
  // same amount again if the balance covers it.
  TopBarCtrl::FlyDiamon(ButtonPosition(C2D), FlyCount(d));
  CFramework::MessageManger::SendMessage(ProjectMessage::NeedCheckSyncData);
}

void ExchangeUICtrl::OnD2CChange() {
  if (inputDiamon <= 0) return;  // nothing to give
  if (PlayerGD::r().DiamonCount < inputDiamon) return;
  int64_t coins = inputDiamon * d2cRate;
  // Same order as OnC2DChange: take, then credit, and give the diamonds back if the credit is
  // refused.
  if (!PDM::ChangeDiamon(-inputDiamon, 0, true)) return;
  if (!PDM::ChangeCoin(coins, kCreditDelaySeconds, true)) {
    Util::LogError("exchange: " + std::to_string(coins) +
                   " coins could not be credited; diamonds given back");
    PDM::ChangeDiamon(inputDiamon, 0, true);
    return;
  }
  TopBarCtrl::FlyCoin(ButtonPosition(D2C), FlyCount(coins));
  CFramework::MessageManger::SendMessage(ProjectMessage::NeedCheckSyncData);
}
