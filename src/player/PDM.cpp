/*
 * Changes the player's progress and moves it between memory and storage. The wealth, VIP and
 * experience functions check a change, write it into the loaded PlayerGD and announce it as a
 * message. The daily-collect record is kept apart, as text in the account data. Per-level tables
 * are queued with the account session that asked, then stored by a frame call, an explicit flush
 * or the closing of the account. ChangeAccount and Save rely on that queue being flushed before
 * the storage beneath it is closed or written.
 */
#include "player/PDM.h"

#include <algorithm>
#include <limits>

#include "foundation/CTuple.h"
#include "foundation/TimeHelper.h"
#include "framework/GameDataBaseManger.h"
#include "framework/MessageManger.h"
#include "framework/PathIds.h"
#include "framework/SchudleManger.h"
#include "framework/Util.h"
#include "player/DeferredCall.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "player/SampleDataKey.h"
#include "player/StorageKeys.h"
#include "framework/ProjectMessage.h"
#include "vantor/core/World.h"
#include "vantor/platform/PlayerPrefs.h"

using Bingo::Core::ItemType;
using Bingo::Core::ToolsItem;
using CFramework::AccountDataManager;
using ClientServerLib::CTuple;
using ClientServerLib::DateTime;
using ClientServerLib::Object;
using ClientServerLib::TimeHelper;
using ExcelReadCode::GameVipConfig;

namespace {

struct PendingTableSave {
  // Called only when the save is carried out, so the stored text reflects the table at that moment
  // and not at the time of the request.
  std::function<std::string()> text;
  // The account session the save was asked in; it is stored there or nowhere.
  uint64_t session = 0;
};

struct PdmState {
  std::map<std::string, PendingTableSave> pendingTables;
  PDM::VipTableSource vipSource;
  bool listening = false;
  // Frame-call keys of their own: the delayed announcements and the table saves.
  int64_t announceKey = CFramework::NewStorageCallKey();
  int tableSaveKey = CFramework::NewStorageCallKey();
};

// The state is created on first use, so the storage call keys are not requested during static
// initialisation.
PdmState& St() {
  static PdmState state;
  return state;
}

template <class V>
void Announce(int32_t code, V oldValue, V newValue) {
  CFramework::MessageManger::SendMessage(code, Object(CTuple<>::Create(oldValue, newValue)));
}

// Sends (old, the balance read at sending time) now or after `delay` seconds.
void AnnounceBalance(int32_t code, int64_t oldValue, float delay, int64_t (*balance)()) {
  if (delay > 0 && vantor::World::Current()) {
    if (CFramework::SchudleManger* scheduler = CFramework::SchudleManger::I()) {
      // The new balance is read when the message goes out. Adding 50 to 100 coins with a delay,
      // then silently taking 20 before it fires, sends (100, 130).
      scheduler->CallOnce(St().announceKey, CFramework::SchudleManger::Action([code, oldValue, balance] {
                            Announce(code, oldValue, balance());
                          }),
                          delay);
      return;
    }
  }
  // Nothing can wait for the delay: the change is not kept from the screens.
  Announce(code, oldValue, balance());
}

int64_t CoinBalance() {
  return PlayerGD::r().CoinCount;
}

int64_t DiamonBalance() {
  return PlayerGD::r().DiamonCount;
}

// Adds count to the balance the accessor names; false for a result below 0 or past 64 bits.
bool ChangeBalance(int64_t count, float delay, bool broadcast, int32_t code, int64_t PlayerGD::*field,
                   int64_t (*balance)()) {
  // A change of nothing succeeds, but it neither writes the record nor sends a message.
  if (count == 0) return true;
  const int64_t old = PlayerGD::r().*field;
  int64_t sum = 0;
  // Checked before anything is written, so a refused change leaves the balance as it was: 30 with
  // a count of -50 would give -20 and is refused.
  if (__builtin_add_overflow(old, count, &sum) || sum < 0) return false;
  PlayerGD::w().*field = sum;
  if (broadcast) AnnounceBalance(code, old, delay, balance);
  return true;
}

int64_t PowerSum() {
  const auto& powers = PlayerGD::r().PowerData;
  int64_t sum = 0;
  if (powers) {
    // Added up in 64 bits, because several 32-bit counts together may exceed the 32-bit range.
    for (const ToolsItem& item : *powers) sum += item.Count;
  }
  return sum;
}

// The flag decides only whether a dropped save is logged; a save from another session is not
// stored in either case.
void StoreTableSaves(bool sameSessionOnly) {
  auto& pending = St().pendingTables;
  // Each store may ask for more work; take what is queued now.
  auto saves = std::move(pending);
  // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly before
  // new requests arrive.
  pending.clear();
  for (auto& [key, save] : saves) {
    if (save.session != AccountDataManager::SessionId()) {
      if (sameSessionOnly)
        CFramework::Util::LogWarning("a level table save asked for another account was dropped");
      continue;
    }
    AccountDataManager::SetString(key, save.text(), true);
  }
}

// A closing account takes its pending table saves with it.
void ListenForAccountClose() {
  // The listener is added once and serves each later account as well; a second one would only find
  // the queue already emptied.
  if (St().listening) return;
  St().listening = true;
  AccountDataManager::AddBeforeCloseListener([] { StoreTableSaves(true); });
}

}  // namespace

// ---- wealth ----

bool PDM::ChangeCoin(int64_t count, float dealyBroadcaset, bool isBroadcaset) {
  return ChangeBalance(count, dealyBroadcaset, isBroadcaset, ProjectMessage::CoinCountChange,
                       &PlayerGD::CoinCount, &CoinBalance);
}

bool PDM::ChangeDiamon(int64_t count, float dealyBroadcaset, bool isBroadcaset) {
  return ChangeBalance(count, dealyBroadcaset, isBroadcaset, ProjectMessage::DiamonCountChange,
                       &PlayerGD::DiamonCount, &DiamonBalance);
}

// Unlike the coin and diamond changes, a count of 0 returns false here. Refusals happen before the
// list is touched, so a false result leaves it unchanged.
bool PDM::ChangePower(const std::optional<ToolsItem>& item, bool isBroadcaset) {
  if (!item || item->Count == 0) return false;
  const int64_t old = PowerSum();
  PlayerGD& gd = PlayerGD::r();
  ToolsItem* entry = nullptr;
  if (gd.PowerData) {
    for (ToolsItem& power : *gd.PowerData) {
      if (power.Type == item->Type) {
        entry = &power;
        break;
      }
    }
  }
  const int32_t have = entry ? entry->Count : 0;
  // A power the player does not hold cannot be reduced, and no entry is created for it.
  if (!entry && item->Count < 0) return false;
  int32_t sum = 0;
  // The sum must fit in 32 bits and stay at 0 or above: holding 3, a change of -5 is refused.
  if (__builtin_add_overflow(have, item->Count, &sum) || sum < 0) return false;
  if (!entry) {
    if (!gd.PowerData) gd.PowerData.emplace();
    gd.PowerData->push_back(ToolsItem(item->Type, 0));
    // The address is taken after the insertion, because adding to the list may move its elements.
    entry = &gd.PowerData->back();
  }
  entry->Count = sum;
  PlayerDataBase<PlayerGD>::Save(false);
  // Carries the totals over all powers, not the count of the changed one. With counts 3 and 4,
  // adding 2 to the first sends (7, 9).
  if (isBroadcaset) Announce<int64_t>(ProjectMessage::PowerDataChange, old, PowerSum());
  return true;
}

int32_t PDM::GetPowerCount(ItemType type) {
  const auto& powers = PlayerGD::r().PowerData;
  return ToolsItem::GetCount(powers ? &*powers : nullptr, type);
}

// ---- VIP ----

bool PDM::AddVipPoint(int32_t count, bool isBroadcast) {
  int32_t points = 0;
  // A total that does not fit in 32 bits is refused before anything is stored.
  if (__builtin_add_overflow(PlayerGD::r().NowVipPoint, count, &points)) return false;
  PlayerGD::w().NowVipPoint = points;
  auto row = GetVipConfig(PlayerGD::r().VipLevel + 1);
  // Points are not spent on a level; each NeedPoint is compared with the whole total. With 250
  // points and rows needing 100, 200 and 300, a player at level 0 ends at level 2, with one
  // message per level if broadcasting. The loop also ends when the next level has no row.
  while (row && row->NeedPoint < PlayerGD::r().NowVipPoint) {
    PlayerGD::w().VipLevel += 1;
    row = GetVipConfig(PlayerGD::r().VipLevel + 1);
    if (isBroadcast) CFramework::MessageManger::SendMessage(ProjectMessage::OnVipLevelChange);
  }
  return true;
}

// Null means that the table is missing or has no row for the level. The callers here take a
// missing next row as the top of the VIP ladder.
std::shared_ptr<const GameVipConfig> PDM::GetVipConfig(int32_t level) {
  std::shared_ptr<const VipRows> rows =
      St().vipSource ? St().vipSource()
                     : ExcelReader::TableDataMannager::I().GetTableRowDatas<GameVipConfig>();
  if (!rows) return nullptr;
  for (const auto& row : *rows) {
    if (row && row->Level == level) return row;
  }
  return nullptr;
}

float PDM::GetVipProgress() {
  const PlayerGD& gd = PlayerGD::r();
  auto next = GetVipConfig(gd.VipLevel + 1);
  // Covers the top level, shown as full, and keeps a requirement of 0 out of the division.
  if (!next || next->NeedPoint == 0) return 1.0f;
  return static_cast<float>(gd.NowVipPoint) / static_cast<float>(next->NeedPoint);
}

std::string PDM::GetVipProgressString() {
  const PlayerGD& gd = PlayerGD::r();
  auto next = GetVipConfig(gd.VipLevel + 1);
  // With no next requirement the points stand on both sides, so 250 points read "250/250".
  const int32_t need = (!next || next->NeedPoint == 0) ? gd.NowVipPoint : next->NeedPoint;
  return std::to_string(gd.NowVipPoint) + "/" + std::to_string(need);
}

void PDM::SetVipTableSource(VipTableSource source) {
  St().vipSource = std::move(source);
}

// ---- experience ----

bool PDM::AddLevelXp(const LevelUpNeedXp& levelUpNeedXp, int32_t xp,
                     const std::function<bool(int32_t)>& other, bool isBroadcaset) {
  // Returns true only when the level rises. False does not mean that the experience was refused:
  // it may have been added without reaching the next level.
  if (!levelUpNeedXp) return false;
  const int32_t oldLevel = PlayerGD::r().PlayerLevel;
  const int32_t needXp = levelUpNeedXp(oldLevel);
  int32_t total = 0;
  if (__builtin_add_overflow(PlayerGD::r().NowXpCount, xp, &total)) return false;
  PlayerGD::w().NowXpCount = total;
  // The new total is already stored here, so it is kept when it falls short or when `other` vetoes
  // the level. `other` is asked only once there is enough experience.
  if (total < needXp || (other && !other(oldLevel))) return false;
  PlayerGD& gd = PlayerGD::w();
  gd.PlayerLevel += 1;
  // The count restarts at 0 and one call gives at most one level. With 100 needed, 80 held and 30
  // added, the level rises and the 10 above the need are not carried over.
  gd.NowXpCount = 0;
  if (isBroadcaset) Announce<int32_t>(ProjectMessage::PlayerLevelUp, oldLevel, gd.PlayerLevel);
  return true;
}

float PDM::NowLevelUpProgress(const LevelUpNeedXp& levelUpNeedXp, const std::function<float(float)>& other) {
  const PlayerGD& gd = PlayerGD::r();
  return NowLevelUpProgress(gd.PlayerLevel, gd.NowXpCount, levelUpNeedXp, other);
}

float PDM::NowLevelUpProgress(int32_t level, int32_t xpCount, const LevelUpNeedXp& levelUpNeedXp,
                              const std::function<float(float)>& other) {
  float p = 0;
  const int32_t need = levelUpNeedXp ? levelUpNeedXp(level) : 0;
  // A need of 0 or less, or a missing function, leaves the progress at 0 and avoids the division.
  // The clamp applies before `other`, whose result is returned as it is.
  if (need > 0) p = std::clamp(static_cast<float>(xpCount) / static_cast<float>(need), 0.0f, 1.0f);
  return other ? other(p) : p;
}

// ---- the daily-collect record ----

std::vector<DateTime> PDM::GetCollectRecord() {
  ClientServerLib::NullableString text =
      AccountDataManager::GetString(SampleDataKey::DailyBounsRecord, std::nullopt);
  // Empty text is how SaveCollectRecord stores an empty record, so it is not treated as damage.
  if (!text || text->empty()) return {};
  try {
    return ClientServerLib::JsonHelper::DecodeJosn<std::vector<DateTime>>(*text);
  } catch (const std::exception& e) {
    PlayerRecordSaves::SetAsideDamagedText(SampleDataKey::DailyBounsRecord, *text, e.what());
    // The damaged text is kept aside; what stays under the key must read as a record.
    AccountDataManager::SetString(SampleDataKey::DailyBounsRecord, std::string(), true);
    return {};
  }
}

void PDM::SaveCollectRecord(const std::optional<std::vector<DateTime>>& record) {
  std::vector<DateTime> list;
  // A given list replaces the record, even when it is empty; only an absent one appends the
  // current time to what is stored.
  if (record) {
    list = *record;
  } else {
    list = GetCollectRecord();
    list.push_back(TimeHelper::Now());
  }
  std::string text = list.empty() ? std::string() : ClientServerLib::JsonHelper::ToJson(list);
  AccountDataManager::SetString(SampleDataKey::DailyBounsRecord, text, true);
}

void PDM::CheckRecord() {
  std::vector<DateTime> record = GetCollectRecord();
  if (record.empty()) return;
  const DateTime now = TimeHelper::Now();
  // A day already collected leaves the record alone, so a full streak of five stays visible until
  // the next day.
  if (TimeHelper::IsSameDay(record.back(), now)) return;
  // A full streak of five starts again; so does one with a gap the player missed a day in,
  // or a time after its successor (the clock was set back).
  bool broken = record.size() >= 5;
  // Walks from the newest entry to the oldest, comparing each with its successor and the newest
  // with the present time.
  for (size_t i = record.size(); !broken && i-- > 0;) {
    const DateTime& after = i + 1 == record.size() ? now : record[i + 1];
    const double days = (after - record[i]).TotalDays();
    // Measures elapsed time, not calendar days: Monday 00:30 to Tuesday 23:30 is about 1.96 days
    // and keeps the streak, while anything over 48 hours breaks it.
    if (days > 2.0 || days < 0) broken = true;
  }
  // Passes an empty list on purpose: an absent one would add today's entry instead of clearing the
  // record.
  if (broken) SaveCollectRecord(std::vector<DateTime>{});
}

bool PDM::TodayHaveRewward() {
  // Clears a broken streak first, so the record has to be read after this call and not before.
  CheckRecord();
  std::vector<DateTime> record = GetCollectRecord();
  if (record.empty()) return true;
  return !TimeHelper::IsSameDay(record.back(), TimeHelper::Now());
}

// ---- per-level tables ----

std::map<std::string, PDM::CachedTable>& PDM::Cache() {
  static std::map<std::string, CachedTable> cache;
  return cache;
}

void PDM::RequestTableSave(const std::string& key, std::function<std::string()> text) {
  ListenForAccountClose();
  // A later request for the same key replaces the earlier one, so each table is stored once per
  // round. The session is noted now, at the time of asking.
  St().pendingTables.insert_or_assign(key,
                                      PendingTableSave{std::move(text), AccountDataManager::SessionId()});
  // Asked again while pending: the frame call merges, and one lost with an old world is made anew.
  CFramework::CallAfterFrames(St().tableSaveKey, 1, [] { StoreTableSaves(true); });
}

void PDM::FlushTableSaves() {
  StoreTableSaves(true);
}

// ---- accounts and saving ----

bool PDM::ChangeAccount(const std::string& id) {
  // Checked before anything is closed, so a refused id leaves the current account open.
  if (!CFramework::IsSafeId(id)) {
    CFramework::Util::LogError("PDM: refused to open the account \"" + id + "\"");
    return false;
  }
  PlayerData::Clearn(true);
  PlayerGD::Clearn(true);
  PlayerGOD::Clearn(true);
  // Has to come before the cache is emptied and the account closed, because the queued saves
  // belong to the account being left.
  FlushTableSaves();
  Cache().clear();
  vantor::PlayerPrefs::Save();
  AccountDataManager::Close(true);
  CFramework::GameDataBaseManger* database = nullptr;
  // Without a world the database manager is not asked for, and the result then depends on the
  // account data alone.
  if (vantor::World::Current()) database = CFramework::GameDataBaseManger::I();
  if (database) database->Close();
  bool ok = AccountDataManager::Init(id, "");
  // Init stands to the left of the && so that the database is opened even when the account data
  // failed.
  if (database) ok = database->Init(id) && ok;
  return ok;
}

bool PDM::Save() {
  PlayerDataBase<PlayerData>::Save(true);
  PlayerDataBase<PlayerGD>::Save(true);
  PlayerDataBase<PlayerGOD>::Save(true);
  // The queued table texts go into the account data here, so this must precede the SaveData call
  // below.
  FlushTableSaves();
  bool ok = FlushPlayerStorage();
  // An account that is not open is skipped and not counted as a failure. SaveData is called even
  // if the step before it failed, and so are the preferences after it.
  if (AccountDataManager::isInit()) ok = AccountDataManager::SaveData(true) && ok;
  ok = vantor::PlayerPrefs::Save() && ok;
  return ok;
}

void PDM::ResetForTests() {
  Cache().clear();
  // Queued table saves are discarded without being stored. The close listener stays registered, so
  // its flag is left set.
  St().pendingTables.clear();
  St().vipSource = nullptr;
}
