#pragma once
// The exchange of the two currencies: 500 coins buy one diamond, one diamond sells for 100
// coins. Two rows, each with an amount to give, a preview of what the player gets and a
// change button. No panel of the panel table names it: it works wherever a template places
// it (resources/CommonAssets/Prefab/UI/ChargeExChangeUI.json).
//
// The amounts: on the first frame half the coins rounded down to a multiple of 500, and a
// fifth of the diamonds. An entered amount is cut to the balance and (coins) to a multiple of
// 500; a negative one counts as 0, and text that is no whole number puts the previous amount
// back. A change gives the amount when the balance still covers it; the credit is announced
// 1 s later, when the flown coins or diamonds reach the top bar. Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

// Node lookups of the exchange's template.
class ChargeExChangeUICtrl_Base : public vantor::Component {
 public:
  // One exchange row: "OutPut" (text), "InPut" (input field), "Change" (button).
  class ChargeItem_IC {
   public:
    explicit ChargeItem_IC(vantor::Node* node);
    vantor::Ref<vantor::Node> self;
    vantor::Ref<vantor::Text> outPut;
    vantor::Ref<vantor::InputField> inPut;
    vantor::Ref<vantor::Button> change;
  };

  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Node> _tip;
  vantor::Ref<vantor::Node> _coinToDiamon;
  vantor::Ref<vantor::Node> _diamonToCoin;

 protected:
  void FindObjs();
  void InitUIEvent() {}
};

class ExchangeUICtrl : public ChargeExChangeUICtrl_Base {
 public:
  std::shared_ptr<ChargeItem_IC> C2D;
  std::shared_ptr<ChargeItem_IC> D2C;
  int64_t inputCoin = 0;
  int64_t inputDiamon = 0;
  int64_t c2dRate = 500;
  int64_t d2cRate = 100;

  static constexpr float kCreditDelaySeconds = 1.0f;

  // all - (all rem baseCount): the nearest multiple toward zero (all itself for a base of 0).
  static int64_t GetMinCount(int64_t all, int64_t baseCount);
  // A whole 64-bit number with an optional sign and surrounding spaces; none otherwise.
  static std::optional<int64_t> ParseAmount(const std::string& content);

  static void RegisterType();

  void Awake() override;
  void Start() override;

  void InitUI();
  void OnC2DEditEnd(const std::string& content);
  void OnC2DChange();
  void OnD2CEditEnd(const std::string& content);
  void OnD2CChange();
};
