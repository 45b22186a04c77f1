// The game heard as a player hears it: the run's mix is captured frame by frame from the start
// of the game and checked in the file. A spin's sounds land on the frame the game plays them;
// the music switch of the settings panel silences the music and brings it back; the sound
// switch silences the effects; and one clip asked for twice within three frames sounds once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/MixCapture.h"
#include "framework/MessageManger.h"
#include "framework/SoundManager.h"
#include "shell/ScenarioTestSupport.h"
#include "slots/quillmoor/LevelMapUICtrl.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "slots/quillmoor/QuillmoorGameMainUI.h"
#include "vantor/audio/AudioMixer.h"
#include "vantor/audio/AudioOutput.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/RectTransform.h"

namespace {

using namespace scenariotest;
using CFramework::SoundManager;
using SlotsGame::Commom::SGMState;
using SlotsGame::Quillmoor::LevelMapUICtrl;
using SlotsGame::Quillmoor::QuillmoorGameMain;
using SlotsGame::Quillmoor::QuillmoorGameMainUI;
using vantor::AudioEventKind;
using vantor::AudioMixer;
using vantor::AudioOutput;
using vantor::AudioRecorder;
using vantor::testing::MixCapture;

constexpr size_t kFrame = MixCapture::kFrameSamples;
constexpr double kLsb = 1.0 / 32767.0;

class GameSoundTest : public GameScenarioTest {
 protected:
  void SetUp() override {
    GameScenarioTest::SetUp();
    savedGenerated_ = vantor::Resources::GeneratedRoot();
    vantor::Resources::SetGeneratedRoot(TARNWICK_GENERATED_DIR);
    AudioRecorder::Clear();
  }
  void TearDown() override {
    capture_.reset();
    GameScenarioTest::TearDown();
    vantor::Resources::SetGeneratedRoot(savedGenerated_);
  }

  static std::string Machine() { return UITypeDefine::GameMain->assetName; }
  static std::string SpinButton() { return Machine() + "/Content/QuillmoorBetUI/SpinButton"; }
  static bool Ready() {
    QuillmoorGameMain* flow = QuillmoorGameMain::I;
    return flow && flow->GameMainState == SGMState::ReadingSpin &&
           CFramework::MessageManger::PendingCount() == 0 && Shown(SpinButton()) &&
           QuillmoorGameMainUI::Base::I->SpinButton->IsInteractable();
  }
  // Taps the machine the lobby's list shows; true once its spin button is free.
  bool OpenShownMachine() {
    vantor::Node* lobby = Shown("LevelMapUI");
    auto* list = lobby ? lobby->GetComponent<LevelMapUICtrl>() : nullptr;
    const auto shown = static_cast<size_t>(PlayerGOD::r().LevelMapLastPage);
    if (!list || !list->_levelList || shown >= list->_levelList->childCount()) return false;
    const vantor::Vector2 at = vantor::RectTransform::WorldCenter(*list->_levelList->GetChild(shown)).xy();
    driver().MovePointer(at);
    driver().PointerDown(at);
    driver().Step(1);
    driver().PointerUp(at);
    driver().Step(1);
    return driver().RunUntil([] { return Shown(Machine()) != nullptr && Ready(); }, 5);
  }

  // The capture runs from here; the file's sample n is sound of the capture's frame n / kFrame.
  void Listen() { capture_ = std::make_unique<MixCapture>(); }
  size_t Now() const { return static_cast<size_t>(AudioOutput::CapturedFrames()); }
  // The block of sound of the world frame `frame` (counted by the world, as the recorder does).
  size_t BlockOf(uint64_t frame) const { return static_cast<size_t>(frame - listenFrame_ - 1); }
  void ListenFromNextFrame() {
    Listen();
    listenFrame_ = driver().frame();
  }

  std::shared_ptr<vantor::AudioClip> Clip(const std::string& name) {
    return SoundManager::I()->LoadAudioClip("Quillmoor/Sound/" + name);
  }

  std::unique_ptr<MixCapture> capture_;
  uint64_t listenFrame_ = 0;

 private:
  std::filesystem::path savedGenerated_;
};

TEST_F(GameSoundTest, TheSpinIsHeardOnTheFrameItIsPlayed) {
  PlayerPrefs::SetInt(SoundManager::kMusicKey, 0);  // a player who plays without music
  FirstStart();
  ASSERT_TRUE(OpenShownMachine());
  driver().RunFor(1);  // the machine's opening settles
  AudioRecorder::Clear();
  ListenFromNextFrame();
  ASSERT_TRUE(Click(SpinButton()));  // press on the first frame, release on the second
  const uint64_t released = driver().frame();
  driver().RunFor(0.9);  // the reels turn; they stop after a second at the earliest
  const vantor::WaveData& wave = capture_->Stop();

  auto clicks = AudioRecorder::Events(AudioEventKind::AtPoint, "click");
  std::vector<vantor::AudioEvent> spins;
  for (auto& e : AudioRecorder::Events(AudioEventKind::AtPoint)) {
    if (e.clip == "spin1" || e.clip == "spin2") spins.push_back(e);
  }
  ASSERT_EQ(clicks.size(), 1u);
  ASSERT_EQ(spins.size(), 1u);
  // The sound manager waits three frames before it plays an effect (repeats merge meanwhile).
  EXPECT_EQ(clicks[0].frame, released + SoundManager::kEffectMergeFrames);
  EXPECT_LE(spins[0].frame, released + SoundManager::kEffectMergeFrames + 2);

  const size_t clickAt = BlockOf(clicks[0].frame) * kFrame;
  const size_t spinAt = BlockOf(spins[0].frame) * kFrame;
  EXPECT_EQ(capture_->Rms(0, clickAt), 0.0) << "nothing before the button's click";
  EXPECT_GT(capture_->Rms(clickAt, clickAt + kFrame), 0.01) << "the click on its frame";
  EXPECT_GT(capture_->Rms(spinAt, spinAt + kFrame), 0.01) << "the reels' sound on its frame";

  // The file is exactly the two clips, each from the first sample of its frame: the sound
  // starts on the frame it is played, with nothing lost or doubled.
  auto click = Clip("click");
  auto spin = Clip(spins[0].clip);
  ASSERT_TRUE(click && click->data() && spin && spin->data());
  const size_t end = std::min(wave.samples.size(), spinAt + spin->data()->size());
  double worst = 0;
  for (size_t i = clickAt; i < end; ++i) {
    double expected = 0;
    if (i - clickAt < click->data()->size()) expected += (*click->data())[i - clickAt];
    if (i >= spinAt && i - spinAt < spin->data()->size()) expected += (*spin->data())[i - spinAt];
    worst = std::max(worst, std::fabs(wave.samples[i] - expected));
  }
  EXPECT_LT(worst, 3 * kLsb);
}

TEST_F(GameSoundTest, TheMusicSwitchSilencesTheMusicAndTheSoundSwitchTheEffects) {
  Listen();  // from the game's first frame: the lobby starts its music
  FirstStart();
  struct Span {
    const char* what;
    size_t from, to;
    bool heard;
  };
  std::vector<Span> spans;
  auto listen = [&](const char* what, bool heard) {
    const size_t from = Now();
    driver().RunFor(1);
    spans.push_back({what, from, Now(), heard});
  };
  listen("the lobby's music", true);
  EXPECT_EQ(AudioMixer::Instance().voices(AudioMixer::Bus::Music), 1);

  ASSERT_TRUE(Click("LevelMapUI/TopBar/Set"));
  ASSERT_TRUE(RunUntilShown("GameSetUI/Content/MusicButton", 2));
  driver().RunFor(0.5);
  ASSERT_TRUE(Click("GameSetUI/Content/MusicButton"));
  EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::kMusicKey, 1), 0);
  // The button's own click ends and the message reaches the sound manager a frame or two on.
  driver().RunFor(0.5);
  listen("music off: silence", false);
  EXPECT_EQ(AudioMixer::Instance().voices(AudioMixer::Bus::Music), 1) << "muted, running on unheard";

  ASSERT_TRUE(Click("GameSetUI/Content/MusicButton"));
  driver().RunFor(0.5);
  listen("music on again", true);

  // Effects off, and the music off again: an effect asked for is not heard.
  ASSERT_TRUE(Click("GameSetUI/Content/SoundBotton"));
  ASSERT_TRUE(Click("GameSetUI/Content/MusicButton"));
  ASSERT_TRUE(Click("GameSetUI/Content/Close"));
  driver().RunFor(1);
  AudioRecorder::Clear();
  SoundManager::I()->PlaySound("Quillmoor/Sound/click");
  listen("effects off: the click is not heard", false);
  EXPECT_TRUE(AudioRecorder::Events(AudioEventKind::AtPoint, "click").empty());

  capture_->Stop();
  for (const Span& span : spans) {
    if (span.heard) {
      EXPECT_GT(capture_->Rms(span.from, span.to), 0.01) << span.what;
    } else {
      EXPECT_EQ(capture_->Rms(span.from, span.to), 0.0) << span.what;
    }
  }
}

TEST_F(GameSoundTest, AClipAskedForTwiceWithinThreeFramesSoundsOnce) {
  PlayerPrefs::SetInt(SoundManager::kMusicKey, 0);
  FirstStart();
  driver().RunFor(2);  // the daily bonus's sounds have ended
  auto win = Clip("win2");
  ASSERT_TRUE(win && win->data());
  const std::vector<float>& clip = *win->data();
  struct Case {
    const char* name;
    int gap;  // frames between the two requests
    size_t heard;
  };
  // A request made between frames belongs to the next one; the first request plays in the late
  // pass of the third frame after that, so a repeat up to three frames on still finds it waiting.
  for (const Case c : {Case{"same frame", 0, 1}, Case{"next frame", 1, 1}, Case{"two frames on", 2, 1},
                       Case{"three frames on", 3, 1}, Case{"four frames on", 4, 2}}) {
    SCOPED_TRACE(c.name);
    AudioRecorder::Clear();
    ListenFromNextFrame();
    SoundManager::I()->PlaySound("Quillmoor/Sound/win2");
    driver().Step(c.gap);
    SoundManager::I()->PlaySound("Quillmoor/Sound/win2");
    driver().RunFor(1.2);
    const vantor::WaveData& wave = capture_->Stop();
    const auto plays = AudioRecorder::Events(AudioEventKind::AtPoint, "win2");
    ASSERT_EQ(plays.size(), c.heard);
    EXPECT_EQ(plays[0].frame, listenFrame_ + 1 + SoundManager::kEffectMergeFrames)
        << "the first request sounds three frames after the frame it was made for";
    // The file holds the clip that many times, each from the first sample of its frame.
    double worst = 0;
    for (size_t i = 0; i < wave.samples.size(); ++i) {
      double expected = 0;
      for (const auto& play : plays) {
        const size_t at = BlockOf(play.frame) * kFrame;
        if (i >= at && i - at < clip.size()) expected += clip[i - at];
      }
      worst = std::max(worst, static_cast<double>(std::fabs(wave.samples[i] - AudioMixer::Limit(static_cast<float>(expected)))));
    }
    EXPECT_LT(worst, 3 * kLsb);
    EXPECT_GT(capture_->Peak(), 0.3);
    capture_.reset();
  }
}

}  // namespace
