/*
 * Drives a reel through turning, landing and nudging on top of the recycling strip. StartSpin
 * registers a per-frame update that moves the strip; StopSpin ends it, stacks new cells holding
 * the result rows above the strip and tweens everything down into the window; MoveAllItem then
 * shifts the landed rows by whole cells. One motion at a time may write the cell positions, so
 * starting or nudging first cancels a running tween. Extra cells come from a pool keyed to this
 * spinner, and the next start returns those far outside the window.
 */
#include "slots/screen/SlotReelSpinner.h"

#include <algorithm>
#include <cmath>

#include "foundation/ObjectHelper.h"
#include "shell/PCF.h"
#include "uitoolkit/SampleTweenVaule.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Time.h"
#include "vantor/tween/DOTween.h"

namespace SlotsGame::Commom {

namespace {

// A spare cell node in a spinner's pool; the node may be destroyed with its panel meanwhile.
struct PooledCell {
  vantor::Ref<vantor::Node> node;
  static std::string_view TwTypeName() { return "SlotsGame.Commom.SlotReelSpinner.PooledCell"; }
};

// Braking distances a hair over a whole number of cells (float products such as 3000 x 0.3)
// count as that number.
constexpr double kCellTolerance = 1e-4;

}  // namespace

ReelSpinnerRef::ReelSpinnerRef(ISlotReelSpinner* spinner) : spinner_(spinner) {
  // An empty component_ can mean a spinner that never was a component or one that was destroyed.
  // The flag tells them apart, so Get returns null for the destroyed one; a spinner that is no
  // component must be kept alive by its owner.
  if (auto* component = dynamic_cast<vantor::Component*>(spinner)) {
    component_ = component;
    isComponent_ = true;
  }
}

ISlotReelSpinner* ReelSpinnerRef::Get() const {
  if (isComponent_ && !component_) return nullptr;
  return spinner_;
}

std::string SlotReelSpinner::ItemPoolKey() const {
  // The key is rebuilt on each call, so changing SpinerName or the index after cells were pooled
  // would leave them under the old key.
  return SpinerName + "_" + std::to_string(Index()) + "_" + std::to_string(GetInstanceID());
}

void SlotReelSpinner::Init(int index, int rowCount, Binder updateDataIndex, vantor::Node* itemPrefab,
                           vantor::Node* contaner) {
  LoopScrollReel::Init(index, std::move(updateDataIndex), itemPrefab, contaner);
  rowCount_ = rowCount;
  // Must follow the base Init, which stores the template measured here. The height is not measured
  // again later.
  itemHeight = PrefabSize();
}

void SlotReelSpinner::StartSpin(float startSpeedValue, float targetSpeedValue, float acceleratTimeValue) {
  startSpeed = startSpeedValue;
  targetSpeed = targetSpeedValue;
  acceleratTime = acceleratTimeValue;
  // A call during turning restarts the ramp from the new start speed without registering the
  // update twice.
  acceleratUseTime = 0;
  if (isSpining) return;
  isSpining = true;
  DoStartSpin();
}

void SlotReelSpinner::StopCellMotion() {
  landing_.Kill();
  landing_ = vantor::Tweener();
  if (nudge_.IsValid()) StopCoroutine(nudge_);
  nudge_ = vantor::Coroutine();
}

void SlotReelSpinner::DoStartSpin() {
  // A landing or nudge still running would be a second writer of the cells' positions.
  StopCellMotion();
  // StopSpin switched recycling off for the landing; without it the strip would run out of cells.
  SetAllowUpdateItem(true);
  const float a = moveRange.A, b = moveRange.B;
  std::vector<ReelCell> kept;
  for (const ReelCell& cell : reelItems) {
    float c = AxisPos(cell);
    // Cells up to one height beyond the window stay: with a window from -150 to 150 and height
    // 100, centres from -250 to 250 are kept. This drops the surplus left by earlier stops and
    // nudges.
    if (c + itemHeight < a || c - itemHeight > b) {
      PushToPool(cell.obj.Get());
    } else {
      kept.push_back(cell);
    }
  }
  reelItems = std::move(kept);
  for (ReelCell& cell : reelItems) cell.posIndex = -1;
  if (!spinUpdate_) {
    vantor::Ref<SlotReelSpinner> self(this);
    spinUpdate_ = CFramework::SchudleManger::LoopAction([self](float pt, int ct) {
      SlotReelSpinner* spinner = self.Get();
      return spinner ? spinner->SpinUpdate(pt, ct) : false;
    });
  }
  CFramework::SchudleManger::I()->PerFrame(spinUpdate_);
}

void SlotReelSpinner::EndTurning() {
  if (spinUpdate_) CFramework::SchudleManger::I()->RemoveLoopSchudle(spinUpdate_);
}

bool SlotReelSpinner::SpinUpdate(float, int) {
  if (IsDestroyed()) return false;
  float speed = targetSpeed;
  // With a ramp from 1000 to 3000 in 0.5 s, the speed after 0.25 s is 2000; without a ramp the
  // target speed applies at once.
  if (acceleratTime > 0 && acceleratUseTime < acceleratTime) {
    acceleratUseTime += vantor::Time::deltaTime();
    float t = std::min(acceleratUseTime / acceleratTime, 1.0f);
    speed = startSpeed + (targetSpeed - startSpeed) * t;
  }
  if (std::abs(speed) < 0.001f) return false;
  // Negated because a positive speed means downward, while local y grows upward.
  DoMove(-(speed * vantor::Time::deltaTime()));
  return true;
}

void SlotReelSpinner::StopSpin(float acceleratTimeValue) {
  if (!isSpining) return;
  const float t = std::max(acceleratTimeValue, kMinStopSeconds);
  EndTurning();
  SetAllowUpdateItem(false);
  isSpining = false;
  if (reelItems.empty()) return;

  // Braking distance of a uniform deceleration from the last step S in t, in cells.
  const double step = std::abs(static_cast<double>(Speed()));
  int k = 0;
  if (itemHeight > 0) {
    // This reduces to half of step times t: a last step of 60 with t = 0.3 covers 9 units, which
    // is 0.09 of a 100-high cell, so k becomes 1.
    double cells = (step * t - 0.5 * (step / t) * t * t) / itemHeight;
    k = static_cast<int>(std::ceil(cells - kCellTolerance));
  }
  // At least every result row plus one filler above them is added, however short the braking
  // distance.
  const int n = std::max(k, rowCount_ + 1);

  const ReelCell head = reelItems.front();
  float y = AxisPos(head);
  std::vector<ReelCell> added;
  added.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    vantor::Node* spare = GetItemFromPool();
    if (!spare) break;
    spare->SetActive(true);
    ReelCell cell(spare, head.dataIndex - 1 - i);
    // Cells are added upward, so the rows are numbered from the bottom one back to 0 and the
    // topmost cell stays a filler. With 3 rows and n = 4, i = 0, 1, 2, 3 gets 2, 1, 0, -1. The top
    // filler covers the gap when the easing overshoots downward.
    if (n - i < rowCount_ + 2) cell.posIndex = n - i - 2;
    y += itemHeight;
    SetAxisPos(cell, y);
    Bind(cell);
    added.push_back(cell);
  }
  reelItems.insert(reelItems.begin(), added.rbegin(), added.rend());

  float distance = 0;
  for (const ReelCell& cell : reelItems) {
    if (cell.posIndex == rowCount_ - 1) {
      // The travel that rests the bottom row's lower edge on the window's lower edge: a cell at
      // 300 with A = -150 and height 100 travels 400 and ends at -100.
      distance = AxisPos(cell) - moveRange.A - itemHeight / 2;
      break;
    }
  }
  struct Noted {
    vantor::Ref<vantor::Node> node;
    float pos;
  };
  auto noted = std::make_shared<std::vector<Noted>>();
  // Each frame writes the starting position minus the travelled value, so rounding does not add
  // up, and a node destroyed meanwhile is skipped.
  for (const ReelCell& cell : reelItems) noted->push_back({cell.obj, AxisPos(cell)});
  const int axis = Axis();
  auto value = std::make_shared<float>(0.0f);
  landing_ = vantor::DOTween::To(
                 [value] { return *value; },
                 [value, noted, axis](float v) {
                   *value = v;
                   for (const Noted& cell : *noted) {
                     ReelCell(cell.node.Get()).UpdateObjPos(axis, [&](float) { return cell.pos - v; });
                   }
                 },
                 distance, t)
                 .SetEase(vantor::Ease::OutBack)
                 .SetLink(this);
}

// Expects a landed strip with one filler above row 0, since insertion points and row numbers count
// from there. It lays cells out from the first one's current position, so a nudge during a landing
// would keep that offset.
void SlotReelSpinner::MoveAllItem(int count, int dir, float time) {
  if (dir != 1 && dir != -1) return;
  if (count <= 0 || reelItems.empty()) return;
  StopCellMotion();
  const float shift = itemHeight * static_cast<float>(count) * static_cast<float>(dir);

  std::vector<ReelCell> fresh;
  for (int i = 0; i < count; ++i) {
    vantor::Node* spare = GetItemFromPool();
    if (!spare) break;
    spare->SetActive(true);
    fresh.emplace_back(spare);
  }
  // New cells go where they will slide into view: right below the top filler when moving down,
  // right below the last row when moving up.
  size_t at = dir == -1 ? 1 : static_cast<size_t>(rowCount_) + 1;
  at = std::min(at, reelItems.size());
  const ReelCell first = reelItems.front();
  const int64_t base = dir == -1 ? first.dataIndex - count : first.dataIndex;
  // Moving down lifts only the filler, so the visible rows keep their places and data indices
  // before the tween. With 3 rows and count 1, the new cell takes the filler's old place and
  // becomes row 0, while old rows 0 and 1 become 1 and 2.
  const float start = dir == -1 ? AxisPos(first) + itemHeight * static_cast<float>(count) : AxisPos(first);
  reelItems.insert(reelItems.begin() + static_cast<std::ptrdiff_t>(at), fresh.begin(), fresh.end());

  for (size_t i = 0; i < reelItems.size(); ++i) {
    ReelCell& cell = reelItems[i];
    const int li = static_cast<int>(i);
    SetAxisPos(cell, start - itemHeight * static_cast<float>(li));
    cell.dataIndex = base + li;
    cell.posIndex = -1;
    if (dir == -1 && li >= 1 && li <= rowCount_) cell.posIndex = li - 1;
    if (dir == 1 && li > count && li <= rowCount_ + count) cell.posIndex = li - count - 1;
    Bind(cell);
  }

  struct Noted {
    vantor::Ref<vantor::Node> node;
    float pos;
  };
  std::vector<Noted> noted;
  for (const ReelCell& cell : reelItems) noted.push_back({cell.obj, AxisPos(cell)});
  const int axis = Axis();
  nudge_ = CFramework::SampleTweenVaule::Float0To1Tween(this, time, [noted, axis, shift](float v) {
    for (const Noted& n : noted) {
      ReelCell(n.node.Get()).UpdateObjPos(axis, [&](float) { return n.pos + shift * v; });
    }
  });
}

vantor::Node* SlotReelSpinner::GetItemFromPool() {
  // Pooled entries whose node has been destroyed are discarded until a live one turns up;
  // otherwise the template is copied. Null means no template, container or copy, and callers stop
  // adding cells.
  while (auto pooled =
             ClientServerLib::ObjectHelper::GetFromPool<std::shared_ptr<PooledCell>>(ItemPoolKey())) {
    if (vantor::Node* node = pooled->node.Get()) return node;
  }
  vantor::Node* box = contaner.Get();
  vantor::Node* prefab = itemPrefab.Get();
  if (!box || !prefab) return nullptr;
  return PCF::CreateLocalObj(prefab, box, vantor::Vector3{}, true);
}

void SlotReelSpinner::PushToPool(vantor::Node* node) {
  if (!node) return;
  node->SetActive(false);
  auto pooled = std::make_shared<PooledCell>();
  pooled->node = node;
  ClientServerLib::ObjectHelper::PushToPool(ItemPoolKey(), pooled);
}

// The action runs while the list is being walked, so it must not start, stop, nudge or remove
// cells.
void SlotReelSpinner::OprationItems(const std::function<void(int64_t, int, vantor::Node*)>& action) const {
  if (!action) return;
  for (const ReelCell& cell : reelItems) action(cell.dataIndex, cell.posIndex, cell.obj.Get());
}

// Row lookups find nothing while the reel turns, because every cell is then -1; asking for -1
// gives the first filler.
vantor::Node* SlotReelSpinner::GetItemByPosIndex(int posIndex) const {
  for (const ReelCell& cell : reelItems) {
    if (cell.posIndex == posIndex) return cell.obj.Get();
  }
  return nullptr;
}

void SlotReelSpinner::RemoveAllItems() {
  for (const ReelCell& cell : reelItems) PushToPool(cell.obj.Get());
  reelItems.clear();
}

// The remaining cells keep their positions and row numbers, so the removed rows leave gaps.
// Passing -1 removes all fillers.
void SlotReelSpinner::RemoveItemByPos(const std::vector<int>& rows) {
  std::vector<ReelCell> kept;
  for (const ReelCell& cell : reelItems) {
    if (std::find(rows.begin(), rows.end(), cell.posIndex) != rows.end()) {
      PushToPool(cell.obj.Get());
    } else {
      kept.push_back(cell);
    }
  }
  reelItems = std::move(kept);
}

void SlotReelSpinner::OnDestroy() {
  landing_.Kill();
  if (spinUpdate_ && CFramework::SchudleManger::I())
    CFramework::SchudleManger::I()->RemoveLoopSchudle(spinUpdate_);
  // The pool lives outside this component under its own key, so its spare entries are dropped
  // here.
  ClientServerLib::ObjectHelper::ClearnPool<std::shared_ptr<PooledCell>>(ItemPoolKey());
}

void SlotReelSpinner::RegisterType() {
  vantor::TypeRegistry::Register<SlotReelSpinner>("SlotReelSpinner")
      .Field("SpinerName", &SlotReelSpinner::SpinerName)
      .Field("direction", &SlotReelSpinner::direction);
}

}  // namespace SlotsGame::Commom
