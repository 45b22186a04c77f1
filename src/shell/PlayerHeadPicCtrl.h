#pragma once
// A reusable view of a player's head picture, name and level, with an optional level bar and a
// tap on the picture. A template places it and wires its nodes (any may be missing: that part
// is skipped):
//
//   {"type": "PlayerHeadPicCtrl", "HeadImage": "Head", "NameText": "Name", "LevelText": "Level",
//    "LevelSlider": "Bar/Fill", "HeadButton": "Head", "NamePrefix": "", "LevelPrefix": "Lv.",
//    "IsAutoInitSelf": true}
//
// With IsAutoInitSelf it shows the local player on its first frame and follows the local
// player's picture, name and level messages; a view given another player ignores them.
// Pictures load through PCF::LoadHeadPic and may arrive frames later: a picture that arrives
// after the view was given another player, or after a newer picture was asked for, is dropped.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/Reflection.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

class PlayerHeadPicCtrl : public vantor::Component {
 public:
  static constexpr float kLevelBarResetSeconds = 0.5f;

  vantor::Ref<vantor::Image> HeadImage;
  vantor::Ref<vantor::Button> HeadButton;
  vantor::Ref<vantor::Text> LevelText;
  vantor::Ref<vantor::Text> NameText;
  // Its fill shows the progress within the level.
  vantor::Ref<vantor::Image> LevelSlider;
  std::string NamePrefix;
  std::string LevelPrefix;
  bool IsAutoInitSelf = false;

  // Called with the view when its picture is tapped; may be empty.
  std::function<void(PlayerHeadPicCtrl*)> clickHeadButton;

  // The game id of the player shown; empty for none.
  const std::string& GameId() const { return gameId_; }
  void SetGameId(std::string gameId) { gameId_ = std::move(gameId); }

  static void RegisterType();

  void Init(const std::string& gameId, const std::string& headPic, const std::string& name,
            const std::string& level, float progress);
  void InitAndLevel(const std::string& gameId, const std::string& headPic, const std::string& level);
  void InitAndLevel(const std::string& gameId, const std::string& headPic, const std::string& level,
                    float progress);
  // The local player, progress 0.
  void InitSelf();
  // Loads the picture of the code (empty: the local player's own) into HeadImage.
  void UpdateHeadPic(const std::string& headPicPath);
  // Makes OnClickHeadButton the picture button's listener, once; nothing without the button.
  void SetClickHeadButton(std::function<void(PlayerHeadPicCtrl*)> callback);
  void OnClickHeadButton();
  // The handler of the local player's picture, name, XP and level messages; the payload is
  // not read.
  void ReciveLocalMessasge(int id, ClientServerLib::Object msg);

  void Start() override;
  void OnDestroy() override;

  static void TwMethods(ClientServerLib::MethodTable<PlayerHeadPicCtrl>& t);

 private:
  std::string gameId_;
  // Raised by every picture load: only the latest load's picture is shown.
  uint64_t loadSerial_ = 0;
  int clickToken_ = -1;
  vantor::Ref<vantor::Button> clickBound_;
  bool registered_ = false;
};
