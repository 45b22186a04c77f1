/*
 * Simulates playback as a small state machine driven by Update. Play on an unprepared player only
 * requests preparation; the next Update marks it prepared, notifies handlers and starts it, and
 * later ones advance the clock to the end or around the loop. Stop returns everything to the
 * unprepared state. Handlers run in the middle of these steps and may destroy the player, so
 * members are used after a notification only once a Ref has confirmed it still exists.
 */
#include "vantor/anim/VideoPlayer.h"

#include <cmath>
#include <exception>

#include "vantor/core/Debug.h"
#include "vantor/core/Time.h"

namespace vantor {

void VideoPlayer::Raise(const std::vector<Handler>& handlers) {
  // Handlers may add handlers or destroy the player: run a copy, stop when it is gone.
  Ref<VideoPlayer> self(this);
  std::vector<Handler> copy = handlers;
  for (auto& h : copy) {
    if (!self) return;
    // Calling an empty std::function throws, so unset handlers are skipped. A handler that throws
    // a standard exception is logged and the rest still run.
    if (!h) continue;
    try {
      h(this);
    } catch (const std::exception& e) {
      Debug::LogException(std::string("video player handler threw: ") + e.what());
    }
  }
}

void VideoPlayer::Prepare() {
  if (prepared_ || preparing_) return;
  if (!HasSource()) {
    Debug::LogError("VideoPlayer '" + GetName() + "': nothing to prepare (no clip and no URL)");
    return;
  }
  preparing_ = true;
}

void VideoPlayer::Play() {
  if (!HasSource()) {
    Debug::LogError("VideoPlayer '" + GetName() + "': nothing to play (no clip and no URL)");
    return;
  }
  paused_ = false;
  if (!prepared_) {
    // Set before Prepare, which returns at once if preparation is already under way; the pending
    // start is remembered either way.
    playWhenReady_ = true;
    Prepare();
    return;
  }
  if (!playing_) {
    playing_ = true;
    Raise(started);
  }
}

void VideoPlayer::Pause() {
  if (playing_) {
    playing_ = false;
    paused_ = true;
  }
  // Also cancels a start still waiting for preparation, which itself goes on.
  playWhenReady_ = false;
}

void VideoPlayer::Stop() {
  playing_ = false;
  paused_ = false;
  playWhenReady_ = false;
  preparing_ = false;
  prepared_ = false;
  time_ = 0;
  output_.reset();
}

void VideoPlayer::SetTime(double seconds) {
  time_ = seconds < 0 ? 0 : seconds;
  if (length() > 0 && time_ > length()) time_ = length();
}

int64_t VideoPlayer::frame() const {
  // The small offset absorbs rounding: a time set from frame 29 at 30 fps may multiply back to
  // just under 29, which floor would turn into 28.
  return static_cast<int64_t>(std::floor(time_ * frameRate() + 1e-6));
}

void VideoPlayer::SetFrame(int64_t f) {
  SetTime(static_cast<double>(f < 0 ? 0 : f) / frameRate());
}

uint64_t VideoPlayer::frameCount() const {
  return static_cast<uint64_t>(std::llround(length() * frameRate()));
}

std::string VideoPlayer::texture() const {
  if (!prepared_) return {};
  return targetTexture.empty() ? "VideoPlayer:" + GetName() : targetTexture;
}

std::shared_ptr<Texture> VideoPlayer::outputTexture() const {
  if (!prepared_) return nullptr;
  // Created on first request and then kept, so its name is the one in force at that moment until
  // Stop drops it.
  if (!output_) {
    output_ = std::make_shared<Texture>();
    output_->name = texture();
  }
  return output_;
}

void VideoPlayer::OnEnable() {
  if (playOnAwake && HasSource()) Play();
}

void VideoPlayer::OnDisable() {
  // The engine stops a player whose object is switched off.
  if (playing_ || preparing_) Stop();
}

void VideoPlayer::Update() {
  if (preparing_) {
    preparing_ = false;
    prepared_ = true;
    Ref<VideoPlayer> self(this);
    Raise(prepareCompleted);
    if (!self) return;
    // Checked again after the handlers: one that called Pause or Stop has cleared the flag, and
    // playback must not start.
    if (playWhenReady_ && prepared_) {
      playWhenReady_ = false;
      playing_ = true;
      Raise(started);
    }
    return;  // the first frame shows time 0
  }
  if (!playing_) return;
  time_ += Time::unscaledDeltaTime();
  const double len = length();
  if (len > 0 && time_ >= len - 1e-6) {
    Ref<VideoPlayer> self(this);
    if (isLooping) {
      // Keeps the overshoot, so time 2.03 in a 2 second clip continues at 0.03. A time just short
      // of the end passes through fmod unchanged, and the next line sends it to 0.
      time_ = std::fmod(time_, len);
      if (time_ > len - 1e-6) time_ = 0;
      Raise(loopPointReached);
    } else {
      time_ = len;
      playing_ = false;
      Raise(loopPointReached);
    }
  }
}

}  // namespace vantor
