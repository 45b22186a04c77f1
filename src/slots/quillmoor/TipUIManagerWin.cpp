// The tip layer's win banners and the module win picture.
#include "framework/DataContaner.h"
#include "framework/SchudleManger.h"
#include "framework/SoundType.h"
#include "shell/ProjectExtent.h"
#include "shell/TipButtons.h"
#include "shell/TipUIManagerCtrl.h"
#include "slots/common/WinType.h"
#include "slots/quillmoor/Game.h"
#include "slots/quillmoor/QLMPCF.h"
#include "uitoolkit/AnimationExtent.h"
#include "uitoolkit/NumberExtention.h"
#include "vantor/tween/DOTween.h"

using CFramework::AttachDataExtention;
using CFramework::SchudleManger;
using SlotsGame::Commom::WinType;
using vantor::Node;

namespace {
// Keys of the values kept on the banner node between showing and closing it.
constexpr const char* kCloseCallback = "closeCallback";
constexpr const char* kTweener = "tweener";
constexpr float kCountUpSeconds = 2.0f;

// Swallows whatever the callback throws, so a failing follow-up cannot break the tween sequence or
// the caller that runs it. An empty callback is skipped.
void Run(const TipUIManagerCtrl::Callback& callback) {
  if (!callback) return;
  try {
    callback();
  } catch (...) {
  }
}
}  // namespace

// The titles do not follow the enumeration's names: Huge shows "SuperWin" and Epic shows
// "MegaWin". The strings must equal those compared in ShowSlotWinTip, and any other kind matches
// no title.
std::string TipUIManagerCtrl::WinTitleNode(WinType winType) {
  switch (winType) {
    case WinType::Big:
      return "BigWin";
    case WinType::Huge:
      return "SuperWin";
    case WinType::Epic:
      return "MegaWin";
    default:
      return "";
  }
}

std::string TipUIManagerCtrl::WinSoundName(WinType winType) {
  switch (winType) {
    case WinType::Big:
      return CFramework::SoundType::BigWin;
    case WinType::Huge:
      return CFramework::SoundType::HugeWin;
    case WinType::Epic:
      return CFramework::SoundType::EpicWin;
    default:
      return "";
  }
}

// With build false no factory is passed, so the call only looks up a controller made earlier and
// callers check for null. With build true it also supplies the factory and the step that wires the
// skip button to DoSlotWinTipClose.
std::shared_ptr<TipManagerUICtrl_Base::BigWinTip_IC> TipUIManagerCtrl::BigWinTipIC(bool build) {
  if (!build) return ProjectExtent::GetItemCtrl<BigWinTip_IC>(_bigWinTip.Get(), this, nullptr);
  // The click handler holds this reference rather than a bare pointer and tests it before use,
  // since a click could come after the controller is gone.
  vantor::Ref<TipUIManagerCtrl> self(this);
  return ProjectExtent::GetItemCtrl<BigWinTip_IC>(
      _bigWinTip.Get(), this, [](Node* n) { return std::make_shared<BigWinTip_IC>(n); },
      [self](const std::shared_ptr<BigWinTip_IC>& ic) {
        TipButtons::OnClick(
            ic->skip.Get(),
            [self] {
              if (self) self->DoSlotWinTipClose();
            },
            self.Get());
      });
}

void TipUIManagerCtrl::ShowSlotWinTip(WinType winType, std::int64_t winCount, bool isAutoClose,
                                      float autoCloseTime, Callback closeCallback) {
  auto ic = BigWinTipIC(true);
  Node* banner = _bigWinTip.Get();
  // A null controller is tested first, so the banner is not touched when there is none. A banner
  // still closing is also active, so a second win in that time passes straight on to its callback.
  if (!ic || banner->activeSelf()) {
    // The after-spin chain waits on this callback: a banner that cannot show still passes.
    Run(closeCallback);
    return;
  }
  bannerClosing_ = false;
  // The previous close disabled the button, and the node is used again.
  TipButtons::SetInteractable(ic->skip.Get(), true);
  // Closing happens later, from the button or the timer, neither of which carries arguments, so
  // the callback travels on the node.
  AttachDataExtention::AddData(banner, this, kCloseCallback, std::move(closeCallback));
  banner->SetActive(true);
  const std::string title = WinTitleNode(winType);
  for (const auto& [node, name] : {std::pair{ic->bigWin, "BigWin"}, std::pair{ic->superWin, "SuperWin"},
                                   std::pair{ic->megaWin, "MegaWin"}}) {
    // Exactly one title shows for Big, Huge and Epic; for other kinds all three are hidden.
    if (node) node->SetActive(title == name);
  }
  vantor::Ref<vantor::Text> text = ic->winCountText;
  if (text) text->text = "0";
  // The count lives on the heap because the tween's getter and setter use it after this method has
  // returned.
  auto shown = std::make_shared<std::int64_t>(0);
  vantor::Tweener countUp = vantor::DOTween::To([shown] { return *shown; },
                                                [shown, text](std::int64_t value) {
                                                  *shown = value;
                                                  if (text)
                                                    text->text = NumberExtention::ToMoneyStr(value, ',', 3);
                                                },
                                                winCount, kCountUpSeconds);
  countUp.SetLink(banner);
  // Kept so that closing can finish a count that is still running.
  AttachDataExtention::AddData(banner, this, kTweener, countUp);
  AnimationExtent::OrderPlay(AnimationOf(ic->content.Get()));
  if (isAutoClose) {
    // The same object and method pair identifies the timer when DoSlotWinTipClose cancels it.
    SchudleManger::I()->Schudle(SchudleManger::Action(this, &TipUIManagerCtrl::DoSlotWinTipClose),
                                autoCloseTime, this);
  }
  SlotsGame::Quillmoor::QLMPCF::PlaySound(WinSoundName(winType));
}

void TipUIManagerCtrl::DoSlotWinTipClose() {
  // Cancelled before the checks below, so after a skip the old timer cannot close the next banner
  // too early.
  SchudleManger::I()->UnSchudle(SchudleManger::Action(this, &TipUIManagerCtrl::DoSlotWinTipClose));
  Node* banner = _bigWinTip.Get();
  // Skip and the timer close a banner once.
  if (!banner || !banner->activeSelf() || bannerClosing_) return;
  // The node stays active until the closing animation ends, so activeSelf alone would let a second
  // click start another close.
  bannerClosing_ = true;
  auto ic = BigWinTipIC(false);
  if (ic) TipButtons::SetInteractable(ic->skip.Get(), false);
  // Copied out now, so the closing sequence does not depend on the data stored on the node.
  Callback callback = AttachDataExtention::GetData<Callback>(banner, this, kCloseCallback, nullptr);
  vantor::Tweener countUp =
      AttachDataExtention::GetData<vantor::Tweener>(banner, this, kTweener, vantor::Tweener());
  vantor::Ref<TipUIManagerCtrl> self(this);
  vantor::Sequence sequence = vantor::DOTween::Sequence();
  if (countUp.IsActive() && !countUp.IsComplete()) {
    // Jumps to the full amount and leaves it readable for half a second. A skip during the count
    // therefore takes 1 second to close, a later one 0.5.
    countUp.Complete();
    sequence.AppendInterval(0.5f);
  }
  sequence.AppendCallback([self] {
    // The controller is looked up again at each step instead of being captured, as it may have
    // gone during the wait.
    if (!self) return;
    auto built = self->BigWinTipIC(false);
    if (built) AnimationExtent::ReserverPlay(AnimationOf(built->content.Get()));
  });
  sequence.AppendInterval(0.5f);
  sequence.AppendCallback([self, callback] {
    if (self && self->_bigWinTip) {
      // The banner is hidden and the flag cleared before the callback runs, so the callback may
      // show another banner at once.
      self->_bigWinTip->SetActive(false);
      self->bannerClosing_ = false;
    }
    Run(callback);
  });
  sequence.SetLink(this);
}

// The win type sits in a nested name that cannot be deduced, so callers must name the game class
// explicitly.
template <class ModuleGame>
void TipUIManagerCtrl::ShowSlotWinTip(typename ModuleGame::Types winType, Callback finish) {
  auto ic = ProjectExtent::GetItemCtrl<QLMWinType_IC>(
      _qLMWinType.Get(), this, [](Node* n) { return std::make_shared<QLMWinType_IC>(n); });
  std::shared_ptr<vantor::Sprite> picture = SlotsGame::Quillmoor::QLMPCF::LoadWinType(winType);
  // Without the item or a picture for this kind nothing is shown, but finish still runs so that
  // the caller's chain goes on.
  if (!ic || !picture) {
    Run(finish);
    return;
  }
  ic->self->SetActive(true);
  AnimationExtent::OrderPlay(AnimationOf(ic->content.Get()));
  if (ic->winType) {
    ic->winType->sprite = picture;
    // The pictures may differ in size, so the image is resized after each change of sprite.
    ic->winType->SetNativeSize();
  }
  vantor::Ref<TipUIManagerCtrl> self(this);
  vantor::Sequence sequence = vantor::DOTween::Sequence();
  // The picture stands for 1 second, then has 0.5 for the closing animation, so finish runs about
  // 1.5 seconds after the call.
  sequence.AppendInterval(1.0f);
  sequence.AppendCallback([self] {
    if (!self) return;
    auto built = ProjectExtent::GetItemCtrl<QLMWinType_IC>(self->_qLMWinType.Get(), self.Get(), nullptr);
    if (built) AnimationExtent::ReserverPlay(AnimationOf(built->content.Get()));
  });
  sequence.AppendInterval(0.5f);
  sequence.AppendCallback([self, finish] {
    // Hidden before finish runs, so a follow-up that shows the next picture is not switched off
    // again by this step.
    if (self && self->_qLMWinType) self->_qLMWinType->SetActive(false);
    Run(finish);
  });
  sequence.SetLink(this);
}
// The template's body is in this source file, so other sources can link only to the version
// instantiated here; another game class needs its own line.
template void TipUIManagerCtrl::ShowSlotWinTip<SlotsGame::Quillmoor::Game>(SlotsGame::Quillmoor::Game::Types,
                                                                          Callback);
