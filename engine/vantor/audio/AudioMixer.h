#pragma once
// The mix: every clip that plays, summed into one stereo stream at 44.1 kHz. Music (looping
// sources) and effects are two buses, so each has its own gain; a soft limiter at the end
// keeps the sum below full scale.
//
// The game talks to it from the main thread (audio sources do, nothing else needs to); an
// output pulls the mix with Render, from SDL's audio thread or, for the headless driver's
// capture, on the frame. Commands wait in a short locked queue that Render takes at the start
// of each buffer, so the main thread never waits on mixing and Render never waits on the game.
//
// With no output attached every command is dropped (a headless run keeps nothing), and when
// the last output detaches the voices go.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vantor {

class AudioClip;

class AudioMixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;
  enum class Bus { Music = 0, Effects = 1 };

  static AudioMixer& Instance();

  // --- outputs ---
  void Attach();
  void Detach();
  bool attached() const { return outputs_.load() > 0; }

  // --- the game's side (main thread) ---
  // Starts `clip` as voice `voice` of `owner` (a source's instance id), replacing what that
  // voice played. A clip without samples plays nothing.
  void Play(uint64_t voice, uint64_t owner, const std::shared_ptr<AudioClip>& clip, float volume, bool loop,
            bool mute, Bus bus);
  // Stops (with a few milliseconds' fade, so nothing clicks) every voice of `owner`.
  void Stop(uint64_t owner);
  void SetPaused(uint64_t owner, bool paused);
  void SetMute(uint64_t owner, bool mute);
  void SetVolume(uint64_t owner, float volume);
  void SetBusGain(Bus bus, float gain);
  // A fresh id for a voice that belongs to a source without being its main one (one-shots).
  static uint64_t NewVoiceId();

  // --- the output's side ---
  // The limiter's curve: the identity up to 0.7, then bending smoothly to at most 0.98.
  static float Limit(float x);
  // Writes `frames` stereo frames (interleaved) of the mix to `out`.
  void Render(float* out, int frames);

  struct Stats {
    uint64_t buffers = 0;
    uint64_t frames = 0;
    double maxRenderSeconds = 0;
    double totalRenderSeconds = 0;
    // Buffers whose mix took longer than the sound they hold lasts: each one is an underrun
    // on a real device.
    uint64_t lateBuffers = 0;
    int maxVoices = 0;
  };
  Stats stats() const;
  void ResetStats();
  // Voices sounding after the last Render, per bus (a muted or fading voice counts).
  int voices(Bus bus) const { return bus == Bus::Music ? musicVoices_.load() : effectVoices_.load(); }

 private:
  AudioMixer() = default;

  struct Command {
    enum Kind { Play, Stop, Pause, Resume, Mute, Unmute, Volume, BusGain } kind = Play;
    uint64_t voice = 0;
    uint64_t owner = 0;
    std::shared_ptr<const std::vector<float>> data;
    double step = 1;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    Bus bus = Bus::Effects;
  };
  struct Voice {
    uint64_t id = 0;
    uint64_t owner = 0;
    std::shared_ptr<const std::vector<float>> data;
    double pos = 0;
    double step = 1;
    float volume = 1;
    float gain = 0;  // follows the target gain with a short ramp
    bool loop = false;
    bool mute = false;
    bool paused = false;
    bool stopping = false;
    Bus bus = Bus::Effects;
  };

  static Command Make(Command::Kind kind);
  void Push(Command c);
  void Apply(Command& c);

  std::atomic<int> outputs_{0};
  mutable std::mutex queueMutex_;
  std::vector<Command> queue_;
  // Render's own state: touched only under renderMutex_ (one output renders at a time).
  std::mutex renderMutex_;
  std::vector<Command> taken_;
  std::vector<Voice> voices_;
  std::vector<float> busMix_;
  float busGain_[2] = {1, 1};
  std::atomic<int> musicVoices_{0};
  std::atomic<int> effectVoices_{0};
  mutable std::mutex statsMutex_;
  Stats stats_;
};

}  // namespace vantor
