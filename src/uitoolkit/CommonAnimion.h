#pragma once
// A text that counts to a new number and plays its bump clip (the text node's default clip).
#include <functional>
#include <string>

#include "vantor/ui/Graphic.h"

class CommonAnimion {
 public:
  // Without isAnimation the text shows `value` at once. With it, the text counts from
  // `startValue` (-1: the number the text shows now) to `value` over `time` seconds and the
  // node's clip animation, if any, plays its default clip forward. A text that does not hold
  // a plain number throws std::invalid_argument before anything changes: callers that show
  // grouped amounts pass startValue.
  static void UpdateIntText(vantor::Text* text, int value, bool isAnimation = false, float time = 0.5f,
                            std::function<std::string(int)> format = {}, int startValue = -1);
  // The same for floats; the start is always the number the text shows now.
  static void UpdateFloatText(vantor::Text* text, float value, bool isAnimation = false, float time = 0.5f,
                              std::function<std::string(float)> format = {});

  // Plain texts of numbers as the counting texts write them.
  static std::string PlainText(int value);
  static std::string PlainText(float value);
  // Parsing of a text's current number; throws std::invalid_argument when it is not one.
  static int ParseInt(const std::string& text);
  static float ParseFloat(const std::string& text);
};
