/*
 * Drives sounds on the game's side: each source keeps its own clock and flags, sends commands to
 * AudioMixer and logs what happened through AudioRecorder. The mixer never reports back, so Update
 * decides from frame time and the clip's length when a sound loops or ends. That keeps timing and
 * events the same for a clip without samples. The recorder is one process-wide list behind a
 * mutex, with an optional backend that is handed each event as it is recorded.
 */
#include <algorithm>
#include <cmath>
#include <mutex>

#include "vantor/audio/AudioClip.h"
#include "vantor/audio/AudioMixer.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/audio/AudioSource.h"
#include "vantor/core/Time.h"
#include "vantor/core/World.h"

namespace vantor {

// --- clips ---

AudioClip::AudioClip(std::string name, float lengthSeconds, int frequency, int channels)
    : name_(std::move(name)),
      length_(lengthSeconds > 0 ? lengthSeconds : 0),
      frequency_(frequency > 0 ? frequency : 44100),
      channels_(channels > 0 ? channels : 1) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds) {
  return std::make_shared<AudioClip>(std::move(name), lengthSeconds);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int frequency) {
  const int rate = frequency > 0 ? frequency : 44100;
  // The size is read here, before the samples are moved into SetData. 22050 samples at 44100 Hz
  // give 0.5 seconds.
  auto clip = std::make_shared<AudioClip>(std::move(name),
                                          static_cast<float>(static_cast<double>(samples.size()) / rate), rate, 1);
  clip->SetData(std::move(samples), rate);
  return clip;
}

// Installs a new buffer instead of changing the old one, so a voice that holds the previous
// pointer plays on undisturbed. A frequency of zero or less keeps the current rate.
void AudioClip::SetData(std::vector<float> mono, int frequency) {
  if (frequency > 0) frequency_ = frequency;
  channels_ = 1;
  data_ = std::make_shared<const std::vector<float>>(std::move(mono));
}

// --- recorder ---

namespace {

struct RecorderState {
  std::mutex mutex;
  std::vector<AudioEvent> events;
  std::function<void(const AudioEvent&)> backend;
};

RecorderState& State() {
  static RecorderState state;
  return state;
}

}  // namespace

const char* AudioEventKindName(AudioEventKind kind) {
  switch (kind) {
    case AudioEventKind::Play:
      return "Play";
    case AudioEventKind::OneShot:
      return "OneShot";
    case AudioEventKind::AtPoint:
      return "AtPoint";
    case AudioEventKind::Stop:
      return "Stop";
    case AudioEventKind::Pause:
      return "Pause";
    case AudioEventKind::UnPause:
      return "UnPause";
    case AudioEventKind::End:
      return "End";
  }
  return "Unknown";
}

// The backend is copied under the lock and called after it is released, so it may itself call
// Events, Clear or SetBackend; the mutex is not recursive and would deadlock otherwise.
void AudioRecorder::Record(AudioEvent event) {
  std::function<void(const AudioEvent&)> backend;
  {
    RecorderState& s = State();
    std::lock_guard lock(s.mutex);
    s.events.push_back(event);
    backend = s.backend;
  }
  if (backend) backend(event);
}

std::vector<AudioEvent> AudioRecorder::Events() {
  RecorderState& s = State();
  std::lock_guard lock(s.mutex);
  return s.events;
}

std::vector<AudioEvent> AudioRecorder::Events(AudioEventKind kind, const std::string& clip) {
  std::vector<AudioEvent> out;
  for (auto& e : Events()) {
    if (e.kind == kind && (clip.empty() || e.clip == clip)) out.push_back(e);
  }
  return out;
}

void AudioRecorder::Clear() {
  RecorderState& s = State();
  std::lock_guard lock(s.mutex);
  s.events.clear();
}

void AudioRecorder::SetBackend(std::function<void(const AudioEvent&)> backend) {
  RecorderState& s = State();
  std::lock_guard lock(s.mutex);
  s.backend = std::move(backend);
}

// --- sources ---

void AudioSource::Emit(AudioEventKind kind, const std::string& clipName, float volume, Vector3 at) const {
  AudioEvent e;
  e.kind = kind;
  e.clip = clipName;
  e.source = GetInstanceID();
  e.time = Time::timeAsDouble();
  e.frame = Time::frameCount();
  e.volume = volume;
  e.mute = mute;
  e.loop = loop;
  e.position = at;
  AudioRecorder::Record(std::move(e));
}

void AudioSource::SetVolume(float volume) {
  // NaN is caught first because clamp would let it through.
  volume_ = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
  AudioMixer::Instance().SetVolume(GetInstanceID(), volume_);
}

// Restarts from the beginning. The source's id serves as voice and owner alike, so a second Play
// replaces the main voice instead of layering over it.
void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  time_ = 0;
  // Looping sources are the music; everything else is an effect.
  AudioMixer::Instance().Play(GetInstanceID(), GetInstanceID(), clip, volume_, loop, mute,
                              loop ? AudioMixer::Bus::Music : AudioMixer::Bus::Effects);
  sentMute_ = mute;
  Emit(AudioEventKind::Play, clip->name(), volume_, node()->position());
}

void AudioSource::Stop() {
  // Also ends the source's one-shots, playing or not.
  AudioMixer::Instance().Stop(GetInstanceID());
  // An idle source leaves no Stop event, which matters because OnDisable calls this
  // unconditionally.
  if (!playing_) return;
  playing_ = false;
  paused_ = false;
  time_ = 0;
  Emit(AudioEventKind::Stop, clip ? clip->name() : std::string(), volume_);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  AudioMixer::Instance().SetPaused(GetInstanceID(), true);
  Emit(AudioEventKind::Pause, clip ? clip->name() : std::string(), volume_);
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  AudioMixer::Instance().SetPaused(GetInstanceID(), false);
  Emit(AudioEventKind::UnPause, clip ? clip->name() : std::string(), volume_);
}

// The fresh voice id lets one-shots overlap each other and the main clip, while the source stays
// their owner, so Stop and SetMute reach them. The source's clock and flags are untouched. A
// volume of 0.5 with a scale of 1.5 plays at 0.75.
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) return;
  AudioMixer::Instance().Play(AudioMixer::NewVoiceId(), GetInstanceID(), oneShot,
                              volume_ * std::max(volumeScale, 0.0f), false, mute, AudioMixer::Bus::Effects);
  Emit(AudioEventKind::OneShot, oneShot->name(), volume_ * std::max(volumeScale, 0.0f), node()->position());
}

void AudioSource::SetTime(float seconds) {
  double len = clip ? clip->length() : 0;
  time_ = std::clamp(static_cast<double>(seconds), 0.0, len);
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position, float volume) {
  if (!clip) return;
  AudioEvent e;
  e.kind = AudioEventKind::AtPoint;
  e.clip = clip->name();
  e.time = Time::timeAsDouble();
  e.frame = Time::frameCount();
  e.volume = std::clamp(volume, 0.0f, 1.0f);
  e.position = position;
  World* world = World::Current();
  if (!world) {
    // No world to hold a source: the sound still plays, owned by nothing.
    AudioMixer::Instance().Play(AudioMixer::NewVoiceId(), 0, clip, e.volume, false, false,
                                AudioMixer::Bus::Effects);
    AudioRecorder::Record(std::move(e));
    return;
  }
  Node* holder = Node::Create("One shot audio");
  holder->SetPosition(position);
  auto* source = holder->AddComponent<AudioSource>();
  // Cleared before the clip is set, so OnEnable cannot start the same sound a second time.
  source->playOnAwake = false;
  source->clip = clip;
  source->SetVolume(volume);
  // Set directly because Play would log a Play event and make the source the voice's owner, and
  // the Stop in OnDisable would then cut the sound.
  source->playing_ = true;
  e.source = source->GetInstanceID();
  // The sound plays to its end on its own: the holder goes on the frame clock, which may run
  // a little ahead of what has been heard.
  AudioMixer::Instance().Play(AudioMixer::NewVoiceId(), 0, clip, source->volume(), false, false,
                              AudioMixer::Bus::Effects);
  AudioRecorder::Record(std::move(e));
  // The holder goes after the clip's length in game time, stretched by the time scale as the
  // engine does (with a floor of 0.01, so a slowed game does not keep it long).
  double scale = std::max(world->time().timeScale, 0.01);
  // A 2 second clip at time scale 0.5 gives a delay of 1 game second, which is 2 real seconds.
  world->Destroy(holder, clip->length() * scale);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip && !playing_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  AudioMixer::Instance().Stop(GetInstanceID());
}

void AudioSource::Update() {
  // `mute` is a plain field: the mixer learns of a change on the frame it is made.
  if (mute != sentMute_) {
    // Handled before the early return below, so an idle source's one-shots follow the field too.
    sentMute_ = mute;
    AudioMixer::Instance().SetMute(GetInstanceID(), mute);
  }
  if (!playing_ || paused_ || !clip) return;
  // Unscaled time is used because the mixer's playback does not follow the time scale. A negative
  // pitch counts as 0, so the clock never runs backwards here.
  time_ += static_cast<double>(Time::unscaledDeltaTime()) * std::max(pitch, 0.0f);
  const double len = clip->length();
  if (time_ < len - 1e-6) return;
  // With a 10 second clip, 10.25 wraps to 0.25. A loop of zero length falls through and ends,
  // since fmod by 0 gives NaN.
  if (loop && len > 0) {
    time_ = std::fmod(time_, len);
    if (time_ > len - 1e-6) time_ = 0;
    return;
  }
  // State is reset before the event goes out, so a backend that looks at the source finds it
  // stopped.
  playing_ = false;
  time_ = 0;
  Emit(AudioEventKind::End, clip->name(), volume_);
}

}  // namespace vantor
