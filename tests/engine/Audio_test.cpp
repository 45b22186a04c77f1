/*
 * Runs audio sources under the headless driver and checks both what they report and what the
 * recorder kept. Sound time moves only when the driver steps, at thirty frames a second, so
 * durations are checked by counting frames. The recorder is shared by all tests and its totals are
 * asserted, so it has to be emptied before each one.
 */
#include <gtest/gtest.h>

#include "vantor/audio/AudioSource.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"

namespace vantor {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEchoToStderr(false);
    AudioRecorder::Clear();
  }
  void TearDown() override { Debug::SetEchoToStderr(true); }
};

TEST_F(AudioTest, SourcePlaysEndsLoopsAndStops) {
  HeadlessDriver driver;
  auto click = AudioClip::Create("click", 0.1f);
  auto music = AudioClip::Create("background", 1.0f);
  Node* n = Node::Create("[Sound]");
  auto* fx = n->AddComponent<AudioSource>();
  fx->clip = click;
  fx->Play();
  EXPECT_TRUE(fx->isPlaying());
  driver.Step(3);  // 0.1 s
  EXPECT_FALSE(fx->isPlaying());
  ASSERT_EQ(AudioRecorder::Events(AudioEventKind::End, "click").size(), 1u);
  // The event carries the frame on which the clip ran out: 0.1 s is three frames of 1/30 s.
  EXPECT_EQ(AudioRecorder::Events(AudioEventKind::End, "click")[0].frame, 3u);

  auto* bgm = n->AddComponent<AudioSource>();
  bgm->clip = music;
  bgm->loop = true;
  bgm->mute = true;
  bgm->SetVolume(3);
  EXPECT_EQ(bgm->volume(), 1.0f);
  bgm->Play();
  // With scaled time stopped, 45 frames still advance the sound by 1.5 s, which wraps the 1 s loop
  // to 0.5.
  driver.world().SetTimeScale(0);  // sound runs in real time
  driver.Step(45);
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_NEAR(bgm->time(), 0.5f, 1e-4);
  bgm->Pause();
  EXPECT_FALSE(bgm->isPlaying());
  bgm->UnPause();
  bgm->PlayOneShot(click, 0.5f);
  n->SetActive(false);  // switching the node off stops it
  EXPECT_FALSE(bgm->isPlaying());
  bgm->Stop();  // already stopped: nothing recorded

  std::vector<std::string> kinds;
  // Keeps the music's events and any one-shot, so the Play and End of the click source above stay
  // out of the order checked.
  for (auto& e : AudioRecorder::Events()) {
    if (e.clip == "background" || e.kind == AudioEventKind::OneShot) {
      kinds.push_back(std::string(AudioEventKindName(e.kind)) + ":" + e.clip);
    }
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"Play:background", "Pause:background", "UnPause:background",
                                             "OneShot:click", "Stop:background"}));
  auto plays = AudioRecorder::Events(AudioEventKind::Play, "background");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_TRUE(plays[0].mute);
  EXPECT_TRUE(plays[0].loop);
  EXPECT_EQ(AudioRecorder::Events(AudioEventKind::OneShot)[0].volume, 0.5f);
}

TEST_F(AudioTest, PlayOnAwakeAndClipAtPoint) {
  HeadlessDriver driver;
  auto win = AudioClip::Create("BigWin", 0.5f);
  Node* n = Node::Create("Holder");
  // The node is off while the component is added, which leaves time to set the clip before
  // playOnAwake acts.
  n->SetActive(false);
  auto* src = n->AddComponent<AudioSource>();
  src->clip = win;
  n->SetActive(true);  // playOnAwake starts it when switched on
  EXPECT_TRUE(src->isPlaying());
  AudioSource* empty = Node::Create("Empty")->AddComponent<AudioSource>();
  empty->Play();  // no clip: nothing
  EXPECT_FALSE(empty->isPlaying());

  AudioSource::PlayClipAtPoint(win, {1, 2, 3});
  AudioSource::PlayClipAtPoint(nullptr, {1, 2, 3});
  auto at = AudioRecorder::Events(AudioEventKind::AtPoint);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0].clip, "BigWin");
  EXPECT_EQ(at[0].position, Vector3(1, 2, 3));
  EXPECT_NE(driver.world().FindActive("One shot audio"), nullptr);
  // Sixteen frames are about 0.53 s, just past the 0.5 s clip.
  driver.Step(16);  // the holder goes once the clip has played
  EXPECT_EQ(driver.world().FindActive("One shot audio"), nullptr);
  // Only the source started by playOnAwake counts: a Play without a clip records nothing, and a
  // clip at a point has its own kind.
  EXPECT_EQ(AudioRecorder::Events(AudioEventKind::Play).size(), 1u);
}

}  // namespace
}  // namespace vantor
