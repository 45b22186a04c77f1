#pragma once
// RIFF/WAVE files: the generated clips and the mix written by the capture are 16-bit PCM.
// Reading also takes 8-bit and 32-bit float PCM; any channel count is mixed down to mono.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct WaveData {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved, in [-1, 1]
  // Frames (samples per channel).
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Decodes a whole file's bytes; false with `why` for anything that is not a PCM wave.
bool DecodeWave(std::string_view bytes, WaveData& out, std::string& why);
bool ReadWaveFile(const std::filesystem::path& path, WaveData& out, std::string& why);
// The channels of `wave` mixed down to one.
std::vector<float> MonoOf(const WaveData& wave);

// 16-bit PCM bytes of `wave`; samples beyond [-1, 1] are clamped.
std::string EncodeWave(const WaveData& wave);
// Writes through a temporary file in the same folder and a rename, so a reader never sees half
// a file; false with `why` on failure.
bool WriteWaveFile(const std::filesystem::path& path, const WaveData& wave, std::string& why);

}  // namespace vantor
