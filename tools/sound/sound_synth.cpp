// sound_synth: makes the game's sounds. Every "x.audio.json" named on the command line (a path
// under --resources) holds the clip's length and its recipe; its sound is written as
// "<out>/<same path>.wav" (16-bit mono, 44.1 kHz), exactly that long.
//
//   sound_synth --resources DIR --out DIR FILE.audio.json...
//   sound_synth --resources DIR --out DIR --check FILE.audio.json...   compares instead of writing
//   sound_synth ... --report                                           prints each clip's levels
//
// The same recipe always gives the same bytes.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Synth.h"
#include "vantor/audio/WaveFile.h"

namespace fs = std::filesystem;

// Turns each recipe into a clip in one pass: the path is checked against the resources root, the
// text parsed and rendered, the levels optionally printed, and the result then compared or
// written. A bad file is counted and skipped, so one run reports every failing recipe. Exit status
// is 0 when all went well, 1 when some file failed and 2 for a bad command line.
int main(int argc, char** argv) {
  fs::path resources, out;
  bool check = false, report = false;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last without its value fails this test and ends up as an unknown option
    // below.
    if ((a == "--resources" || a == "--out") && i + 1 < argc) {
      (a == "--resources" ? resources : out) = argv[++i];
    } else if (a == "--check") {
      check = true;
    } else if (a == "--report") {
      report = true;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "sound_synth: unknown option %s\n", a.c_str());
      return 2;
    } else {
      files.emplace_back(a);
    }
  }
  if (resources.empty() || out.empty() || files.empty()) {
    std::fprintf(stderr, "usage: sound_synth --resources DIR --out DIR [--check] [--report] FILE.audio.json...\n");
    return 2;
  }
  const std::string suffix = ".audio.json";
  int failures = 0;
  for (const fs::path& file : files) {
    std::error_code ec;
    const fs::path rel = fs::relative(file, resources, ec);
    const std::string relName = rel.generic_string();
    // The relative path also names the output, so one that climbs out of the resources root would
    // land outside the output directory.
    if (ec || relName.empty() || relName.starts_with("..") || !relName.ends_with(suffix)) {
      std::fprintf(stderr, "sound_synth: %s is no %s file under %s\n", file.c_str(), suffix.c_str(),
                   resources.c_str());
      ++failures;
      continue;
    }
    // The whole double suffix goes, not just the last extension: "ui/click.audio.json" has 19
    // characters, loses 11 and becomes "ui/click.wav".
    const fs::path target = out / (relName.substr(0, relName.size() - suffix.size()) + ".wav");
    std::ifstream in(file);
    std::stringstream text;
    // A file that cannot be opened leaves the text empty; the parser throws on that, so it is
    // reported by the catch below.
    text << in.rdbuf();
    vantor::WaveData wave;
    wave.rate = soundsynth::kRate;
    wave.channels = 1;
    try {
      const nlohmann::json recipe = nlohmann::json::parse(text.str());
      wave.samples = soundsynth::RenderClip(recipe);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "sound_synth: %s: %s\n", relName.c_str(), e.what());
      ++failures;
      continue;
    }
    if (report) {
      double peak = 0, sum = 0;
      for (float v : wave.samples) {
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
        sum += static_cast<double>(v) * v;
      }
      // The divisor is at least 1, so a clip without samples does not divide by zero.
      const double rms = std::sqrt(sum / static_cast<double>(std::max<size_t>(wave.samples.size(), 1)));
      // Levels are relative to an amplitude of 1, so a peak of 0.5 prints as -6.0 dB. The rms
      // floor of 1e-9 makes silence read -180 dB.
      std::printf("%-40s %6.2f s  peak %6.1f dB  rms %6.1f dB\n", relName.c_str(),
                  static_cast<double>(wave.samples.size()) / soundsynth::kRate, 20 * std::log10(peak),
                  20 * std::log10(std::max(rms, 1e-9)));
    }
    if (check) {
      // Binary mode keeps the comparison byte for byte. A missing target reads as an empty string
      // and so counts as different.
      std::ifstream old(target, std::ios::binary);
      const std::string have((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
      if (have != vantor::EncodeWave(wave)) {
        std::fprintf(stderr, "sound_synth: %s differs from what its recipe makes\n", target.c_str());
        ++failures;
      }
      continue;
    }
    std::string why;
    if (!vantor::WriteWaveFile(target, wave, why)) {
      std::fprintf(stderr, "sound_synth: %s\n", why.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
