/*
 * Plays one-shot effects and named looped music. PlaySound sorts the requests: effects pass
 * through the scheduler to Play, music goes to PlayBacksound or StopBacksound, and both kinds get
 * their clips from the cache behind LoadAudioClip. A music source moves between
 * workingAudioSource_, keyed by name, and the idle list audioCantaner_, from which TakeIdleSource
 * reuses it. Both hold Refs that are tested before use, as a source may have been destroyed. Start
 * registers the manager with the message bus, which OnPlayMusicSetChange relies on.
 */
#include "framework/SoundManager.h"

#include "foundation/HandlerAttribute.h"
#include "framework/MessageManger.h"
#include "framework/ResourceManager.h"
#include "framework/SchudleManger.h"
#include "framework/Util.h"
#include "vantor/assets/Resources.h"
#include "vantor/audio/AudioClipLoader.h"
#include "vantor/core/Debug.h"
#include "vantor/core/World.h"
#include "vantor/platform/PlayerPrefs.h"

namespace CFramework {

void SoundManager::TwMethods(ClientServerLib::MethodTable<SoundManager>& t) {
  t.Method("OnPlayMusicSetChange", &SoundManager::OnPlayMusicSetChange,
           ClientServerLib::LocalMsgHanderAttribute(kPlayMusicSetChange));
}

void SoundManager::Start() {
  MessageManger::I()->AddEvent<SoundManager>(this);
}

void SoundManager::PlaySound(const std::string& name, bool isLoop, bool isStop) {
  if (name.empty()) return;
  if (isLoop) {
    if (isStop) {
      StopBacksound(name);
    } else {
      PlayBacksound(name);
    }
    return;
  }
  std::shared_ptr<vantor::AudioClip> clip = LoadAudioClip(name);
  if (!clip) return;
  // The callback holds a Ref instead of `this`, so a manager destroyed during the wait is skipped.
  // The camera position is read when the callback runs, not at the request.
  vantor::Ref<SoundManager> self(this);
  // Keyed by the clip's instance id, which no other object shares.
  SchudleManger::I()->NextFrameCallOnce(static_cast<int64_t>(clip->GetInstanceID()), kEffectMergeFrames,
                                        SchudleManger::Action([self, clip] {
                                          if (self) self->Play(clip, MainCameraPosition());
                                        }));
}

std::shared_ptr<vantor::AudioClip> SoundManager::LoadAudioClip(const std::string& path) {
  auto it = sounds_.find(path);
  if (it != sounds_.end()) return it->second;
  // "Quillmoor/Sound/click" splits into "Quillmoor/Sound/", with its slash kept, and "click". A
  // path without a slash is all asset name.
  const size_t slash = path.rfind('/');
  const std::string abName = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string assetName = slash == std::string::npos ? path : path.substr(slash + 1);
  vantor::RegisterAudioClipLoader();
  std::shared_ptr<vantor::AudioClip> clip =
      ResourceManager::I()->LoadAsset<vantor::AudioClip>(abName, assetName, this);
  if (!clip) {
    Util::LogWarning("sound '" + path + "' not found");
    return nullptr;
  }
  sounds_[path] = clip;
  return clip;
}

void SoundManager::Play(const std::shared_ptr<vantor::AudioClip>& clip, vantor::Vector3 position) {
  if (!clip || !CanPlaySound()) return;
  vantor::AudioSource::PlayClipAtPoint(clip, position);
}

vantor::Vector3 SoundManager::MainCameraPosition() {
  vantor::World* world = vantor::World::Current();
  vantor::Node* camera = world ? world->FindActive("Main Camera") : nullptr;
  return camera ? camera->position() : vantor::Vector3{};
}

// Takes from the back of the idle list and discards entries whose source has been destroyed. A new
// source is added to the manager's node only when no live one is left.
vantor::AudioSource* SoundManager::TakeIdleSource() {
  while (!audioCantaner_.empty()) {
    vantor::Ref<vantor::AudioSource> source = audioCantaner_.back();
    audioCantaner_.pop_back();
    if (source) return source.Get();
  }
  auto* source = node()->AddComponent<vantor::AudioSource>();
  source->playOnAwake = false;
  source->loop = true;
  return source;
}

void SoundManager::PlayBacksound(const std::string& name) {
  std::shared_ptr<vantor::AudioClip> clip = LoadAudioClip(name);
  if (!clip) return;
  vantor::AudioSource* source = nullptr;
  auto it = workingAudioSource_.find(name);
  // An entry whose source has been destroyed counts as absent and is overwritten with another
  // source below.
  if (it != workingAudioSource_.end() && it->second) {
    source = it->second.Get();
    if (source->isPlaying() && source->clip == clip) {
      // The same clip is already running, so only its mute state is brought up to date with the
      // preference.
      source->mute = !CanPlayMusic();
      return;
    }
  } else {
    source = TakeIdleSource();
    workingAudioSource_[name] = vantor::Ref<vantor::AudioSource>(source);
  }
  source->loop = true;
  source->clip = clip;
  // Muted music is started all the same, so a later unmute makes it heard without another Play.
  source->mute = !CanPlayMusic();
  source->Play();
}

void SoundManager::StopBacksound(const std::string& name) {
  auto it = workingAudioSource_.find(name);
  if (it == workingAudioSource_.end()) return;
  // Copied first, because the erase invalidates the iterator.
  vantor::Ref<vantor::AudioSource> source = it->second;
  workingAudioSource_.erase(it);
  if (source) {
    source->Stop();
    source->clip = nullptr;
    audioCantaner_.push_back(source);
  }
  Util::ClearMemory();
}

// A stop without stopIsClearn keeps names, sources and clips, so a later call with isPlay true can
// start them again. With isPlay true, stopIsClearn has no effect.
void SoundManager::OprationMusics(bool isPlay, bool stopIsClearn) {
  if (workingAudioSource_.empty()) return;
  for (auto& [name, source] : workingAudioSource_) {
    if (!source) continue;
    if (isPlay) {
      source->Play();
    } else {
      source->Stop();
      if (stopIsClearn) source->clip = nullptr;
    }
  }
  if (!isPlay && stopIsClearn) {
    // Forgotten sources are not kept idle; removing them keeps the manager's node from
    // gathering one more source with every cleared music.
    for (auto& [name, source] : workingAudioSource_) {
      if (source) vantor::Destroy(source.Get());
    }
    workingAudioSource_.clear();
    Util::ClearMemory();
  }
}

void SoundManager::StopAllMusic() {
  for (auto& [name, source] : workingAudioSource_) {
    if (!source) continue;
    source->Stop();
    source->clip = nullptr;
    audioCantaner_.push_back(source);
  }
  // Cleared only after the loop, which still walks this map while it hands the sources to the idle
  // list.
  workingAudioSource_.clear();
  Util::ClearMemory();
}

// Tests for an entry, not for audible sound: muted music counts, and so does music stopped by
// OprationMusics(false, false).
bool SoundManager::MusicIsPlaying(const std::string& name) const {
  return workingAudioSource_.contains(name);
}

bool SoundManager::CanPlaySound() {
  // An absent key reads as 1, which is on; any stored value other than 1 reads as off.
  return vantor::PlayerPrefs::GetInt(kSoundKey, 1) == 1;
}
void SoundManager::SetCanPlaySound(bool canPlay) {
  vantor::PlayerPrefs::SetInt(kSoundKey, canPlay ? 1 : 0);
}
bool SoundManager::CanPlayMusic() {
  return vantor::PlayerPrefs::GetInt(kMusicKey, 1) == 1;
}
// Changes the preference alone. Music that is playing keeps its mute state until
// OnPlayMusicSetChange or another PlayBacksound of its name updates it.
void SoundManager::SetCanPlayMusic(bool canPlay) {
  vantor::PlayerPrefs::SetInt(kMusicKey, canPlay ? 1 : 0);
}

void SoundManager::OnPlayMusicSetChange(ClientServerLib::Object id, ClientServerLib::Object canPlay) {
  (void)id;
  // A payload of another type is logged and leaves every source as it was.
  const bool* on = canPlay.TryGet<bool>();
  if (!on) {
    Util::LogWarning("PlayMusicSetChange without a bool payload: " + canPlay.TypeName());
    return;
  }
  for (auto& [name, source] : workingAudioSource_) {
    // The payload decides here; the stored preference is neither read nor written.
    if (source) source->mute = !*on;
  }
}

}  // namespace CFramework
