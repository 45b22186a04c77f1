#pragma once
// A sound asset: a name and a length. The stand-in engine holds no samples; the asset
// loader makes clips from the resource folder, tests make them directly.
#include <memory>
#include <string>

#include "vantor/core/Object.h"

namespace vantor {

class AudioClip final : public Object {
 public:
  AudioClip(std::string name, float lengthSeconds, int frequency = 44100, int channels = 2);
  static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds);

  const std::string& GetName() const override { return name_; }
  const std::string& name() const { return name_; }
  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  int samples() const { return static_cast<int>(length_ * static_cast<float>(frequency_)); }

 private:
  std::string name_;
  float length_;
  int frequency_;
  int channels_;
};

}  // namespace vantor
