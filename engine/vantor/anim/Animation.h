#pragma once
// The clip-animation component: named clips, each with a playing state (speed, time,
// length, enabled, wrap mode), and a default clip.
//
// Timing: playing states advance in the world's animation pass, which runs in the
// AfterRoutines stage right after the tween pass (so after Update and routines, before
// LateUpdate), by the frame's scaled delta times the state's speed, and the pose is sampled
// after the advance. A clip played during Update moves by that frame's whole delta in the
// same frame: at 1/30 s frames a 0.5 s clip played forward ends in its 15th pass.
//
// At the end of a Once clip (time past the length going forward, or below 0 going backward)
// the pose of that end is sampled, the state stops and its time goes back to 0. Loop wraps,
// PingPong bounces, ClampForever holds the end pose and keeps playing.
//
// Play(name) leaves the other clips of the component playing unless asked to stop them
// (PlayMode::StopAll); playing an already playing clip does not rewind it. Stop() stops
// every clip and rewinds it (without sampling the pose); Sample() writes the pose of every
// enabled state at its current time at once.
#include <memory>
#include <string>
#include <vector>

#include "vantor/anim/AnimationClip.h"
#include "vantor/core/Component.h"

namespace vantor {

class AnimationState {
 public:
  AnimationState(std::string name, std::shared_ptr<AnimationClip> clip)
      : name_(std::move(name)), clip_(std::move(clip)) {}

  const std::string& name() const { return name_; }
  AnimationClip* clip() const { return clip_.get(); }
  const std::shared_ptr<AnimationClip>& clipPtr() const { return clip_; }

  float speed = 1;
  float time = 0;
  // A playing state; setting it plays or stops the clip without touching its time.
  bool enabled = false;
  float weight = 1;
  // Default: the clip's own mode.
  WrapMode wrapMode = WrapMode::Default;

  float length() const { return clip_ ? clip_->length() : 0; }
  float normalizedTime() const;
  void SetNormalizedTime(float t) { time = t * length(); }
  WrapMode EffectiveWrapMode() const;

 private:
  std::string name_;
  std::shared_ptr<AnimationClip> clip_;
};

enum class PlayMode { StopSameLayer = 0, StopAll = 4 };

class Animation : public Component {
 public:
  // Plays the default clip when the component is enabled. Off by default: nothing moves
  // until asked (templates switch it on where a clip should run by itself).
  bool playAutomatically = false;
  // Applies to states whose own mode is Default, before the clip's mode.
  WrapMode wrapMode = WrapMode::Default;

  // The default clip; setting one also adds it under its name.
  AnimationClip* clip() const { return defaultClip_.get(); }
  const std::shared_ptr<AnimationClip>& clipPtr() const { return defaultClip_; }
  void SetClip(std::shared_ptr<AnimationClip> clip);

  // Adds a clip under `name` (the clip's own name when empty); an existing state of that name
  // is replaced.
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = "");
  void RemoveClip(const std::string& name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  AnimationClip* GetClip(const std::string& name) const;
  // The state of a clip, or null.
  AnimationState* GetState(const std::string& name) const;
  AnimationState* operator[](const std::string& name) const { return GetState(name); }
  // The state of the default clip, or null.
  AnimationState* DefaultState() const;
  const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

  // Plays the default clip / a clip by name; false when there is none.
  bool Play(PlayMode mode = PlayMode::StopSameLayer);
  bool Play(const std::string& name, PlayMode mode = PlayMode::StopSameLayer);
  void Stop();
  void Stop(const std::string& name);
  void Rewind();
  void Rewind(const std::string& name);
  void Sample();

  bool isPlaying() const;
  bool IsPlaying(const std::string& name) const;

  // One pass of the animation system: advances every playing state by dt seconds.
  void Advance(float dt);

  void Awake() override;
  void OnEnable() override;

 private:
  bool PlayState(AnimationState* state, PlayMode mode);
  void SampleState(AnimationState& state, float time);

  std::shared_ptr<AnimationClip> defaultClip_;
  std::vector<std::unique_ptr<AnimationState>> states_;
};

}  // namespace vantor
