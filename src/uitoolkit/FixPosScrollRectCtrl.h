#pragma once
// Snap-to-centre scrolling over an endless list: every drag is passed on to the list, and
// once the list has coasted down after a drag, the candidate nearest to a fixed centre
// glides exactly onto it (a wheel picker or carousel that always rests on one item).
// The glide moves the list's cells; the content node itself stays where it is.
//
// Also here: a drag relay for child nodes that would catch the drags themselves, and a
// scroll view whose drag handling is handed to handlers the screen sets.
#include <cstdint>
#include <functional>
#include <vector>

#include "uitoolkit/LoopDynamicScrollRect.h"
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/ui/EventSystem.h"
#include "vantor/ui/ScrollRect.h"

class FixPosScrollRectCtrl : public vantor::Component,
                             public vantor::IBeginDragHandler,
                             public vantor::IDragHandler,
                             public vantor::IEndDragHandler {
 public:
  enum class FixPosState { None = 0, WaitFixPos = 1, FixPosing = 2 };

  vantor::Ref<LoopDynamicScrollRect> scrollRect;
  vantor::Vector3 fixCenter;
  float fixPosMaxUseTime = 1;
  float itemHalfLength = 100;
  std::function<void()> FixUpdate;
  std::function<void(vantor::Node*)> OnFixFinish;
  FixPosState fixPosState = FixPosState::None;
  vantor::Vector3 fixPosStart, fixPosTarget, fixLastPos;
  float fixPosUseTime = 0;

  vantor::Node* selectItem() const { return _selectItem.Get(); }
  // The candidates; the screen adds them (normally the list's cells).
  std::vector<vantor::Ref<vantor::Node>>& scrollItems() { return _scrollItems; }

  void OnBeginDrag(vantor::PointerEventData& eventData) override;
  void OnDrag(vantor::PointerEventData& eventData) override;
  void OnEndDrag(vantor::PointerEventData& eventData) override;

  // Glides `target` onto the centre over up to `useTime` seconds; ignored unless it is a
  // candidate.
  void JumpToItem(vantor::Node* target, float useTime);

  // The item's offset from the centre, in the local space of the list's node.
  vantor::Vector3 OffsetOf(const vantor::Node* item) const;

  static void RegisterType();

 private:
  bool RestTest();
  void FixPosition();
  bool GlideStep(float t, uint64_t generation);

  vantor::Ref<vantor::Node> _selectItem;
  std::vector<vantor::Ref<vantor::Node>> _scrollItems;
  // A newer rest test or glide replaces the one before it.
  uint64_t _generation = 0;
};

// Hands its drag events to a snap control.
class FixPosScrollRectEventBloack : public vantor::Component,
                                    public vantor::IBeginDragHandler,
                                    public vantor::IDragHandler,
                                    public vantor::IEndDragHandler {
 public:
  vantor::Ref<FixPosScrollRectCtrl> fixPosScrollRectCtrl;

  void OnBeginDrag(vantor::PointerEventData& eventData) override;
  void OnDrag(vantor::PointerEventData& eventData) override;
  void OnEndDrag(vantor::PointerEventData& eventData) override;

  static void RegisterType();
};

// A scroll view whose own drag handling runs only when a handler calls the Real... calls;
// without handlers a drag does not move it.
class ExecuteParentScroll : public vantor::ScrollRect {
 public:
  using Handler = std::function<void(vantor::PointerEventData&)>;
  Handler beginHandler;
  Handler dragHandler;
  Handler endDragHander;

  void OnBeginDrag(vantor::PointerEventData& eventData) override;
  void OnDrag(vantor::PointerEventData& eventData) override;
  void OnEndDrag(vantor::PointerEventData& eventData) override;

  void RealDragBegin(vantor::PointerEventData& eventData) { vantor::ScrollRect::OnBeginDrag(eventData); }
  void RealDrag(vantor::PointerEventData& eventData) { vantor::ScrollRect::OnDrag(eventData); }
  void RealDragEnd(vantor::PointerEventData& eventData) { vantor::ScrollRect::OnEndDrag(eventData); }

  static void RegisterType();
};
