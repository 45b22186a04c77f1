/*
 * Works as a small state machine around the list. The end of a drag starts a per-frame RestTest;
 * once the list is slow enough, FixPosition picks the nearest candidate and JumpToItem starts a
 * glide, which GlideStep carries out frame by frame. The scheduled callbacks hold only a Ref to
 * the control and end themselves when it is gone, when fixPosState has changed or when _generation
 * has moved on. A new drag or jump therefore cancels older work without unregistering anything.
 */
#include "uitoolkit/FixPosScrollRectCtrl.h"

#include <algorithm>

#include "framework/SchudleManger.h"
#include "framework/VantorExtention.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Time.h"

namespace {
float SqrLength(vantor::Vector3 v) {
  return v.x * v.x + v.y * v.y + v.z * v.z;
}
}  // namespace

void FixPosScrollRectCtrl::OnBeginDrag(vantor::PointerEventData& eventData) {
  if (!scrollRect) return;
  scrollRect->OnBeginDrag(eventData);
  // Stops a pending rest test or a running glide: its next step sees the changed state and ends.
  fixPosState = FixPosState::None;
}

void FixPosScrollRectCtrl::OnDrag(vantor::PointerEventData& eventData) {
  if (!scrollRect) return;
  scrollRect->OnDrag(eventData);
  fixPosState = FixPosState::None;
}

void FixPosScrollRectCtrl::OnEndDrag(vantor::PointerEventData& eventData) {
  if (!scrollRect) return;
  scrollRect->OnEndDrag(eventData);
  fixPosState = FixPosState::WaitFixPos;
  // The state alone is not enough: after a quick second drag it is WaitFixPos again, and the first
  // drag's test would run on beside the new one.
  const uint64_t generation = ++_generation;
  vantor::Ref<FixPosScrollRectCtrl> self(this);
  CFramework::SchudleManger::I()->PerFrame(
      CFramework::SchudleManger::LoopAction([self, generation](float, int) {
        FixPosScrollRectCtrl* ctrl = self.Get();
        if (!ctrl || ctrl->_generation != generation) return false;
        return ctrl->RestTest();
      }));
}

bool FixPosScrollRectCtrl::RestTest() {
  if (fixPosState != FixPosState::WaitFixPos || !scrollRect || _scrollItems.empty()) return false;
  // A squared speed, compared without a root. With a half length of 100 and a frame of 1/60 s the
  // limit is about 167, a speed of roughly 12.9; longer frames accept faster motion, and a zero
  // frame time accepts only a standstill.
  const float limit = itemHalfLength * itemHalfLength * vantor::Time::deltaTime();
  if (SqrLength(scrollRect->velocity) <= limit) {
    FixPosition();
    return false;
  }
  return true;
}

// The result is centre minus item, which is the move that brings the item onto the centre: an item
// at x = 30 with the centre at 0 gives -30.
vantor::Vector3 FixPosScrollRectCtrl::OffsetOf(const vantor::Node* item) const {
  if (!item || !scrollRect) return {};
  return fixCenter - scrollRect->node()->InverseTransformPoint(item->position());
}

void FixPosScrollRectCtrl::FixPosition() {
  if (_scrollItems.empty() || !scrollRect) return;
  // The nearest candidate; on equal distances the earlier one stays.
  vantor::Node* best = nullptr;
  float bestSqr = 0;
  for (auto& ref : _scrollItems) {
    vantor::Node* item = ref.Get();
    if (!item) continue;
    const float sqr = SqrLength(OffsetOf(item));
    if (!best || bestSqr > sqr) {
      best = item;
      bestSqr = sqr;
    }
  }
  if (best) JumpToItem(best, fixPosMaxUseTime);
}

void FixPosScrollRectCtrl::JumpToItem(vantor::Node* target, float useTime) {
  if (!target || !scrollRect) return;
  const bool candidate =
      std::any_of(_scrollItems.begin(), _scrollItems.end(),
                  [target](const vantor::Ref<vantor::Node>& r) { return r.Get() == target; });
  if (!candidate) return;
  _selectItem = vantor::Ref<vantor::Node>(target);
  // Left-over coasting would otherwise add to the glide and carry the item past the centre.
  scrollRect->velocity = vantor::Vector3::zero();
  const vantor::Vector3 offset = OffsetOf(target);
  const float half = itemHalfLength * itemHalfLength;
  // Glide time grows with the square of the distance: with a half length of 100, an item 50 away
  // takes a quarter of useTime, and from 100 on it takes all of it. A zero half length avoids the
  // division and gives full time for any offset.
  const float share =
      half > 0 ? std::clamp(SqrLength(offset) / half, 0.0f, 1.0f) : (SqrLength(offset) > 0 ? 1.0f : 0.0f);
  fixPosUseTime = share * useTime;
  vantor::Node* content = scrollRect->content ? scrollRect->content.Get() : scrollRect->node();
  // The content's position only serves as a base for the path; GlideStep uses differences between
  // points on it.
  fixPosStart = fixLastPos = content->localPosition();
  fixPosTarget = fixPosStart + offset;
  fixPosState = FixPosState::FixPosing;
  const uint64_t generation = ++_generation;
  vantor::Ref<FixPosScrollRectCtrl> self(this);
  CFramework::SchudleManger::I()->PerFrame(
      CFramework::SchudleManger::LoopAction([self, generation](float t, int) {
        FixPosScrollRectCtrl* ctrl = self.Get();
        return ctrl && ctrl->GlideStep(t, generation);
      }));
}

// `t` is compared with the whole glide time, so it counts from the glide's start. Each call hands
// the list only the step since fixLastPos, which must be updated every time or earlier distance
// would be applied again.
bool FixPosScrollRectCtrl::GlideStep(float t, uint64_t generation) {
  if (generation != _generation || fixPosState != FixPosState::FixPosing || !scrollRect) return false;
  const vantor::Vector3 p = VantorExtention::AccelerateMoveLerp(fixPosStart, fixPosTarget, fixPosUseTime, t);
  scrollRect->DoMoveItems(p - fixLastPos);
  fixLastPos = p;
  if (FixUpdate) FixUpdate();
  // The state stays FixPosing after the last step. The finish handler may start another jump,
  // since that gets its own generation and callback.
  if (t >= fixPosUseTime) {
    if (OnFixFinish) OnFixFinish(_selectItem.Get());
    return false;
  }
  return true;
}

void FixPosScrollRectCtrl::RegisterType() {
  // Candidates and callbacks are not registered as fields, so code has to supply them.
  vantor::TypeRegistry::Register<FixPosScrollRectCtrl>("FixPosScrollRectCtrl")
      .Field("scrollRect", &FixPosScrollRectCtrl::scrollRect)
      .Field("fixCenter", &FixPosScrollRectCtrl::fixCenter)
      .Field("fixPosMaxUseTime", &FixPosScrollRectCtrl::fixPosMaxUseTime)
      .Field("itemHalfLength", &FixPosScrollRectCtrl::itemHalfLength);
}

void FixPosScrollRectEventBloack::OnBeginDrag(vantor::PointerEventData& eventData) {
  if (fixPosScrollRectCtrl) fixPosScrollRectCtrl->OnBeginDrag(eventData);
}
void FixPosScrollRectEventBloack::OnDrag(vantor::PointerEventData& eventData) {
  if (fixPosScrollRectCtrl) fixPosScrollRectCtrl->OnDrag(eventData);
}
void FixPosScrollRectEventBloack::OnEndDrag(vantor::PointerEventData& eventData) {
  if (fixPosScrollRectCtrl) fixPosScrollRectCtrl->OnEndDrag(eventData);
}

void FixPosScrollRectEventBloack::RegisterType() {
  vantor::TypeRegistry::Register<FixPosScrollRectEventBloack>("FixPosScrollRectEventBloack")
      .Field("fixPosScrollRectCtrl", &FixPosScrollRectEventBloack::fixPosScrollRectCtrl);
}

// The base class is deliberately not called here or in the two overrides below; a handler that
// wants normal scrolling calls RealDragBegin, RealDrag and RealDragEnd.
void ExecuteParentScroll::OnBeginDrag(vantor::PointerEventData& eventData) {
  if (beginHandler) beginHandler(eventData);
}
void ExecuteParentScroll::OnDrag(vantor::PointerEventData& eventData) {
  if (dragHandler) dragHandler(eventData);
}
void ExecuteParentScroll::OnEndDrag(vantor::PointerEventData& eventData) {
  if (endDragHander) endDragHander(eventData);
}

void ExecuteParentScroll::RegisterType() {
  vantor::TypeRegistry::Register<ExecuteParentScroll>("ExecuteParentScroll").Base<vantor::ScrollRect>();
}
