#pragma once
// The view of one bingo card: lays the card's cells out on a grid over the card's cell area,
// makes one cell object per cell from a template, turns a tap into a SelectNode message,
// shakes a cell on a wrong daub and runs the four-step chain of a right daub. The looks
// (numbers, marks, effects) belong to the concrete game, through the virtual hooks.
//
//   auto* view = node->AddComponent<MyCardView>();
//   view->SetGridRect(cells); view->SetNodePrefab(cellTemplate);
//   view->InitPanel(engine->PanelDatas[0]);
//
// A cell's centre in the card's area: (startPos.x + w*column, startPos.y - h*row), rows going
// downward. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "bingo/BingoEngine.h"
#include "bingo/BingoPanel.h"
#include "bingo/PanelNumberCreater.h"
#include "foundation/TaskQuence.h"
#include "player/DataContanerBase.h"
#include "uitoolkit/SuperGird.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"

namespace Bingo::Core {

// Something on the card screen that takes taps.
class IPlaneEventObj {
 public:
  virtual ~IPlaneEventObj() = default;
  virtual void DoClick(vantor::Vector3 pos) = 0;
};

}  // namespace Bingo::Core

namespace Bingo::Common {

class BingoPanelBaseCtrl;

enum class BingoGameTask : int32_t { GameMainTask = 0, SelectNodeTask = 1 };
TW_ENUM(BingoGameTask, "Bingo.Common.BingoGameTask", GameMainTask, SelectNodeTask)

class BingoGridNode : public GridNode {
 public:
  Core::NodePtr NodeData;
  vantor::Ref<vantor::Node> NodeObj;
  // Filled by the concrete view.
  vantor::Ref<vantor::Node> numberText, selected, typeIcon, missedIcon, noNumber, background, autoSelected;
};

using GridNodePtr = std::shared_ptr<BingoGridNode>;

// The grid of one card: horiCount columns by vertCount rows, no data controller.
class BingoGrid : public SuperGird<BingoGridNode> {
 public:
  BingoGrid(int horiCount, int vertCount, float nodeWidth, float nodeHeight, vantor::Vector3 startPos);

  // Row by row (row 0 first), each row from column 0.
  std::vector<GridNodePtr> AllNodes;

  // Fills AllNodes when it is empty.
  void CreateNodesList();
  // nodes is a list of columns: the cell at row r, column k becomes nodes[k][r]; AllNodes is
  // then listed again. Lists too short for the grid leave those cells as they were.
  void ReBuildGrid(const std::vector<std::vector<GridNodePtr>>& nodes);
};

// The cells of one selection. A list of view cells has no stored form, so it is a type of its
// own rather than a plain vector (which the tuple would try to write as JSON).
struct GridNodeList : std::vector<GridNodePtr> {
  using std::vector<GridNodePtr>::vector;
};

// The payload of a cell selection message: the card's view, the cells, the daub type.
using NodeSelectMsg = ClientServerLib::CTuple<vantor::Ref<BingoPanelBaseCtrl>, GridNodeList, int32_t>;

// A record of the concrete game's use of a power.
class UsePowerParm : public DataContanerBase {
 public:
  UsePowerParm() = default;
  UsePowerParm(Core::ToolsItem item, std::vector<Core::NodePtr> nodes)
      : Item(item), Nodes(std::move(nodes)) {}
  Core::ToolsItem Item;
  std::vector<Core::NodePtr> Nodes;
};

class BingoPanelBaseCtrl : public vantor::Component, public Core::IPlaneEventObj {
 public:
  // A null card is ignored.
  virtual void InitPanel(const Core::PanelPtr& panelData);
  virtual void CreateGrid(int horiCount, int vertCount);
  virtual void CreateGridNodeItems();
  virtual void InitBingoGrideNode(BingoGridNode* node, vantor::Node* nodeObj);
  // A tap at a world position.
  void DoClick(vantor::Vector3 worldPos) override;
  virtual void UpdatePanelData(const Core::PanelPtr& panelData, bool isClearnOld);
  virtual void ShowPanelData() {}
  virtual void UpdatePanelAllNodes();
  virtual void DoSelectErrorNode(const std::shared_ptr<Core::NodeSelectResult>& result);
  virtual void DoNodeSelectErrorTask(const std::shared_ptr<Core::NodeSelectResult>& result);
  virtual void DoSelectRightNode(const std::shared_ptr<Core::NodeSelectResult>& result);
  virtual void DoSelectNodeRightTasks(const std::shared_ptr<Core::NodeSelectResult>& result);
  // Steps 1 to 3 of a right daub's chain: each must run the next step on `task` when its
  // animation is done. Empty here, so the chain stops at its first step.
  virtual void ShowNodeSelectRightAction(ClientServerLib::TaskQuence& task) { (void)task; }
  virtual void ShowToolItemCollectAni(ClientServerLib::TaskQuence& task) { (void)task; }
  virtual void ShowBingoEffect(ClientServerLib::TaskQuence& task) { (void)task; }
  // Step 4: announces SelectNodeTaskFinish with the daub's result.
  virtual void SelectNodeRightTaskFinish(ClientServerLib::TaskQuence& task);
  virtual void DoCallNumberThing(int32_t number) { (void)number; }
  // The cells of called numbers not yet daubed right, in call order.
  virtual std::vector<GridNodePtr> GetMissNodes(const std::vector<int32_t>* callNumbers);
  // The cells of the card's first rocket pattern, daubed ones included.
  virtual std::vector<GridNodePtr> GetUseRocketNodes();
  virtual void UseRocket() {}

  // One SelectNode message for the cell; nothing for none.
  void SelectNode(const GridNodePtr& node, int32_t type);
  // One message per cell with that number not yet daubed right.
  void SelectNodeByNumber(int32_t number, int32_t type);
  // One message with all the cells; nothing for an empty list.
  void SelectNodes(const std::vector<GridNodePtr>& nodes, int32_t type);

  GridNodePtr BingoNodeToGridNode(const Core::BingoNode* node) const;
  GridNodePtr ShapeNodesToGridNode(const Core::BingoShapeNode* node) const;
  std::vector<GridNodePtr> BingoNodeToGridNodes(const std::vector<Core::NodePtr>& nodes) const;
  std::vector<GridNodePtr> ShapeNodesToGridNodes(const std::vector<Core::ShapeNodePtr>& nodes) const;

  const Core::PanelPtr& PanelData() const { return panelData_; }
  BingoGrid* Grid() const { return grid_.get(); }
  vantor::Node* GridRect() const { return gridRect_.Get(); }
  void SetGridRect(vantor::Node* rect) { gridRect_ = vantor::Ref<vantor::Node>(rect); }
  vantor::Node* NodePrefab() const { return nodePrefab_.Get(); }
  void SetNodePrefab(vantor::Node* prefab) { nodePrefab_ = vantor::Ref<vantor::Node>(prefab); }
  std::shared_ptr<Core::PanelNumberCreater> NumberCreater;
  bool PlayerCanSelectNode = true;
  int32_t HoriCount = 5;
  int32_t VertCount = 5;

 protected:
  // A view going away lets go of the daub chains it still runs.
  void OnDestroy() override;

  // The grid cell at a column and row; none outside the grid.
  GridNodePtr GridNodeAt(int hori, int vert) const;

  Core::PanelPtr panelData_;
  std::unique_ptr<BingoGrid> grid_;
  vantor::Ref<vantor::Node> gridRect_;
  vantor::Ref<vantor::Node> nodePrefab_;
  // Right daubs whose chain has not ended. A chain's queue holds its result as its state and
  // the result holds the queue, so the pair is let go explicitly: when the chain ends, or
  // with the view.
  std::vector<std::shared_ptr<Core::NodeSelectResult>> runningChains_;
};

}  // namespace Bingo::Common
