/*
 * Counts a number text towards a value by tweening the number and writing it out again at every
 * step, through the caller's format or the plain one. The start is read from the text itself or
 * given by the caller, and parsing comes before the tween and the bump, so a failed parse starts
 * neither.
 */
#include "uitoolkit/CommonAnimion.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "uitoolkit/AnimationExtent.h"
#include "uitoolkit/SampleTweenVaule.h"
#include "vantor/anim/Animation.h"

namespace {

// Returns a view into the caller's characters, valid only as long as that string lives.
std::string_view Trim(std::string_view s) {
  const auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

[[noreturn]] void NotANumber(const std::string& text) {
  throw std::invalid_argument("the text '" + text + "' is not in a correct number format");
}

void PlayBump(vantor::Text* text) {
  if (auto* animation = text->node()->GetComponent<vantor::Animation>())
    AnimationExtent::OrderPlay(animation);
}

}  // namespace

std::string CommonAnimion::PlainText(int value) {
  return std::to_string(value);
}

std::string CommonAnimion::PlainText(float value) {
  char buf[32];
  // Writes the shortest text that reads back as the same float, such as 0.1. No terminator is
  // added, so the length comes from result.ptr.
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

int CommonAnimion::ParseInt(const std::string& text) {
  std::string_view s = Trim(text);
  // from_chars does not accept a leading plus, so it is taken off: " +12 " reads as 12.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must be consumed: "1,200" stops at the comma and throws, as does a number too
  // large for int.
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) NotANumber(text);
  return value;
}

float CommonAnimion::ParseFloat(const std::string& text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars reads "inf" and "nan" as valid floats; neither can be counted from, so both are
  // refused.
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value)) NotANumber(text);
  return value;
}

void CommonAnimion::UpdateIntText(vantor::Text* text, int value, bool isAnimation, float time,
                                  std::function<std::string(int)> format, int startValue) {
  if (text == nullptr || text->IsDestroyed()) return;
  if (!isAnimation) {
    text->text = format ? format(value) : PlainText(value);
    return;
  }
  // Because -1 means "read the text", a count cannot be told to start at -1 through this argument.
  const int start = startValue == -1 ? ParseInt(text->text) : startValue;
  // The tween may outlive the text; the reference then tests false and the step writes nothing.
  vantor::Ref<vantor::Text> target(text);
  CFramework::SampleTweenVaule::IntTween(text, start, value, time, [target, format](int v) {
    if (target) target->text = format ? format(v) : PlainText(v);
  });
  PlayBump(text);
}

void CommonAnimion::UpdateFloatText(vantor::Text* text, float value, bool isAnimation, float time,
                                    std::function<std::string(float)> format) {
  if (text == nullptr || text->IsDestroyed()) return;
  if (!isAnimation) {
    text->text = format ? format(value) : PlainText(value);
    return;
  }
  // Text produced by a format with units or separators does not parse here and throws.
  const float start = ParseFloat(text->text);
  vantor::Ref<vantor::Text> target(text);
  CFramework::SampleTweenVaule::FloatTween(text, start, value, time, [target, format](float v) {
    if (target) target->text = format ? format(v) : PlainText(v);
  });
  PlayBump(text);
}
