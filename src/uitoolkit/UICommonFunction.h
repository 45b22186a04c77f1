#pragma once
// Counting texts: a text that counts from one amount to another over time (the top bar's
// coin balance).
#include <cstdint>
#include <functional>
#include <string>

#include "vantor/ui/Graphic.h"

class UICommonFunction {
 public:
  using Format = std::function<std::string(std::int64_t)>;

  // Counts `text` from `start` to `end` over `time` seconds of scaled game time: each frame
  // shows start + (end - start) x t (in double, truncated toward zero), the last frame shows
  // `end` exactly, then `callback` runs. `format` makes the text of a value (the plain
  // digits without one). An inactive text shows `end` at once and the callback is not
  // called; a null text does nothing.
  static void LerpNumberText(vantor::Text* text, std::int64_t start, std::int64_t end, float time,
                             Format format = {}, std::function<void()> callback = {});

  // The value shown at step t.
  static std::int64_t LerpValue(std::int64_t start, std::int64_t end, float t);
};
