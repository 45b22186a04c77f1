/*
 * Keeps a scroll view resting on whole pages. DistributePages lays the pages out; a finished drag
 * or a GoToScreen call picks one through SetTarget, and LateUpdate glides the content there.
 * PagePosition turns a page into a content position and NearestPage does the reverse, both relying
 * on the left-edge pivot that DistributePages sets. The moving_ flag marks a glide: SetTarget
 * raises it, and a new drag or arrival clears it.
 */
#include "vantor/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "vantor/core/Time.h"

namespace vantor {

int HorizontalScrollSnap::pageCount() const {
  ScrollRect* s = scroll();
  Node* c = s ? s->content.Get() : nullptr;
  return c ? static_cast<int>(c->childCount()) : 0;
}

float HorizontalScrollSnap::pageWidth() const {
  ScrollRect* s = scroll();
  return s ? s->viewRect()->rectSize().x : node()->rectSize().x;
}

void HorizontalScrollSnap::DistributePages() {
  ScrollRect* s = scroll();
  Node* c = s ? s->content.Get() : nullptr;
  if (!c) return;
  float w = pageWidth();
  int n = static_cast<int>(c->childCount());
  // The content spans the pages, anchored and pivoted at its left edge.
  c->SetAnchors({0, c->anchorMin().y}, {0, c->anchorMax().y});
  Vector2 anchored = c->anchoredPosition();
  c->SetPivot({0, c->pivot().y});
  c->SetSizeDelta({w * static_cast<float>(n), c->sizeDelta().y});
  c->SetAnchoredPosition(anchored);
  Vector2 size = c->rectSize();
  for (int i = 0; i < n; ++i) {
    Node* page = c->GetChild(static_cast<size_t>(i));
    page->SetAnchors({0, 0.5f}, {0, 0.5f});
    Vector3 p = page->localPosition();
    // Pages go to the middle of their slots: with w 300, at 150, 450 and 750.
    p.x = -c->pivot().x * size.x + w * (static_cast<float>(i) + 0.5f);
    p.y = 0;
    page->SetLocalPosition(p);
  }
}

void HorizontalScrollSnap::AddChild(Node* page, bool worldPositionStays) {
  ScrollRect* s = scroll();
  Node* c = s ? s->content.Get() : nullptr;
  if (!c || !page) {
    Debug::LogError("HorizontalScrollSnap.AddChild: no content to add the page to");
    return;
  }
  page->SetParent(c, worldPositionStays);
  page->SetAsLastSibling();
  DistributePages();
  // Keep showing the page that was shown.
  if (!moving_) c->SetAnchoredPosition({PagePosition(currentPage_), c->anchoredPosition().y});
}

Node* HorizontalScrollSnap::RemoveChild(int index) {
  ScrollRect* s = scroll();
  Node* c = s ? s->content.Get() : nullptr;
  if (!c || index < 0 || index >= pageCount()) return nullptr;
  Node* page = c->GetChild(static_cast<size_t>(index));
  page->SetParent(nullptr, true);
  DistributePages();
  int n = pageCount();
  // If the shown index no longer exists, step back: with three pages and index 2 removed, the
  // target becomes 1.
  if (currentPage_ >= n) SetTarget(std::max(0, n - 1));
  return page;
}

float HorizontalScrollSnap::PagePosition(int page) const {
  ScrollRect* s = scroll();
  Node* c = s ? s->content.Get() : nullptr;
  if (!c) return 0;
  // The view's left edge in the content parent's space shows the page's left edge.
  float w = pageWidth();
  Node* view = s->viewRect();
  Rect vr = RectTransform::rect(*view);
  Vector3 viewLeftWorld = view->TransformPoint({vr.x, 0, 0});
  Node* parent = c->parent();
  float viewLeft = parent ? parent->InverseTransformPoint(viewLeftWorld).x : viewLeftWorld.x;
  // anchoredPosition x of content = position of its left edge relative to its anchor.
  float anchorRefX = c->localPosition().x - c->anchoredPosition().x;
  // A view edge and an anchor reference both at -150, with w 300, put page 2 at -600.
  return viewLeft - anchorRefX - w * static_cast<float>(page);
}

int HorizontalScrollSnap::NearestPage() const {
  int n = pageCount();
  if (n == 0) return 0;
  ScrollRect* s = scroll();
  float w = pageWidth();
  if (w <= 0) return 0;
  float x = s->content->anchoredPosition().x;
  // With page 0 at 0, x at -430 and w 300, this is 1.43, which rounds to page 1.
  float page = (PagePosition(0) - x) / w;
  return std::clamp(static_cast<int>(std::lround(page)), 0, n - 1);
}

void HorizontalScrollSnap::SetTarget(int page) {
  int n = pageCount();
  page = n == 0 ? 0 : std::clamp(page, 0, n - 1);
  targetPage_ = page;
  // Set even for the current page, so a short drag glides back into place.
  moving_ = true;
  if (ScrollRect* s = scroll()) s->StopMovement();
  if (page != currentPage_) {
    // Stored before the event so that a handler reading CurrentPage sees the new page.
    currentPage_ = page;
    onPageChanged.Invoke(page);
  }
}

void HorizontalScrollSnap::GoToScreen(int page) {
  SetTarget(page);
}

// Places the starting page directly, with no glide and no page event.
void HorizontalScrollSnap::Start() {
  DistributePages();
  int n = pageCount();
  currentPage_ = n == 0 ? 0 : std::clamp(startingScreen, 0, n - 1);
  targetPage_ = currentPage_;
  if (ScrollRect* s = scroll(); s && s->content) {
    s->content->SetAnchoredPosition({PagePosition(currentPage_), s->content->anchoredPosition().y});
  }
}

void HorizontalScrollSnap::OnBeginDrag(PointerEventData& eventData) {
  moving_ = false;
  dragStart_ = eventData.position;
}

void HorizontalScrollSnap::OnEndDrag(PointerEventData& eventData) {
  float dx = eventData.position.x - dragStart_.x;
  int page = NearestPage();
  // Dragging 80 left over 300 wide pages still rounds to the same page, but exceeds a threshold of
  // 50, so the next page is chosen. SetTarget clamps a step past either end.
  if (page == currentPage_ && std::fabs(dx) > swipeThreshold) page = currentPage_ + (dx < 0 ? 1 : -1);
  SetTarget(page);
}

void HorizontalScrollSnap::LateUpdate() {
  ScrollRect* s = scroll();
  if (!moving_ || !s || !s->content || s->dragging()) return;
  Node* c = s->content.Get();
  float target = PagePosition(targetPage_);
  Vector2 p = c->anchoredPosition();
  // With dt 0.02 and speed 7.5 this is 0.15, so 45 of 300 remaining; the cap at 1 prevents
  // overshoot.
  float k = std::min(1.0f, static_cast<float>(Time::unscaledDeltaTime()) * transitionSpeed);
  float next = p.x + (target - p.x) * k;
  if (std::fabs(target - next) < 0.25f) next = target;
  c->SetAnchoredPosition({next, p.y});
  s->StopMovement();
  if (next == target) {
    // Cleared before the event, so a glide started by a handler isn't cancelled here.
    moving_ = false;
    onSelectionChangeEnd.Invoke(targetPage_);
  }
}

}  // namespace vantor
