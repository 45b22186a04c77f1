/*
 * Converts between wave file bytes and interleaved float samples. Reading loads the whole file
 * into memory and walks its chunks until the first data chunk, which must come after a format
 * chunk. Writing builds the complete file as a string, puts it in a temporary file and renames
 * that over the target. Failures come back as false with a reason in `why`.
 */
#include "vantor/audio/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vantor {

namespace {

// The caller must make sure four bytes exist at `at`. Each goes through unsigned char first, since
// a negative char would otherwise fill the higher bits with ones.
uint32_t U32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

bool DecodeWave(std::string_view bytes, WaveData& out, std::string& why) {
  // Cleared first, so a failed decode leaves no samples from an earlier one.
  out = WaveData{};
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    why = "not a RIFF/WAVE file";
    return false;
  }
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const uint32_t size = U32(bytes, at + 4);
    const size_t body = at + 8;
    // The loop condition keeps `body` within the file, so this subtraction cannot wrap. Comparing
    // this way also avoids adding an untested size to an offset.
    if (size > bytes.size() - body) {
      why = "chunk '" + std::string(id) + "' runs past the end of the file";
      return false;
    }
    if (id == "fmt ") {
      if (size < 16) {
        why = "format chunk too short";
        return false;
      }
      format = U16(bytes, body);
      channels = U16(bytes, body + 2);
      rate = U32(bytes, body + 4);
      bits = U16(bytes, body + 14);
      // The sub-format's first two bytes hold the actual format code, and they lie inside the
      // chunk only if it has at least 26 bytes.
      if (format == 0xFFFE && size >= 26) format = U16(bytes, body + 24);  // extensible: the sub-format
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) {
        why = "data before the format chunk";
        return false;
      }
      const bool pcm = format == 1 && (bits == 8 || bits == 16);
      const bool flt = format == 3 && bits == 32;
      // Must come before the arithmetic below, which divides by the sample width and the channel
      // count.
      if ((!pcm && !flt) || channels == 0 || rate == 0 || rate > 384000) {
        why = "unsupported wave format " + std::to_string(format) + "/" + std::to_string(bits) + " bit";
        return false;
      }
      const size_t width = bits / 8;
      const size_t count = size / width;
      out.rate = static_cast<int>(rate);
      out.channels = channels;
      // Drops an incomplete last frame: 10 bytes of 16-bit stereo are 5 samples, of which 4 are
      // kept.
      out.samples.resize(count - count % channels);
      for (size_t i = 0; i < out.samples.size(); ++i) {
        const size_t p = body + i * width;
        float v = 0;
        if (bits == 8) {
          // 8-bit samples are unsigned with silence at 128, so 0 becomes -1, 128 becomes 0 and 255
          // about 0.992.
          v = (static_cast<float>(static_cast<unsigned char>(bytes[p])) - 128.0f) / 128.0f;
        } else if (bits == 16) {
          v = static_cast<float>(static_cast<int16_t>(U16(bytes, p))) / 32768.0f;
        } else {
          const uint32_t u = U32(bytes, p);
          std::memcpy(&v, &u, sizeof v);
          // A NaN or infinity becomes silence, so it cannot spread through later sums.
          if (!std::isfinite(v)) v = 0;
        }
        out.samples[i] = v;
      }
      return true;
    }
    // Chunks start on even offsets, so an odd size is followed by a pad byte: a 5-byte body at 20
    // puts the next chunk at 26.
    at = body + size + (size & 1);
  }
  why = haveFormat ? "no data chunk" : "no format chunk";
  return false;
}

bool ReadWaveFile(const std::filesystem::path& path, WaveData& out, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open " + path.string();
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return DecodeWave(bytes.str(), out, why);
}

// Averages the channels instead of adding them, so the result stays within the range of the input.
// Data with one channel or none is returned as it is.
std::vector<float> MonoOf(const WaveData& wave) {
  if (wave.channels <= 1) return wave.samples;
  std::vector<float> mono(wave.frames());
  for (size_t f = 0; f < mono.size(); ++f) {
    float sum = 0;
    for (int c = 0; c < wave.channels; ++c) sum += wave.samples[f * static_cast<size_t>(wave.channels) + c];
    mono[f] = sum / static_cast<float>(wave.channels);
  }
  return mono;
}

std::string EncodeWave(const WaveData& wave) {
  // Missing channel or rate values become 1, so the header never holds a zero there.
  const uint16_t channels = static_cast<uint16_t>(std::max(wave.channels, 1));
  const uint32_t rate = static_cast<uint32_t>(std::max(wave.rate, 1));
  const uint32_t dataBytes = static_cast<uint32_t>(wave.samples.size() * 2);
  std::string s;
  s.reserve(44 + dataBytes);
  s += "RIFF";
  // The RIFF size leaves out its own 8-byte prefix: 100 samples give 200 data bytes, a size of 236
  // and a file of 244 bytes.
  Put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, channels);
  Put32(s, rate);
  Put32(s, rate * channels * 2);
  Put16(s, static_cast<uint16_t>(channels * 2));
  Put16(s, 16);
  s += "data";
  Put32(s, dataBytes);
  for (float v : wave.samples) {
    const float c = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    // Scales by 32767 while DecodeWave divides by 32768, so 1.0 reads back as about 0.99997.
    Put16(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  return s;
}

bool WriteWaveFile(const std::filesystem::path& path, const WaveData& wave, std::string& why) {
  std::error_code ec;
  // The error is not checked here: if the folder is still missing, opening the temporary file
  // fails and is reported below.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    const std::string bytes = EncodeWave(wave);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, so that an error in the final flush is seen too.
    out.close();
    if (!out) {
      why = "cannot write " + tmp.string();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // The message is built before the clean-up, because remove overwrites `ec`.
    why = "cannot rename " + tmp.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace vantor
