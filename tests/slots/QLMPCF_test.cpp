/*
 * Runs the module's static helpers on a headless driver: pictures looked up by name, sounds and
 * music played from the module's folder, and the animation that opens a machine. Sounds and tweens
 * advance with the driver's frames, so a test makes its call, steps the driver and then reads the
 * recorder, the sound manager or the nodes.
 */
#include "slots/quillmoor/QLMPCF.h"

#include <gtest/gtest.h>

#include "framework/SoundManager.h"
#include "shell/TipLayerTestSupport.h"
#include "slots/quillmoor/QLMDefine.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/tween/TweenShortcuts.h"
#include "vantor/ui/Canvas.h"

namespace {

using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::QLMPCF;
using vantor::Node;

// The game's resources in a fresh world; callbacks record into members declared first.
class QLMPCFTest : public ::testing::Test {
 protected:
  std::vector<double> calledAt;
  // Members are built in this order and destroyed in reverse, so the folders are there before the
  // driver starts and until it is gone.
  shell_testing::TipLayerFolders folders;
  vantor::HeadlessDriver driver;
};

TEST_F(QLMPCFTest, WinCaptionNamesCutAtTheDoubleUnderscore) {
  // Two types that differ only after the double underscore share one picture; a name without one
  // is used whole.
  const std::pair<Game::Types, const char*> table[] = {
      {Game::Types::super_triple__diamond, "txt_super_triple"},
      {Game::Types::super_triple__bonus, "txt_super_triple"},
      {Game::Types::triple_cherry, "txt_triple_cherry"},
      {Game::Types::none, "txt_none"},
  };
  for (auto [type, name] : table) {
    EXPECT_EQ(QLMPCF::WinTypeSpriteName(type), name);
    auto sprite = QLMPCF::LoadWinType(type);
    ASSERT_NE(sprite, nullptr) << name;
    EXPECT_EQ(sprite->name, name);
  }
}

TEST_F(QLMPCFTest, PicturesComeFromTheirFoldersAndMissingOnesAreNull) {
  auto blank = QLMPCF::GetIcon("3", 0, false);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->name, "Blank");
  // An unknown machine gives null even for a valid-looking id, so callers have to check the
  // result.
  EXPECT_EQ(QLMPCF::GetIcon("no-such-machine", 7, true), nullptr);
  EXPECT_EQ(QLMPCF::LoadPayoutIcon("no-such-machine"), nullptr);
  EXPECT_EQ(QLMPCF::LoadMachineTheme("no-such-machine"), nullptr);
  EXPECT_EQ(QLMPCF::LoadLevelMapIcon("987654"), nullptr);
}

TEST_F(QLMPCFTest, SoundsPlayFromTheModuleFolder) {
  QLMPCF::PlaySound("click");
  driver.Step(4);
  EXPECT_EQ(vantor::AudioRecorder::Events(vantor::AudioEventKind::AtPoint, "click").size(), 1u);
  QLMPCF::PlayMusic("background");
  driver.Step(1);
  EXPECT_TRUE(CFramework::SoundManager::I()->MusicIsPlaying("Quillmoor/Sound/background"));
  QLMPCF::StopMusic("background");
  EXPECT_FALSE(CFramework::SoundManager::I()->MusicIsPlaying("Quillmoor/Sound/background"));
  QLMPCF::StopMusic("background");  // not playing: nothing
  QLMPCF::PlaySound("no_such_sound");
  driver.Step(4);
  EXPECT_EQ(std::string(SlotsGame::Quillmoor::QLMDefine::SoundPath), "Quillmoor/Sound/");
  EXPECT_EQ(SlotsGame::Quillmoor::SoundType::dailybonus_2, "dailybonus_2");
}

TEST_F(QLMPCFTest, OpenMachineFadesGrowsAndCallsBackOnceAtHalfASecond) {
  Node* levelItem = Node::Create("LevelItem");
  Node* icon = Node::Create("Icon", levelItem);
  Node* machine = Node::Create("Machine");
  auto* group = machine->AddComponent<vantor::CanvasGroup>();
  QLMPCF::DoOpenMachine(levelItem, machine, [this] { calledAt.push_back(vantor::Time::time()); });
  EXPECT_EQ(group->alpha, 0);
  driver.RunFor(0.3);
  EXPECT_EQ(group->alpha, 0);  // the fade waits 0.3 s
  // Now at 0.55 s, past the callback at 0.5 s and the end of the fade.
  driver.RunFor(0.25);
  ASSERT_EQ(calledAt.size(), 1u);
  // A callback can run only on a frame, so it may be one frame of 1/30 s off.
  EXPECT_NEAR(calledAt[0], 0.5, 1.0 / 30 + 1e-6);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_FLOAT_EQ(icon->localScale().x, 2);
  // A further second shows that the callback does not repeat.
  driver.RunFor(1);
  EXPECT_EQ(calledAt.size(), 1u);
}

}  // namespace
