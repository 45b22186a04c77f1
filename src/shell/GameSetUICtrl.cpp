/*
 * Runs the settings panel: Awake finds the buttons, binds their clicks and plays the opening clip,
 * then Start draws the switches from SoundManager's preferences. A switch click reads the
 * preference, stores its opposite and redraws the switch, so the panel keeps no copy of the
 * setting that could drift. The close button goes through CloseUI, which plays the clip backward
 * while UIManager's delayed close runs.
 */
#include "shell/GameSetUICtrl.h"

#include <exception>
#include <utility>

#include "framework/MessageManger.h"
#include "framework/SchudleManger.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"
#include "framework/Util.h"
#include "shell/LobbyPanelTools.h"
#include "framework/ProjectMessage.h"
#include "shell/UITypeDefine.h"
#include "uitoolkit/AnimationExtent.h"
#include "framework/VantorExtention.h"
#include "vantor/anim/Animation.h"
#include "vantor/assets/TypeRegistry.h"

using LobbyPanelTools::ButtonAt;

void GameSetUICtrl_Base::FindObjs() {
  _content = node()->Find("Content");
  _musicButton = ButtonAt(node(), "Content/MusicButton");
  _soundBotton = ButtonAt(node(), "Content/SoundBotton");
  _close = ButtonAt(node(), "Content/Close");
  _support = ButtonAt(node(), "Content/Buttons/Support");
}

void GameSetUICtrl_Base::InitUIEvent() {
  if (_musicButton) _musicButton->onClick.AddListener([this] { OnMusicButtonClick(); }, this);
  if (_soundBotton) _soundBotton->onClick.AddListener([this] { OnSoundBottonClick(); }, this);
  if (_close) _close->onClick.AddListener([this] { OnCloseClick(); }, this);
  if (_support) _support->onClick.AddListener([this] { OnSupportClick(); }, this);
}

void GameSetUICtrl::RegisterType() {
  // The static is initialised once, so the call that Show makes on each opening registers the type
  // a single time.
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<GameSetUICtrl>("GameSetUICtrl");
    return true;
  }();
}

void GameSetUICtrl::Show(UIShowPos where, std::function<void()> closeCallback) {
  RegisterType();
  CFramework::UIManager::I()->OpenUI<GameSetUICtrl>(
      UITypeDefine::GameSetUI, [where, closeCallback = std::move(closeCallback)](vantor::Node* panel) {
        auto* ctrl = panel ? panel->GetComponent<GameSetUICtrl>() : nullptr;
        if (!ctrl) return;
        // Start reads uiType for the support button; until this line runs it holds the default,
        // LevelMap.
        ctrl->uiType = where;
        if (!closeCallback) return;
        // The caller's function runs inside a try block so that a std::exception from it does not
        // reach the code that closes the panel.
        VantorExtention::AddCloseCallback(panel,
                                          VantorExtention::NodeCallback([closeCallback](vantor::Node*) {
                                            try {
                                              closeCallback();
                                            } catch (const std::exception& e) {
                                              CFramework::Util::LogException(e);
                                            }
                                          }));
      });
}

void GameSetUICtrl::Awake() {
  FindObjs();
  InitUIEvent();
  LobbyPanelTools::EnsurePopClip(_content.Get());
  if (_content) AnimationExtent::OrderPlay(_content->GetComponent<vantor::Animation>());
}

void GameSetUICtrl::Start() {
  if (_soundBotton)
    LobbyPanelTools::ShowSwitch(_soundBotton->node(), CFramework::SoundManager::CanPlaySound());
  if (_musicButton)
    LobbyPanelTools::ShowSwitch(_musicButton->node(), CFramework::SoundManager::CanPlayMusic());
  // Support is offered from the level map; a panel opened with GameIng hides the button.
  if (_support) _support->node()->SetActive(uiType == UIShowPos::LevelMap);
}

void GameSetUICtrl::OnSoundBottonClick() {
  const bool on = !CFramework::SoundManager::CanPlaySound();
  CFramework::SoundManager::SetCanPlaySound(on);
  if (_soundBotton) LobbyPanelTools::ShowSwitch(_soundBotton->node(), on);
}

void GameSetUICtrl::OnMusicButtonClick() {
  const bool on = !CFramework::SoundManager::CanPlayMusic();
  CFramework::SoundManager::SetCanPlayMusic(on);
  if (_musicButton) LobbyPanelTools::ShowSwitch(_musicButton->node(), on);
  // Sent after the preference is stored, so a receiver that asks CanPlayMusic gets the same value
  // as the message carries.
  CFramework::MessageManger::SendMessage(ProjectMessage::PlayMusicSetChange, ClientServerLib::Object(on));
}

void GameSetUICtrl::OnSupportClick() {
  LobbyPanelTools::SendSupportMail();
}

void GameSetUICtrl::OnCloseClick() {
  CloseUI(nullptr);
}

void GameSetUICtrl::CloseUI(std::function<void()> callback) {
  // A call made while the panel is already closing ends here, and the callback passed with it is
  // dropped rather than run.
  if (!VantorExtention::GetUIIsOpen(node())) return;
  if (_content) AnimationExtent::ReserverPlay(_content->GetComponent<vantor::Animation>());
  CFramework::UIManager::I()->DelayColse(UITypeDefine::GameSetUI, kCloseSeconds, true, true);
  // An empty std::function throws when called, so nothing is scheduled without a callback.
  if (!callback) return;
  // Not tied to the panel: it is destroyed at the same moment.
  CFramework::SchudleManger::I()->Schudle(CFramework::SchudleManger::Action([callback] { callback(); }),
                                          kCloseSeconds);
}
