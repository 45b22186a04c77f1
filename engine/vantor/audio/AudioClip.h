#pragma once
// A sound asset: a name, a length and, when a sound file was found for it, its samples (mono,
// at `frequency()`). A clip without samples still has its length, so the game's timing is the
// same with or without sound files; the mixer plays it as silence.
#include <memory>
#include <string>
#include <vector>

#include "vantor/core/Object.h"

namespace vantor {

class AudioClip final : public Object {
 public:
  AudioClip(std::string name, float lengthSeconds, int frequency = 44100, int channels = 2);
  static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds);
  // A clip of mono samples at `frequency`; its length is theirs.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int frequency);

  const std::string& GetName() const override { return name_; }
  const std::string& name() const { return name_; }
  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  int samples() const { return static_cast<int>(length_ * static_cast<float>(frequency_)); }

  // The sound itself, shared with the mixer (which may outlive the clip); null when the clip
  // has none.
  const std::shared_ptr<const std::vector<float>>& data() const { return data_; }
  // Gives the clip mono samples at `frequency`; the length stays what the asset said.
  void SetData(std::vector<float> mono, int frequency);

 private:
  std::string name_;
  float length_;
  int frequency_;
  int channels_;
  std::shared_ptr<const std::vector<float>> data_;
};

}  // namespace vantor
