#pragma once
// Clip animations: a clip holds curves on named properties of its node or of nodes below it
// (by relative path). Properties are bound by name through a registry of setters, so that
// other modules add theirs ("alpha" of a canvas group, an image's colour...) without this
// module knowing them. Built in: "localPosition.x/y/z", "localScale.x/y/z",
// "localRotation.z" (also "localEulerAngles.z"), "anchoredPosition.x/y", "sizeDelta.x/y" and
// "active" (active when the value is above 0.5).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vantor/anim/AnimationCurve.h"

namespace vantor {

class Node;

// How a clip behaves at its end. Default means "the clip's own mode" on a state, and Once on
// a clip.
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

class AnimationProperties {
 public:
  using Setter = std::function<void(Node* node, float value)>;
  // Adds or replaces the setter of a property name.
  static void Register(const std::string& name, Setter setter);
  static bool IsRegistered(const std::string& name);
  // Writes `value` to the property of `node`; false when the name is unknown.
  static bool Set(Node* node, const std::string& name, float value);
};

class AnimationClip {
 public:
  struct Binding {
    std::string path;  // relative node path, "" for the animated node itself
    std::string property;
    AnimationCurve curve;
  };

  explicit AnimationClip(std::string name = "", WrapMode wrapMode = WrapMode::Once);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
  float frameRate() const { return frameRate_; }
  void SetFrameRate(float fps) { frameRate_ = fps > 0 ? fps : frameRate_; }

  // Adds (or replaces) the curve of one property of one node.
  void SetCurve(const std::string& relativePath, const std::string& property, AnimationCurve curve);
  void ClearCurves() { bindings_.clear(); }
  const std::vector<Binding>& bindings() const { return bindings_; }

  // Seconds: the explicit length when set, otherwise the time of the last key of any curve.
  float length() const;
  void SetLength(float seconds) { length_ = seconds; }

  // Puts the nodes under `root` in the pose of `time` (not wrapped: callers wrap).
  // Bindings whose node or property is missing are skipped.
  void SampleAnimation(Node* root, float time) const;

 private:
  std::string name_;
  WrapMode wrapMode_;
  float frameRate_ = 60;
  float length_ = -1;
  std::vector<Binding> bindings_;
};

}  // namespace vantor
