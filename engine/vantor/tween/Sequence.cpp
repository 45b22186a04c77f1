// Building sequences: where each item goes on the timeline.
#include <algorithm>
#include <string>

#include "vantor/core/Debug.h"
#include "vantor/tween/Tween.h"
#include "vantor/tween/TweenCore.h"

namespace vantor {

using tween_detail::TweenCore;

namespace {

// Items can be added until the first render, when RenderSequence sorts them once and relies on
// that order from then on. A nested sequence is refused because its parent stored its length when
// placing it and would not see it grow.
bool Buildable(const std::shared_ptr<TweenCore>& seq, const char* what) {
  if (!seq || seq->killed) return false;
  if (seq->nested) {
    Debug::LogWarning(std::string("sequence: ") + what + " ignored on a sequence inside another sequence");
    return false;
  }
  if (seq->started) {
    Debug::LogWarning(std::string("sequence: ") + what + " ignored on a sequence that has started");
    return false;
  }
  return true;
}

// Checks that `tween` may join `seq`, and takes it over: out of the tween pass, its endless
// loops made one (a nested tween must end for the sequence to go on).
bool Adopt(const std::shared_ptr<TweenCore>& seq, const Tween& tween, const char* what) {
  const auto& core = tween.core();
  if (!core) {
    Debug::LogWarning(std::string("sequence: ") + what + " of an empty tween handle ignored");
    return false;
  }
  if (core == seq || core->killed || core->nested || core->started) {
    Debug::LogWarning(
        std::string("sequence: ") + what +
        " ignored: the tween is the sequence itself, killed, already nested or already running");
    return false;
  }
  if (core->loops < 0) {
    Debug::LogWarning(std::string("sequence: ") + what + " of an endlessly looping tween: it runs one loop");
    core->loops = 1;
  }
  core->nested = true;
  // Play is ignored on a nested tween, so an earlier pause could not be lifted afterwards.
  core->paused = false;
  return true;
}

// lastInsert is not moved here; the callers set it themselves.
void Shift(TweenCore& seq, double by) {
  for (auto& item : seq.items) item.start += by;
  seq.duration += by;
}

// The length covers the tween's delay and all its loops, so Adopt must have made an endless one
// finite first. `order` keeps items with the same start in the order they were added.
void Place(TweenCore& seq, double at, std::shared_ptr<TweenCore> tween, std::function<void()> callback) {
  TweenCore::Item item;
  item.start = at;
  item.length = tween ? tween->FullLength() : 0;
  item.tween = std::move(tween);
  item.callback = std::move(callback);
  item.order = seq.nextOrder++;
  seq.duration = std::max(seq.duration, at + item.length);
  seq.items.push_back(std::move(item));
}

}  // namespace

// lastInsert is taken before Place moves the end, so a following Join starts together with this
// tween. Appending 1 s and 2 s and joining 0.5 s gives starts of 0, 1 and 1, and the duration
// stays 3.
Sequence& Sequence::Append(const Tween& tween) {
  if (!Buildable(core_, "Append") || !Adopt(core_, tween, "Append")) return *this;
  core_->lastInsert = core_->duration;
  Place(*core_, core_->duration, tween.core(), nullptr);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (!Buildable(core_, "Join") || !Adopt(core_, tween, "Join")) return *this;
  Place(*core_, core_->lastInsert, tween.core(), nullptr);
  return *this;
}

Sequence& Sequence::Insert(float position, const Tween& tween) {
  if (!Buildable(core_, "Insert") || !Adopt(core_, tween, "Insert")) return *this;
  core_->lastInsert = tween_detail::SnapSeconds(position);
  Place(*core_, core_->lastInsert, tween.core(), nullptr);
  return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
  if (!Buildable(core_, "Prepend") || !Adopt(core_, tween, "Prepend")) return *this;
  // Shifting comes before Place so that the new tween itself is not moved. With a 1 s tween at 0,
  // prepending 2 s with a 0.5 s delay moves the old one to 2.5 and the end to 3.5.
  Shift(*core_, tween.core()->FullLength());
  core_->lastInsert = 0;
  Place(*core_, 0, tween.core(), nullptr);
  return *this;
}

// An interval stores no item, it just lengthens the timeline. A Join after it starts at the
// beginning of the interval.
Sequence& Sequence::AppendInterval(float seconds) {
  if (!Buildable(core_, "AppendInterval")) return *this;
  core_->lastInsert = core_->duration;
  core_->duration += tween_detail::SnapSeconds(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (!Buildable(core_, "PrependInterval")) return *this;
  Shift(*core_, tween_detail::SnapSeconds(seconds));
  core_->lastInsert = 0;
  return *this;
}

// A callback has no length, so a tween appended next gets the same start; the lower order lets the
// callback fire first.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (!Buildable(core_, "AppendCallback")) return *this;
  core_->lastInsert = core_->duration;
  Place(*core_, core_->duration, nullptr, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float position, std::function<void()> callback) {
  if (!Buildable(core_, "InsertCallback")) return *this;
  core_->lastInsert = tween_detail::SnapSeconds(position);
  Place(*core_, core_->lastInsert, nullptr, std::move(callback));
  return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
  if (!Buildable(core_, "PrependCallback")) return *this;
  core_->lastInsert = 0;
  Place(*core_, 0, nullptr, std::move(callback));
  return *this;
}

}  // namespace vantor
