#pragma once
// A stand-in for the engine's video player: it decodes nothing, but keeps the player's
// state and clock so that screens showing a video behave as on the device. Preparing takes
// one frame; playing advances time and frame by the unscaled frame delta (video runs in real
// time, whatever the game's time scale); at the end it stops or, looping, starts over, and
// reports the loop point. While prepared it offers an output texture by name.
//
// A player fed only a URL knows no length: it plays until stopped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vantor/assets/Sprite.h"
#include "vantor/core/Component.h"

namespace vantor {

struct VideoClip {
  std::string name;
  double length = 0;  // seconds
  double frameRate = 30;
};

class VideoPlayer : public Component {
 public:
  using Handler = std::function<void(VideoPlayer*)>;

  std::string url;
  std::shared_ptr<VideoClip> clip;
  bool playOnAwake = false;
  bool isLooping = false;
  // Name of the render texture the player writes into; empty: its own texture.
  std::string targetTexture;

  std::vector<Handler> prepareCompleted;
  std::vector<Handler> started;
  std::vector<Handler> loopPointReached;

  // Starts preparing (done on the next frame); nothing without a clip or URL.
  void Prepare();
  bool isPrepared() const { return prepared_; }
  // Plays from the current time; an unprepared player prepares first and plays once ready.
  void Play();
  void Pause();
  // Stops, rewinds and releases the output texture.
  void Stop();
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }

  double time() const { return time_; }
  void SetTime(double seconds);
  int64_t frame() const;
  void SetFrame(int64_t frame);
  uint64_t frameCount() const;
  double frameRate() const { return clip ? clip->frameRate : 30; }
  double length() const { return clip ? clip->length : 0; }
  // The output texture's name while prepared, else empty.
  std::string texture() const;
  // The output texture itself while prepared (named as texture() names it; one object from
  // preparing until Stop, so a raw image showing it sees the same picture each frame), else
  // null.
  std::shared_ptr<Texture> outputTexture() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Raise(const std::vector<Handler>& handlers);
  bool HasSource() const { return clip != nullptr || !url.empty(); }

  bool preparing_ = false;
  bool prepared_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool playWhenReady_ = false;
  double time_ = 0;
  mutable std::shared_ptr<Texture> output_;
};

}  // namespace vantor
