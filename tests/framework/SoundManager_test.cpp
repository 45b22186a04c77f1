/*
 * Exercises SoundManager on clips written to a temporary resource folder, with AudioRecorder as
 * the witness of what was played. Effects asked for through PlaySound reach the recorder only
 * after the driver has stepped some frames, so those tests count frames. Music plays on
 * AudioSource components of the manager's node: a source in use is listed in workingAudioSource
 * under its clip path, and an idle one waits in audioCantaner. The sound and music switches live
 * in PlayerPrefs, so the fixture resets preferences, resource root and recorder around its tests.
 */
#include "framework/SoundManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineTestSupport.h"
#include "framework/MessageManger.h"
#include "framework/RuntimeTestSupport.h"
#include "framework/SoundType.h"
#include "vantor/assets/Resources.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"

namespace {

using CFramework::SoundManager;
using vantor::AudioEventKind;
using vantor::AudioRecorder;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A minimal PCM wave: 8000 bytes a second, `dataBytes` of samples.
std::string Wave(uint32_t dataBytes) {
  // Wave numbers are little-endian, so the low byte goes first whatever the host order: 12000 is
  // 0x2EE0 and becomes E0 2E 00 00.
  auto u32 = [](uint32_t v) {
    return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  };
  auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
  // PCM, one channel, 8000 samples and 8000 bytes a second, one byte per sample frame, 8 bits per
  // sample. The fields add up to the 16 bytes announced as the chunk size below.
  std::string fmt = u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) + u16(8);
  std::string body =
      "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(dataBytes) + std::string(dataBytes, '\0');
  // The RIFF size counts what follows the size field: 36 bytes of headers plus the samples, so
  // 12036 for Wave(12000).
  return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// Preferences in a fresh data folder, clips in a fresh resource folder:
//   Quillmoor/Sound/click, win (a wave of 1.5 s), background, lobby.
class SoundManagerTest : public ::testing::Test {
 protected:
  // The old root is saved before SetRoot replaces it, and the clips are on disk before the manager
  // gets its first request. The data path is set before the preferences are reset, so the reset
  // already applies to the fresh folder.
  void SetUp() override {
    vantor::Application::SetPersistentDataPath(data.str());
    vantor::PlayerPrefs::ResetForTests();
    savedRoot = vantor::Resources::Root();
    const auto sound = res.path() / "Quillmoor" / "Sound";
    WriteFile(sound / "click.audio.json", R"({"length": 0.2})");
    WriteFile(sound / "background.audio.json", R"({"length": 30})");
    WriteFile(sound / "lobby.audio.json", R"({"length": 20})");
    WriteFile(sound / "win.wav", Wave(12000));
    WriteFile(sound / "broken.audio.json", "{nope");
    vantor::Resources::SetRoot(res.path());
    AudioRecorder::Clear();
    manager = SoundManager::I();
    driver.Step(1);
  }
  // Runs while the fixture's members still live, so the global root and data path stop pointing at
  // the temporary folders before those objects are destroyed.
  void TearDown() override {
    vantor::Resources::SetRoot(savedRoot);
    vantor::PlayerPrefs::ResetForTests();
    vantor::Application::SetPersistentDataPath("");
    AudioRecorder::Clear();
  }
  static size_t Played(const std::string& clip) {
    return AudioRecorder::Events(AudioEventKind::AtPoint, clip).size();
  }

  vantor::testing::TempFolder data;
  vantor::testing::TempFolder res;
  std::filesystem::path savedRoot;
  vantor::HeadlessDriver driver;
  SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, ClipsLoadByPathAndStayCached) {
  auto click = manager->LoadAudioClip("Quillmoor/Sound/click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->name(), "click");
  EXPECT_FLOAT_EQ(click->length(), 0.2f);
  EXPECT_EQ(manager->LoadAudioClip("Quillmoor/Sound/click"), click);
  auto win = manager->LoadAudioClip("Quillmoor/Sound/win");
  ASSERT_TRUE(win);
  // 12000 bytes at 8000 bytes a second give 1.5 s. The length comes from the wave itself, as win
  // has no JSON file.
  EXPECT_FLOAT_EQ(win->length(), 1.5f);
  EXPECT_EQ(manager->sounds().size(), 2u);

  vantor::testing::LogCapture quiet;
  EXPECT_FALSE(manager->LoadAudioClip("Quillmoor/Sound/missing"));
  EXPECT_FALSE(manager->LoadAudioClip("Quillmoor/Sound/broken"));
  EXPECT_FALSE(manager->LoadAudioClip("click"));  // no folder, no asset
  // A missing file, malformed JSON and a name without its folder leave no entry behind. That is
  // what lets the missing clip load below once its file exists.
  EXPECT_EQ(manager->sounds().size(), 2u);
  // A clip that was missing is looked up again.
  WriteFile(res.path() / "Quillmoor" / "Sound" / "missing.audio.json", R"({"length": 1})");
  EXPECT_TRUE(manager->LoadAudioClip("Quillmoor/Sound/missing"));
}

TEST_F(SoundManagerTest, EffectsWithinThreeFramesPlayOnce) {
  CFramework::testing::FrameScript* script =
      vantor::Node::Create("Script")->AddComponent<CFramework::testing::FrameScript>();
  // frame() is the frame already done, so the script fires in the three coming frames. If first is
  // 10, the requests fall in 10, 11 and 12 and the single effect sounds in 13: later requests do
  // not push it back.
  const uint64_t first = driver.frame() + 1;
  for (uint64_t f = first; f < first + 3; ++f) {
    script->AtUpdate(f, [this] { manager->PlaySound("Quillmoor/Sound/click"); });
  }
  driver.Step(3);
  EXPECT_EQ(Played("click"), 0u);
  driver.Step(1);
  ASSERT_EQ(Played("click"), 1u);
  EXPECT_EQ(AudioRecorder::Events(AudioEventKind::AtPoint, "click")[0].frame, first + 3);
  driver.Step(10);
  EXPECT_EQ(Played("click"), 1u);

  // Once it has played, the next request is a new effect; other clips never merge with it.
  manager->PlaySound("Quillmoor/Sound/click");
  manager->PlaySound("Quillmoor/Sound/win");
  driver.Step(4);
  EXPECT_EQ(Played("click"), 2u);
  EXPECT_EQ(Played("win"), 1u);
}

TEST_F(SoundManagerTest, EffectsPlayAtTheMainCamera) {
  vantor::Node::Create("Main Camera")->SetPosition({3, 4, -10});
  manager->PlaySound("Quillmoor/Sound/win");
  driver.Step(4);
  auto events = AudioRecorder::Events(AudioEventKind::AtPoint, "win");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].position.z, -10.0f);
}

TEST_F(SoundManagerTest, EffectsSwitchIsReadWhenTheEffectPlays) {
  EXPECT_TRUE(SoundManager::CanPlaySound());
  SoundManager::SetCanPlaySound(false);
  // The default of -1 tells a stored 0 apart from a key that was not written.
  EXPECT_EQ(vantor::PlayerPrefs::GetInt("datakey_100", -1), 0);
  manager->PlaySound("Quillmoor/Sound/click");
  EXPECT_EQ(manager->sounds().count("Quillmoor/Sound/click"), 1u);  // still loaded
  driver.Step(5);
  EXPECT_EQ(Played("click"), 0u);

  manager->PlaySound("Quillmoor/Sound/click");
  driver.Step(1);
  // The request made while the switch was off has not been dropped: turning the switch on within
  // the delay is enough for the effect to sound.
  SoundManager::SetCanPlaySound(true);  // switched on before the effect's frame
  driver.Step(4);
  EXPECT_EQ(Played("click"), 1u);
}

TEST_F(SoundManagerTest, MusicLoopsOnOneSourcePerName) {
  manager->PlaySound("Quillmoor/Sound/background", true, false);
  ASSERT_TRUE(manager->MusicIsPlaying("Quillmoor/Sound/background"));
  vantor::AudioSource* source = manager->workingAudioSource().at("Quillmoor/Sound/background").Get();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->loop);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FALSE(source->mute);
  EXPECT_EQ(source->node(), manager->node());

  // A second start of the same music keeps it where it is.
  driver.Step(10);
  const float at = source->time();
  manager->PlayBacksound("Quillmoor/Sound/background");
  // Exact equality holds because no frame passes between the two reads; a restart would show as an
  // earlier time.
  EXPECT_EQ(source->time(), at);
  EXPECT_EQ(manager->node()->GetComponents<vantor::AudioSource>().size(), 1u);

  // The last argument asks for a stop. The source loses its clip and moves from the working map to
  // the idle list, but the component stays on the node.
  manager->PlaySound("Quillmoor/Sound/background", true, true);
  EXPECT_FALSE(manager->MusicIsPlaying("Quillmoor/Sound/background"));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip, nullptr);
  ASSERT_EQ(manager->audioCantaner().size(), 1u);

  // The idle source is reused.
  manager->PlayBacksound("Quillmoor/Sound/lobby");
  EXPECT_EQ(manager->workingAudioSource().at("Quillmoor/Sound/lobby").Get(), source);
  EXPECT_TRUE(manager->audioCantaner().empty());
  manager->StopBacksound("Quillmoor/Sound/nothing");  // not playing: nothing happens
  EXPECT_TRUE(manager->MusicIsPlaying("Quillmoor/Sound/lobby"));
}

TEST_F(SoundManagerTest, MusicStartedWhileSwitchedOffIsMutedUntilMessage12) {
  SoundManager::SetCanPlayMusic(false);
  EXPECT_EQ(vantor::PlayerPrefs::GetInt("datakey_101", -1), 0);
  manager->PlayBacksound("Quillmoor/Sound/background");
  vantor::AudioSource* source = manager->workingAudioSource().at("Quillmoor/Sound/background").Get();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->mute);

  SoundManager::SetCanPlayMusic(true);
  CFramework::MessageManger::SendMessage(SoundManager::kPlayMusicSetChange, ClientServerLib::Object(true));
  driver.Step(2);
  EXPECT_FALSE(source->mute);
  CFramework::MessageManger::SendMessage(12, ClientServerLib::Object(false));
  driver.Step(2);
  EXPECT_TRUE(source->mute);

  // A payload that is no switch changes nothing.
  CFramework::MessageManger::SendMessage(12, ClientServerLib::Object(std::string("on")));
  driver.Step(2);
  EXPECT_TRUE(source->mute);
}

TEST_F(SoundManagerTest, OprationMusicsPausesPlaysAndClears) {
  manager->PlayBacksound("Quillmoor/Sound/background");
  manager->PlayBacksound("Quillmoor/Sound/lobby");
  auto sources = manager->node()->GetComponents<vantor::AudioSource>();
  ASSERT_EQ(sources.size(), 2u);

  // The first argument picks playing or pausing, the second whether the sources are given up as
  // well. With false, both entries stay in the working map and can resume.
  manager->OprationMusics(false, false);
  for (auto* s : sources) EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(manager->workingAudioSource().size(), 2u);
  manager->OprationMusics(true, false);
  for (auto* s : sources) EXPECT_TRUE(s->isPlaying());

  manager->OprationMusics(false, true);
  EXPECT_TRUE(manager->workingAudioSource().empty());
  EXPECT_TRUE(manager->audioCantaner().empty());
  // Reading through these pointers is still valid because the components leave the node at the
  // next step, not inside the call. After that step they must not be used.
  for (auto* s : sources) EXPECT_EQ(s->clip, nullptr);
  driver.Step(1);
  EXPECT_TRUE(manager->node()->GetComponents<vantor::AudioSource>().empty());

  manager->PlayBacksound("Quillmoor/Sound/background");
  EXPECT_EQ(manager->node()->GetComponents<vantor::AudioSource>().size(), 1u);  // a fresh source
  manager->OprationMusics(false, true);
  manager->OprationMusics(true, true);  // nothing playing: nothing happens
}

TEST_F(SoundManagerTest, StopAllMusicKeepsTheSourcesIdle) {
  manager->PlayBacksound("Quillmoor/Sound/background");
  manager->PlayBacksound("Quillmoor/Sound/lobby");
  manager->StopAllMusic();
  EXPECT_TRUE(manager->workingAudioSource().empty());
  // Unlike OprationMusics(false, true), which removes the sources from the node, this parks both
  // in the idle list without a clip, ready for the next music.
  EXPECT_EQ(manager->audioCantaner().size(), 2u);
  for (auto* s : manager->node()->GetComponents<vantor::AudioSource>()) {
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->clip, nullptr);
  }
}

TEST_F(SoundManagerTest, EmptyOrMissingNamesDoNothing) {
  vantor::testing::LogCapture quiet;
  manager->PlaySound("");
  manager->PlaySound("", true, false);
  manager->PlaySound("Quillmoor/Sound/missing");
  manager->PlayBacksound("Quillmoor/Sound/missing");
  // Five steps outlast the effect delay, so an effect queued by mistake would have been recorded
  // by now.
  driver.Step(5);
  EXPECT_TRUE(AudioRecorder::Events().empty());
  EXPECT_TRUE(manager->workingAudioSource().empty());
}

// A constant's name can differ from its value, as hour_bonus and "hour_coins" do. The strings are
// pinned because they, not the names, select the file.
TEST(SoundTypeTest, NamesAreTheSoundFiles) {
  EXPECT_EQ(CFramework::SoundType::go321, "321go");
  EXPECT_EQ(CFramework::SoundType::sound_go, "go");
  EXPECT_EQ(CFramework::SoundType::hour_bonus, "hour_coins");
  EXPECT_EQ(CFramework::SoundType::menu_open, "menu_pop");
  EXPECT_EQ(CFramework::SoundType::NeedGender.size(), 8u);
  EXPECT_EQ(CFramework::SoundType::NeedGender.count("bingo4"), 1u);
}

}  // namespace
