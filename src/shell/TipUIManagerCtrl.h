#pragma once
// The tip layer: one overlay panel under the UI root, above every panel (its own sorting
// canvas), offering the screen services any code calls without a panel of its own: the
// message box, the wait and loading masks with time-outs, hand pointers, the cloud transition,
// flying icons, rising texts, the reward box and the win banners.
//
//   TipUIManagerCtrl::I()->ShowLoading(true, nullptr, 10);        // made on first use
//   TipUIManagerCtrl::I()->ShowSlotWinTip(WinType::Big, win, true, 5, [] { PCF::ExeTask(key); });
//
// The single displays (message box, reward box, banner) keep their state as values attached
// to their nodes with the layer as host. A reward-box or banner request that arrives while the
// same display shows is dropped, but its callback still runs at once, so a task chain waiting
// on it goes on. Delays are scheduler one-shots and tweens in scaled game time; everything is
// linked to the layer and dies with it. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Reflection.h"
#include "shell/TipManagerUICtrl_Base.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Math.h"
#include "vantor/tween/Tween.h"

class IconValueCtrl;

// The win kinds are the game module's; the tip layer names them without including the module.
// The banners' code that needs their values lives with the module
// (slots/quillmoor/TipUIManagerWin.cpp).
namespace SlotsGame::Commom {
enum class WinType : std::int32_t;  // slots/common/WinType.h
}
namespace SlotsGame::Quillmoor {
class Game;  // slots/quillmoor/Game.h: its Types are the kinds of a line win
}

class TipUIManagerCtrl : public TipManagerUICtrl_Base {
 public:
  using Callback = std::function<void()>;

  enum class FlyObjType : std::int32_t { None = 0, Coin = 1, Diamon = 2, Xp = 3, Power = 4 };
  enum class FlyMoveType : std::int32_t { Line = 0, Curve = 1, Bezier = 2 };

  // One fly request.
  struct MultipleFlyData {
    vantor::Ref<vantor::Node> prefab;  // null: the template named by objType
    FlyObjType objType = FlyObjType::None;
    int count = 1;
    int maxCount = 7;
    float time = 1;         // flight of one copy, s
    float interval = 0.2f;  // between the starts of two copies, s
    vantor::Vector3 startPos{};
    vantor::Vector3 endPos{};
    bool isDestroy = true;
    FlyMoveType moveType = FlyMoveType::Bezier;
    std::function<void(int, vantor::Node*)> perStart;
    std::function<void(int, vantor::Node*)> perFinish;
    Callback finish;
  };

  // Box kinds.
  static constexpr int kAskBox = 0;
  static constexpr int kNoticeBox = 1;
  static constexpr int kCancelAskBox = 2;

  static inline vantor::Ref<TipUIManagerCtrl> _instance;
  // The layer, made first when there is none (never made, or destroyed with its scene).
  static TipUIManagerCtrl* I();
  // Loads the layer's panel under the UI root and keeps its controller. A missing panel
  // asset is logged and an empty layer stands in, so callers never get null.
  static void CreateUI();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- message box ---
  void ShowErrorTimeByType(int type, const std::string& title, const std::string& content, Callback clickYes,
                           Callback clickNo, Callback clickClose);
  void ShowAskWindow(const std::string& title, const std::string& content, Callback clickYes,
                     Callback clickNo);
  void ShowErrorTip(const std::string& content, Callback clickYes, const std::string& title);
  void ShowCancelAskWindow(const std::string& title, const std::string& content, Callback clickYes,
                           Callback clickNo, Callback clickClose);
  // Closes the box and, 0.5 s later, runs the callback under eventKey ("cy", "cn", "cc").
  // Only the first press of a box counts.
  void OnClickErrorTipButton(const std::string& eventKey);

  // --- masks ---
  void ShowWait(bool isShow, const std::string& tipText, Callback outTimeCallback, float witeTime);
  void ShowLoading(bool isShow, Callback outTimeCallback, float witeTime);

  // --- hand pointers (world positions) ---
  void ShowTipHand(vantor::Vector3 pos);
  void HiddenHandTip();
  vantor::Node* GetHandTip(vantor::Vector3 pos);
  vantor::Node* GetHandTip(vantor::Node* container, vantor::Vector3 pos);

  // --- cloud transition ---
  void PlaySenceSwapAni(bool olderPlay, bool finishIsHidden, Callback callback);
  void SenceSwapAniShow(Callback callback) { PlaySenceSwapAni(false, false, std::move(callback)); }
  void SenceSwapAniHidden(Callback callback) { PlaySenceSwapAni(true, true, std::move(callback)); }

  // --- flying copies ---
  void MultipleFlyObj(const MultipleFlyData& flyData);
  void MultipleFlyObj(FlyObjType type, vantor::Vector3 startPos, vantor::Vector3 endPos, int count,
                      Callback finish = nullptr);
  void MultipleFlyObj(FlyObjType type, vantor::Vector3 startPos, vantor::Vector3 endPos, int count,
                      std::function<void(int, vantor::Node*)> perStart);
  void MultipleFlyObj(vantor::Node* prefab, vantor::Vector3 startPos, vantor::Vector3 endPos, int count,
                      Callback finish = nullptr);
  void MultipleFlyObjScale(vantor::Node* prefab, vantor::Vector3 startPos, vantor::Vector3 endPos, int count,
                           float endScale, Callback finish = nullptr);
  // Moves one copy along the request's path in flyData.time; arrival runs when it lands.
  void DoFlyObjFly(vantor::Node* obj, const MultipleFlyData& flyData, Callback arrival);
  // The control value of the short axis of a Bezier flight.
  static float BezierControl(float start, float shortDelta, float longDelta);

  // --- rising texts ---
  void ShowFlyText(vantor::Vector3 pos, const std::string& text, float moveheight, vantor::Node* container,
                   vantor::Node* prefab);
  // Where a fly text starts so it is clear of what it tells about: just above `node`'s top edge,
  // centred on it (it then rises away); or under `bar`'s bottom edge, below `node`, so far
  // that after rising `moveheight` it stops just under the bar (for what sits at the top of
  // the screen).
  vantor::Vector3 FlyTextAbove(vantor::Node* node) const;
  vantor::Vector3 FlyTextBelow(vantor::Node* node, vantor::Node* bar, float moveheight) const;
  void ShowFlyText(vantor::Vector3 pos, const std::string& text, vantor::Node* container = nullptr) {
    ShowFlyText(pos, text, 50, container, nullptr);
  }
  void ShowFlyIconText(vantor::Vector3 pos, const std::shared_ptr<vantor::Sprite>& sprite,
                       const std::string& text, float moveheight, IconValueCtrl* prefab,
                       vantor::Node* container);
  void ShowFlyIconText(vantor::Vector3 pos, const std::shared_ptr<vantor::Sprite>& sprite,
                       const std::string& text, float moveheight = 50) {
    ShowFlyIconText(pos, sprite, text, moveheight, nullptr, nullptr);
  }
  void ShowFlyIconText(vantor::Vector3 pos, const std::shared_ptr<vantor::Sprite>& sprite,
                       const std::string& text, IconValueCtrl* prefab) {
    ShowFlyIconText(pos, sprite, text, 50, prefab, nullptr);
  }

  // --- reward box ---
  void ShowRewardTip(const std::string& content, Callback callback, const std::string& title);
  void ColseRewardTip();

  // --- win banners ---
  void ShowSlotWinTip(SlotsGame::Commom::WinType winType, std::int64_t winCount, bool isAutoClose,
                      float autoCloseTime, Callback closeCallback);
  void DoSlotWinTipClose();
  // The module win picture: shows the kind's caption for a moment, then runs finish.
  // (A template only so that the module's Game need not be known here; Game is the only
  // argument, given by default.)
  template <class ModuleGame = SlotsGame::Quillmoor::Game>
  void ShowSlotWinTip(typename ModuleGame::Types winType, Callback finish);
  // The banner's title node name and sound name for a kind ("" for the kinds without one).
  static std::string WinTitleNode(SlotsGame::Commom::WinType winType);
  static std::string WinSoundName(SlotsGame::Commom::WinType winType);

  static void TwMethods(ClientServerLib::MethodTable<TipUIManagerCtrl>&) {}

 private:
  std::shared_ptr<ErrorTip_IC> ErrorTipIC();
  std::shared_ptr<RewadTip_IC> RewadTipIC();
  std::shared_ptr<BigWinTip_IC> BigWinTipIC(bool build);
  void ShowMask(vantor::Node* mask, bool isShow, Callback outTimeCallback, float witeTime);
  void StartCopy(int index, vantor::Node* prefab, const std::shared_ptr<MultipleFlyData>& data);
  void RiseAndFade(vantor::Node* copy, float moveheight);
  void EnsureDefaultClips();

  bool errorTipClosing_ = false;
  bool bannerClosing_ = false;
  bool registered_ = false;
};

TW_ENUM(TipUIManagerCtrl::FlyObjType, "TipUIManagerCtrl+FlyObjType", None, Coin, Diamon, Xp, Power)
TW_ENUM(TipUIManagerCtrl::FlyMoveType, "TipUIManagerCtrl+FlyMoveType", Line, Curve, Bezier)
