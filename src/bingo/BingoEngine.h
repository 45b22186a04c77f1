#pragma once
// The rules of one bingo game, apart from any view: the cards, the game state, whether a daub
// is right, what a right daub wins, items placed on cards, and the end of the game. Changes
// are announced on the message bus as BingoGameEvent (delivered on a later frame). A concrete
// game derives from it and overrides the hooks (bingos a card may reach, where the card
// numbers and the numbers to call come from, what a daub rewards), and sets its companions:
// the outcome plan, the number filler and the power cycle.
//
//   auto engine = std::make_shared<MyEngine>(7);
//   engine->Init(BingoEngine::PanelCount);
//   engine->DoGameStart();
//   auto result = engine->DoSelectNode(card, cell, BCCDAF::Nst_Player);
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bingo/BingoPanel.h"
#include "foundation/Reflection.h"
#include "foundation/StringHelper.h"

namespace Bingo::Core {

class BingoRewardCtrl;
class PanelNumberCreater;
class BingoPowers;

enum class BingoGameState : int32_t { None = 0, Init = 1, PlayIng = 2, Stop = 3, GameOver = 4 };
TW_ENUM(BingoGameState, "Bingo.Core.BingoGameState", None, Init, PlayIng, Stop, GameOver)

enum class BingoGameEvent : int32_t {
  StartCallNumber = 0,
  CallNumber = 1,
  CallNumberFinish = 2,
  CallNumberSpeechChange = 3,
  CallNumberTimeUpate = 4,
  CallNumberTimeFinish = 5,
  AddCallNumber = 6,
  SelectNode = 7,
  SelectRightNode = 8,
  SelectNodeTaskFinish = 9,
  SelectErrorNode = 10,
  UsePowers = 11,
  PowerChargeUpdate = 12,
  PowerStateChange = 13,
  GetBingo = 14,
  BingoFail = 15,
  GameMainStateChange = 16,
  IsAutoSelectChange = 17,
  GameOver = 18,
  PageChange = 19,
};
TW_ENUM(BingoGameEvent, "Bingo.Core.BingoGameEvent", StartCallNumber, CallNumber, CallNumberFinish,
        CallNumberSpeechChange, CallNumberTimeUpate, CallNumberTimeFinish, AddCallNumber, SelectNode,
        SelectRightNode, SelectNodeTaskFinish, SelectErrorNode, UsePowers, PowerChargeUpdate,
        PowerStateChange, GetBingo, BingoFail, GameMainStateChange, IsAutoSelectChange, GameOver, PageChange)

// The bingo module's shared constants and two small functions.
class BCCDAF {
 public:
  // Game-over reasons.
  static constexpr int32_t GO_TimeOver = 0;
  static constexpr int32_t GO_Player = 1;
  static constexpr int32_t GO_NoPanel = 2;
  static constexpr int32_t GO_Rocket = 2;  // the same value as GO_NoPanel
  static constexpr int32_t GO_ForceQuit = 5;
  // Daub types.
  static constexpr int32_t Nst_Player = 0;
  static constexpr int32_t Nst_Auto = 1;
  static constexpr int32_t Nst_Tools = 2;
  static constexpr int32_t Nst_StartFree = 3;
  static constexpr int32_t Nst_Rocket = 4;
  static constexpr int32_t Nst_Guide = 5;

  // count distinct integers of min ... max - 1 in random order; none when the range holds
  // fewer than count.
  static std::optional<std::vector<int32_t>> RandomCreateNumbers(int32_t min, int32_t max, int32_t count);
  // No item: whether type is None; otherwise whether the item is of that kind.
  static bool IsEqueal(const ToolsItem* item, ItemType type) {
    return item ? item->Type == type : type == ItemType::None;
  }
};

using PanelPtr = std::shared_ptr<BingoPanel>;
using PanelFilter = std::function<bool(const BingoPanel*)>;

class BingoEngine {
 public:
  static inline int32_t PanelCount = 2;
  static inline int32_t PerCardBet = 2;
  static inline std::vector<int32_t> PerCardBetValues = {1, 2, 5, 8, 10};
  // The engine most recently made with an id (not owned).
  static inline BingoEngine* LastEngine = nullptr;

  BingoEngine() = default;
  explicit BingoEngine(int32_t engineId);
  virtual ~BingoEngine();
  BingoEngine(const BingoEngine&) = delete;
  BingoEngine& operator=(const BingoEngine&) = delete;

  virtual void Init(int32_t panelCount);
  virtual void InitPanels(const std::vector<PanelPtr>& panels);
  virtual PanelPtr PanelCreater(int32_t id);
  virtual int32_t GetPanelTargetBingoCount(int32_t panelId) {
    (void)panelId;
    return 0;
  }
  virtual std::optional<PanelNumbers> PanelNumberCreater(BingoPanel* panel) {
    (void)panel;
    return std::nullopt;
  }
  virtual std::vector<NodePtr> RandomCrateToolItemPerPanel(const std::vector<ToolsItem>& items,
                                                           const PanelFilter& filter,
                                                           const std::vector<NodeCondition>& conditions);
  virtual std::optional<std::vector<int32_t>> GetWillCallNumbers() { return std::nullopt; }
  virtual std::vector<NodePtr> RandomCrateToolItemFast(const std::vector<ToolsItem>& items,
                                                       const PanelFilter& filter,
                                                       const std::vector<NodeCondition>& conditions);
  virtual std::vector<NodePtr> RandomCrateToolItem(const std::vector<ToolsItem>& items,
                                                   const PanelFilter& filter,
                                                   const std::vector<NodeCondition>& conditions);
  virtual void DoGameStart();
  virtual void UpdateGameState(BingoGameState state);
  virtual void DoGameOver(int32_t overType);
  virtual std::shared_ptr<NodeSelectResult> DoSelectNode(const PanelPtr& panel, const NodePtr& node,
                                                         int32_t selectType);
  virtual bool CheckNodeSelectRight(const PanelPtr& panel, const NodePtr& node, int32_t selectType);
  virtual std::shared_ptr<NodeSelectResult> DoSelectRightNode(const PanelPtr& panel, const NodePtr& node,
                                                              int32_t selectType);
  // The steps of a right daub, in this order.
  virtual void InitSelectNodeShapeItems(NodeSelectResult& result);
  virtual void DoNodeSelectRewards(NodeSelectResult& result);
  virtual void InitNodeSelectParmBingoInfo(NodeSelectResult& result);
  virtual void InitNodeSelectParmBingoInfoFinish(NodeSelectResult& result);
  virtual void DoCheckPowerIsFullAndUse(NodeSelectResult& result) { (void)result; }
  virtual void NodeSelectOtherSpecilOpration(NodeSelectResult& result);
  virtual std::shared_ptr<NodeSelectResult> DoSelectErrorNode(const PanelPtr& panel, const NodePtr& node,
                                                              int32_t selectType);
  virtual void SetIsAutoSelect(bool flag);
  virtual void AddCallNumber(int32_t count);

  std::vector<PanelPtr> FindPanels(const PanelFilter& filter) const;
  NodePtr RandomGetCanUseNoCenterNode(const PanelFilter& filter,
                                      const std::vector<NodeCondition>& conditions) const;
  // May return a cell more than once while the conditions still hold for it.
  std::vector<NodePtr> RandomGetNodes(int32_t count, const PanelFilter& filter,
                                      const std::vector<NodeCondition>& conditions) const;
  // One entry per card passing both filters: its centre, or none for a card without one.
  std::vector<NodePtr> GetAllPanelCenterNodes(const PanelFilter& panelFilter,
                                              const PanelFilter& filter) const;

  template <class T>
  std::string GetNRRKey(const T& key) const {
    return ClientServerLib::StringHelper::GetObjectKey(key);
  }
  template <class T>
  int32_t GetNRR(const T& key) const {
    auto it = NRRS.find(GetNRRKey(key));
    return it == NRRS.end() ? 0 : it->second;
  }
  template <class T, class F>
  void UpdateNRR(const T& key, F&& change) {
    const std::string name = GetNRRKey(key);
    auto it = NRRS.find(name);
    const int32_t next = change(it == NRRS.end() ? 0 : it->second);
    NRRS[name] = next;
  }
  template <class T>
  bool NRRHas(const T& key) const {
    return NRRS.count(GetNRRKey(key)) > 0;
  }
  void ClearnNRR() { NRRS.clear(); }

  int32_t EngineId = 0;
  std::function<PanelPtr(int32_t id)> OutPanelCreater;
  std::vector<PanelPtr> PanelDatas;
  bool IsAutoSelect = false;
  BingoGameState GameState = BingoGameState::None;
  std::shared_ptr<BingoRewardCtrl> RewardCtrl;
  std::shared_ptr<Core::PanelNumberCreater> NumberCreater;
  std::shared_ptr<BingoPowers> PowersManager;
  std::map<std::string, int32_t> NRRS;
};

}  // namespace Bingo::Core
