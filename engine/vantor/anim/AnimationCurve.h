#pragma once
// A curve of keyframes with tangents, evaluated by cubic Hermite interpolation between
// neighbouring keys, as the phone engine's animation curves are. Before the first key the
// curve holds the first value, after the last key the last value. An infinite tangent on
// either side of a segment makes it a step: the segment holds its left key's value.
#include <vector>

namespace vantor {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  Keyframe() = default;
  Keyframe(float t, float v, float in = 0, float out = 0)
      : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // An S-curve between the two points: flat tangents at both ends.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // The same value over the span.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  float Evaluate(float time) const;

  // Inserts a key in time order; a key at the time of an existing one replaces nothing and
  // returns -1, as the engine does. Returns the new key's index.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  void RemoveKey(int index);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  // Time of the last key (0 without keys).
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace vantor
