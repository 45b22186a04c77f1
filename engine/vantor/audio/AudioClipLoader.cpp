/*
 * Turns asset bytes into an AudioClip, choosing the format by content, not extension: RIFF bytes
 * are decoded as a wave, a leading brace is parsed as JSON, and the rest becomes a silent clip of
 * length 0. Errors in the asset itself are logged and yield an empty list; an unreadable generated
 * wave only costs the clip its sound.
 */
#include "vantor/audio/AudioClipLoader.h"

#include <nlohmann/json.hpp>
#include <typeindex>

#include "vantor/assets/Resources.h"
#include "vantor/audio/AudioClip.h"
#include "vantor/audio/WaveFile.h"
#include "vantor/core/Debug.h"

namespace vantor {

namespace {

std::vector<NamedAsset<AudioClip>> LoadClip(const AssetData& data) {
  if (data.bytes.compare(0, 4, "RIFF") == 0) {
    WaveData wave;
    std::string why;
    if (!DecodeWave(data.bytes, wave, why)) {
      Debug::LogError("audio clip '" + data.path + "': " + why);
      return {};
    }
    return {{data.name, AudioClip::FromSamples(data.name, MonoOf(wave), wave.rate)}};
  }
  if (data.bytes.empty() || data.bytes.front() != '{') {
    return {{data.name, AudioClip::Create(data.name, 0)}};
  }
  // With exceptions off, a parse failure comes back as a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(data.bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Debug::LogError("audio clip '" + data.path + "': not a JSON object");
    return {};
  }
  const nlohmann::json& length = j.contains("length") ? j["length"] : nlohmann::json(0.0);
  if (!length.is_number()) {
    Debug::LogError("audio clip '" + data.path + "': \"length\" is not a number");
    return {};
  }
  auto clip = AudioClip::Create(data.name, length.get<float>());
  const std::filesystem::path generated = Resources::GeneratedRoot();
  if (!generated.empty()) {
    const std::filesystem::path file = generated / (data.path + ".wav");
    // The error_code overload makes a failed lookup count as no file instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      WaveData wave;
      std::string why;
      if (ReadWaveFile(file, wave, why)) {
        // SetData leaves the length from the JSON in force, so timing does not depend on the
        // generated file.
        clip->SetData(MonoOf(wave), wave.rate);
      } else {
        Debug::LogWarning("audio clip '" + data.path + "': " + why + "; it plays as silence");
      }
    }
  }
  return {{data.name, clip}};
}

}  // namespace

void RegisterAudioClipLoader() {
  if (Resources::HasLoader(std::type_index(typeid(AudioClip)))) return;
  Resources::RegisterLoader<AudioClip>("AudioClip", {".audio.json", ".wav", ".ogg", ".mp3"}, LoadClip);
}

}  // namespace vantor
