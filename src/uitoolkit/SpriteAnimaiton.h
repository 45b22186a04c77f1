#pragma once
// Frame-by-frame animation of a UI image.
//
// SpriteAnimaiton steps its node's image (added when missing) through `sprites`, one picture every `speech`
// seconds of scaled time (at most one change a frame, the remainder dropped). A change shows
// the picture after `nowIndex`: playing forward from 0 shows picture 1 first, picture 0 being
// what the image shows before. A once-play finishes one interval after its last picture;
// the looping modes hold their end pictures for two intervals. Frame events are keyed from
// 1: the event under key k fires when picture k - 1 is shown.
//
// SpriteAnimtionEvents fills the frame events from a list set in a panel template.
// SpriteAnimatonCtrl hands a sprite-sheet animation to the image's shader through material
// parameters. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "vantor/assets/Material.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Component.h"
#include "vantor/ui/Event.h"
#include "vantor/ui/Graphic.h"

class SpriteAnimaiton : public vantor::Component {
 public:
  enum class PlayType { Onece = 0, Loop = 1, LoopPingPong = 2 };
  enum class PlayState { Init = 0, Playing = 1, Stop = 2, PlayFinish = 3 };

  std::vector<std::shared_ptr<vantor::Sprite>> sprites;
  float speech = 0.1f;
  PlayType playType = PlayType::Onece;
  bool isNeedSetNativeSize = false;
  bool isAtuoPlay = false;
  bool noPlayIsHidden = true;
  // Keyed by frame number counted from 1; empty when the animation has none.
  std::map<int, vantor::UIEvent<>> frameEvents;
  int nowIndex = 0;
  int step = 1;
  vantor::Ref<vantor::Image> image;
  PlayState playSate = PlayState::Init;
  float timeFlage = 0;
  std::function<void()> finishCallback;

  // -1 keeps nowIndex. Without pictures nothing happens; else the image is shown and the
  // animation plays on from the clock it has.
  void Play(int index = -1);
  // Keeps nowIndex, so a later Play() goes on from there. A reset index outside the
  // pictures leaves the picture as it is.
  void Stop(bool isRest = true, int resetIndex = 0);
  // Once forward from the first picture; the callback runs when it ends. Without an
  // argument the finish callback is cleared.
  void OlderPlay(std::function<void()> callback);
  void OlderPlay() { OlderPlay(std::function<void()>()); }
  // Once backward from the last picture.
  void ReversePlay(std::function<void()> callback);
  void ReversePlay() { ReversePlay(std::function<void()>()); }

  void Awake() override;
  void Start() override;
  void Update() override;

  // Template events may call "Play" (argument: the index, -1 to go on), "Stop" (argument:
  // whether to reset to the first picture), "OlderPlay" and "ReversePlay".
  static void RegisterType();

 private:
  void StopFromEvent(bool isRest) { Stop(isRest); }
  void ChangeFrame();
  void Restart();
  void SetImageShown(bool shown);
  int Count() const { return static_cast<int>(sprites.size()); }
};

class SpriteAnimtionEvents : public vantor::Component {
 public:
  struct FrameEvent {
    int frame = 0;
    vantor::UIEvent<> frameEvent;
  };
  std::vector<FrameEvent> frameEvents;
  vantor::Ref<SpriteAnimaiton> spriteAnimation;

  // Replaces the animation's frame events with the list; of entries for one frame number
  // the first wins.
  void Start() override;

  static void RegisterType();
};

class SpriteAnimatonCtrl : public vantor::Component {
 public:
  int widthCount = 0;
  int heightCount = 0;
  int allCount = 0;
  float speed = 1;
  std::shared_ptr<vantor::Material> animationMaterial;
  vantor::Ref<vantor::Image> image;

  // Gives the image the material and sets the sheet's layout and speed on it. The material
  // is shared, not copied: every image using it runs the same sheet.
  void Start() override;

  static void RegisterType();
};
