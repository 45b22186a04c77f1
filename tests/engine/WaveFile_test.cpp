// Wave files in and out, and the clip loader that gives a resource's clip the sound made for it
// at build time.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/EngineTestSupport.h"
#include "vantor/assets/Resources.h"
#include "vantor/audio/AudioClip.h"
#include "vantor/audio/AudioClipLoader.h"
#include "vantor/audio/WaveFile.h"

namespace vantor {
namespace {

// Creates the parent folders first, so names such as S/ding.wav work in an empty folder. Binary
// mode keeps newline bytes unchanged, and the temporary stream closes at the end of the statement,
// so the file is complete on return.
void Write(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A wave file's bytes with the given format fields and data.
std::string Wave(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                 bool dataFirst = false) {
  // Wave fields are little-endian, low byte first: 8000 is 0x1F40 and becomes 40 1F 00 00.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // The format chunk has a 16 byte body. Bytes per second and bytes per frame are derived from the
  // other fields: 8000 Hz, one channel and 16 bits give 16000 and 2.
  const std::string fmt = "fmt " + u32(16) + u16(format) + u16(channels) + u32(rate) +
                          u32(rate * channels * bits / 8) + u16(static_cast<uint16_t>(channels * bits / 8)) + u16(bits);
  const std::string body = "data" + u32(static_cast<uint32_t>(data.size())) + data;
  const std::string chunks = dataFirst ? body + fmt : fmt + body;
  // The RIFF size counts "WAVE" and the chunks, but not the 8 bytes of "RIFF" and the size itself.
  return "RIFF" + u32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

TEST(WaveFileTest, WritesAndReadsBackSixteenBitPcm) {
  testing::TempFolder folder;
  WaveData wave;
  wave.rate = 22050;
  wave.channels = 2;
  wave.samples = {0.0f, 0.5f, -0.5f, 1.0f, 2.0f, -3.0f};  // the last two are clamped
  std::string why;
  // The folder "sub" does not exist yet; the writer has to create it.
  ASSERT_TRUE(WriteWaveFile(folder.path() / "sub" / "a.wav", wave, why)) << why;
  WaveData back;
  ASSERT_TRUE(ReadWaveFile(folder.path() / "sub" / "a.wav", back, why)) << why;
  EXPECT_EQ(back.rate, 22050);
  EXPECT_EQ(back.channels, 2);
  ASSERT_EQ(back.frames(), 3u);
  const std::vector<float> expected = {0.0f, 0.5f, -0.5f, 1.0f, 1.0f, -1.0f};
  // The tolerance is just over one 16-bit step (1 / 32768), so rounding passes but a larger error
  // does not.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(back.samples[i], expected[i], 1.0f / 32000) << i;
  const std::vector<float> mono = MonoOf(back);
  ASSERT_EQ(mono.size(), 3u);
  // Mono is the average of a frame's channels: frame 1 holds -0.5 and 1.0, which gives 0.25.
  EXPECT_NEAR(mono[1], 0.25f, 1e-4f);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"sub"}) << "no temporary file left";
}

TEST(WaveFileTest, ReadsEightBitAndFloatAndRefusesWhatItCannotRead) {
  WaveData w;
  std::string why;
  ASSERT_TRUE(DecodeWave(Wave(1, 1, 8000, 8, std::string{char(0), char(128), char(255)}), w, why)) << why;
  // Eight-bit samples are unsigned with silence at 128, so a byte b reads as (b - 128) / 128. The
  // results are exact in a float and can be compared without a tolerance.
  EXPECT_EQ(w.samples, (std::vector<float>{-1.0f, 0.0f, 127.0f / 128.0f}));
  float f[2] = {0.25f, -0.75f};
  std::string fb(reinterpret_cast<const char*>(f), sizeof f);
  ASSERT_TRUE(DecodeWave(Wave(3, 1, 8000, 32, fb), w, why)) << why;
  EXPECT_EQ(w.samples, (std::vector<float>{0.25f, -0.75f}));

  // `why` is a fragment the decoder's message must contain, so a file refused for the wrong reason
  // fails too.
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  };
  std::string cut = Wave(1, 1, 8000, 16, std::string(8, '\0'));
  cut.resize(cut.size() - 4);  // the data chunk claims more than there is
  // Each entry breaks one thing. In the last, 36 bytes keep the 12 byte RIFF header and the 24
  // byte format chunk, and cut off the data chunk.
  const Case cases[] = {
      {"not a wave", "hello world, not a wave", "not a RIFF"},
      {"truncated", cut, "past the end"},
      {"data first", Wave(1, 1, 8000, 16, "ab", true), "before the format"},
      {"compressed", Wave(2, 1, 8000, 4, "ab"), "unsupported"},
      {"no rate", Wave(1, 1, 0, 16, "ab"), "unsupported"},
      {"no data", Wave(1, 1, 8000, 16, "").substr(0, 36), "no data"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a message left by an earlier one cannot match.
    std::string reason;
    EXPECT_FALSE(DecodeWave(c.bytes, w, reason)) << c.name;
    EXPECT_NE(reason.find(c.why), std::string::npos) << c.name << ": " << reason;
  }
}

// Points Resources at two temporary folders, one for assets and one for generated sounds. The
// roots are static state shared with other tests, so they are saved first and put back in
// TearDown, which runs before the folders are destroyed.
class ClipLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = Resources::Root();
    savedGenerated_ = Resources::GeneratedRoot();
    Resources::SetRoot(resources_.path());
    Resources::SetGeneratedRoot(generated_.path());
    RegisterAudioClipLoader();
  }
  void TearDown() override {
    Resources::SetRoot(savedRoot_);
    Resources::SetGeneratedRoot(savedGenerated_);
  }
  bool Logged(const std::string& text) const {
    for (const auto& line : log_.lines) {
      if (line.message.find(text) != std::string::npos) return true;
    }
    return false;
  }
  testing::TempFolder resources_, generated_;
  testing::LogCapture log_;
  std::filesystem::path savedRoot_, savedGenerated_;
};

TEST_F(ClipLoaderTest, AClipGetsTheSoundMadeForItAndKeepsItsLength) {
  Write(resources_.path() / "S/ding.audio.json", R"({"length": 0.5, "synth": {}})");
  Write(resources_.path() / "S/quiet.audio.json", R"({"length": 0.25})");
  WaveData wave;
  wave.rate = 44100;
  wave.channels = 1;
  // 22050 samples at 44100 Hz last 0.5 seconds, the same as the length in the asset's JSON.
  wave.samples.assign(22050, 0.25f);
  std::string why;
  ASSERT_TRUE(WriteWaveFile(generated_.path() / "S/ding.wav", wave, why)) << why;

  // One name without an extension covers both files: S/ding.audio.json in the resources and
  // S/ding.wav in the generated folder.
  auto ding = Resources::Load<AudioClip>("S/ding");
  ASSERT_TRUE(ding);
  EXPECT_FLOAT_EQ(ding->length(), 0.5f);
  ASSERT_TRUE(ding->data());
  EXPECT_EQ(ding->data()->size(), 22050u);
  EXPECT_NEAR(ding->data()->front(), 0.25f, 1e-4f);

  auto quiet = Resources::Load<AudioClip>("S/quiet");
  ASSERT_TRUE(quiet) << "no sound file: the clip still has its length";
  EXPECT_FLOAT_EQ(quiet->length(), 0.25f);
  EXPECT_FALSE(quiet->data());

  Resources::SetGeneratedRoot({});
  // `ding` is still held here, yet this load must not return that clip with its sound.
  auto bare = Resources::Load<AudioClip>("S/ding");
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->data()) << "without a generated folder, no sound";
}

TEST_F(ClipLoaderTest, ABrokenSoundFilePlaysAsSilenceAndABadLengthIsRefused) {
  Write(resources_.path() / "S/broken.audio.json", R"({"length": 1.0})");
  // The RIFF and WAVE marks are in place, but no readable chunk follows, so the decoder fails
  // after the header looks right.
  Write(generated_.path() / "S/broken.wav", "RIFF....WAVEjunk");
  Write(resources_.path() / "S/bad.audio.json", R"({"length": "long"})");
  // This wave file lies in the resources folder with no JSON beside it. Its 1600 bytes are 800
  // samples of 16 bits, which last 0.1 seconds at 8000 Hz.
  Write(resources_.path() / "S/raw.wav", Wave(1, 1, 8000, 16, std::string(1600, '\0')));

  auto broken = Resources::Load<AudioClip>("S/broken");
  ASSERT_TRUE(broken);
  EXPECT_FLOAT_EQ(broken->length(), 1.0f);
  EXPECT_FALSE(broken->data());
  EXPECT_TRUE(Logged("plays as silence"));

  // A broken sound still gives a clip with its length, but a length that is not a number gives no
  // clip at all.
  EXPECT_FALSE(Resources::Load<AudioClip>("S/bad"));
  EXPECT_TRUE(Logged("\"length\" is not a number"));

  auto raw = Resources::Load<AudioClip>("S/raw");
  ASSERT_TRUE(raw);
  EXPECT_FLOAT_EQ(raw->length(), 0.1f) << "a wave file's length is its samples'";
  EXPECT_EQ(raw->frequency(), 8000);
}

}  // namespace
}  // namespace vantor
