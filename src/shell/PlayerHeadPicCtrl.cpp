/*
 * Fills a view with a player's picture, name and level, and refreshes it on local player messages.
 * Start joins the message bus and may show the local player at once; Init is the common path,
 * storing the game id, starting the picture load and writing the texts. The picture comes back
 * through a callback that checks the id and the load's serial before touching the image. Messages
 * lead back to InitSelf, except an XP change, which just runs the bar down.
 */
#include "shell/PlayerHeadPicCtrl.h"

#include <memory>
#include <utility>

#include "foundation/HandlerAttribute.h"
#include "framework/MessageManger.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"
#include "shell/PCF.h"
#include "framework/ProjectMessage.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/tween/DOTween.h"

void PlayerHeadPicCtrl::TwMethods(ClientServerLib::MethodTable<PlayerHeadPicCtrl>& t) {
  t.Method("ReciveLocalMessasge", &PlayerHeadPicCtrl::ReciveLocalMessasge,
           ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::HeadPicChange, ProjectMessage::NameChange,
                                                    ProjectMessage::PlayerXpCountChange,
                                                    ProjectMessage::PlayerLevelUp));
}

void PlayerHeadPicCtrl::RegisterType() {
  // The static's initializer runs once, so repeated calls register the type a single time.
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<PlayerHeadPicCtrl>("PlayerHeadPicCtrl")
        .Field("HeadImage", &PlayerHeadPicCtrl::HeadImage)
        .Field("HeadButton", &PlayerHeadPicCtrl::HeadButton)
        .Field("LevelText", &PlayerHeadPicCtrl::LevelText)
        .Field("NameText", &PlayerHeadPicCtrl::NameText)
        .Field("LevelSlider", &PlayerHeadPicCtrl::LevelSlider)
        .Field("NamePrefix", &PlayerHeadPicCtrl::NamePrefix)
        .Field("LevelPrefix", &PlayerHeadPicCtrl::LevelPrefix)
        .Field("IsAutoInitSelf", &PlayerHeadPicCtrl::IsAutoInitSelf);
    return true;
  }();
}

void PlayerHeadPicCtrl::Start() {
  CFramework::MessageManger::I()->AddEvent<PlayerHeadPicCtrl>(this);
  registered_ = true;
  if (IsAutoInitSelf) InitSelf();
}

void PlayerHeadPicCtrl::OnDestroy() {
  // A view destroyed before its Start has not joined the bus, so there is nothing to remove. The
  // bus itself may also be gone by now.
  if (!registered_) return;
  if (auto* bus = CFramework::MessageManger::I()) bus->RemoveEvent<PlayerHeadPicCtrl>(this);
}

void PlayerHeadPicCtrl::Init(const std::string& gameId, const std::string& headPic, const std::string& name,
                             const std::string& level, float progress) {
  // Must come before UpdateHeadPic, which remembers this id to recognise its picture later. With
  // the order swapped, the picture would be dropped whenever it arrived after the id had changed.
  gameId_ = gameId;
  UpdateHeadPic(headPic);
  if (NameText) NameText->text = NamePrefix + name;
  if (LevelText) LevelText->text = LevelPrefix + level;
  if (LevelSlider) LevelSlider->SetFillAmount(progress);
}

void PlayerHeadPicCtrl::InitAndLevel(const std::string& gameId, const std::string& headPic,
                                     const std::string& level) {
  Init(gameId, headPic, "", level, 0);
}

void PlayerHeadPicCtrl::InitAndLevel(const std::string& gameId, const std::string& headPic,
                                     const std::string& level, float progress) {
  Init(gameId, headPic, "", level, progress);
}

void PlayerHeadPicCtrl::InitSelf() {
  const PlayerData& pd = PlayerData::r();
  Init(pd.GameId, pd.HeadPic, pd.Name, std::to_string(PlayerGD::r().PlayerLevel), 0);
}

void PlayerHeadPicCtrl::UpdateHeadPic(const std::string& headPicPath) {
  if (!HeadImage) return;
  // If loads 1 and 2 are under way and picture 1 arrives last, 1 no longer equals loadSerial_ and
  // it is dropped.
  const uint64_t serial = ++loadSerial_;
  vantor::Ref<PlayerHeadPicCtrl> self(this);
  PCF::LoadHeadPic(
      [self, serial, shownId = gameId_](std::shared_ptr<vantor::Sprite> sprite) {
        // The view may be gone, showing someone else, or waiting for a newer picture by now.
        if (!self || !sprite) return;
        // The id is compared besides the serial because SetGameId changes the player without
        // starting a load. The image is tested again since it may have gone while the picture
        // loaded.
        if (self->gameId_ != shownId || self->loadSerial_ != serial || !self->HeadImage) return;
        self->HeadImage->sprite = std::move(sprite);
      },
      headPicPath);
}

void PlayerHeadPicCtrl::SetClickHeadButton(std::function<void(PlayerHeadPicCtrl*)> callback) {
  if (!HeadButton) return;
  clickHeadButton = std::move(callback);
  // The old listener is taken off the button it was added to, which may differ from the present
  // HeadButton. Repeated calls thus leave one listener, and a tap calls back once.
  if (clickBound_) clickBound_->onClick.RemoveListener(clickToken_);
  clickBound_ = HeadButton;
  clickToken_ = HeadButton->onClick.AddListener([this] { OnClickHeadButton(); }, this);
}

void PlayerHeadPicCtrl::OnClickHeadButton() {
  if (clickHeadButton) clickHeadButton(this);
}

void PlayerHeadPicCtrl::ReciveLocalMessasge(int id, ClientServerLib::Object /*msg*/) {
  // A view with no id yet passes this test, so a picture, name or level message makes it show the
  // local player.
  if (!gameId_.empty() && gameId_ != PlayerData::r().GameId) return;
  if (id == ProjectMessage::PlayerXpCountChange) {
    if (!LevelSlider) return;
    // The tween holds a reference to the bar instead of the view; if the bar goes away midway, the
    // setter does nothing.
    vantor::Ref<vantor::Image> bar = LevelSlider;
    // Runs from the current fill to 0: a bar at 0.6 empties over kLevelBarResetSeconds.
    vantor::DOTween::To([bar] { return bar ? bar->fillAmount() : 0.0f; },
                        [bar](float value) {
                          if (bar) bar->SetFillAmount(value);
                        },
                        0.0f, kLevelBarResetSeconds)
        .SetTarget(bar.Get());
    return;
  }
  InitSelf();
}
