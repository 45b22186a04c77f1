/*
 * Links bingo models to their views, sorts item kinds into power groups and moves the puzzle table
 * to and from the resource server. View lookups go from a cell to its card, then to the view
 * reference filed on that card, and yield null wherever a link is missing. The puzzle exchange
 * compares two version numbers, transfers the table in one direction and copies the version across
 * only after success. Results arrive through callbacks: at once when no request is needed,
 * otherwise when the web answer comes.
 */
#include "bingo/BingoPCF.h"

#include <algorithm>
#include <exception>
#include <map>

#include "bingo/BingoPCD.h"
#include "foundation/JsonHelper.h"
#include "foundation/MessageItem.h"
#include "foundation/RandomHelper.h"
#include "foundation/StringHelper.h"
#include "framework/AppConst.h"
#include "framework/Util.h"
#include "framework/WWWResouceMannager.h"
#include "player/PDM.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "player/SampleDataKey.h"
#include "framework/ProjectDefine.h"

namespace Bingo::Common {

using Core::ItemType;
using PuzzleTable = PDM::LevelTable<PuzzleDeatil>;

std::shared_ptr<NodeSelectMsg> BingoPCF::CreateNodeSelectMsg(BingoPanelBaseCtrl* panel, GridNodePtr node,
                                                             int32_t selectType) {
  auto msg = std::make_shared<NodeSelectMsg>();
  msg->A = vantor::Ref<BingoPanelBaseCtrl>(panel);
  // A null cell leaves the list empty, which BingoGameRuleBase::DoSelectNode treats as nothing to
  // do.
  if (node) msg->B.push_back(std::move(node));
  msg->C = selectType;
  return msg;
}

BingoPanelBaseCtrl* BingoPCF::GetPanelCtrl(Core::BingoPanel* panel) {
  if (!panel) return nullptr;
  // The card holds a reference rather than a bare pointer, so a destroyed view reads as null here.
  return GetItemObj<vantor::Ref<BingoPanelBaseCtrl>>(panel, vantor::Ref<BingoPanelBaseCtrl>()).Get();
}

BingoPanelBaseCtrl* BingoPCF::GetPanelCtrl(const Core::BingoNode* node) {
  return node ? GetPanelCtrl(node->Panel) : nullptr;
}

GridNodePtr BingoPCF::ToGridNode(const Core::BingoNode* node) {
  BingoPanelBaseCtrl* view = GetPanelCtrl(node);
  return view ? view->BingoNodeToGridNode(node) : nullptr;
}

GridNodePtr BingoPCF::ToGridNode(const Core::BingoShapeNode* node, Core::BingoPanel* panel) {
  if (!node || !panel) return nullptr;
  BingoPanelBaseCtrl* view = GetPanelCtrl(panel);
  return view ? view->ShapeNodesToGridNode(node) : nullptr;
}

// Debug mode unlocks every count; otherwise the count itself must be listed, so having 4 unlocked
// does not imply 2.
bool BingoPCF::CardCountIsUnlock(int32_t cardCount) {
  if (CFramework::AppConst::DebugMode) return true;
  const auto& unlocked = PlayerGD::r().UnLockCardCounts;
  return std::find(unlocked.begin(), unlocked.end(), cardCount) != unlocked.end();
}

PuzzleDeatil BingoPCF::GetPuzzleDetail(int32_t id, int32_t puzzleCount) {
  return PDM::GetLevelData<PuzzleDeatil>(SampleDataKey::puzzleDetailData, id, PuzzleDeatil(puzzleCount), true);
}

// With server version 5 and local 3 the table is downloaded and local becomes 5; with server 3 and
// local 5 it is uploaded and server becomes 5. A failed transfer leaves both versions as they
// were, so the next check tries again. Equal versions report success without any request.
void BingoPCF::CheckSyncPuzzleDatail(Callback syncCallback) {
  const int64_t server = PlayerGD::r().ServerPuzzleVersion;
  const int64_t local = PlayerGOD::r().LocalPuzzleVersion;
  if (server == local) {
    if (syncCallback) {
      // An exception from the callback is logged and goes no further on this immediate path; the
      // transfer paths below call it without such a guard.
      try {
        syncCallback(true);
      } catch (const std::exception& e) {
        CFramework::Util::LogException(e);
      }
    }
    return;
  }
  if (server > local) {
    DownloadPuzzleDeatil([syncCallback](bool ok) {
      if (ok) PlayerGOD::w().LocalPuzzleVersion = PlayerGD::r().ServerPuzzleVersion;
      if (syncCallback) syncCallback(ok);
    });
  } else {
    UploadPuzzleDetail([syncCallback](bool ok) {
      if (ok) PlayerGD::w().ServerPuzzleVersion = PlayerGOD::r().LocalPuzzleVersion;
      if (syncCallback) syncCallback(ok);
    });
  }
}

std::string BingoPCF::PuzzleFileName() {
  const std::string& id = PlayerData::r().GameId;
  if (id.empty()) return {};
  for (char c : id) {
    // The ranges are spelled out so the test does not depend on the locale. One character outside
    // them gives an empty name, and both transfers then report false without sending anything.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_';
    if (!plain) return {};
  }
  return std::string(SampleDataKey::puzzleDetailData) + "_" + id + ".txt";
}

void BingoPCF::DownloadPuzzleDeatil(Callback callback) {
  const std::string fileName = PuzzleFileName();
  if (fileName.empty()) {
    if (callback) callback(false);
    return;
  }
  CFramework::WWWResouceMannager::I()->RequestWebServer(
      ProjectDefine::DownloadGameFileUrl() + fileName, [callback](bool ok, const std::vector<uint8_t>& bytes) {
        // The result turns true only when the answer arrived, decoded and was accepted by the
        // cache. Exceptions are caught here so that the callback still runs, with false.
        bool result = false;
        if (ok) {
          try {
            // The whole text is decoded into a new table before the cache is touched, so an
            // unreadable file leaves the cached progress in place.
            auto table = std::make_shared<PuzzleTable>(ClientServerLib::JsonHelper::DecodeJosn<PuzzleTable>(
                ClientServerLib::StringHelper::Utf8ToString(bytes)));
            result = PDM::SetCacheLevelData<PuzzleDeatil>(SampleDataKey::puzzleDetailData, table);
          } catch (const std::exception& e) {
            CFramework::Util::LogWarning(std::string("puzzle file unreadable: ") + e.what());
            result = false;
          }
        }
        if (callback) callback(result);
      });
}

void BingoPCF::UploadPuzzleDetail(Callback callback) {
  auto table = PDM::GetCacheLevelData<PuzzleDeatil>(SampleDataKey::puzzleDetailData);
  const std::string fileName = PuzzleFileName();
  // An empty or absent table is not sent, so it cannot replace the progress held by the server.
  if (fileName.empty() || !table || table->empty()) {
    if (callback) callback(false);
    return;
  }
  const std::vector<uint8_t> bytes = ClientServerLib::StringHelper::ToUtf8(ClientServerLib::JsonHelper::ToJson(*table));
  CFramework::WWWResouceMannager::I()->UpLoadFile(
      ProjectDefine::UploadGameFileUrl(), bytes, fileName, [callback](bool ok, const std::string& text) {
        bool result = false;
        if (ok) {
          try {
            // A completed request is not enough: the reply must also decode to a message whose SC
            // is 1. An unreadable reply counts as failure.
            result = ClientServerLib::JsonHelper::DecodeJosn<ClientServerLib::MessageItem<>>(text).SC == 1;
          } catch (const std::exception& e) {
            CFramework::Util::LogWarning(std::string("puzzle upload reply unreadable: ") + e.what());
          }
        }
        if (callback) callback(result);
      });
}

ItemType BingoPCF::ExchangeToolType(ItemType type) {
  switch (type) {
    case ItemType::CoinTool:
      return ItemType::Coin;
    case ItemType::XpTool:
      return ItemType::Xp;
    case ItemType::DiamondTool:
      return ItemType::Diamond;
    case ItemType::BingoTool:
      return ItemType::Bingo;
    // Kinds without a counterpart come back unchanged, so callers can pass any item kind.
    default:
      return type;
  }
}

bool BingoPCF::IsAutoSelectTools(ItemType type) { return GetAutoSelectCount(type) > 0; }

// Zero doubles as the answer for kinds that are not automatic selections, and IsAutoSelectTools
// relies on that.
int32_t BingoPCF::GetAutoSelectCount(ItemType type) {
  switch (type) {
    case ItemType::AutoSelect1:
      return 1;
    case ItemType::AutoSelect2:
      return 2;
    case ItemType::AutoSelect3:
      return 3;
    case ItemType::AutoSelect4:
      return 4;
    default:
      return 0;
  }
}

bool BingoPCF::IsGatherPower(ItemType type) {
  return type == ItemType::BasicPower || type == ItemType::RarePower || type == ItemType::EpicPower ||
         type == ItemType::OtherPower || type == ItemType::Power;
}

// Group kinds count as powers as well as the single kinds in AllPowers. That list leaves out the
// other group, so a kind found only there gives false although OtherPower itself gives true.
bool BingoPCF::IsPower(ItemType type) {
  if (IsGatherPower(type)) return true;
  const auto& all = BingoPCD::AllPowers();
  return std::find(all.begin(), all.end(), type) != all.end();
}

std::optional<std::vector<ItemType>> BingoPCF::GetPowerGather(ItemType type) {
  // The groups are arrays of different lengths, hence the generic lambda; each call returns a
  // fresh copy that the caller may reorder.
  auto of = [](const auto& group) { return std::vector<ItemType>(group.begin(), group.end()); };
  switch (type) {
    case ItemType::BasicPower:
      return of(BingoPCD::BasicPower);
    case ItemType::RarePower:
      return of(BingoPCD::RarePower);
    case ItemType::EpicPower:
      return of(BingoPCD::EpicPower);
    case ItemType::OtherPower:
      return of(BingoPCD::OtherPower);
    case ItemType::Power:
      return BingoPCD::AllPowers();
    default:
      return std::nullopt;
  }
}

// The group is shuffled once and then walked in a circle, so the counts of two kinds differ by at
// most one. Seven draws over the three basic powers give 3, 2 and 2, with chance deciding which
// kind gets the extra one.
std::vector<Core::ToolsItem> BingoPCF::CreateGatherItems(ItemType type, int32_t count) {
  std::optional<std::vector<ItemType>> group = GetPowerGather(type);
  if (!group || group->empty() || count <= 0) return {};
  // This shuffles the local copy, so the shared group order stays fixed.
  ClientServerLib::RandomHelper::Confuse(*group, 0);
  std::vector<Core::ToolsItem> items;
  for (int32_t i = 0; i < count; ++i) {
    const ItemType kind = (*group)[static_cast<size_t>(i) % group->size()];
    auto it = std::find_if(items.begin(), items.end(), [kind](const Core::ToolsItem& t) { return t.Type == kind; });
    if (it == items.end()) {
      items.emplace_back(kind, 1);
    } else {
      ++it->Count;
    }
  }
  return items;
}

}  // namespace Bingo::Common
