// The sound device through SDL's audio. Without one the game is silent and says so once; with
// SDL's disk driver (a device that writes what it is given to a file) the mix reaches it. The
// disk driver runs on its own thread in real time, so this test waits for a few of its buffers
// (a fraction of a second); the frame-by-frame checks use the capture instead.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "vantor/audio/AudioMixer.h"
#include "vantor/audio/AudioOutput.h"
#include "vantor/audio/AudioSource.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"

namespace vantor {
namespace {

TEST(AudioDeviceTest, NoDeviceMeansSilenceAndOneLineInTheLog) {
  testing::ScopedEnv driverName("SDL_AUDIODRIVER", "no-such-driver");
  AudioOutput::ResetWarningForTests();
  testing::LogCapture log;
  HeadlessDriver driver;
  EXPECT_FALSE(AudioOutput::OpenDevice());
  EXPECT_FALSE(AudioOutput::OpenDevice());
  EXPECT_FALSE(AudioOutput::DeviceIsOpen());
  ASSERT_EQ(log.warnings.size(), 1u) << "said once";
  EXPECT_NE(log.warnings[0].find("no sound device"), std::string::npos) << log.warnings[0];
  EXPECT_EQ(log.errors.size(), 0u);
  // The game goes on: sources play into nothing.
  auto* source = Node::Create("Music")->AddComponent<AudioSource>();
  source->clip = AudioClip::FromSamples("m", std::vector<float>(100, 0.5f), AudioMixer::kRate);
  source->loop = true;
  source->Play();
  driver.Step(3);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(AudioMixer::Instance().voices(AudioMixer::Bus::Music), 0);
}

TEST(AudioDeviceTest, TheDiskDriverGetsTheMix) {
  testing::TempFolder folder;
  const std::filesystem::path raw = folder.path() / "device.raw";
  testing::ScopedEnv driverName("SDL_AUDIODRIVER", "disk");
  testing::ScopedEnv file("SDL_DISKAUDIOFILE", raw.string());
  testing::LogCapture log;
  HeadlessDriver driver;
  ASSERT_TRUE(AudioOutput::OpenDevice()) << (log.warnings.empty() ? "" : log.warnings[0]);
  EXPECT_EQ(AudioOutput::DriverName(), "disk");
  std::string why;
  EXPECT_FALSE(AudioOutput::StartCapture(folder.path() / "x.wav", why)) << "one output at a time";

  std::vector<float> square(441);
  for (size_t i = 0; i < square.size(); ++i) square[i] = i < 220 ? 0.5f : -0.5f;
  auto* source = Node::Create("Music")->AddComponent<AudioSource>();
  source->clip = AudioClip::FromSamples("square", square, AudioMixer::kRate);
  source->loop = true;
  AudioMixer::Instance().ResetStats();
  source->Play();
  driver.Step(1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (AudioMixer::Instance().stats().buffers < 6 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  AudioOutput::CloseDevice();
  EXPECT_FALSE(AudioOutput::DeviceIsOpen());
  const AudioMixer::Stats stats = AudioMixer::Instance().stats();
  ASSERT_GE(stats.buffers, 6u);
  EXPECT_EQ(stats.lateBuffers, 0u);

  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 4u * 1024 * sizeof(float) * 2);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  float top = 0;
  for (float v : samples) top = std::max(top, std::fabs(v));
  EXPECT_NEAR(top, 0.5f, 0.01f) << "the square reached the device at its level";
}

}  // namespace
}  // namespace vantor
