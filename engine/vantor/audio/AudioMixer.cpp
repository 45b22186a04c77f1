/*
 * Mixes clips into one stereo stream from commands sent by the game. Each accepted call becomes a
 * Command in queue_; Render takes the queue at the start of a buffer, applies it in order to
 * voices_, sums each voice through its gain ramp and bus gain into busMix_, then limits the sum
 * and writes it to both channels. Voices and bus gains belong to renderMutex_, the queue to
 * queueMutex_, and where both are held renderMutex_ is taken first.
 */
#include "vantor/audio/AudioMixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "vantor/audio/AudioClip.h"

namespace vantor {

namespace {

// Gains move to their target in a straight line over this time: short enough that a stop or
// a mute is heard at once, long enough that it does not click.
constexpr double kRampSeconds = 0.005;
// The limiter: untouched below the knee, bent smoothly towards the ceiling above it.
constexpr float kKnee = 0.7f;
constexpr float kCeiling = 0.98f;

}  // namespace

float AudioMixer::Limit(float x) {
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  const float room = kCeiling - kKnee;
  const float y = kKnee + room * std::tanh((a - kKnee) / room);
  return std::copysign(std::min(y, kCeiling), x);
}

AudioMixer::Command AudioMixer::Make(Command::Kind kind) {
  Command c;
  c.kind = kind;
  return c;
}

AudioMixer& AudioMixer::Instance() {
  static AudioMixer mixer;
  return mixer;
}

uint64_t AudioMixer::NewVoiceId() {
  // Above every instance id the engine hands out, so it never names a source.
  static std::atomic<uint64_t> next{uint64_t{1} << 62};
  return next.fetch_add(1);
}

void AudioMixer::Attach() {
  outputs_.fetch_add(1);
}

void AudioMixer::Detach() {
  if (outputs_.load() <= 0) return;
  if (outputs_.fetch_sub(1) != 1) return;
  // The last output went: nothing sounds any more, and nothing waits to.
  std::lock_guard render(renderMutex_);
  // Same lock order as Render; the reverse could deadlock.
  std::lock_guard queue(queueMutex_);
  queue_.clear();
  voices_.clear();
  musicVoices_ = 0;
  effectVoices_ = 0;
}

void AudioMixer::Push(Command c) {
  if (!attached()) return;
  std::lock_guard lock(queueMutex_);
  queue_.push_back(std::move(c));
}

void AudioMixer::Play(uint64_t voice, uint64_t owner, const std::shared_ptr<AudioClip>& clip, float volume,
                      bool loop, bool mute, Bus bus) {
  if (!clip || !clip->data() || clip->data()->empty() || !attached()) return;
  Command c = Make(Command::Play);
  c.voice = voice;
  c.owner = owner;
  c.data = clip->data();
  // Clip samples per output frame: a 22050 Hz clip gets 0.5, so each sample spans two frames.
  c.step = static_cast<double>(clip->frequency()) / kRate;
  c.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  c.loop = loop;
  c.mute = mute;
  c.bus = bus;
  Push(std::move(c));
}

void AudioMixer::Stop(uint64_t owner) {
  Command c = Make(Command::Stop);
  c.owner = owner;
  Push(std::move(c));
}

void AudioMixer::SetPaused(uint64_t owner, bool paused) {
  Command c = Make(paused ? Command::Pause : Command::Resume);
  c.owner = owner;
  Push(std::move(c));
}

void AudioMixer::SetMute(uint64_t owner, bool mute) {
  Command c = Make(mute ? Command::Mute : Command::Unmute);
  c.owner = owner;
  Push(std::move(c));
}

void AudioMixer::SetVolume(uint64_t owner, float volume) {
  Command c = Make(Command::Volume);
  c.owner = owner;
  c.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  Push(std::move(c));
}

void AudioMixer::SetBusGain(Bus bus, float gain) {
  Command c = Make(Command::BusGain);
  c.bus = bus;
  c.volume = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
  Push(std::move(c));
}

void AudioMixer::Apply(Command& c) {
  switch (c.kind) {
    case Command::Play: {
      Voice v;
      v.id = c.voice;
      v.owner = c.owner;
      v.data = std::move(c.data);
      v.step = c.step > 0 ? c.step : 1;
      v.volume = c.volume;
      v.gain = c.mute ? 0 : c.volume;  // the clip's own attack shapes the start
      v.loop = c.loop;
      v.mute = c.mute;
      v.bus = c.bus;
      // A voice id is unique in voices_: a new Play on it replaces the whole entry, position and
      // pause state included.
      auto same = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& o) { return o.id == v.id; });
      if (same != voices_.end()) {
        *same = std::move(v);
      } else {
        voices_.push_back(std::move(v));
      }
      break;
    }
    case Command::BusGain:
      busGain_[static_cast<int>(c.bus)] = c.volume;
      break;
    default:
      // An owner may have several voices, its main one and its one-shots, and the command reaches
      // them all; with no match nothing happens.
      for (Voice& v : voices_) {
        if (v.owner != c.owner) continue;
        if (c.kind == Command::Stop) v.stopping = true;
        if (c.kind == Command::Pause) v.paused = true;
        if (c.kind == Command::Resume) v.paused = false;
        if (c.kind == Command::Mute) v.mute = true;
        if (c.kind == Command::Unmute) v.mute = false;
        if (c.kind == Command::Volume) v.volume = c.volume;
      }
      break;
  }
}

void AudioMixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  const auto started = std::chrono::steady_clock::now();
  std::lock_guard render(renderMutex_);
  {
    std::lock_guard queue(queueMutex_);
    // taken_ was emptied by the last Render, so the swap hands the game an empty queue and the
    // lock is held only for a moment.
    taken_.swap(queue_);
  }
  for (Command& c : taken_) Apply(c);
  taken_.clear();

  const size_t n = static_cast<size_t>(frames);
  busMix_.assign(n, 0.0f);
  // Gain change per frame: 1 / (0.005 * 44100) is about 0.0045, so a full swing from 0 to 1 takes
  // 221 frames.
  const float ramp = static_cast<float>(1.0 / (kRampSeconds * kRate));
  int music = 0, effects = 0;
  for (Voice& v : voices_) {
    const std::vector<float>& d = *v.data;
    const double len = static_cast<double>(d.size());
    const float busGain = busGain_[static_cast<int>(v.bus)];
    bool done = false;
    for (size_t i = 0; i < n; ++i) {
      const float target = (v.mute || v.paused || v.stopping) ? 0.0f : v.volume;
      if (v.gain != target) {
        // min and max stop the ramp exactly on the target, which the equality tests here and below
        // rely on.
        v.gain = v.gain < target ? std::min(target, v.gain + ramp) : std::max(target, v.gain - ramp);
      }
      // Commands apply only between buffers, so a voice at zero stays silent for the rest of this
      // one and its remaining frames are settled in one step.
      if (v.gain == 0.0f && target == 0.0f) {
        if (v.stopping) {
          done = true;
          break;
        }
        if (v.paused) break;  // holds its place
        // Muted: the clip runs on unheard, as a muted source does.
        v.pos += v.step * static_cast<double>(n - i);
        if (v.pos >= len) {
          if (!v.loop) {
            done = true;
          } else {
            v.pos = std::fmod(v.pos, len);
          }
        }
        break;
      }
      float s;
      if (v.step == 1.0) {
        s = d[static_cast<size_t>(v.pos)];
      } else {
        const size_t p = static_cast<size_t>(v.pos);
        const float frac = static_cast<float>(v.pos - static_cast<double>(p));
        // The last sample blends towards the first when looping and towards itself otherwise, so
        // the read stays in range. At position 3.25 the result is d[3] plus a quarter of the way
        // to d[4].
        const size_t q = p + 1 < d.size() ? p + 1 : (v.loop ? 0 : p);
        s = d[p] + (d[q] - d[p]) * frac;
      }
      busMix_[i] += s * v.gain * busGain;
      v.pos += v.step;
      if (v.pos >= len) {
        if (!v.loop) {
          done = true;
          break;
        }
        // Subtracting keeps the fraction past the end, so a loop does not drift.
        v.pos -= len;
      }
    }
    if (done) {
      // An empty data pointer marks the voice for the erase after this loop.
      v.data.reset();
    } else if (v.bus == Bus::Music) {
      ++music;
    } else {
      ++effects;
    }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.data; }),
                voices_.end());
  for (size_t i = 0; i < n; ++i) {
    const float y = Limit(busMix_[i]);
    out[2 * i] = y;
    out[2 * i + 1] = y;
  }
  musicVoices_ = music;
  effectVoices_ = effects;

  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::lock_guard lock(statsMutex_);
  ++stats_.buffers;
  stats_.frames += n;
  stats_.totalRenderSeconds += took;
  stats_.maxRenderSeconds = std::max(stats_.maxRenderSeconds, took);
  // 512 frames last about 11.6 ms; a mix slower than that counts as late.
  if (took > static_cast<double>(n) / kRate) ++stats_.lateBuffers;
  stats_.maxVoices = std::max(stats_.maxVoices, music + effects);
}

AudioMixer::Stats AudioMixer::stats() const {
  std::lock_guard lock(statsMutex_);
  return stats_;
}

void AudioMixer::ResetStats() {
  std::lock_guard lock(statsMutex_);
  stats_ = Stats{};
}

}  // namespace vantor
