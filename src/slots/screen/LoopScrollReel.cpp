/*
 * Keeps a window covered with cell nodes by moving them and reusing those that slide out. After
 * Init has stored the template and container, CreateItems sizes, binds and lays out the strip;
 * DoMove then shifts the cells and, while recycling is allowed, passes the signed distance to
 * UpdateItems, which re-attaches departed cells at the opposite end. The cell list stays in strip
 * order, because its first and last entries give the position and data index from which recycled
 * cells continue.
 */
#include "slots/screen/LoopScrollReel.h"

#include <cmath>
#include <iterator>

#include "framework/Util.h"
#include "shell/PCF.h"

namespace CFramework {

float LoopScrollReel::ReelCell::GetSizeDir(int dir) const {
  vantor::Node* node = obj.Get();
  if (!node) return 0;
  vantor::Vector2 size = node->rectSize();
  return dir == 0 ? size.x : size.y;
}

float LoopScrollReel::ReelCell::AxisPos(int dir) const {
  vantor::Node* node = obj.Get();
  if (!node) return 0;
  vantor::Vector3 p = node->localPosition();
  return dir == 0 ? p.x : dir == 1 ? p.y : p.z;
}

void LoopScrollReel::ReelCell::UpdateObjPos(int dir, const std::function<float(float)>& updater) const {
  vantor::Node* node = obj.Get();
  if (!node || !updater) return;
  vantor::Vector3 p = node->localPosition();
  if (dir == 0) {
    p.x = updater(p.x);
  } else if (dir == 1) {
    p.y = updater(p.y);
  } else if (dir == 2) {
    p.z = updater(p.z);
  } else {
    return;
  }
  node->SetLocalPosition(p);
}

void LoopScrollReel::Init(int index, Binder binder, vantor::Node* prefab, vantor::Node* container) {
  index_ = index;
  itemUpdateIndex = std::move(binder);
  itemPrefab = prefab;
  contaner = container ? container : node();
}

float LoopScrollReel::PrefabSize() const {
  vantor::Node* prefab = itemPrefab.Get();
  if (!prefab) return 0;
  vantor::Vector2 size = prefab->rectSize();
  return Axis() == 0 ? size.x : size.y;
}

void LoopScrollReel::CreateItems(int64_t startIndex) {
  vantor::Node* box = contaner.Get();
  vantor::Node* prefab = itemPrefab.Get();
  if (!box || !prefab) {
    Util::LogWarning(ReelClassName() + " Dont Init!!!");
    return;
  }
  const float h = PrefabSize();
  // The negated test also refuses a NaN height, before it reaches the division below.
  if (!(h > 0) || !std::isfinite(h)) {
    // No number of cells of no height covers a window.
    Util::LogWarning(ReelClassName() + ": the cell template has no size along the strip, nothing built");
    return;
  }
  InitInerData();
  reelItems.clear();
  vantor::Vector2 boxSize = box->rectSize();
  float length = Axis() == 0 ? boxSize.x : boxSize.y;
  if (!(length > 0)) length = 0;
  moveRange.A = -0.5f * length;
  moveRange.B = 0.5f * length;
  // The extra cell fills the gap that opens while the strip stands between two cell positions: a
  // 300 window with 100 cells needs 3 and gets 4.
  const size_t n = static_cast<size_t>(std::ceil(length / h)) + 1;
  // Children already in the container are reused, so a repeated call creates only what is lacking;
  // surplus ones are switched off below but stay in the container.
  while (box->childCount() < n) {
    if (!PCF::CreateLocalObj(prefab, box, vantor::Vector3{}, true)) break;
  }
  const std::vector<vantor::Node*> children = box->children();
  for (size_t i = 0; i < children.size(); ++i) {
    vantor::Node* child = children[i];
    if (i >= n) {
      child->SetActive(false);
      continue;
    }
    child->SetActive(true);
    ReelCell cell(child, startIndex + static_cast<int64_t>(i));
    cell.posIndex = static_cast<int>(i);
    reelItems.push_back(cell);
    // The binder runs before the cells are laid out, so it cannot rely on the node's position.
    Bind(cell);
  }
  RestItemPos(direction == 0 ? moveRange.A : moveRange.B);
}

void LoopScrollReel::RestItemPos(float startPos) {
  const float s = ForwardSign();
  float edge = startPos;
  for (const ReelCell& cell : reelItems) {
    float h = SizeOf(cell);
    SetAxisPos(cell, edge + s * h / 2);
    edge += s * h;
  }
}

void LoopScrollReel::DoMove(float distance) {
  // This is the distance of the last call, not a rate per second, and it is recorded even when it
  // is 0.
  speed_ = distance;
  if (distance == 0) return;
  for (const ReelCell& cell : reelItems) {
    cell.UpdateObjPos(Axis(), [distance](float v) { return v + distance; });
  }
  if (allowUpdateItem_) UpdateItems(distance);
}

bool LoopScrollReel::IsOutTheBouns(const ReelCell& cell, float distance) const {
  float c = AxisPos(cell);
  float h = SizeOf(cell);
  // The whole cell must be past the edge; one that just touches it stays. In a window from -150 to
  // 150, a 100-high cell leaves upwards once its centre exceeds 200.
  if (distance > 0) return c - h / 2 > moveRange.B;
  return c + h / 2 < moveRange.A;
}

void LoopScrollReel::UpdateItems(float distance) {
  moveOutItems.clear();
  if (reelItems.empty()) return;
  // The ends as they stand now: the reference may itself leave in this move.
  const ReelCell first = reelItems.front();
  const ReelCell last = reelItems.back();
  const float firstPos = AxisPos(first), firstSize = SizeOf(first);
  const float lastPos = AxisPos(last), lastSize = SizeOf(last);

  std::vector<ReelCell> kept;
  kept.reserve(reelItems.size());
  for (const ReelCell& cell : reelItems) {
    if (IsOutTheBouns(cell, distance)) {
      moveOutItems.push_back(cell);
    } else {
      kept.push_back(cell);
    }
  }
  if (moveOutItems.empty()) return;
  reelItems = std::move(kept);

  const float s = ForwardSign();
  // True when cells enter at the head of the list. Take a vertical window from -150 to 150 with
  // 100-high cells at 100, 0, -100 and -200, moved by -60: the last one, now at -260, has left,
  // the first one's top edge is 40 + 50 = 90, so the recycled cell goes to 140 with the first data
  // index minus 1.
  const bool frontCase = (direction != 0 && distance < 0) || (direction == 0 && distance > 0);
  if (frontCase) {
    float edge = firstPos - s * firstSize / 2;
    const int64_t firstIndex = first.dataIndex - 1;
    std::vector<ReelCell> front;
    for (size_t i = 0; i < moveOutItems.size(); ++i) {
      ReelCell cell = moveOutItems[i];
      cell.dataIndex = firstIndex - static_cast<int64_t>(i);
      Bind(cell);
      float h = SizeOf(cell);
      SetAxisPos(cell, edge - s * h / 2);
      edge -= s * h;
      front.push_back(cell);
    }
    // Each one went in at the head: the last one re-attached leads.
    reelItems.insert(reelItems.begin(), front.rbegin(), front.rend());
  } else {
    float edge = lastPos + s * lastSize / 2;
    const int64_t firstIndex = last.dataIndex + 1;
    for (size_t i = 0; i < moveOutItems.size(); ++i) {
      ReelCell cell = moveOutItems[i];
      cell.dataIndex = firstIndex + static_cast<int64_t>(i);
      Bind(cell);
      float h = SizeOf(cell);
      SetAxisPos(cell, edge + s * h / 2);
      edge += s * h;
      reelItems.push_back(cell);
    }
  }
}

// Looks up by place in the list, not by the cell's posIndex field, which travels with a recycled
// cell and so can differ from its place.
vantor::Node* LoopScrollReel::GetItem(int posIndex) {
  if (posIndex < 0 || static_cast<size_t>(posIndex) >= reelItems.size()) return nullptr;
  return reelItems[static_cast<size_t>(posIndex)].obj.Get();
}

}  // namespace CFramework
