// The tip layer's effects: flying copies, rising texts, and the reward box.
#include <cmath>

#include "foundation/MathHelper.h"
#include "framework/DataContaner.h"
#include "framework/SchudleManger.h"
#include "shell/PCF.h"
#include "shell/ProjectExtent.h"
#include "shell/TipButtons.h"
#include "shell/TipUIManagerCtrl.h"
#include "uitoolkit/AnimationExtent.h"
#include "uitoolkit/IconValueCtrl.h"
#include "framework/VantorExtention.h"
#include "vantor/core/World.h"
#include "vantor/tween/DOTween.h"
#include "vantor/tween/TweenShortcuts.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/RectTransform.h"

using CFramework::AttachDataExtention;
using CFramework::SchudleManger;
using vantor::Node;
using vantor::Vector3;

namespace {
// Fly and reward callbacks must never break the effect that runs them.
template <class F, class... A>
void SafeInvoke(const F& fn, A&&... args) {
  // An empty callback is legal, so callers pass optional ones on without testing them.
  if (!fn) return;
  try {
    // Whatever the callback throws ends here, so the code after it (destroying a copy, ending a
    // sequence) still runs.
    fn(std::forward<A>(args)...);
  } catch (...) {
  }
}
// Key of a counter attached to the reward box. ShowRewardTip raises it on each accepted opening,
// and the delayed part of ColseRewardTip compares it to tell whether the box was opened again.
constexpr const char* kRewardGeneration = "gen";
}  // namespace

// --- flying copies ---

void TipUIManagerCtrl::MultipleFlyObj(const MultipleFlyData& flyData) {
  // A prefab given by the caller wins. Otherwise the template is the child of _mulitpFlyObjs that
  // bears the enum value's name, so FlyObjType::Coin looks for "Coin" and a renamed template is no
  // longer found.
  Node* prefab = flyData.prefab.Get();
  if (!prefab && _mulitpFlyObjs) {
    prefab = _mulitpFlyObjs->Find(
        ClientServerLib::EnumInfoOf<FlyObjType>().NameOf(static_cast<int64_t>(flyData.objType)));
  }
  // Without a template nothing is scheduled, and finish does not run either.
  if (!prefab) return;
  // The steps run long after this call returns, so they share one copy of the request instead of
  // referring to the caller's.
  auto data = std::make_shared<MultipleFlyData>(flyData);
  // The count is held between 0 and maxCount: 20 with the default limit of 7 flies 7 copies. With
  // 0 or less no copy starts, but finish still runs after flyData.time.
  const int n = std::max(0, std::min(flyData.count, flyData.maxCount));
  vantor::Ref<TipUIManagerCtrl> self(this);
  vantor::Ref<Node> prefabRef(prefab);
  vantor::Sequence sequence = vantor::DOTween::Sequence();
  // Copy i starts at i * interval. With 3 copies, interval 0.2 and time 1 they start at 0, 0.2 and
  // 0.4 s, the last lands at 1.4 s and finish runs at 1.6 s, since an interval follows the last
  // start too.
  for (int i = 0; i < n; ++i) {
    sequence.AppendCallback([self, prefabRef, data, i] {
      // The layer or the template may be gone by the time a later copy is due; that step then does
      // nothing.
      if (self && prefabRef) self->StartCopy(i, prefabRef.Get(), data);
    });
    sequence.AppendInterval(flyData.interval);
  }
  sequence.AppendInterval(flyData.time);
  sequence.AppendCallback([data] { SafeInvoke(data->finish); });
  sequence.SetLink(this);
}

void TipUIManagerCtrl::StartCopy(int index, Node* prefab, const std::shared_ptr<MultipleFlyData>& data) {
  Node* copy = PCF::CreateObj(prefab, _tempObj.Get(), data->startPos, true);
  if (!copy) return;
  // perStart runs before the flight is set up. DoFlyObjFly reads the copy's position afterwards,
  // so a perStart that moves the copy also moves the start of its path.
  SafeInvoke(data->perStart, index, copy);
  vantor::Ref<Node> copyRef(copy);
  DoFlyObjFly(copy, *data, [data, index, copyRef] {
    // perFinish comes before the destruction, so it can still use the copy. With isDestroy false
    // the copy stays under _tempObj and belongs to whoever asked for it.
    SafeInvoke(data->perFinish, index, copyRef.Get());
    if (data->isDestroy && copyRef) vantor::Destroy(copyRef.Get());
  });
}

void TipUIManagerCtrl::MultipleFlyObj(FlyObjType type, Vector3 startPos, Vector3 endPos, int count,
                                      Callback finish) {
  MultipleFlyData data;
  data.objType = type;
  data.startPos = startPos;
  data.endPos = endPos;
  data.count = count;
  data.finish = std::move(finish);
  MultipleFlyObj(data);
}

void TipUIManagerCtrl::MultipleFlyObj(FlyObjType type, Vector3 startPos, Vector3 endPos, int count,
                                      std::function<void(int, Node*)> perStart) {
  MultipleFlyData data;
  data.objType = type;
  data.startPos = startPos;
  data.endPos = endPos;
  data.count = count;
  data.perStart = std::move(perStart);
  MultipleFlyObj(data);
}

void TipUIManagerCtrl::MultipleFlyObj(Node* prefab, Vector3 startPos, Vector3 endPos, int count,
                                      Callback finish) {
  MultipleFlyData data;
  // With a null prefab the request falls back to the template lookup, under the name of
  // FlyObjType::None.
  data.prefab = prefab;
  data.startPos = startPos;
  data.endPos = endPos;
  data.count = count;
  data.finish = std::move(finish);
  MultipleFlyObj(data);
}

void TipUIManagerCtrl::MultipleFlyObjScale(Node* prefab, Vector3 startPos, Vector3 endPos, int count,
                                           float endScale, Callback finish) {
  MultipleFlyData data;
  data.prefab = prefab;
  data.startPos = startPos;
  data.endPos = endPos;
  data.count = count;
  data.finish = std::move(finish);
  // The scaling starts together with each copy's flight. Its fixed 1 s equals the default flight
  // time, which this overload leaves unchanged.
  data.perStart = [endScale](int, Node* copy) { vantor::DOScale(copy, endScale, 1.0f); };
  MultipleFlyObj(data);
}

float TipUIManagerCtrl::BezierControl(float start, float shortDelta, float longDelta) {
  // A short distance of 0 counts as positive, so a flight straight along one axis still bends,
  // toward the positive side.
  const float sign = shortDelta >= 0 ? 1.0f : -1.0f;
  // The control value lies at least a third of the long distance from the start. From 10 with a
  // short way of 30 and a long way of 300 it is 10 + max(30, 100) = 110, well past the end value
  // 40, which gives the bow. With -60 and 90 it is start - 60, the end value itself.
  return start + sign * std::max(std::fabs(shortDelta), std::fabs(longDelta) / 3);
}

void TipUIManagerCtrl::DoFlyObjFly(Node* obj, const MultipleFlyData& flyData, Callback arrival) {
  if (!obj) return;
  // The path begins where the copy stands now, not at flyData.startPos.
  const Vector3 start = obj->position();
  const Vector3 end = flyData.endPos;
  const float dx = end.x - start.x;
  const float dy = end.y - start.y;
  // The axis with the longer way sets the pace and the other one bends. Equal distances count as x
  // being long.
  const bool yIsLong = std::fabs(dx) < std::fabs(dy);
  const float time = flyData.time;
  auto arrive = [arrival = std::move(arrival)] {
    if (arrival) arrival();
  };
  switch (flyData.moveType) {
    case FlyMoveType::Line:
      // Line is the one path that also moves z; the other two change x and y and leave z as it
      // was.
      vantor::DOMove(obj, end, time).OnComplete(arrive);
      break;
    case FlyMoveType::Curve:
      if (yIsLong) {
        // The back ease overshoots on the short axis, and that makes the bend. Just the long-axis
        // tween carries arrive, so the arrival is not reported twice.
        vantor::DOMoveX(obj, end.x, time).SetEase(vantor::Ease::InOutBack);
        vantor::DOMoveY(obj, end.y, time).OnComplete(arrive);
      } else {
        vantor::DOMoveY(obj, end.y, time).SetEase(vantor::Ease::InOutBack);
        vantor::DOMoveX(obj, end.x, time).OnComplete(arrive);
      }
      break;
    case FlyMoveType::Bezier: {
      const float shortStart = yIsLong ? start.x : start.y;
      const float shortEnd = yIsLong ? end.x : end.y;
      // For a flight from (0, 0) to (300, 30) x is long, so y runs from 0 to 30 with the control
      // value max(30, 100) = 100.
      const float control = BezierControl(shortStart, shortEnd - shortStart, yIsLong ? dy : dx);
      auto along = yIsLong ? vantor::DOMoveY(obj, end.y, time) : vantor::DOMoveX(obj, end.x, time);
      // Both tweens must keep the same time and linear ease: the long axis then matches the curve
      // parameter n, and the copy follows the curve.
      along.SetEase(vantor::Ease::Linear).OnComplete(arrive);
      vantor::Ref<Node> ref(obj);
      // The tween reads and writes this number through two lambdas that outlive the call, so it is
      // held in shared memory.
      auto progress = std::make_shared<float>(0.0f);
      vantor::DOTween::To([progress] { return *progress; },
                          [ref, progress, yIsLong, shortStart, control, shortEnd](float n) {
                            *progress = n;
                            if (!ref) return;
                            // The position is read afresh at each step and just the short axis
                            // replaced, so the other tween's progress on the long axis is kept.
                            Vector3 p = ref->position();
                            const float v = static_cast<float>(
                                ClientServerLib::MathHelper::BezierCurve(shortStart, control, shortEnd, n));
                            (yIsLong ? p.x : p.y) = v;
                            ref->SetPosition(p);
                          },
                          1.0f, time)
          .SetEase(vantor::Ease::Linear)
          .SetLink(obj);
      break;
    }
  }
}

// --- rising texts ---

void TipUIManagerCtrl::RiseAndFade(Node* copy, float moveheight) {
  // A template without a CanvasGroup rises without fading.
  if (auto* group = copy->GetComponent<vantor::CanvasGroup>()) {
    group->alpha = 0;
    vantor::Ref<vantor::CanvasGroup> ref(group);
    auto get = [ref] { return ref ? ref->alpha : 0.0f; };
    auto set = [ref](float a) {
      if (ref) ref->alpha = a;
    };
    vantor::DOFade(get, set, 1.0f, 0.3f, group);
    // The text is fully visible from 0.3 s to 1.2 s and gone at 1.5 s, just as the rise ends.
    // Change these times together with the rise's duration.
    vantor::DOFade(get, set, 0.0f, 0.3f, group).SetDelay(1.2f);
  }
  vantor::Ref<Node> ref(copy);
  // The height counts in the parent's local units: from local y 20 with 50 the copy ends at 70.
  // The end of this tween also destroys the copy.
  vantor::DOLocalMoveY(copy, copy->localPosition().y + moveheight, 1.5f)
      .SetEase(vantor::Ease::OutCirc)
      .OnComplete([ref] {
        if (ref) vantor::Destroy(ref.Get());
      });
}

void TipUIManagerCtrl::ShowFlyText(Vector3 pos, const std::string& text, float moveheight, Node* container,
                                   Node* prefab) {
  if (!container) container = _tempObj.Get();
  if (!prefab) prefab = _flyTipText.Get();
  if (!container || !prefab) return;
  Node* copy = PCF::CreateObj(prefab, container, pos, true);
  if (!copy) return;
  for (auto* label : copy->GetComponentsInChildren<vantor::Text>(true)) label->text = text;
  // pos is a world position. The local place must be set before RiseAndFade, which takes the
  // copy's local y as the start of the rise.
  copy->SetLocalPosition(container->InverseTransformPoint(pos));
  RiseAndFade(copy, moveheight);
}

namespace {

// The world height of one unit of `node`'s rect, from its corners (the canvas scales it).
float WorldPerUnit(const Node* node) {
  // A rect 40 units high whose corners are 0.8 apart in the world gives 0.02 per unit. If either
  // height is not positive the answer is 1, which avoids a division by zero.
  const float h = vantor::RectTransform::rect(*node).height;
  Vector3 c[4];
  node->GetWorldCorners(c);
  const float world = c[1].y - c[0].y;
  return h > 0 && world > 0 ? world / h : 1;
}

}  // namespace

Vector3 TipUIManagerCtrl::FlyTextAbove(Node* over) const {
  if (!over) return {};
  Vector3 c[4];
  over->GetWorldCorners(c);
  const Node* text = _flyTipText.Get();
  // The size comes from the default text template, so a text shown with another prefab may sit
  // higher or lower.
  const float half = text ? vantor::RectTransform::rect(*text).height / 2 * WorldPerUnit(text) : 0;
  return {(c[0].x + c[2].x) / 2, c[1].y + half, over->position().z};
}

Vector3 TipUIManagerCtrl::FlyTextBelow(Node* below, Node* bar, float moveheight) const {
  if (!below) return {};
  // Without a bar the text goes under the node itself.
  if (!bar) bar = below;
  Vector3 c[4];
  bar->GetWorldCorners(c);
  const Node* text = _flyTipText.Get();
  const float unit = text ? WorldPerUnit(text) : 1;
  const float half = text ? vantor::RectTransform::rect(*text).height / 2 * unit : 0;
  const Vector3 at = below->position();
  // The rise is in local units, so it is scaled to world units here. With the bar's bottom at 900,
  // a text 40 high, unit 1 and a rise of 50, the start is 900 - 20 - 50 = 830; the text ends
  // centred on 880 with its top edge at 900.
  return {at.x, c[0].y - half - moveheight * unit, at.z};
}

void TipUIManagerCtrl::ShowFlyIconText(Vector3 pos, const std::shared_ptr<vantor::Sprite>& sprite,
                                       const std::string& text, float moveheight, IconValueCtrl* prefab,
                                       Node* container) {
  if (!container) container = _tempObj.Get();
  if (!prefab && _flyIconText) prefab = _flyIconText->GetComponent<IconValueCtrl>();
  if (!container || !prefab) return;
  Node* copy = PCF::CreateObj(prefab->node(), container, pos, true);
  if (!copy) return;
  // Without a sprite the icon is switched off and the value stands alone.
  IconValueCtrl::SetActiveIcon(copy, sprite != nullptr);
  IconValueCtrl::SetIcon(copy, sprite);
  IconValueCtrl::SetValue(copy, text);
  copy->SetLocalPosition(node()->InverseTransformPoint(pos));
  RiseAndFade(copy, moveheight);
}

// --- reward box ---

std::shared_ptr<TipManagerUICtrl_Base::RewadTip_IC> TipUIManagerCtrl::RewadTipIC() {
  vantor::Ref<TipUIManagerCtrl> self(this);
  return ProjectExtent::GetItemCtrl<RewadTip_IC>(
      _rewadTip.Get(), this, [](Node* n) { return std::make_shared<RewadTip_IC>(n); },
      [self](const std::shared_ptr<RewadTip_IC>& ic) {
        TipButtons::OnClick(
            ic->ok.Get(),
            [self] {
              if (self) self->ColseRewardTip();
            },
            self.Get());
      });
}

void TipUIManagerCtrl::ShowRewardTip(const std::string& content, Callback callback,
                                     const std::string& title) {
  auto ic = RewadTipIC();
  Node* box = _rewadTip.Get();
  if (!ic || VantorExtention::GetUIIsOpen(box, this)) {
    // A busy box still lets the caller's flow go on.
    SafeInvoke(callback);
    return;
  }
  // From here until ColseRewardTip clears the flag, further requests take the busy branch above.
  VantorExtention::SetUIIsOpen(box, true, this);
  AttachDataExtention::UpdateData<int>(box, this, kRewardGeneration, [](int g) { return g + 1; });
  box->SetActive(true);
  AnimationExtent::OrderPlay(AnimationOf(ic->content.Get()));
  if (ic->title) ic->title->text = title;
  if (ic->tipText) ic->tipText->text = content;
  // The callback waits on the box until ColseRewardTip fetches it.
  AttachDataExtention::AddData(box, this, "cb", std::move(callback));
}

void TipUIManagerCtrl::ColseRewardTip() {
  Node* box = _rewadTip.Get();
  // A second press during the closing animation stops here, so one opening runs its callback once.
  if (!box || !VantorExtention::GetUIIsOpen(box, this)) return;
  // The flag drops at once although the box stays visible for 0.5 s more, so a new request in that
  // time is accepted.
  VantorExtention::SetUIIsOpen(box, false, this);
  // Fetched now, not after the delay, because a new opening would store its own callback under the
  // same key.
  Callback callback = AttachDataExtention::GetData<Callback>(box, this, "cb", nullptr);
  auto ic = ProjectExtent::GetItemCtrl<RewadTip_IC>(box, this, nullptr);
  if (ic) AnimationExtent::ReserverPlay(AnimationOf(ic->content.Get()));
  // If this opening has number 3 and another follows within the 0.5 s, the counter is 4 when the
  // delayed part runs, and the box is not hidden.
  const int generation = AttachDataExtention::GetData<int>(box, this, kRewardGeneration, 0);
  vantor::Ref<TipUIManagerCtrl> self(this);
  SchudleManger::I()->Schudle(SchudleManger::Action([self, generation, callback = std::move(callback)] {
                                // A box opened meanwhile stays up; the closed one's callback runs.
                                if (self && self->_rewadTip &&
                                    AttachDataExtention::GetData<int>(self->_rewadTip.Get(), self.Get(),
                                                                      kRewardGeneration, 0) == generation) {
                                  self->_rewadTip->SetActive(false);
                                }
                                // Runs whether or not the box was hidden, since the flow waiting
                                // on the closed box must go on.
                                SafeInvoke(callback);
                              }),
                              0.5f, this);
}
