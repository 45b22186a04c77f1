/*
 * Animates a number in a text by handing a 0-to-1 tween a step function that interpolates with
 * LerpValue and writes the formatted result.
 */
#include "uitoolkit/UICommonFunction.h"

#include <algorithm>
#include <cmath>

#include "uitoolkit/SampleTweenVaule.h"

std::int64_t UICommonFunction::LerpValue(std::int64_t start, std::int64_t end, float t) {
  // The ends return the integers themselves, because a double cannot hold every 64-bit value
  // beyond 2^53.
  if (t <= 0) return start;
  if (t >= 1) return end;
  const double v = static_cast<double>(start) +
                   (static_cast<double>(end) - static_cast<double>(start)) * static_cast<double>(t);
  // Between start and end, so always inside the 64-bit range; the bounds guard rounding at
  // the very edges of it.
  const double lo = static_cast<double>(std::min(start, end));
  const double hi = static_cast<double>(std::max(start, end));
  // Returning the integer bound also avoids an invalid cast: the largest int64 becomes 2^63 as a
  // double, which no longer fits. Between the bounds, 10 to 20 at 0.25 gives 12.5, shown as 12.
  if (v <= lo) return std::min(start, end);
  if (v >= hi) return std::max(start, end);
  return static_cast<std::int64_t>(std::trunc(v));
}

void UICommonFunction::LerpNumberText(vantor::Text* text, std::int64_t start, std::int64_t end, float time,
                                      Format format, std::function<void()> callback) {
  if (text == nullptr || text->IsDestroyed()) return;
  vantor::Ref<vantor::Text> target(text);
  CFramework::SampleTweenVaule::Float0To1Tween(
      text, time,
      [target, start, end, format](float t) {
        // The tween can outlast the text, so the captured reference is tested at each step.
        if (!target) return;
        const std::int64_t v = LerpValue(start, end, t);
        target->text = format ? format(v) : std::to_string(v);
      },
      std::move(callback));
}
