/*
 * Gathers scaled frame time in flag, moves it to passTime one update period at a time, and writes
 * the mix of start and end that passTime gives. ShowTimer arms the component and Update drives it
 * to the end.
 */
#include "uitoolkit/LerpText.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "uitoolkit/FrameTime.h"
#include "vantor/assets/TypeRegistry.h"

void LerpText::ShowTimer(vantor::Node* node, double timeLength, Formater formater,
                         std::function<void()> onFinish) {
  if (!node || node->IsDestroyed()) return;
  LerpText* lerp = node->GetOrAddComponent<LerpText>();
  lerp->timeLength = timeLength;
  lerp->start = timeLength;
  lerp->end = 0;
  lerp->passTime = 0;
  lerp->formater = std::move(formater);
  lerp->onFinish = std::move(onFinish);
  // On a component whose text is not set yet this writes nothing; Start shows the same value
  // later.
  lerp->SetTextValue(lerp->start);
}

std::string LerpText::PlainText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";  // no "-0"
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15G", value);
  return buf;
}

void LerpText::SetTextValue(double value) {
  vantor::Text* t = text.Get();
  if (!t) return;
  t->text = formater ? formater(value) : PlainText(value);
}

void LerpText::Start() {
  text = vantor::Ref<vantor::Text>(GetComponent<vantor::Text>());
  SetTextValue(start);
}

void LerpText::Update() {
  // Once passTime equals timeLength this returns, so onFinish runs once; it also keeps a zero
  // length out of the division.
  if (!text || !(passTime < timeLength)) return;
  flag += uitoolkit_time::ScaledFrameSeconds();
  if (uitoolkit_time::Reached(flag, updateRate)) {
    passTime += flag;
    flag = 0;
  }
  // Frame sums land a hair off whole periods; within the tolerance the end is reached.
  if (uitoolkit_time::Reached(passTime, timeLength)) passTime = timeLength;
  const double n = passTime / timeLength;
  // Counting down from 30 with passTime 3, n is 0.1 and the text gets 27.
  SetTextValue(start * (1 - n) + end * n);
  if (passTime >= timeLength && onFinish) {
    auto finish = onFinish;  // it may start another countdown on this text
    finish();
  }
}

void LerpText::RegisterType() {
  vantor::TypeRegistry::Register<LerpText>("LerpText")
      .Field("timeLength", &LerpText::timeLength)
      .Field("start", &LerpText::start)
      .Field("end", &LerpText::end)
      .Field("updateRate", &LerpText::updateRate);
}
