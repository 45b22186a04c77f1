#pragma once
// Where sound goes. There is no sound device: the default backend records every start, stop
// and one-shot in a process-wide list that tests and the terminal front read. Another
// backend (a real mixer) can listen as well.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vantor/core/Math.h"

namespace vantor {

enum class AudioEventKind {
  Play,     // a source started its clip (from the start)
  OneShot,  // PlayOneShot on a source
  AtPoint,  // AudioSource::PlayClipAtPoint
  Stop,     // stopped before its end (Stop, or its node switched off)
  Pause,
  UnPause,
  End,  // a clip that does not loop played to its end
};

const char* AudioEventKindName(AudioEventKind kind);

struct AudioEvent {
  AudioEventKind kind = AudioEventKind::Play;
  std::string clip;
  uint64_t source = 0;  // instance id of the audio source (0 for none)
  double time = 0;      // the world's scaled time when it happened
  uint64_t frame = 0;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  Vector3 position;
};

class AudioRecorder {
 public:
  static void Record(AudioEvent event);
  static std::vector<AudioEvent> Events();
  // The events of one kind (and clip, when given).
  static std::vector<AudioEvent> Events(AudioEventKind kind, const std::string& clip = "");
  static void Clear();

  // A second listener, e.g. a real mixer; null to remove. Called on the main thread.
  static void SetBackend(std::function<void(const AudioEvent&)> backend);
};

}  // namespace vantor
