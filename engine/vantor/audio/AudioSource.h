#pragma once
// An audio source: plays one clip (music, loops) and one-shots over it. Time advances by the
// unscaled frame delta in the source's Update (sound runs in real time, whatever the time
// scale); a clip that does not loop ends by itself. Switching the node off stops it, and
// switching it on again replays it when playOnAwake is set.
//
// What a source plays goes to the mixer (AudioMixer), which sounds only while an output is
// open; `mute` reaches it in the source's Update, on the frame it is set.
#include <memory>

#include "vantor/audio/AudioClip.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/core/Component.h"

namespace vantor {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  float pitch = 1;

  float volume() const { return volume_; }
  // Clamped to [0, 1].
  void SetVolume(float volume);

  // Plays the clip from its start; nothing without a clip.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once over whatever plays, at volume x volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
  bool isPlaying() const { return playing_ && !paused_; }
  float time() const { return static_cast<float>(time_); }
  void SetTime(float seconds);

  // Plays a clip once at a world position: a temporary "One shot audio" node with a source
  // is made there and destroyed when the clip has played (in game time, as the engine does).
  static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position, float volume = 1);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Emit(AudioEventKind kind, const std::string& clipName, float volume, Vector3 at = {}) const;

  float volume_ = 1;
  bool playing_ = false;
  bool paused_ = false;
  bool sentMute_ = false;
  double time_ = 0;
};

}  // namespace vantor
