/*
 * Builds a card's cells and numbers, answers position and condition queries over them, and records
 * the bingos the card has won. InitPanel fills NodeTable and AllNodes with the same shared cells,
 * then writes numbers into those cells, then indexes the numbers, so each step relies on the one
 * before. Searches run a list of predicates over AllNodes and either collect the matches or stop
 * at the first one met from a random start. Pattern cells are tied to card cells by column and row
 * alone, and won patterns are recognised by the ShapeId kept in BingoInfos.
 */
#include "bingo/BingoPanel.h"

#include <algorithm>

#include "foundation/RandomHelper.h"

namespace Bingo::Core {

using ClientServerLib::RandomHelper;

// ---- BingoNode ----

BingoShapeNode* BingoNode::ToShapeNode() const {
  if (!Panel || !Panel->ShapeManager) return nullptr;
  return (*Panel->ShapeManager)(HoriIndex, VertIndex);
}

// On a card with an even width or height IsCenter is false for all cells, so this test then rules
// none of them out.
bool BingoNode::NoCenter(const BingoNode* node) {
  if (!node || !node->Panel) return false;
  return !node->Panel->IsCenter(node);
}

// SelectedError and WaitSelect both pass: a cell counts as closed only once it is daubed right.
bool BingoNode::NoSelect(const BingoNode* node) {
  return node && node->Panel && node->SelectState != NodeSelectState::SelectedRight;
}

// Stricter than NoSelect: a waiting or wrongly daubed cell fails here, because its state is no
// longer UnSelected.
bool BingoNode::NoSelectAndUse(const BingoNode* node) {
  return node && node->Panel && node->ItemType.Type == Core::ItemType::None &&
         node->SelectState == NodeSelectState::UnSelected;
}

// ---- PanelBingoInfo ----

bool PanelBingoInfo::IsSame(const PanelBingoInfo* other) const {
  if (!other || other->BingoType != BingoType || other->Nodes.size() != Nodes.size()) return false;
  // Once the cell counts match, pattern bingos are compared by id only, not by position.
  if (BingoType == Core::BingoType::ShapeBingo) return ShapeId == other->ShapeId;
  // Works on a copy and strikes out each match, so order is ignored but repeats count: cells {a,
  // a, b} against {a, b, b} fail at the second a. A null entry in Nodes matches nothing and makes
  // the result false.
  std::vector<NodePtr> rest = other->Nodes;
  for (const NodePtr& node : Nodes) {
    auto it = std::find_if(rest.begin(), rest.end(),
                           [&](const NodePtr& n) { return node && node->PosIsEqueal(n.get()); });
    if (it == rest.end()) return false;
    rest.erase(it);
  }
  return true;
}

// ---- BingoPanel ----

BingoPanel::BingoPanel(BingoEngine* engine, std::shared_ptr<BingoShape> shapeManager)
    : Engine(engine), ShapeManager(std::move(shapeManager)) {
  // Reads the member, since the parameter has been moved from. Without a pattern grid both counts
  // stay 0 here.
  if (ShapeManager) {
    HoriCount = ShapeManager->Hori;
    VertCount = ShapeManager->Vert;
  }
}

// NodeCreater and NumberCreater have to be set before this call, which is where they are used.
void BingoPanel::InitPanel() {
  CreateNodes();
  CreateNumber();
  InitNumberToNodeMap();
}

void BingoPanel::CreateNodes() {
  // A negative count would turn into a huge size_t, hence the floor of 0.
  NodeTable.assign(static_cast<size_t>(std::max(VertCount, 0)), {});
  AllNodes.clear();
  for (int32_t v = 0; v < VertCount; ++v) {
    auto& row = NodeTable[static_cast<size_t>(v)];
    for (int32_t h = 0; h < HoriCount; ++h) {
      NodePtr node = NodeCreater ? NodeCreater(this, h, v) : nullptr;
      if (!node) node = std::make_shared<BingoNode>(this, h, v);
      // Both containers share the same cell objects. AllNodes runs row by row, so with 5 columns
      // the cell at column 2, row 1 has index 1 * 5 + 2 = 7.
      row.push_back(node);
      AllNodes.push_back(node);
    }
  }
}

void BingoPanel::CreateNumber() {
  // The hook runs even when no NumberCreater is set.
  CreateNumberPre();
  if (!NumberCreater) return;
  std::optional<PanelNumbers> numbers = NumberCreater(this);
  if (!numbers) return;
  for (const auto& triple : *numbers) {
    if (!triple) continue;
    // Triples off the grid are dropped, and a later triple for the same cell overwrites the
    // earlier number. Cells without a triple keep the number they had.
    if (NodePtr node = GetNode(triple->A, triple->B)) node->Number = triple->C;
  }
}

void BingoPanel::InitNumberToNodeMap() {
  for (const NodePtr& node : AllNodes) {
    // 0 and -1 are no numbers; a repeated number keeps its first cell.
    if (node->Number > 0) NumberToNodeMap.emplace(node->Number, node);
  }
}

NodePtr BingoPanel::GetNode(int32_t hori, int32_t vert) const {
  if (hori < 0 || vert < 0 || hori >= HoriCount || vert >= VertCount) return nullptr;
  // The counts are public fields and are set before CreateNodes fills the table, so the real sizes
  // are checked too.
  if (static_cast<size_t>(vert) >= NodeTable.size()) return nullptr;
  const auto& row = NodeTable[static_cast<size_t>(vert)];
  return static_cast<size_t>(hori) < row.size() ? row[static_cast<size_t>(hori)] : nullptr;
}

std::optional<std::vector<NodePtr>> BingoPanel::GetHoriNodes(int32_t vert) const {
  if (vert < 0 || vert >= VertCount || static_cast<size_t>(vert) >= NodeTable.size()) return std::nullopt;
  return NodeTable[static_cast<size_t>(vert)];
}

std::optional<std::vector<NodePtr>> BingoPanel::GetVertNodes(int32_t hori) const {
  if (hori < 0 || hori >= HoriCount || NodeTable.empty()) return std::nullopt;
  std::vector<NodePtr> column;
  for (int32_t v = 0; v < VertCount; ++v) {
    if (NodePtr node = GetNode(hori, v)) column.push_back(node);
  }
  return column;
}

bool BingoPanel::IsCenter(const BingoNode* node) const {
  // Only odd sizes have a middle: 5 by 5 gives column 2, row 2, while 4 by 5 has none.
  if (!node || HoriCount % 2 == 0 || VertCount % 2 == 0) return false;
  return node->HoriIndex == (HoriCount - 1) / 2 && node->VertIndex == (VertCount - 1) / 2;
}

NodePtr BingoPanel::GetCenterNode() const {
  if (HoriCount % 2 == 0 || VertCount % 2 == 0) return nullptr;
  return GetNode((HoriCount - 1) / 2, (VertCount - 1) / 2);
}

int32_t BingoPanel::GetBingoCount(Core::BingoType type) const {
  return static_cast<int32_t>(std::count_if(BingoInfos.begin(), BingoInfos.end(),
                                            [type](const BingoInfoPtr& i) { return i->BingoType == type; }));
}

void BingoPanel::AddBingoInfo(Core::BingoType type, const std::vector<NodePtr>& nodes) {
  BingoInfos.push_back(std::make_shared<PanelBingoInfo>(type, nodes));
}

void BingoPanel::AddShapeBingoInfo(int32_t shapeId, const std::vector<NodePtr>& nodes) {
  auto info = std::make_shared<PanelBingoInfo>(Core::BingoType::ShapeBingo, nodes);
  info->ShapeId = shapeId;
  BingoInfos.push_back(std::move(info));
}

bool BingoPanel::MeetsAll(const std::vector<NodeCondition>& conditions, const BingoNode* node) {
  // An empty std::function counts as failed instead of being called, which would throw. An empty
  // list would pass, so both searches return early for it.
  for (const NodeCondition& condition : conditions) {
    if (!condition || !condition(node)) return false;
  }
  return true;
}

std::vector<NodePtr> BingoPanel::FindAllNodes(const std::vector<NodeCondition>& conditions) const {
  std::vector<NodePtr> result;
  if (conditions.empty()) return result;
  for (const NodePtr& node : AllNodes) {
    if (MeetsAll(conditions, node.get())) result.push_back(node);
  }
  return result;
}

NodePtr BingoPanel::RandomFindNode(const std::vector<NodeCondition>& conditions) const {
  if (conditions.empty() || AllNodes.empty()) return nullptr;
  const int n = static_cast<int>(AllNodes.size());
  const int r = RandomHelper::Random(0, n);
  // Walks one full round, with k % n wrapping the index: for n = 25 and r = 20 it visits 20 to 24,
  // then 0 to 19. Only the start is random: if just cells 3 and 4 qualify, 4 is returned for r = 4
  // and 3 for the other starts.
  for (int k = r; k < r + n; ++k) {
    const NodePtr& node = AllNodes[static_cast<size_t>(k % n)];
    if (MeetsAll(conditions, node.get())) return node;
  }
  return nullptr;
}

namespace {
// The caller's conditions come first, so they also see centre and occupied cells. The combined
// list is never empty, so passing no conditions here means any free cell off the centre, not an
// empty result.
std::vector<NodeCondition> WithFreeNoCenter(const std::vector<NodeCondition>& conditions) {
  std::vector<NodeCondition> all = conditions;
  all.emplace_back(&BingoNode::NoSelectAndUse);
  all.emplace_back(&BingoNode::NoCenter);
  return all;
}
}  // namespace

NodePtr BingoPanel::FindCanUseNoCenterNode(const std::vector<NodeCondition>& conditions) const {
  return RandomFindNode(WithFreeNoCenter(conditions));
}

std::vector<NodePtr> BingoPanel::FindCanUseNoCenterNodes(const std::vector<NodeCondition>& conditions) const {
  return FindAllNodes(WithFreeNoCenter(conditions));
}

void BingoPanel::OprationNodes(const std::function<bool(const NodePtr&)>& action) const {
  if (!action) return;
  for (const NodePtr& node : AllNodes) {
    if (!action(node)) return;
  }
}

// Positions without a card cell are left out, so the result can be shorter than the input and
// indexes need not line up.
std::vector<NodePtr> BingoPanel::ShapeNodesToBingoNodes(const std::vector<ShapeNodePtr>& shapeNodes) const {
  std::vector<NodePtr> result;
  for (const ShapeNodePtr& shapeNode : shapeNodes) {
    if (NodePtr node = ShapeNodeToBingoNode(shapeNode.get())) result.push_back(node);
  }
  return result;
}

NodePtr BingoPanel::ShapeNodeToBingoNode(const BingoShapeNode* shapeNode) const {
  if (!shapeNode) return nullptr;
  return GetNode(shapeNode->Hori, shapeNode->Vert);
}

std::vector<ShapeItemPtr> BingoPanel::GetNewShapeNodes(const BingoNode* node) const {
  if (!node || !ShapeManager) return {};
  BingoShapeNode* shapeNode = node->ToShapeNode();
  if (!shapeNode) return {};
  std::vector<ShapeItemPtr> complete = ShapeManager->GetShapeItems(shapeNode, true);
  std::vector<ShapeItemPtr> result;
  for (const ShapeItemPtr& item : complete) {
    const bool won = std::any_of(BingoInfos.begin(), BingoInfos.end(), [&](const BingoInfoPtr& info) {
      // The kind is checked as well because ShapeId is 0 by default in other records, which would
      // otherwise hide a pattern with id 0.
      return info->BingoType == Core::BingoType::ShapeBingo && info->ShapeId == item->Id;
    });
    if (!won) result.push_back(item);
  }
  return result;
}

std::vector<NodePtr> BingoPanel::RandomCreateToolItem(const std::vector<ToolsItem>& items,
                                                      const std::vector<NodeCondition>& conditions) {
  std::vector<NodePtr> candidates = FindCanUseNoCenterNodes(conditions);
  RandomHelper::Confuse(candidates, 0);
  std::vector<NodePtr> placed;
  for (const ToolsItem& item : items) {
    // Each placement uses up a candidate, so no cell gets two items and earlier entries win when
    // cells run short: counts 3 and 2 with 4 free cells place 3 and 1.
    for (int32_t i = 0; i < item.Count && !candidates.empty(); ++i) {
      NodePtr node = candidates.back();
      candidates.pop_back();
      node->ItemType = ToolsItem::Get(item.Type);
      placed.push_back(node);
    }
  }
  return placed;
}

std::vector<ShapeItemPtr> BingoPanel::GetUseRoketSelectShape(int32_t count) const {
  if (!ShapeManager) return {};
  return ShapeManager->GetUseRoketSelectShape(count);
}

}  // namespace Bingo::Core
