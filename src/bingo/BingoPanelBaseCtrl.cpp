/*
 * Lays a card's cells over a rectangle, turns taps and numbers into SelectNode messages, and plays
 * the outcome of a daub. InitPanel stores the card, sizes the grid, binds grid cells to card cells
 * by column and row and makes their objects. The view never changes a cell's SelectState itself:
 * requests leave as messages, and outcomes are handed in through DoSelectRightNode or
 * DoSelectErrorNode. A right daub builds a task queue whose steps reach the view through a Ref,
 * while runningChains_ keeps the result until the last step or OnDestroy.
 */
#include "bingo/BingoPanelBaseCtrl.h"

#include "bingo/BingoEngine.h"
#include "bingo/BingoPCD.h"
#include "bingo/BingoPCF.h"
#include "framework/DataContaner.h"
#include "framework/MessageManger.h"
#include "framework/SchudleManger.h"
#include "shell/PCF.h"
#include "vantor/tween/DOTween.h"
#include "vantor/tween/TweenShortcuts.h"

namespace Bingo::Common {

using Core::BingoGameEvent;
using Core::NodeSelectState;

// The running shake of a cell object, filed on the cell with the card view as host.
static constexpr const char* kErrorAniKey = "errorAni";

// CreateNodesList copies from _gridNodes, so it has to come last.
BingoGrid::BingoGrid(int horiCount, int vertCount, float nodeWidth, float nodeHeight,
                     vantor::Vector3 startPos) {
  SetGridData(horiCount, vertCount, nodeWidth, nodeHeight, startPos);
  CreateGridNodes();
  CreateNodesList();
}

void BingoGrid::CreateNodesList() {
  // A filled list is left alone, which is why ReBuildGrid clears it before calling.
  if (!AllNodes.empty()) return;
  for (auto& row : _gridNodes) {
    for (auto& cell : row) AllNodes.push_back(cell);
  }
}

// Only the pointers in _gridNodes move; the column, row and position stored inside a cell are not
// rewritten.
void BingoGrid::ReBuildGrid(const std::vector<std::vector<GridNodePtr>>& nodes) {
  for (int r = 0; r < RowCount(); ++r) {
    auto& row = _gridNodes[static_cast<size_t>(r)];
    for (int k = 0; k < static_cast<int>(row.size()); ++k) {
      // The outer index is the column: with 2 lists of 3 cells, nodes[1][2] lands in row 2, column
      // 1.
      if (k >= static_cast<int>(nodes.size()) || r >= static_cast<int>(nodes[static_cast<size_t>(k)].size()))
        continue;
      row[static_cast<size_t>(k)] = nodes[static_cast<size_t>(k)][static_cast<size_t>(r)];
    }
  }
  AllNodes.clear();
  CreateNodesList();
}

// A null card leaves the view as it was. The order matters: the cell objects need the grid, and
// ShowPanelData runs once the cells have their data and objects.
void BingoPanelBaseCtrl::InitPanel(const Core::PanelPtr& panelData) {
  if (!panelData) return;
  panelData_ = panelData;
  BingoPCF::SetItemObj(panelData_.get(), vantor::Ref<BingoPanelBaseCtrl>(this));
  // The grid takes its size from the card, not from this view's own HoriCount and VertCount.
  CreateGrid(panelData_->HoriCount, panelData_->VertCount);
  CreateGridNodeItems();
  ShowPanelData();
}

void BingoPanelBaseCtrl::CreateGrid(int horiCount, int vertCount) {
  vantor::Node* rect = gridRect_.Get();
  const vantor::Vector2 size = rect ? rect->rectSize() : vantor::Vector2{0, 0};
  // A card without columns or rows gets cells of no size: the grid then finds no cell.
  const float w = horiCount > 0 ? size.x / static_cast<float>(horiCount) : 0.0f;
  const float c = vertCount > 0 ? size.y / static_cast<float>(vertCount) : 0.0f;
  // Centre of the top left cell, measured from the middle of the area. For a 500 by 500 area with
  // 5 columns and 5 rows, w and c are 100 and start is (50 - 250, 250 - 50) = (-200, 200).
  const vantor::Vector3 start{w / 2 - size.x / 2, size.y / 2 - c / 2, 0};
  grid_ = std::make_unique<BingoGrid>(horiCount, vertCount, w, c, start);
}

void BingoPanelBaseCtrl::CreateGridNodeItems() {
  if (!grid_) return;
  for (const GridNodePtr& cell : grid_->AllNodes) {
    // A grid cell with no counterpart on the card gets null data but still gets an object.
    cell->NodeData = panelData_ ? panelData_->GetNode(cell->horiPosIndex, cell->vertPosIndex) : nullptr;
    vantor::Node* copy = PCF::CreateLocalObj(nodePrefab_.Get(), gridRect_.Get(), cell->pos, true);
    cell->NodeObj = vantor::Ref<vantor::Node>(copy);
    InitBingoGrideNode(cell.get(), copy);
  }
  // Hidden only after the loop, so the template does not show among its copies.
  if (vantor::Node* prefab = nodePrefab_.Get()) prefab->SetActive(false);
}

void BingoPanelBaseCtrl::InitBingoGrideNode(BingoGridNode* node, vantor::Node* nodeObj) {
  if (!node || !nodeObj) return;
  nodeObj->SetSizeDelta({node->width, node->height});
}

// PlayerCanSelectNode and the card's state hold back taps only; SelectNode and its relatives check
// neither when called from code.
void BingoPanelBaseCtrl::DoClick(vantor::Vector3 worldPos) {
  if (!panelData_ || panelData_->PanelSate != Core::PanelSate::Operation || !PlayerCanSelectNode) return;
  vantor::Node* rect = gridRect_.Get();
  if (!rect || !grid_) return;
  // Cell positions are relative to the cell area, so the tap is brought into that space first.
  const vantor::Vector3 local = rect->InverseTransformPoint(worldPos);
  if (BingoGridNode* cell = grid_->GetNodeByLocalPos(local)) {
    // The lookup gives a raw pointer, while the message needs shared ownership, so GridNodeAt
    // finds the owning pointer for the same position.
    SelectNode(GridNodeAt(cell->horiPosIndex, cell->vertPosIndex), Core::BCCDAF::Nst_Player);
  }
}

// Rebinds the existing cells without rebuilding the grid or its objects, so the new card should
// have the same size; cells beyond a smaller card end up with null data. Unlike InitPanel, a null
// card is taken and clears the data of all cells.
void BingoPanelBaseCtrl::UpdatePanelData(const Core::PanelPtr& panelData, bool isClearnOld) {
  (void)isClearnOld;
  panelData_ = panelData;
  UpdatePanelAllNodes();
  ShowPanelData();
}

void BingoPanelBaseCtrl::UpdatePanelAllNodes() {
  if (!grid_) return;
  for (const GridNodePtr& cell : grid_->AllNodes) {
    cell->NodeData = panelData_ ? panelData_->GetNode(cell->horiPosIndex, cell->vertPosIndex) : nullptr;
  }
}

void BingoPanelBaseCtrl::DoSelectErrorNode(const std::shared_ptr<Core::NodeSelectResult>& result) {
  DoNodeSelectErrorTask(result);
}

void BingoPanelBaseCtrl::DoNodeSelectErrorTask(const std::shared_ptr<Core::NodeSelectResult>& result) {
  if (!result) return;
  GridNodePtr cell = BingoPCF::ToGridNode(result->Node.get());
  vantor::Node* target = cell ? cell->NodeObj.Get() : nullptr;
  if (!target) return;
  vantor::Node* host = node();
  auto running = CFramework::AttachDataExtention::GetData<vantor::Sequence>(target, host, kErrorAniKey,
                                                                          vantor::Sequence());
  // Stops a shake still running, so that two sequences do not drive the same scale. Killing
  // without completing leaves the scale where it was; the new shake starts from there and its last
  // step brings the cell back to 1.0.
  if (running.IsActive()) running.Kill(false);
  vantor::Sequence shake = vantor::DOTween::Sequence();
  shake.Append(vantor::DOScale(target, 1.1f, 0.1f));
  shake.Append(vantor::DOScale(target, 0.9f, 0.1f));
  shake.Append(vantor::DOScale(target, 1.0f, 0.1f));
  CFramework::AttachDataExtention::AddData(target, host, kErrorAniKey, shake);
}

void BingoPanelBaseCtrl::DoSelectRightNode(const std::shared_ptr<Core::NodeSelectResult>& result) {
  DoSelectNodeRightTasks(result);
}

void BingoPanelBaseCtrl::DoSelectNodeRightTasks(const std::shared_ptr<Core::NodeSelectResult>& result) {
  if (!result) return;
  // The result is the queue's state, which is how the steps and SelectNodeRightTaskFinish get at
  // it.
  result->TaskQuence = std::make_shared<ClientServerLib::TaskQuence>(ClientServerLib::Object(result));
  runningChains_.push_back(result);
  auto& task = *result->TaskQuence;
  // The view may go while the chain waits on an animation: each step checks it still exists.
  vantor::Ref<BingoPanelBaseCtrl> self(this);
  using Step = ClientServerLib::TaskQuence::QueueTask;
  // The base versions of the first three steps do not advance the queue. If one of them is not
  // overridden, the finish step is not reached and the result stays in runningChains_ until the
  // view goes.
  task.AddTask(BingoGameTask::SelectNodeTask, Step([self](ClientServerLib::TaskQuence& q) {
                 if (self) self->ShowNodeSelectRightAction(q);
               }));
  task.AddTask(BingoGameTask::SelectNodeTask, Step([self](ClientServerLib::TaskQuence& q) {
                 if (self) self->ShowToolItemCollectAni(q);
               }));
  task.AddTask(BingoGameTask::SelectNodeTask, Step([self](ClientServerLib::TaskQuence& q) {
                 if (self) self->ShowBingoEffect(q);
               }));
  task.AddTask(BingoGameTask::SelectNodeTask, Step([self](ClientServerLib::TaskQuence& q) {
                 if (self) self->SelectNodeRightTaskFinish(q);
               }));
  // Started only after all four steps are queued, since a step without an animation may ask for
  // the next one at once.
  task.ExeTask(BingoGameTask::SelectNodeTask);
}

void BingoPanelBaseCtrl::SelectNodeRightTaskFinish(ClientServerLib::TaskQuence& task) {
  const auto* result = task.State.TryGet<std::shared_ptr<Core::NodeSelectResult>>();
  // With no result in the state the finish is still announced, but without a payload, so listeners
  // must cope with both forms.
  if (!result) {
    CFramework::MessageManger::SendMessage(BingoGameEvent::SelectNodeTaskFinish);
    return;
  }
  // Copies the shared pointer, because `result` points into State, which is emptied below.
  std::shared_ptr<Core::NodeSelectResult> done = *result;
  CFramework::MessageManger::SendMessage(BingoGameEvent::SelectNodeTaskFinish, ClientServerLib::Object(done));
  std::erase(runningChains_, done);
  // The queue is running this very step: keep it (through its result) until the next frame,
  // and drop the state so the two no longer hold each other.
  task.State = ClientServerLib::Object();
  if (!CFramework::SchudleManger::ManagerDestroyed()) CFramework::SchudleManger::I()->NextFrame([done] {});
}

void BingoPanelBaseCtrl::OnDestroy() {
  // Emptying State drops the queue's hold on its result. runningChains_ still owns the results
  // during the loop, so none is freed before the list is cleared.
  for (const auto& result : runningChains_) {
    if (result && result->TaskQuence) result->TaskQuence->State = ClientServerLib::Object();
  }
  runningChains_.clear();
}

std::vector<GridNodePtr> BingoPanelBaseCtrl::GetMissNodes(const std::vector<int32_t>* callNumbers) {
  std::vector<GridNodePtr> out;
  if (!callNumbers || callNumbers->empty() || !panelData_) return out;
  // Wrongly daubed and waiting cells count as missed too. The condition needs no null check, as
  // CreateNodes puts no null cells in AllNodes.
  const std::vector<Core::NodePtr> open = panelData_->FindAllNodes(
      {[](const Core::BingoNode* n) { return n->SelectState != NodeSelectState::SelectedRight; }});
  for (int32_t number : *callNumbers) {
    for (const Core::NodePtr& n : open) {
      if (n->Number != number) continue;
      if (GridNodePtr cell = BingoNodeToGridNode(n.get())) out.push_back(cell);
      // One cell per call: the first open one in row order. For calls 7, 30, 12, with 7 daubed
      // right and 30 not on the card, only the cell of 12 is returned; a number called twice lists
      // its cell twice.
      break;
    }
  }
  return out;
}

std::vector<GridNodePtr> BingoPanelBaseCtrl::GetUseRocketNodes() {
  if (!panelData_) return {};
  const std::vector<Core::ShapeItemPtr> shapes = panelData_->GetUseRoketSelectShape(1);
  if (shapes.empty() || !shapes.front()) return {};
  return ShapeNodesToGridNodes(shapes.front()->Nodes);
}

void BingoPanelBaseCtrl::SelectNode(const GridNodePtr& node, int32_t type) {
  if (!node) return;
  SelectNodes({node}, type);
}

// There is no break after a match, so a number found on two open cells sends two messages, unlike
// GetMissNodes, which takes the first.
void BingoPanelBaseCtrl::SelectNodeByNumber(int32_t number, int32_t type) {
  if (!grid_) return;
  for (const GridNodePtr& cell : grid_->AllNodes) {
    const Core::BingoNode* data = cell->NodeData.get();
    if (data && data->Number == number && data->SelectState != NodeSelectState::SelectedRight) {
      SelectNode(cell, type);
    }
  }
}

// The payload gets its own copy of the list, so it does not depend on the caller's vector. Null
// entries are passed on as they are.
void BingoPanelBaseCtrl::SelectNodes(const std::vector<GridNodePtr>& nodes, int32_t type) {
  if (nodes.empty()) return;
  auto msg = std::make_shared<NodeSelectMsg>();
  msg->A = vantor::Ref<BingoPanelBaseCtrl>(this);
  msg->B.assign(nodes.begin(), nodes.end());
  msg->C = type;
  CFramework::MessageManger::SendMessage(BingoGameEvent::SelectNode, ClientServerLib::Object(msg));
}

GridNodePtr BingoPanelBaseCtrl::GridNodeAt(int hori, int vert) const {
  if (!grid_ || hori < 0 || vert < 0 || hori >= grid_->horiCount() || vert >= grid_->vertiCount()) return nullptr;
  // Index in row order: with 5 columns, column 3 of row 2 is 2 * 5 + 3 = 13.
  const size_t index = static_cast<size_t>(vert) * static_cast<size_t>(grid_->horiCount()) + static_cast<size_t>(hori);
  if (index >= grid_->AllNodes.size()) return nullptr;
  GridNodePtr cell = grid_->AllNodes[index];
  // AllNodes follows the grid's own order; look the cell up directly when a rebuild moved it.
  if (cell && cell.get() == grid_->GetNode(hori, vert)) return cell;
  for (const GridNodePtr& c : grid_->AllNodes) {
    if (c.get() == grid_->GetNode(hori, vert)) return c;
  }
  return nullptr;
}

GridNodePtr BingoPanelBaseCtrl::BingoNodeToGridNode(const Core::BingoNode* node) const {
  return node ? GridNodeAt(node->HoriIndex, node->VertIndex) : nullptr;
}

GridNodePtr BingoPanelBaseCtrl::ShapeNodesToGridNode(const Core::BingoShapeNode* node) const {
  return node ? GridNodeAt(node->Hori, node->Vert) : nullptr;
}

// A node without a grid cell yields a null entry, so the output lines up with the input index by
// index; callers must check each entry.
std::vector<GridNodePtr> BingoPanelBaseCtrl::BingoNodeToGridNodes(const std::vector<Core::NodePtr>& nodes) const {
  std::vector<GridNodePtr> out;
  for (const auto& n : nodes) out.push_back(BingoNodeToGridNode(n.get()));
  return out;
}

// Keeps null entries in the same way, where BingoPanel::ShapeNodesToBingoNodes drops them.
std::vector<GridNodePtr> BingoPanelBaseCtrl::ShapeNodesToGridNodes(
    const std::vector<Core::ShapeNodePtr>& nodes) const {
  std::vector<GridNodePtr> out;
  for (const auto& n : nodes) out.push_back(ShapeNodesToGridNode(n.get()));
  return out;
}

}  // namespace Bingo::Common
