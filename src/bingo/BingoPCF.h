#pragma once
// The bingo module's shared functions: finding a model's view, card-count unlocks, tests on
// item kinds for powers, random power draws, and the per-level puzzle progress with its
// exchange with the resource server. Main thread only; web answers arrive on a later frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bingo/BingoPanel.h"
#include "bingo/BingoPanelBaseCtrl.h"
#include "bingo/PuzzleDeatil.h"
#include "player/ToolsItem.h"
#include "player/DataContanerBase.h"

namespace Bingo::Common {

class BingoPCF {
 public:
  using ItemType = Core::ItemType;
  using Callback = std::function<void(bool ok)>;

  // The value filed under "ObjItemKey" as T: dv for no container or when nothing is filed, T's
  // null when a null or a value of another type is filed. dv is not stored.
  template <class T>
  static T GetItemObj(DataContanerBase* dataContaner, T dv) {
    if (!dataContaner) return dv;
    auto it = dataContaner->find(kItemObjKey);
    if (it == dataContaner->end()) return dv;
    const T* value = it->second.TryGet<T>();
    return value ? *value : T{};
  }
  template <class T>
  static void SetItemObj(DataContanerBase* dataContaner, T obj) {
    if (!dataContaner) return;
    dataContaner->AddData(kItemObjKey, std::move(obj));
  }

  static std::shared_ptr<NodeSelectMsg> CreateNodeSelectMsg(BingoPanelBaseCtrl* panel, GridNodePtr node,
                                                            int32_t selectType);
  // The grid cell of a card cell or pattern cell in its card's view; none without a live view.
  static GridNodePtr ToGridNode(const Core::BingoNode* node);
  static GridNodePtr ToGridNode(const Core::BingoShapeNode* node, Core::BingoPanel* panel);
  // The live view of a card; none when the card has none or it was destroyed.
  static BingoPanelBaseCtrl* GetPanelCtrl(const Core::BingoNode* node);
  static BingoPanelBaseCtrl* GetPanelCtrl(Core::BingoPanel* panel);

  static bool CardCountIsUnlock(int32_t cardCount);

  // The level's record; a new one with puzzleCount free pieces is stored when there is none.
  static PuzzleDeatil GetPuzzleDetail(int32_t id, int32_t puzzleCount);
  // Brings the puzzle table and the server's copy to the same version, in the direction of the
  // newer one.
  static void CheckSyncPuzzleDatail(Callback syncCallback);
  static void DownloadPuzzleDeatil(Callback callback);
  static void UploadPuzzleDetail(Callback callback);
  // The puzzle file's name, "datakey_204_<game id>.txt"; empty when the account's game id is
  // missing or holds anything but letters, digits, '-' and '_' (it becomes part of an address).
  static std::string PuzzleFileName();

  static ItemType ExchangeToolType(ItemType type);
  static bool IsAutoSelectTools(ItemType type);
  static int32_t GetAutoSelectCount(ItemType type);
  static bool IsPower(ItemType type);
  static bool IsGatherPower(ItemType type);
  // The kinds of a power group; none for a kind that is no group.
  static std::optional<std::vector<ItemType>> GetPowerGather(ItemType type);
  // count draws over the group, each kind once before any repeats, tallied per kind in the order
  // first drawn. A kind that is no group, or a count of 0 or less, gives none.
  static std::vector<Core::ToolsItem> CreateGatherItems(ItemType type, int32_t count);

 private:
  static constexpr const char* kItemObjKey = "ObjItemKey";
};

}  // namespace Bingo::Common
