// The mix heard through the frame-locked capture: what the sources play lands in the file on
// the frame it was played, loops wrap without a seam, mute, pause and stop act within a frame,
// nothing goes past full scale, and with no output nothing is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "engine/MixCapture.h"
#include "vantor/audio/AudioMixer.h"
#include "vantor/audio/AudioOutput.h"
#include "vantor/audio/AudioSource.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"

namespace vantor {
namespace {

using testing::MixCapture;
constexpr size_t kFrame = MixCapture::kFrameSamples;
// One 16-bit step, the resolution of the file.
constexpr float kLsb = 1.0f / 32767.0f;
// The fade of a stop, pause or mute, in samples.
constexpr size_t kFade = AudioMixer::kRate / 200;
// Frames are counted from the capture's start: block b is the sound of the b-th frame run
// after it, and a change made between frames is heard from the next block on.

std::shared_ptr<AudioClip> Sine(const char* name, size_t samples, float amplitude, double hz = 441,
                                int rate = AudioMixer::kRate) {
  std::vector<float> data(samples);
  for (size_t i = 0; i < samples; ++i) {
    data[i] = amplitude * static_cast<float>(std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / rate));
  }
  return AudioClip::FromSamples(name, std::move(data), rate);
}

// Rises from 0.2 to `top` over the clip: where the clip is can be read off a sample.
std::shared_ptr<AudioClip> Ramp(const char* name, size_t samples, float top) {
  std::vector<float> data(samples);
  for (size_t i = 0; i < samples; ++i) {
    data[i] = 0.2f + (top - 0.2f) * static_cast<float>(i) / static_cast<float>(samples);
  }
  return AudioClip::FromSamples(name, std::move(data), AudioMixer::kRate);
}

class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::SetEchoToStderr(false); }
  void TearDown() override { Debug::SetEchoToStderr(true); }

  AudioSource* Source(std::shared_ptr<AudioClip> clip, bool loop) {
    auto* s = Node::Create("Source")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
  }
  HeadlessDriver driver_;
};

TEST_F(AudioMixerTest, EachFrameWritesItsSpanAndAClipStartsOnTheFrameItWasPlayed) {
  auto tone = Sine("tone", 2000, 0.5f);
  MixCapture capture;
  driver_.Step(3);
  Source(tone, false)->Play();  // between frames 3 and 4
  driver_.Step(7);
  const WaveData& wave = capture.Stop();
  EXPECT_EQ(capture.stereoChannels(), 2);
  EXPECT_EQ(wave.rate, AudioMixer::kRate);
  ASSERT_EQ(wave.samples.size(), 10 * kFrame) << "exactly ten frames of sound";
  EXPECT_EQ(capture.Rms(0, 3 * kFrame), 0.0) << "silence before the play";
  const std::vector<float>& clip = *tone->data();
  for (size_t i = 0; i < clip.size(); ++i) {
    ASSERT_NEAR(wave.samples[3 * kFrame + i], clip[i], kLsb) << "sample " << i << " of the clip";
  }
  EXPECT_EQ(capture.Rms(3 * kFrame + clip.size(), wave.samples.size()), 0.0) << "the clip ended";
}

TEST_F(AudioMixerTest, LoopsWrapWithoutASeamAndEffectsAddOverTheMusic) {
  auto music = Ramp("music", 1000, 0.4f);  // 1000 samples: the loop wraps inside frames
  auto blip = Sine("blip", 300, 0.2f);
  MixCapture capture;
  Source(music, true)->Play();
  driver_.Step(2);
  Source(blip, false)->Play();
  driver_.Step(2);
  const WaveData& wave = capture.Stop();
  ASSERT_EQ(wave.samples.size(), 4 * kFrame);
  const std::vector<float>& m = *music->data();
  const std::vector<float>& b = *blip->data();
  for (size_t i = 0; i < wave.samples.size(); ++i) {
    float expected = m[i % m.size()];
    if (i >= 2 * kFrame && i < 2 * kFrame + b.size()) expected += b[i - 2 * kFrame];
    ASSERT_NEAR(wave.samples[i], expected, 1.5f * kLsb) << "sample " << i;
  }
}

TEST_F(AudioMixerTest, MuteStopsTheSoundWithinAFrameAndTheMusicRunsOnUnheard) {
  auto music = Ramp("music", 20 * kFrame, 0.5f);
  MixCapture capture;
  AudioSource* source = Source(music, true);
  source->Play();
  driver_.Step(2);      // blocks 0, 1
  source->mute = true;  // as the sound manager does on the music switch
  driver_.Step(4);      // blocks 2..5
  source->mute = false;
  driver_.Step(3);  // blocks 6..8
  const WaveData& wave = capture.Stop();
  EXPECT_GT(capture.FrameRms(0, 2), 0.2);
  // The mute fades over a few milliseconds of its own frame, then nothing.
  EXPECT_GT(std::fabs(wave.samples[2 * kFrame + 10]), 0.15);
  EXPECT_EQ(capture.Rms(2 * kFrame + kFade + 1, 6 * kFrame), 0.0) << "silent from the end of the fade";
  // Back where it would have been had it been heard all along, not from the start.
  for (size_t i = 6 * kFrame + kFade + 1; i < 9 * kFrame; ++i) {
    ASSERT_NEAR(wave.samples[i], (*music->data())[i], 2 * kLsb) << "sample " << i;
  }
}

TEST_F(AudioMixerTest, PauseHoldsThePlaceAndStopEndsTheSourceAndItsOneShots) {
  auto music = Ramp("music", 30 * kFrame, 0.5f);
  auto blip = Sine("blip", 4 * kFrame, 0.3f);
  MixCapture capture;
  AudioSource* source = Source(music, true);
  source->Play();
  driver_.Step(3);  // blocks 0..2
  source->Pause();
  driver_.Step(3);  // blocks 3..5 paused
  source->UnPause();
  driver_.Step(2);  // blocks 6, 7
  source->PlayOneShot(blip);
  driver_.Step(1);  // block 8
  source->Stop();
  driver_.Step(3);  // blocks 9..11
  const WaveData& wave = capture.Stop();
  EXPECT_EQ(capture.Rms(3 * kFrame + kFade + 1, 6 * kFrame), 0.0) << "paused";
  // It goes on from where it paused (plus the two fades), three frames behind the clock.
  const std::vector<float>& m = *music->data();
  const float resumed = wave.samples[7 * kFrame];
  EXPECT_GE(resumed, m[4 * kFrame] - 2 * kLsb);
  EXPECT_LE(resumed, m[4 * kFrame + 2 * kFade] + 2 * kLsb);
  EXPECT_GT(capture.FrameRms(8, 9), capture.FrameRms(7, 8) + 0.05) << "the one-shot over the music";
  EXPECT_EQ(capture.Rms(9 * kFrame + kFade + 1, 12 * kFrame), 0.0)
      << "stop ends the music and the source's one-shot";
  EXPECT_EQ(AudioMixer::Instance().voices(AudioMixer::Bus::Music), 0);
  EXPECT_EQ(AudioMixer::Instance().voices(AudioMixer::Bus::Effects), 0);
}

TEST_F(AudioMixerTest, ManyLoudClipsStayBelowFullScale) {
  auto loud = Sine("loud", 3 * kFrame, 0.9f, 220);
  MixCapture capture;
  for (int i = 0; i < 40; ++i) AudioSource::PlayClipAtPoint(loud, {});
  driver_.Step(2);
  capture.Stop();
  EXPECT_GT(capture.Peak(), 0.9);
  EXPECT_LE(capture.Peak(), 0.981) << "the limiter holds the sum below full scale";
}

TEST_F(AudioMixerTest, ClipsOfAnotherRatePlayTheirOwnLength) {
  auto slow = Sine("slow", 11025, 0.5f, 441, 22050);  // half a second at 22.05 kHz
  MixCapture capture;
  AudioSource::PlayClipAtPoint(slow, {});
  driver_.Step(30);
  const WaveData& wave = capture.Stop();
  const size_t end = 22050;  // half a second at the mix's rate
  EXPECT_GT(capture.Rms(end - 2000, end - 100), 0.2);
  EXPECT_EQ(capture.Rms(end + 2, wave.samples.size()), 0.0);
  // Pitch kept: a 441 Hz sine crosses zero every 50 samples at 44.1 kHz.
  EXPECT_NEAR(wave.samples[50], 0.0f, 0.02f);
  EXPECT_NEAR(wave.samples[25], 0.5f, 0.02f);
}

TEST_F(AudioMixerTest, WithNoOutputNothingIsKeptAndStoppingAnOutputSilencesIt) {
  auto music = Sine("music", 5000, 0.5f);
  AudioSource* early = Source(music, true);
  early->Play();  // no output: dropped
  driver_.Step(2);
  {
    MixCapture capture;
    driver_.Step(2);
    capture.Stop();
    EXPECT_EQ(capture.Peak(), 0.0) << "what played before any output is not heard later";
  }
  {
    MixCapture capture;
    Source(music, true)->Play();
    driver_.Step(2);
    capture.Stop();
    EXPECT_GT(capture.Peak(), 0.4);
  }
  MixCapture again;
  driver_.Step(2);
  again.Stop();
  EXPECT_EQ(again.Peak(), 0.0) << "the voices went with the last output";
}

TEST_F(AudioMixerTest, CaptureRefusesASecondFileAndReportsAFileItCannotMake) {
  std::string why;
  EXPECT_FALSE(AudioOutput::StartCapture("/nonexistent-folder/mix.wav", why));
  EXPECT_NE(why.find("cannot create"), std::string::npos);
  MixCapture capture;
  EXPECT_FALSE(AudioOutput::StartCapture(capture.file().parent_path() / "other.wav", why));
  EXPECT_NE(why.find("already"), std::string::npos);
  capture.Stop();
  EXPECT_FALSE(AudioOutput::StopCapture(why));
}

}  // namespace
}  // namespace vantor
