// The module's sounds as built: every clip a resource names has its sound, exactly as long as
// the resource says, loud enough to hear and below full scale, starting and ending without a
// click; the music loops without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "vantor/audio/WaveFile.h"

namespace {

namespace fs = std::filesystem;

struct Clip {
  std::string name;
  double length = 0;
  vantor::WaveData wave;
};

std::vector<Clip> BuiltClips() {
  const fs::path resources = TARNWICK_RESOURCES_DIR;
  std::vector<Clip> clips;
  for (const auto& entry : fs::recursive_directory_iterator(resources)) {
    const std::string rel = fs::relative(entry.path(), resources).generic_string();
    const std::string suffix = ".audio.json";
    if (rel.size() <= suffix.size() || rel.compare(rel.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    Clip c;
    c.name = rel.substr(0, rel.size() - suffix.size());
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    c.length = nlohmann::json::parse(text.str()).at("length").get<double>();
    std::string why;
    EXPECT_TRUE(vantor::ReadWaveFile(fs::path(TARNWICK_GENERATED_DIR) / (c.name + ".wav"), c.wave, why))
        << c.name << ": " << why;
    clips.push_back(std::move(c));
  }
  std::sort(clips.begin(), clips.end(), [](const Clip& a, const Clip& b) { return a.name < b.name; });
  return clips;
}

double Rms(const std::vector<float>& x, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

TEST(ModuleSoundsTest, EveryClipIsARealSoundOfItsLength) {
  const std::vector<Clip> clips = BuiltClips();
  ASSERT_GE(clips.size(), 18u);
  std::map<std::string, std::string> seen;
  for (const Clip& c : clips) {
    SCOPED_TRACE(c.name);
    const std::vector<float>& x = c.wave.samples;
    ASSERT_EQ(c.wave.channels, 1);
    ASSERT_EQ(c.wave.rate, 44100);
    EXPECT_EQ(x.size(), static_cast<size_t>(std::llround(c.length * 44100))) << "the resource's length";
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 0.9f) << "room below full scale for the mix";
    EXPECT_GT(peak, 0.2f);
    EXPECT_GT(Rms(x, 0, x.size()), 0.01) << "loud enough to hear";
    if (c.name != "Quillmoor/Sound/background") {  // the loop's ends meet each other, below
      EXPECT_LT(std::fabs(x.front()), 0.05f) << "no click at the start";
      EXPECT_LT(std::fabs(x.back()), 0.01f) << "no click at the end";
    }
    // The sound starts at once (what it answers is a press or a win), not after a gap.
    EXPECT_GT(Rms(x, 0, 2205), 0.005) << "sounding within 50 ms";
    const std::string bytes(reinterpret_cast<const char*>(x.data()), x.size() * sizeof(float));
    EXPECT_TRUE(seen.emplace(bytes, c.name).second) << "the same sound as " << seen[bytes];
  }
}

TEST(ModuleSoundsTest, TheMusicLoopsWithoutASeam) {
  for (const Clip& c : BuiltClips()) {
    if (c.name != "Quillmoor/Sound/background") continue;
    const std::vector<float>& x = c.wave.samples;
    ASSERT_GT(x.size(), 44100u);
    std::vector<float> steps;
    for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const float usual = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::fabs(x.front() - x.back()), usual) << "the end runs into the start like any other step";
    // Sound right up to the end and from the very start: the notes ring across the loop.
    EXPECT_GT(Rms(x, x.size() - 4410, x.size()), 0.01);
    EXPECT_GT(Rms(x, 0, 4410), 0.01);
    return;
  }
  FAIL() << "no background music";
}

}  // namespace
