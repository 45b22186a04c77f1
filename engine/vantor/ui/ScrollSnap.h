#pragma once
// A horizontal page view that snaps to pages. It sits on the node of a ScrollRect; the
// pages are the children of the scroll view's content, laid side by side one view width
// apart from the content's left edge. A drag that ends more than swipeThreshold pixels
// from where it began turns one page that way, a shorter one settles on the nearest page;
// the content then glides to the page (transitionSpeed: the share of the remaining distance
// covered per second, times the frame time). onPageChanged fires once the target page is
// known, when it differs from the current one. GoToScreen clamps to the pages there are.
#include <vector>

#include "vantor/ui/ScrollRect.h"

namespace vantor {

class HorizontalScrollSnap : public Component, public IBeginDragHandler, public IEndDragHandler {
 public:
  int startingScreen = 0;
  float transitionSpeed = 7.5f;
  float swipeThreshold = 50;
  UIEvent<int> onPageChanged;
  // Fires when a glide has come to rest, with the page.
  UIEvent<int> onSelectionChangeEnd;

  int CurrentPage() const { return currentPage_; }
  int pageCount() const;
  bool isMoving() const { return moving_; }

  // Adds a page at the end (the node becomes the last child of the content).
  void AddChild(Node* page, bool worldPositionStays = false);
  void AddPage(Node* page) { AddChild(page, false); }
  // Takes the page at `index` out of the content (it becomes a root); null when absent.
  Node* RemoveChild(int index);
  void GoToScreen(int page);
  void NextScreen() { GoToScreen(currentPage_ + 1); }
  void PreviousScreen() { GoToScreen(currentPage_ - 1); }
  // Lays the pages out again (after adding or removing children by hand).
  void DistributePages();

  void Start() override;
  void LateUpdate() override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 private:
  ScrollRect* scroll() const { return GetComponent<ScrollRect>(); }
  float pageWidth() const;
  // The content's anchored x that shows `page`.
  float PagePosition(int page) const;
  int NearestPage() const;
  void SetTarget(int page);

  int currentPage_ = 0;
  int targetPage_ = 0;
  bool moving_ = false;
  Vector2 dragStart_{};
};

}  // namespace vantor
