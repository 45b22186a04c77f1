#pragma once
// The mix as a test hears it: a capture of the headless driver's frames into a wave file,
// read back when it stops, and a few measures over spans of frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/EngineTestSupport.h"
#include "vantor/audio/AudioMixer.h"
#include "vantor/audio/AudioOutput.h"
#include "vantor/audio/WaveFile.h"

namespace vantor::testing {

class MixCapture {
 public:
  // Samples per channel in one frame of the headless driver's default step.
  static constexpr size_t kFrameSamples = AudioMixer::kRate / 30;

  MixCapture() : file_(folder_.path() / "mix.wav") {
    std::string why;
    started_ = AudioOutput::StartCapture(file_, why);
    EXPECT_TRUE(started_) << why;
  }
  ~MixCapture() {
    if (AudioOutput::Capturing()) {
      std::string why;
      AudioOutput::StopCapture(why);
    }
  }
  MixCapture(const MixCapture&) = delete;
  MixCapture& operator=(const MixCapture&) = delete;

  // Ends the capture and reads the file back (left channel only: the mix is centred).
  const WaveData& Stop() {
    std::string why;
    EXPECT_TRUE(AudioOutput::StopCapture(why)) << why;
    WaveData stereo;
    EXPECT_TRUE(ReadWaveFile(file_, stereo, why)) << why;
    wave_.rate = stereo.rate;
    wave_.channels = 1;
    wave_.samples.clear();
    for (size_t i = 0; i < stereo.samples.size(); i += static_cast<size_t>(std::max(stereo.channels, 1))) {
      wave_.samples.push_back(stereo.samples[i]);
    }
    stereoChannels_ = stereo.channels;
    return wave_;
  }
  int stereoChannels() const { return stereoChannels_; }
  const std::filesystem::path& file() const { return file_; }
  const WaveData& wave() const { return wave_; }

  // Root mean square of frames [from, to) of the driver (0 when outside the file).
  double FrameRms(size_t from, size_t to) const { return Rms(from * kFrameSamples, to * kFrameSamples); }
  double Rms(size_t from, size_t to) const {
    to = std::min(to, wave_.samples.size());
    if (from >= to) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(wave_.samples[i]) * wave_.samples[i];
    return std::sqrt(sum / static_cast<double>(to - from));
  }
  double Peak() const {
    float top = 0;
    for (float v : wave_.samples) top = std::max(top, std::fabs(v));
    return top;
  }
  // The first sample at or after `from` louder than `level`, or npos.
  size_t FirstAbove(double level, size_t from = 0) const {
    for (size_t i = from; i < wave_.samples.size(); ++i) {
      if (std::fabs(wave_.samples[i]) > level) return i;
    }
    return std::string::npos;
  }

 private:
  TempFolder folder_;
  std::filesystem::path file_;
  bool started_ = false;
  WaveData wave_;
  int stereoChannels_ = 0;
};

}  // namespace vantor::testing
