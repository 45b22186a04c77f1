// The settings panel: the switches and their preferences, the music message, the support
// mail, where it was opened, and closing once with its callbacks.
#include "shell/GameSetUICtrl.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/SoundManager.h"
#include "shell/LobbyPanelTestSupport.h"
#include "framework/ProjectDefine.h"
#include "shell/UITypeDefine.h"
#include "framework/VantorExtention.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/platform/SdkPluginStandIn.h"

namespace {

using CFramework::SoundManager;
using vantor::Node;

// Opens the panel through GameSetUICtrl::Show, clicks its buttons by node path and compares the
// nodes with the stored preferences, the sound source, the opened links and the recorded mails.
// Time moves as the driver steps frames, so effects that travel by message or wait for the closing
// delay are checked after extra steps. The preferences, the sound manager, the platform and the
// link opener are shared static state, so the tests set what they depend on and put the platform
// and opener back.
class GameSetPanelTest : public shell_testing::LobbyPanelTest {
 protected:
  // A panel that is not found is recorded as a failure without stopping the test, and the caller
  // gets null.
  GameSetUICtrl* Open(UIShowPos where, std::function<void()> onClose = nullptr) {
    GameSetUICtrl::Show(where, std::move(onClose));
    Node* panel = Panel("GameSetUI");
    EXPECT_NE(panel, nullptr);
    driver().Step(1);  // the first frame shows the switches
    return panel ? panel->GetComponent<GameSetUICtrl>() : nullptr;
  }
  // Both pictures are checked, so a button showing both or neither counts as neither on nor off.
  static bool ShowsOn(Node* button) {
    return button->Find("On")->activeSelf() && !button->Find("Off")->activeSelf();
  }
  static bool ShowsOff(Node* button) {
    return !button->Find("On")->activeSelf() && button->Find("Off")->activeSelf();
  }
};

TEST_F(GameSetPanelTest, TemplateHasEveryFixedPath) {
  GameSetUICtrl* ctrl = Open(UIShowPos::LevelMap);
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(ctrl->_content->name(), "Content");
  for (vantor::Button* b :
       {ctrl->_musicButton.Get(), ctrl->_soundBotton.Get(), ctrl->_close.Get(), ctrl->_support.Get()}) {
    ASSERT_NE(b, nullptr);
  }
  // The full path pins the button under Buttons, while the two switches sit directly under
  // Content.
  EXPECT_EQ(ctrl->_support->node()->Path(), "Canvas/UIRoot/GameSetUI/Content/Buttons/Support");
  EXPECT_EQ(ctrl->uiType, UIShowPos::LevelMap);
  EXPECT_TRUE(VantorExtention::GetUIIsOpen(ctrl->node()));
}

TEST_F(GameSetPanelTest, SwitchesFlipTheirPreferencesAndTheMusicFollowsItsMessage) {
  SoundManager::SetCanPlaySound(false);  // the panel shows what is stored
  // The music must be playing before the panel opens, because its source is looked up by clip path
  // and then watched through both flips. The same source is muted and unmuted, not replaced.
  SoundManager::I()->PlayBacksound("Quillmoor/Sound/background");
  vantor::AudioSource* music = SoundManager::I()->workingAudioSource().at("Quillmoor/Sound/background").Get();
  ASSERT_FALSE(music->mute);
  GameSetUICtrl* ctrl = Open(UIShowPos::LevelMap);
  Node* sound = ctrl->_soundBotton->node();
  Node* musicButton = ctrl->_musicButton->node();
  EXPECT_TRUE(ShowsOff(sound));
  EXPECT_TRUE(ShowsOn(musicButton));

  ASSERT_TRUE(driver().Click(UIPath("GameSetUI/Content/SoundBotton")));
  EXPECT_TRUE(SoundManager::CanPlaySound());
  // The fallback of -1 tells a missing key apart from a stored 0 or 1.
  EXPECT_EQ(vantor::PlayerPrefs::GetInt(SoundManager::kSoundKey, -1), 1);
  EXPECT_TRUE(ShowsOn(sound));

  ASSERT_TRUE(driver().Click(UIPath("GameSetUI/Content/MusicButton")));
  EXPECT_FALSE(SoundManager::CanPlayMusic());
  EXPECT_EQ(vantor::PlayerPrefs::GetInt(SoundManager::kMusicKey, -1), 0);
  EXPECT_TRUE(ShowsOff(musicButton));
  // The preference and the picture change with the click itself, but the mute needs these frames.
  driver().Step(2);  // the message reaches the sound manager
  EXPECT_TRUE(music->mute);

  ASSERT_TRUE(driver().Click(UIPath("GameSetUI/Content/MusicButton")));
  EXPECT_TRUE(SoundManager::CanPlayMusic());
  EXPECT_TRUE(ShowsOn(musicButton));
  driver().Step(2);
  EXPECT_FALSE(music->mute);
}

TEST_F(GameSetPanelTest, SupportShowsInTheLobbyOnlyAndSendsTheMail) {
  GameSetUICtrl* ctrl = Open(UIShowPos::LevelMap);
  ASSERT_TRUE(ctrl->_support->node()->activeSelf());
  auto& sdk = vantor::SdkPluginStandIn::Get();
  // The mail list is shared, so it is emptied for the later count of one to belong to this test.
  sdk.mails.clear();
  // On a desktop the mail program gets a mailto link through the opener.
  vantor::Application::ClearOpenedURLs();
  ASSERT_TRUE(driver().Click(UIPath("GameSetUI/Content/Buttons/Support")));
  ASSERT_EQ(vantor::Application::OpenedURLs().size(), 1u);
  const std::string link = vantor::Application::OpenedURLs()[0];
  // Searching backwards from position 0 can match at the start alone, which makes this a prefix
  // check.
  EXPECT_EQ(link.rfind("mailto:support@brellix.example?subject=Feedback%20From%20", 0), 0u) << link;
  // A raw space would break the link, so the subject has to carry %20 instead.
  EXPECT_EQ(link.find(' '), std::string::npos) << link;
  // The link ends right after the six characters of "&body=", which means the body is empty.
  EXPECT_EQ(link.substr(link.size() - 6), "&body=");
  EXPECT_TRUE(sdk.mails.empty());
  // With the real opener the link is one argv entry of the desktop's opener.
  std::vector<std::vector<std::string>> launched;
  vantor::Application::SetRealUrlOpener(true);
  vantor::Application::SetLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  ASSERT_TRUE(driver().Click(UIPath("GameSetUI/Content/Buttons/Support")));
  // The launcher refers to a local vector, so it is dropped before the size check can end the
  // test.
  vantor::Application::SetRealUrlOpener(false);
  vantor::Application::SetLauncher(nullptr);
  ASSERT_EQ(launched.size(), 1u);
  // Comparing the last argument leaves the opener's own command and options free to vary.
  EXPECT_EQ(launched[0].back(), link);

  // On the phone its mail plug-in writes the mail.
  vantor::Application::SetPlatform(vantor::RuntimePlatform::Android);
  vantor::Application::ClearOpenedURLs();
  ASSERT_TRUE(driver().Click(UIPath("GameSetUI/Content/Buttons/Support")));
  vantor::Application::SetPlatform(vantor::RuntimePlatform::LinuxPlayer);
  // The two routes exclude each other: the phone opens no link, just as the desktop wrote no mail.
  EXPECT_TRUE(vantor::Application::OpenedURLs().empty());
  ASSERT_EQ(sdk.mails.size(), 1u);
  EXPECT_EQ(sdk.mails[0].to, ProjectDefine::SupportEmail);
  EXPECT_EQ(sdk.mails[0].title, ProjectDefine::SupportTitle());
  EXPECT_EQ(sdk.mails[0].content, "");

  ctrl->CloseUI();
  // Half a second outlasts the closing delay, so the next lookup finds the new panel and not the
  // old one.
  driver().RunFor(0.5);
  ctrl = Open(UIShowPos::GameIng);
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(ctrl->uiType, UIShowPos::GameIng);
  EXPECT_FALSE(ctrl->_support->node()->activeSelf());
}

TEST_F(GameSetPanelTest, ClosingRunsOnceAndCallsBackAfterTheDelay) {
  int closed = 0;
  GameSetUICtrl* ctrl = Open(UIShowPos::LevelMap, [&] { ++closed; });
  ASSERT_TRUE(driver().Click(UIPath("GameSetUI/Content/Close")));
  // The panel counts as closed from the click on, though its node lives until the delay ends,
  // which keeps ctrl usable here.
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(ctrl->node()));
  int later = 0;
  // The callback of a second close is dropped, not queued: later is still 0 once the panel has
  // gone.
  ctrl->CloseUI([&] { ++later; });  // already closing: nothing
  EXPECT_NE(Panel("GameSetUI"), nullptr);
  driver().RunFor(0.3);
  EXPECT_NE(Panel("GameSetUI"), nullptr);
  EXPECT_EQ(closed, 0);
  // With the 0.3 seconds before it this makes 0.5, so the delay ends somewhere between the two.
  driver().RunFor(0.2);
  EXPECT_EQ(Panel("GameSetUI"), nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(later, 0);

  // A close callback that throws is logged and the panel still goes.
  GameSetUICtrl::Show(UIShowPos::LevelMap, [] { throw std::runtime_error("lobby step failed"); });
  driver().Step(1);
  ctrl = Panel("GameSetUI")->GetComponent<GameSetUICtrl>();
  int after = 0;
  // This callback joins the throwing one given to Show, and the throw must stop neither it nor the
  // removal of the panel.
  ctrl->CloseUI([&] { ++after; });
  driver().RunFor(0.3);
  EXPECT_EQ(after, 0);
  driver().RunFor(0.2);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(Panel("GameSetUI"), nullptr);
  EXPECT_TRUE(logs_.Has(vantor::LogType::Exception, "lobby step failed"));
}

}  // namespace
