#pragma once
// The game's sounds: one-shot effects (clicks, wins, panel sounds) and looped music, each
// named by its clip's resource path ("Quillmoor/Sound/click").
//
// Two switches in the preferences: "datakey_100" effects and "datakey_101" music, 1 on and 0
// off, on when absent. The effects switch is read when an effect is about to play; music
// started while the music switch is off starts muted, and the message PlayMusicSetChange (12)
// with a bool payload mutes or unmutes the music that plays.
//
// Effects are merged: requests of one clip within 3 frames play it once, 3 frames after the
// first request, at the main camera's position ("Main Camera", the origin without one).
// Clips stay cached for the process once loaded; a missing clip is looked up again on the
// next request. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Reflection.h"
#include "framework/SingleObject.h"
#include "vantor/audio/AudioClip.h"
#include "vantor/audio/AudioSource.h"
#include "vantor/core/Math.h"

namespace CFramework {

class SoundManager : public SingleObject<SoundManager> {
 public:
  static constexpr const char* kSoundKey = "datakey_100";
  static constexpr const char* kMusicKey = "datakey_101";
  // ProjectMessage.PlayMusicSetChange.
  static constexpr int kPlayMusicSetChange = 12;
  // Frames an effect request waits, merging repeats of the same clip.
  static constexpr int kEffectMergeFrames = 3;

  // Empty name: nothing. isLoop with isStop stops the music `name`, isLoop alone starts it,
  // otherwise a one-shot effect.
  void PlaySound(const std::string& name, bool isLoop = false, bool isStop = false);
  // Starts the music `name` on an idle source (or a new looping one). A name that is already
  // playing keeps playing where it is (a paused one starts again).
  void PlayBacksound(const std::string& name);
  // Stops the music `name` and returns its source to the idle list.
  void StopBacksound(const std::string& name);
  // Plays or stops every music; a stop with stopIsClearn also drops the clips and forgets
  // the music (its sources are removed from the manager's node, not kept idle).
  void OprationMusics(bool isPlay, bool stopIsClearn);
  // Stops every music and returns every source to the idle list.
  void StopAllMusic();
  bool MusicIsPlaying(const std::string& name) const;

  // The cached clip, or loads and caches it; null when the asset is missing.
  std::shared_ptr<vantor::AudioClip> LoadAudioClip(const std::string& path);
  // Plays the clip once at `position` when effects are on.
  void Play(const std::shared_ptr<vantor::AudioClip>& clip, vantor::Vector3 position);

  static bool CanPlaySound();
  static void SetCanPlaySound(bool canPlay);
  static bool CanPlayMusic();
  static void SetCanPlayMusic(bool canPlay);

  // Bus handler of PlayMusicSetChange: mutes (false) or unmutes (true) every music.
  void OnPlayMusicSetChange(ClientServerLib::Object id, ClientServerLib::Object canPlay);

  void Start() override;

  // --- state, read by tests and the debug overlay ---
  const std::unordered_map<std::string, std::shared_ptr<vantor::AudioClip>>& sounds() const {
    return sounds_;
  }
  const std::vector<vantor::Ref<vantor::AudioSource>>& audioCantaner() const { return audioCantaner_; }
  const std::map<std::string, vantor::Ref<vantor::AudioSource>>& workingAudioSource() const {
    return workingAudioSource_;
  }

  static void TwMethods(ClientServerLib::MethodTable<SoundManager>& t);

 private:
  vantor::AudioSource* TakeIdleSource();
  static vantor::Vector3 MainCameraPosition();

  std::unordered_map<std::string, std::shared_ptr<vantor::AudioClip>> sounds_;
  std::vector<vantor::Ref<vantor::AudioSource>> audioCantaner_;
  std::map<std::string, vantor::Ref<vantor::AudioSource>> workingAudioSource_;
};

}  // namespace CFramework
