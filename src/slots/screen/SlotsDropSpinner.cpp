#include "slots/screen/SlotsDropSpinner.h"

#include <algorithm>

#include "framework/Util.h"
#include "shell/PCF.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/tween/DOTween.h"
#include "vantor/tween/TweenShortcuts.h"

namespace SlotsGame::Commom {

void SlotsDropSpinner::CreateItems(int64_t startIndex) {
  vantor::Node* box = contaner.Get();
  vantor::Node* prefab = itemPrefab.Get();
  if (!box || !prefab) {
    CFramework::Util::LogWarning(ReelClassName() + " Dont Init!!!");
    return;
  }
  // A rebuild lays every cell out afresh: nothing of a running cascade may move them after.
  cascade_.Kill();
  cascade_ = vantor::Sequence();
  KillAllFalls();
  InitInerData();
  reelItems.clear();
  vantor::Vector2 boxSize = box->rectSize();
  float length = Axis() == 0 ? boxSize.x : boxSize.y;
  if (!(length > 0)) length = 0;
  moveRange.A = -0.5f * length;
  moveRange.B = 0.5f * length;
  while (box->childCount() < static_cast<size_t>(std::max(RowCount(), 0))) {
    if (!PCF::CreateLocalObj(prefab, box, vantor::Vector3{}, true)) break;
  }
  const std::vector<vantor::Node*> children = box->children();
  for (size_t i = 0; i < children.size(); ++i) {
    // Every child is a cell and shows, also one a former stop or cascade left pooled.
    children[i]->SetActive(true);
    ReelCell cell(children[i], startIndex + static_cast<int64_t>(i));
    reelItems.push_back(cell);
    Bind(cell);
  }
  RestItemPos(direction == 0 ? moveRange.A : moveRange.B);
}

void SlotsDropSpinner::StopSpin(float) {
  if (!isSpining) return;
  isSpining = false;
  // A turn started through the reel interface would otherwise go on turning for ever.
  EndTurning();
}

void SlotsDropSpinner::DropSpin(float useTIme) {
  SetAllowUpdateItem(false);
  const float distance = -ContanerSize();
  const float half = useTIme / 2;
  const float delay = MoveDealy;
  cascade_.Kill();
  KillAllFalls();
  // The falls out start now, with the turn's timeline, not a frame later from inside it.
  MoveDistance(distance, half, delay);
  vantor::Ref<SlotsDropSpinner> self(this);
  cascade_ = vantor::DOTween::Sequence()
                 .AppendInterval(delay * static_cast<float>(reelItems.size()) + half + kRebuildPause)
                 .AppendCallback([self] {
                   if (SlotsDropSpinner* spinner = self.Get()) spinner->BuildResult();
                 })
                 .AppendInterval(delay)
                 .AppendCallback([self, distance, half, delay] {
                   if (SlotsDropSpinner* spinner = self.Get()) spinner->MoveDistance(distance, half, delay);
                 })
                 .SetLink(this);
}

void SlotsDropSpinner::MoveDistance(float distance, float time, float delay) {
  int k = 0;
  for (auto it = reelItems.rbegin(); it != reelItems.rend(); ++it, ++k) {
    vantor::Node* node = it->obj.Get();
    if (!node) continue;
    StartFall(node, node->localPosition().y + distance, time, delay * static_cast<float>(k), true);
  }
}

void SlotsDropSpinner::BuildResult() {
  KillAllFalls();
  const int rows = RowCount();
  for (int missing = rows - static_cast<int>(reelItems.size()); missing > 0; --missing) {
    vantor::Node* spare = GetItemFromPool();
    if (!spare) break;
    spare->SetActive(true);
    reelItems.emplace_back(spare, 0);
  }
  for (size_t i = 0; i < reelItems.size(); ++i) {
    reelItems[i].posIndex = static_cast<int>(i);
    Bind(reelItems[i]);
  }
  RestItemPos(moveRange.B + ContanerSize());
}

int SlotsDropSpinner::DropDownBottom(float useTime) {
  const int rows = RowCount();
  int k = 0;
  for (auto it = reelItems.rbegin(); it != reelItems.rend(); ++it, ++k) {
    // Cells beyond the reel's rows have no row: they are fillers, not rows below -1.
    const int row = rows - 1 - k;
    it->posIndex = row >= 0 ? row : -1;
    Bind(*it);
    if (vantor::Node* node = it->obj.Get()) {
      const float y = moveRange.A + itemHeight * static_cast<float>(k) + itemHeight / 2;
      StartFall(node, y, useTime, 0, true);
    }
  }
  return static_cast<int>(reelItems.size());
}

void SlotsDropSpinner::DoFull(float useTime) {
  const int need = RowCount() - static_cast<int>(reelItems.size());
  if (need <= 0) return;
  const float top = moveRange.B;
  for (int i = 0; i < need; ++i) {
    vantor::Node* spare = GetItemFromPool();
    if (!spare) break;
    spare->SetActive(true);
    ReelCell cell(spare, 0);
    cell.posIndex = need - 1 - i;
    reelItems.insert(reelItems.begin(), cell);
    SetAxisPos(cell, top + itemHeight * static_cast<float>(i) + itemHeight / 2);
    StartFall(spare, top - itemHeight * static_cast<float>(need - i) + itemHeight / 2, useTime, 0, false);
    Bind(cell);
  }
}

void SlotsDropSpinner::StartFall(vantor::Node* node, float endY, float time, float delay, bool inCubic) {
  KillFall(node);
  vantor::Tweener tween = vantor::DOLocalMoveY(node, endY, time);
  if (inCubic) tween.SetEase(vantor::Ease::InCubic);
  if (delay > 0) tween.SetDelay(delay);
  falls_.push_back({vantor::Ref<vantor::Node>(node), tween});
}

void SlotsDropSpinner::KillFall(const vantor::Node* node) {
  // Drops the ended falls too, so the list stays as short as the cells that fall.
  std::erase_if(falls_, [node](Fall& fall) {
    if (!fall.tween.IsActive()) return true;
    if (fall.node.Get() != node) return false;
    fall.tween.Kill();
    return true;
  });
}

void SlotsDropSpinner::KillAllFalls() {
  for (Fall& fall : falls_) fall.tween.Kill();
  falls_.clear();
}

bool SlotsDropSpinner::IsCell(const vantor::Node* node) const {
  return std::any_of(reelItems.begin(), reelItems.end(),
                     [node](const ReelCell& cell) { return cell.obj.Get() == node; });
}

vantor::Node* SlotsDropSpinner::GetItemFromPool() {
  // A rebuild makes every child a cell, pooled ones included: such a node leaves the pool
  // here instead of becoming a second cell. Each pass takes one node out of the pool, and
  // an empty pool gives a new copy, so this ends.
  for (;;) {
    vantor::Node* node = SlotReelSpinner::GetItemFromPool();
    if (!node || !IsCell(node)) return node;
  }
}

void SlotsDropSpinner::OnDestroy() {
  cascade_.Kill();
  KillAllFalls();
  SlotReelSpinner::OnDestroy();
}

void SlotsDropSpinner::RegisterType() {
  if (!vantor::TypeRegistry::Find(std::type_index(typeid(SlotReelSpinner)))) SlotReelSpinner::RegisterType();
  vantor::TypeRegistry::Register<SlotsDropSpinner>("SlotsDropSpinner")
      .Base<SlotReelSpinner>()
      .Field("MoveDealy", &SlotsDropSpinner::MoveDealy);
}

}  // namespace SlotsGame::Commom
