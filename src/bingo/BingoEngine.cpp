/*
 * Runs the rules of a bingo game without touching any view: it creates cards, places items on
 * them, judges daubs and closes the cards at the end. Init fills PanelDatas, which the searches,
 * item placement and end-of-play checks then read through FindPanels or directly. A daub enters at
 * DoSelectNode, is judged, and on success passes one NodeSelectResult through a fixed chain of
 * steps that mark the cell, collect bingos, count rewards and flag the end of play. State changes
 * go out as messages, and the owner must act on the flags in the returned result.
 */
#include "bingo/BingoEngine.h"

#include <algorithm>
#include <limits>
#include <set>

#include "bingo/CallNumberManager.h"
#include "foundation/RandomHelper.h"
#include "framework/AttachData.h"
#include "framework/MessageManger.h"

namespace Bingo::Core {

using CFramework::MessageManger;
using ClientServerLib::RandomHelper;

// ---- BCCDAF ----

namespace {

// An offset uniform in 0 ... range - 1 for any range of the 32-bit numbers: the shared
// integer draw works on 32-bit differences, which wrap for ranges wider than half of them.
int64_t DrawOffset(int64_t range) {
  // With range 10, a draw of 0.37 gives 3.7 and truncates to 3. The clamp keeps the result below
  // range if the multiplication rounds up to range itself.
  const auto step = static_cast<int64_t>(RandomHelper::NextDouble() * static_cast<double>(range));
  return std::clamp<int64_t>(step, 0, range - 1);
}

}  // namespace

// Picks one of three methods by how full and how wide the range is. The size test comes first, so
// a reversed range yields nullopt even for count 0, while an empty range with count 0 yields an
// empty list.
std::optional<std::vector<int32_t>> BCCDAF::RandomCreateNumbers(int32_t min, int32_t max, int32_t count) {
  const int64_t range = static_cast<int64_t>(max) - static_cast<int64_t>(min);
  if (range < count) return std::nullopt;
  if (count <= 0) return std::vector<int32_t>{};
  const bool wide = range > std::numeric_limits<int32_t>::max();
  // For 1 to 76 the range is 75 and a fifth is 15: asking for 24 shuffles the full list and cuts
  // it, asking for 15 takes the sparse draw below.
  if (range / 5 < count) {
    std::vector<int32_t> all;
    if (!wide) {
      all.reserve(static_cast<size_t>(range));
      for (int64_t n = min; n < max; ++n) all.push_back(static_cast<int32_t>(n));
      RandomHelper::Confuse(all, 0);
      all.resize(static_cast<size_t>(count));
      return all;
    }
    // Too wide to list: pick each number with the chance that leaves exactly count picked
    // (selection sampling, one pass), then shuffle the picks.
    all.reserve(static_cast<size_t>(count));
    int64_t needed = count;
    for (int64_t n = min; n < max && needed > 0; ++n) {
      // The chance is needed / (max - n). Once as many numbers are left as are needed, every
      // offset is below needed, so each one is taken and the pass cannot end short.
      if (DrawOffset(max - n) < needed) {
        all.push_back(static_cast<int32_t>(n));
        --needed;
      }
    }
    RandomHelper::Confuse(all, 0);
    return all;
  }
  // A sparse draw: at most a fifth of the range is taken, so repeats stay rare.
  std::vector<int32_t> drawn;
  // The set only detects repeats; drawn keeps the order of drawing, so this path needs no shuffle.
  std::set<int32_t> seen;
  while (static_cast<int32_t>(drawn.size()) < count) {
    const int32_t v = wide ? static_cast<int32_t>(min + DrawOffset(range)) : RandomHelper::Random(min, max);
    if (seen.insert(v).second) drawn.push_back(v);
  }
  return drawn;
}

// ---- BingoEngine ----

BingoEngine::BingoEngine(int32_t engineId) : EngineId(engineId) {
  LastEngine = this;
}

BingoEngine::~BingoEngine() {
  // An older engine may be destroyed after a newer one was made, so the pointer is cleared only
  // while it still names this engine.
  if (LastEngine == this) LastEngine = nullptr;
}

// Every new card is in PanelDatas before any is initialised, so the hooks called from InitPanels
// can already see the whole set. Cards are appended, and only the new ones are initialised.
void BingoEngine::Init(int32_t panelCount) {
  std::vector<PanelPtr> made;
  for (int32_t i = 0; i < panelCount; ++i) {
    PanelPtr panel = PanelCreater(i);
    // The base PanelCreater never returns null, but an override may. A skipped id leaves a gap,
    // after which a card's index no longer equals its PanelId.
    if (!panel) continue;
    PanelDatas.push_back(panel);
    made.push_back(panel);
  }
  InitPanels(made);
}

void BingoEngine::InitPanels(const std::vector<PanelPtr>& panels) {
  for (const PanelPtr& panel : panels) {
    panel->TargetBingoCount = GetPanelTargetBingoCount(panel->PanelId);
    // The callback holds a bare engine pointer, so it must not be called after the engine is gone.
    // It is assigned before InitPanel so that it is in place when the card sets itself up.
    panel->NumberCreater = [this](BingoPanel* card) { return PanelNumberCreater(card); };
    panel->InitPanel();
  }
}

// An outside creator takes precedence, and the 5 by 5 card is used when there is none or it
// returns null. PanelId is overwritten either way.
PanelPtr BingoEngine::PanelCreater(int32_t id) {
  PanelPtr panel = OutPanelCreater ? OutPanelCreater(id) : nullptr;
  if (!panel) panel = std::make_shared<BingoPanel>(this, std::make_shared<BingoShape>(5, 5));
  panel->PanelId = id;
  return panel;
}

// An empty filter accepts every card. The result is a separate list in PanelDatas order, so
// callers may shuffle it or remove from it freely.
std::vector<PanelPtr> BingoEngine::FindPanels(const PanelFilter& filter) const {
  std::vector<PanelPtr> result;
  for (const PanelPtr& panel : PanelDatas) {
    if (!filter || filter(panel.get())) result.push_back(panel);
  }
  return result;
}

// Each matching card receives the full item list, so the total grows with the number of cards; the
// two methods below share one list among them.
std::vector<NodePtr> BingoEngine::RandomCrateToolItemPerPanel(const std::vector<ToolsItem>& items,
                                                              const PanelFilter& filter,
                                                              const std::vector<NodeCondition>& conditions) {
  std::vector<NodePtr> placed;
  if (items.empty()) return placed;
  for (const PanelPtr& panel : FindPanels(filter)) {
    std::vector<NodePtr> cells = panel->RandomCreateToolItem(items, conditions);
    placed.insert(placed.end(), cells.begin(), cells.end());
  }
  return placed;
}

std::vector<NodePtr> BingoEngine::RandomCrateToolItemFast(const std::vector<ToolsItem>& items,
                                                          const PanelFilter& filter,
                                                          const std::vector<NodeCondition>& conditions) {
  std::vector<NodePtr> placed;
  for (const ToolsItem& item : items) {
    for (int32_t i = 0; i < item.Count; ++i) {
      NodePtr node = RandomGetCanUseNoCenterNode(filter, conditions);
      // A unit that finds no free cell is dropped and the loop goes on, so the result can be
      // shorter than the sum of the counts.
      if (!node) continue;
      node->ItemType = ToolsItem::Get(item.Type);
      placed.push_back(node);
    }
  }
  return placed;
}

// Deals items in turn over the cards' shuffled free cells. Popping each used cell ensures none is
// filled twice in one call, and placing stops early when all lists run out.
std::vector<NodePtr> BingoEngine::RandomCrateToolItem(const std::vector<ToolsItem>& items,
                                                      const PanelFilter& filter,
                                                      const std::vector<NodeCondition>& conditions) {
  std::vector<std::vector<NodePtr>> lists;
  for (const PanelPtr& panel : FindPanels(filter)) {
    std::vector<NodePtr> free = panel->FindCanUseNoCenterNodes(conditions);
    if (free.empty()) continue;
    RandomHelper::Confuse(free, 0);
    lists.push_back(std::move(free));
  }
  std::vector<NodePtr> placed;
  for (const ToolsItem& item : items) {
    if (lists.empty()) break;
    // The card order is mixed again per item so the surplus does not favour one card: five units
    // over two cards fall 3 and 2.
    RandomHelper::Confuse(lists, 0);
    for (int32_t i = 0; i < item.Count && !lists.empty(); ++i) {
      const size_t at = static_cast<size_t>(i) % lists.size();
      std::vector<NodePtr>& list = lists[at];
      NodePtr node = list.back();
      list.pop_back();
      node->ItemType = ToolsItem::Get(item.Type);
      placed.push_back(node);
      // An emptied list must go at once, since back() on an empty vector is undefined. This also
      // invalidates the list reference, so nothing may use it afterwards.
      if (list.empty()) lists.erase(lists.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  return placed;
}

// Tries the cards in random order until one offers a cell, so a full card does not fail the
// search. Null means no matching card had one.
NodePtr BingoEngine::RandomGetCanUseNoCenterNode(const PanelFilter& filter,
                                                 const std::vector<NodeCondition>& conditions) const {
  std::vector<PanelPtr> panels = FindPanels(filter);
  RandomHelper::Confuse(panels, 0);
  while (!panels.empty()) {
    PanelPtr panel = panels.back();
    panels.pop_back();
    if (NodePtr node = panel->FindCanUseNoCenterNode(conditions)) return node;
  }
  return nullptr;
}

std::vector<NodePtr> BingoEngine::RandomGetNodes(int32_t count, const PanelFilter& filter,
                                                 const std::vector<NodeCondition>& conditions) const {
  std::vector<PanelPtr> panels = FindPanels(filter);
  std::vector<NodePtr> result;
  while (static_cast<int32_t>(result.size()) < count && !panels.empty()) {
    RandomHelper::Confuse(panels, 0);
    // Each round takes at most one cell per card, which spreads the picks. Walking backwards lets
    // a card without a match be erased without skipping another.
    for (size_t i = panels.size(); i-- > 0;) {
      NodePtr node = panels[i]->RandomFindNode(conditions);
      if (!node) {
        panels.erase(panels.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      result.push_back(node);
      if (static_cast<int32_t>(result.size()) >= count) break;
    }
  }
  return result;
}

std::vector<NodePtr> BingoEngine::GetAllPanelCenterNodes(const PanelFilter& panelFilter,
                                                         const PanelFilter& filter) const {
  std::vector<NodePtr> result;
  for (const PanelPtr& panel : FindPanels(panelFilter)) {
    if (filter && !filter(panel.get())) continue;
    BingoPanel* card = panel.get();
    result.push_back(card->RandomFindNode({[card](const BingoNode* n) { return card->IsCenter(n); }}));
  }
  return result;
}

void BingoEngine::DoGameStart() {
  for (const PanelPtr& panel : PanelDatas) panel->UpdatePanelState(PanelSate::Operation);
}

// Setting the current state again sends nothing. The message carries the previous state; receivers
// read the new one from GameState.
void BingoEngine::UpdateGameState(BingoGameState state) {
  if (state == GameState) return;
  const BingoGameState previous = GameState;
  GameState = state;
  MessageManger::SendMessage(BingoGameEvent::GameMainStateChange, previous);
}

// Closes only cards still in Operation, so cards in another state keep it. GameState is not
// touched here; the caller sets it.
void BingoEngine::DoGameOver(int32_t overType) {
  for (const PanelPtr& panel : PanelDatas) {
    if (panel->PanelSate == PanelSate::Operation) panel->UpdatePanelState(PanelSate::CantOpration);
  }
  MessageManger::SendMessage(BingoGameEvent::GameOver, overType);
}

std::shared_ptr<NodeSelectResult> BingoEngine::DoSelectNode(const PanelPtr& panel, const NodePtr& node,
                                                            int32_t selectType) {
  return CheckNodeSelectRight(panel, node, selectType) ? DoSelectRightNode(panel, node, selectType)
                                                       : DoSelectErrorNode(panel, node, selectType);
}

// The order of tests matters: a cell already daubed right is refused for every type. On a closed
// card types 0 and 1 fail and 2 to 5 pass; on an open one, only the player's own daub needs its
// number called.
bool BingoEngine::CheckNodeSelectRight(const PanelPtr& panel, const NodePtr& node, int32_t selectType) {
  if (!panel || !node) return false;
  if (node->SelectState == NodeSelectState::SelectedRight) return false;
  // Unsigned on purpose: a negative type counts as a special daub.
  if (!BingoPanel::CanOpration(panel.get())) return static_cast<uint32_t>(selectType) > 1u;
  if (selectType != BCCDAF::Nst_Player) return true;
  CallNumberManager* caller = CallNumberManager::I();
  return caller != nullptr && caller->IsCalled(node->Number);
}

// Later steps use what earlier ones leave in result: shape items become bingo infos, which are
// then copied to the card. An override must keep that flow.
std::shared_ptr<NodeSelectResult> BingoEngine::DoSelectRightNode(const PanelPtr& panel, const NodePtr& node,
                                                                 int32_t selectType) {
  auto result = std::make_shared<NodeSelectResult>();
  result->Panel = panel;
  result->Node = node;
  result->SelectType = selectType;
  node->SelectState = NodeSelectState::SelectedRight;
  InitSelectNodeShapeItems(*result);
  InitNodeSelectParmBingoInfo(*result);
  InitNodeSelectParmBingoInfoFinish(*result);
  DoNodeSelectRewards(*result);
  NodeSelectOtherSpecilOpration(*result);
  DoCheckPowerIsFullAndUse(*result);
  return result;
}

void BingoEngine::InitSelectNodeShapeItems(NodeSelectResult& result) {
  if (!result.Panel || !result.Node) return;
  // The cell is marked before GetNewShapeNodes runs, so that the search sees it as selected.
  if (BingoShapeNode* shapeNode = result.Node->ToShapeNode()) shapeNode->IsSelect = true;
  std::vector<ShapeItemPtr> fresh = result.Panel->GetNewShapeNodes(result.Node.get());
  result.ShapeItems.insert(result.ShapeItems.end(), fresh.begin(), fresh.end());
}

// One daub can win several bingos: a BingoTool cell that completes two shapes yields three infos,
// one for the tool and one per shape. Only shape infos get a ShapeId here.
void BingoEngine::InitNodeSelectParmBingoInfo(NodeSelectResult& result) {
  if (!result.Panel || !result.Node) return;
  if (result.Node->ItemType.Type == ItemType::BingoTool)
    result.BingoInfos.push_back(
        std::make_shared<PanelBingoInfo>(BingoType::ToolsBingo, std::vector<NodePtr>{result.Node}));
  for (const ShapeItemPtr& item : result.ShapeItems) {
    auto info = std::make_shared<PanelBingoInfo>(BingoType::ShapeBingo,
                                                 result.Panel->ShapeNodesToBingoNodes(item->Nodes));
    info->ShapeId = item->Id;
    result.BingoInfos.push_back(std::move(info));
  }
}

void BingoEngine::InitNodeSelectParmBingoInfoFinish(NodeSelectResult& result) {
  if (!result.Panel) return;
  result.Panel->BingoInfos.insert(result.Panel->BingoInfos.end(), result.BingoInfos.begin(),
                                  result.BingoInfos.end());
}

void BingoEngine::DoNodeSelectRewards(NodeSelectResult& result) {
  if (!result.Node) return;
  const ItemType kind = result.Node->ItemType.Type;
  if (kind == ItemType::None) return;
  // The count per item kind is kept through PJSwapValue, not in this engine's NRRS.
  CFramework::PJSwapValue::UpdateNRR(kind, [](int current) { return current + 1; });
}

// Only flags the end and leaves GameState alone; the controller ends the game later. With no cards
// at all, the flag is set too.
void BingoEngine::NodeSelectOtherSpecilOpration(NodeSelectResult& result) {
  if (GameState != BingoGameState::PlayIng) return;
  const bool anyInPlay = std::any_of(PanelDatas.begin(), PanelDatas.end(),
                                     [](const PanelPtr& p) { return BingoPanel::CanOpration(p.get()); });
  if (!anyInPlay) result.IsGameOver = true;
}

// Leaves the cell and card untouched. Panel or Node in the result can be null, because missing
// arguments also end here.
std::shared_ptr<NodeSelectResult> BingoEngine::DoSelectErrorNode(const PanelPtr& panel, const NodePtr& node,
                                                                 int32_t selectType) {
  auto result = std::make_shared<NodeSelectResult>();
  result->Panel = panel;
  result->Node = node;
  result->SelectType = selectType;
  return result;
}

void BingoEngine::SetIsAutoSelect(bool flag) {
  IsAutoSelect = flag;
  MessageManger::SendMessage(BingoGameEvent::IsAutoSelectChange, flag);
}

// The message goes out even when there is no caller to add numbers to.
void BingoEngine::AddCallNumber(int32_t count) {
  if (CallNumberManager* caller = CallNumberManager::I()) caller->RandomAddCallNumber(1, 76, count);
  MessageManger::SendMessage(BingoGameEvent::AddCallNumber, count);
}

}  // namespace Bingo::Core
