#pragma once
// The settings panel (UITypeDefine::GameSetUI): the music and sound switches and the support
// mail. Opened by the top bar's settings button:
//
//   GameSetUICtrl::Show(UIShowPos::LevelMap, nullptr);
//
// The switches are SoundManager's preferences; switching the music also sends
// PlayMusicSetChange (12) with the new value, on which the music playing is muted or resumed.
// Closing plays the content's clip backward and destroys the panel 0.4 s later; a second close
// while it goes does nothing.
#include <cstdint>
#include <functional>

#include "foundation/Reflection.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Selectable.h"

// Where the settings panel was opened.
enum class UIShowPos : std::int32_t { LevelMap = 0, GameIng = 1 };
TW_ENUM(UIShowPos, "UIShowPos", LevelMap, GameIng)

class GameSetUICtrl_Base : public vantor::Component {
 public:
  vantor::Ref<vantor::Node> _content;
  vantor::Ref<vantor::Button> _musicButton;
  vantor::Ref<vantor::Button> _soundBotton;
  vantor::Ref<vantor::Button> _close;
  vantor::Ref<vantor::Button> _support;

  void FindObjs();
  void InitUIEvent();

  virtual void OnMusicButtonClick() {}
  virtual void OnSoundBottonClick() {}
  virtual void OnCloseClick() {}
  virtual void OnSupportClick() {}
};

class GameSetUICtrl : public GameSetUICtrl_Base {
 public:
  static constexpr float kCloseSeconds = 0.4f;

  // Opens the panel; once made it keeps `where`, and a given callback runs when it closes (an
  // exception it throws is logged).
  static void Show(UIShowPos where, std::function<void()> closeCallback);
  static void RegisterType();

  // Nothing unless the panel is open; otherwise closes it and runs `callback` 0.4 s later.
  void CloseUI(std::function<void()> callback = nullptr);

  UIShowPos uiType = UIShowPos::LevelMap;

  void Awake() override;
  void Start() override;

  void OnMusicButtonClick() override;
  void OnSoundBottonClick() override;
  void OnCloseClick() override;
  void OnSupportClick() override;
};
