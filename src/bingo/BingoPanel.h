#pragma once
// A bingo card: a grid of cells with numbers, daub states and items, a map from number to
// cell, the bingos it has won and its own pattern grid of the same size. Cards, cells and
// records are shared objects (identity matters); a cell's and a card's back references are
// plain pointers to their owners, which outlive them while the card is in use.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "bingo/BingoShape.h"
#include "player/ToolsItem.h"
#include "foundation/CTuple.h"
#include "foundation/Reflection.h"
#include "foundation/TaskQuence.h"
#include "player/DataContanerBase.h"

namespace Bingo::Core {

class BingoEngine;
class BingoPanel;

enum class PanelSate : int32_t {
  None = 0,
  StartInit = 1,
  Operation = 2,
  CantOpration = 3,
  BingoRight = 4,
  BingoError = 5
};
TW_ENUM(PanelSate, "Bingo.Core.PanelSate", None, StartInit, Operation, CantOpration, BingoRight, BingoError)

enum class NodeSelectState : int32_t { UnSelected = 0, SelectedRight = 1, SelectedError = 2, WaitSelect = 3 };
TW_ENUM(NodeSelectState, "Bingo.Core.NodeSelectState", UnSelected, SelectedRight, SelectedError, WaitSelect)

enum class BingoType : int32_t { ShapeBingo = 0, ToolsBingo = 1, SpecilBingo = 2, Other = 3 };
TW_ENUM(BingoType, "Bingo.Core.BingoType", ShapeBingo, ToolsBingo, SpecilBingo, Other)

// (A column, B row, C number).
using PanelNumber = ClientServerLib::CTuple<int32_t, int32_t, int32_t>;
using PanelNumbers = std::vector<std::shared_ptr<PanelNumber>>;

// Cells, won bingos and daub results carry named values besides their own fields, as the
// card does (a game files its own marks on them).
class BingoNode : public DataContanerBase {
 public:
  BingoNode(BingoPanel* panel, int32_t hori, int32_t vert) : Panel(panel), HoriIndex(hori), VertIndex(vert) {}
  virtual ~BingoNode() = default;

  bool PosIsEqueal(const BingoNode* other) const {
    return other != nullptr && other->HoriIndex == HoriIndex && other->VertIndex == VertIndex;
  }
  // The pattern cell at the same position of the card's grid.
  BingoShapeNode* ToShapeNode() const;
  // Replaces the cell's item; no item changes nothing.
  void ChangeItemType(const std::optional<ToolsItem>& item) {
    if (item) ItemType = *item;
  }

  // False for no cell or card, and for the centre cell.
  static bool NoCenter(const BingoNode* node);
  // The cell and its card exist and the cell is not daubed right.
  static bool NoSelect(const BingoNode* node);
  // The cell and its card exist, it holds no item and it is untouched.
  static bool NoSelectAndUse(const BingoNode* node);

  int32_t Id = 0;
  BingoPanel* Panel = nullptr;
  int32_t HoriIndex = 0;
  int32_t VertIndex = 0;
  // -1: no number.
  int32_t Number = -1;
  NodeSelectState SelectState = NodeSelectState::UnSelected;
  ToolsItem ItemType;
};

using NodePtr = std::shared_ptr<BingoNode>;
using NodeCondition = std::function<bool(const BingoNode*)>;

class PanelBingoInfo : public DataContanerBase {
 public:
  explicit PanelBingoInfo(Core::BingoType type) : BingoType(type) {}
  PanelBingoInfo(Core::BingoType type, const std::vector<NodePtr>& nodes) : BingoType(type), Nodes(nodes) {}
  virtual ~PanelBingoInfo() = default;

  // Same kind and, for pattern bingos, the same pattern; otherwise the same cell positions.
  virtual bool IsSame(const PanelBingoInfo* other) const;

  Core::BingoType BingoType;
  std::vector<NodePtr> Nodes;
  int32_t ShapeId = 0;
};

using BingoInfoPtr = std::shared_ptr<PanelBingoInfo>;

class NodeSelectResult : public DataContanerBase {
 public:
  NodePtr Node;
  std::shared_ptr<BingoPanel> Panel;
  int32_t SelectType = 0;
  // The daub's own animation steps, filled by the card view.
  std::shared_ptr<ClientServerLib::TaskQuence> TaskQuence;
  bool IsGameOver = false;
  std::vector<ShapeItemPtr> ShapeItems;
  std::vector<BingoInfoPtr> BingoInfos;
};

// A card also carries named values (its view is filed under "ObjItemKey").
class BingoPanel : public DataContanerBase, public std::enable_shared_from_this<BingoPanel> {
 public:
  using NodeCreaterFn = std::function<NodePtr(BingoPanel* panel, int32_t hori, int32_t vert)>;
  using NumberCreaterFn = std::function<std::optional<PanelNumbers>(BingoPanel* panel)>;

  BingoPanel(BingoEngine* engine, std::shared_ptr<BingoShape> shapeManager);
  virtual ~BingoPanel() = default;
  BingoPanel(const BingoPanel&) = delete;
  BingoPanel& operator=(const BingoPanel&) = delete;

  void InitPanel();
  void CreateNodes();
  void CreateNumber();
  void InitNumberToNodeMap();

  virtual void UpdatePanelState(Core::PanelSate state) { PanelSate = state; }
  virtual void CreateNumberPre() {}

  NodePtr GetNode(int32_t hori, int32_t vert) const;
  std::optional<std::vector<NodePtr>> GetHoriNodes(int32_t vert) const;
  std::optional<std::vector<NodePtr>> GetVertNodes(int32_t hori) const;
  // The centre cell (odd width and height only), or none.
  NodePtr GetCenterNode() const;
  bool IsCenter(const BingoNode* node) const;

  int32_t GetBingoCount(Core::BingoType type) const;
  void AddBingoInfo(Core::BingoType type, const std::vector<NodePtr>& nodes);
  void AddShapeBingoInfo(int32_t shapeId, const std::vector<NodePtr>& nodes);

  // The cells meeting every condition (tested in order); empty for no conditions.
  std::vector<NodePtr> FindAllNodes(const std::vector<NodeCondition>& conditions) const;
  // One qualifying cell, scanning from a random start; none for no conditions.
  NodePtr RandomFindNode(const std::vector<NodeCondition>& conditions) const;
  virtual NodePtr FindCanUseNoCenterNode(const std::vector<NodeCondition>& conditions) const;
  virtual std::vector<NodePtr> FindCanUseNoCenterNodes(const std::vector<NodeCondition>& conditions) const;
  // Calls action on the cells in order until it returns false.
  void OprationNodes(const std::function<bool(const NodePtr&)>& action) const;

  std::vector<NodePtr> ShapeNodesToBingoNodes(const std::vector<ShapeNodePtr>& shapeNodes) const;
  NodePtr ShapeNodeToBingoNode(const BingoShapeNode* shapeNode) const;
  // Completed patterns through the cell that this card has not won yet, in id order.
  virtual std::vector<ShapeItemPtr> GetNewShapeNodes(const BingoNode* node) const;
  // Puts each item Count times on free cells (no item, untouched, not the centre); returns
  // the cells that got one, in placing order.
  virtual std::vector<NodePtr> RandomCreateToolItem(const std::vector<ToolsItem>& items,
                                                    const std::vector<NodeCondition>& conditions);
  virtual std::vector<ShapeItemPtr> GetUseRoketSelectShape(int32_t count) const;

  static bool CanOpration(const BingoPanel* panel) {
    return panel != nullptr && panel->PanelSate == Core::PanelSate::Operation;
  }

  int32_t PanelId = 0;
  BingoEngine* Engine = nullptr;
  Core::PanelSate PanelSate = Core::PanelSate::StartInit;
  int32_t HoriCount = 0;
  int32_t VertCount = 0;
  // NodeTable[vert][hori].
  std::vector<std::vector<NodePtr>> NodeTable;
  std::vector<NodePtr> AllNodes;
  std::map<int32_t, NodePtr> NumberToNodeMap;
  int32_t TargetBingoCount = 0;
  std::vector<BingoInfoPtr> BingoInfos;
  std::shared_ptr<BingoShape> ShapeManager;
  NodeCreaterFn NodeCreater;
  NumberCreaterFn NumberCreater;

 protected:
  static bool MeetsAll(const std::vector<NodeCondition>& conditions, const BingoNode* node);
};

}  // namespace Bingo::Core
