#pragma once
// Steps a number on a text from `start` to `end` over `timeLength` seconds of scaled time,
// changing the text once every `updateRate` seconds (whole update periods). ShowTimer makes
// it a countdown of seconds: 30, 29, ... 0, and then onFinish, once.
//
// Without a formatter a value shows as plain decimal text with up to 15 significant digits,
// so 89.99999999999999 reads "90". Main thread only.
#include <functional>
#include <string>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"

class LerpText : public vantor::Component {
 public:
  using Formater = std::function<std::string(double)>;

  double timeLength = 0;
  Formater formater;
  vantor::Ref<vantor::Text> text;
  std::function<void()> onFinish;
  double start = 0;
  double end = 0;
  float updateRate = 1;
  double flag = 0;  // seconds since the last update, summed in double
  double passTime = 0;

  // Null node: nothing. Else takes or adds the node's LerpText and counts down from
  // timeLength to 0. The period clock (flag) is not reset.
  static void ShowTimer(vantor::Node* node, double timeLength, Formater formater = {},
                        std::function<void()> onFinish = {});
  void SetTextValue(double value);
  static double DoubleLerp(double a, double b, double n) { return (1 - n) * a + b * n; }
  // The plain text of a value.
  static std::string PlainText(double value);

  void Start() override;
  void Update() override;

  static void RegisterType();
};
