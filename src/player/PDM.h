#pragma once
// The one entry through which the player's wealth and progress change: coins, diamonds,
// powers, VIP points and level, experience and player level. Every change goes into the game
// record (PlayerGD) and is announced on the bus with CTuple(old, new) (ProjectMessage), so
// the top bar and other screens can animate it. Also: the daily-collect record behind the
// daily bonus, per-level tables kept in the account store, the account change and the full
// flush of the player's data.
//
//   PDM::ChangeCoin(-bet, 0, true);            // false: refused, nothing changed or sent
//   PDM::ChangeCoin(win, 1.0f, true);          // announced 1 s later with the balance then
//   PDM::AddVipPoint(500, true);               // one OnVipLevelChange per level gained
//   int stars = PDM::GetLevelData<int>("datakey_210", 3);
//
// Refusals are results, not errors: an overdraft, a change past the 64-bit range, a negative
// diamond balance, a power removal beyond the stock or a count past the 32-bit range leave
// everything as it was and send nothing.
//
// Saves: a per-level table reaches the account store on the next frame and its file 15
// frames later. A save still pending when the account closes is stored into that account
// first, so nothing of one account ever lands in the next. Save() writes everything now;
// quitting calls it. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "player/ToolsItem.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeJson.h"
#include "foundation/JsonHelper.h"
#include "foundation/tables/ExcelReadCode.h"
#include "foundation/tables/TableDataMannager.h"
#include "player/AccountDataManager.h"
#include "player/PlayerDataBase.h"

class PDM {
 public:
  // A per-level table: level number to the caller's value. Stored as the JSON object with
  // the level numbers in decimal as member names.
  template <class T>
  using LevelTable = std::map<int32_t, T>;
  using VipRows = ExcelReader::RowList<ExcelReadCode::GameVipConfig>;
  // Where the VIP rows come from; by default the "GameVipConfig" table of TableDataMannager.
  using VipTableSource = std::function<std::shared_ptr<const VipRows>()>;
  // Level -> experience needed to leave it.
  using LevelUpNeedXp = std::function<int32_t(int32_t)>;

  // --- wealth ---
  // Adds count coins. 0: true, nothing happens. A balance below 0 or past the 64-bit range:
  // false, nothing changes. With isBroadcaset, CoinCountChange carries (old, balance): at once
  // for dealyBroadcaset <= 0, else after that many seconds with the balance at sending time.
  static bool ChangeCoin(int64_t count, float dealyBroadcaset, bool isBroadcaset);
  // As ChangeCoin for diamonds (DiamonCountChange); a negative balance is refused as well.
  static bool ChangeDiamon(int64_t count, float dealyBroadcaset, bool isBroadcaset);
  // Adds item.Count of item.Type to the power inventory (a new kind gets an entry). False for
  // no item, a count of 0, a new kind with a negative count, a removal beyond the stock or a
  // count past the 32-bit range. Announced at once as PowerDataChange (old sum, new sum).
  static bool ChangePower(const std::optional<Bingo::Core::ToolsItem>& item, bool isBroadcaset);
  // The count of the first inventory entry of that kind; 0 when there is none.
  static int32_t GetPowerCount(Bingo::Core::ItemType type);

  // --- VIP ---
  // Adds count points (false and nothing changes when the sum leaves the 32-bit range), then
  // climbs while the next level's row needs strictly fewer points than held: one
  // OnVipLevelChange per level with isBroadcast. Points are never taken by a level-up.
  static bool AddVipPoint(int32_t count, bool isBroadcast);
  // The first VIP row of that level; null when there is none (or no table).
  static std::shared_ptr<const ExcelReadCode::GameVipConfig> GetVipConfig(int32_t level);
  // NowVipPoint / NeedPoint of the next level's row. With no next row, or one that needs 0
  // points, the player is at the top: 1.
  static float GetVipProgress();
  // "<NowVipPoint>/<next row's NeedPoint>"; at the top "<NowVipPoint>/<NowVipPoint>".
  static std::string GetVipProgressString();
  // Replaces the VIP row source (an empty function restores the table manager's).
  static void SetVipTableSource(VipTableSource source);

  // --- experience ---
  // Adds xp; when it reaches levelUpNeedXp(old level) and other(old level) allows it (when
  // given), the level rises by one and the experience starts again at 0 (PlayerLevelUp with
  // (old, new) when isBroadcaset). False when no level was gained, and without any change for
  // a missing levelUpNeedXp or a sum past the 32-bit range.
  static bool AddLevelXp(const LevelUpNeedXp& levelUpNeedXp, int32_t xp,
                         const std::function<bool(int32_t)>& other, bool isBroadcaset);
  static float NowLevelUpProgress(const LevelUpNeedXp& levelUpNeedXp,
                                  const std::function<float(float)>& other);
  // xpCount / levelUpNeedXp(level) clamped to 0..1 (0 when the level needs nothing), then
  // other(p) when given.
  static float NowLevelUpProgress(int32_t level, int32_t xpCount, const LevelUpNeedXp& levelUpNeedXp,
                                  const std::function<float(float)>& other);

  // --- the daily-collect record ("datakey_207": a JSON array of local times, oldest first) ---
  // Empty when nothing (or an empty text) is stored. A text that cannot be read is kept aside
  // and reported, and reads as empty.
  static std::vector<ClientServerLib::DateTime> GetCollectRecord();
  // Stores the record (an empty text for an empty list) with the store's save request; no
  // record: the stored one with the current local time appended.
  static void SaveCollectRecord(const std::optional<std::vector<ClientServerLib::DateTime>>& record);
  // Not on the day of the last collection: empties the record when the streak is broken (5
  // or more entries, or a gap between entries, or from the last one to now, over 2.0 days or
  // negative).
  static void CheckRecord();
  // After CheckRecord: true when the record is empty or its last entry is not today.
  static bool TodayHaveRewward();

  // --- per-level tables (kept in memory per store key until the account changes) ---
  // Null for an empty key or when the key's table holds another value type.
  template <class T>
  static std::shared_ptr<LevelTable<T>> GetCacheLevelData(const std::string& key);
  template <class T>
  static T GetLevelData(const LevelTable<T>* datas, int32_t level, T dv) {
    if (!datas) return dv;
    auto it = datas->find(level);
    return it == datas->end() ? dv : it->second;
  }
  // The level's value; otherwise dv, which is also stored (and saved) when noIsSet.
  template <class T>
  static T GetLevelData(const std::string& key, int32_t level, T dv, bool noIsSet);
  template <class T>
  static T GetLevelData(const std::string& key, int32_t level) {
    return GetLevelData<T>(key, level, T{}, false);
  }
  template <class T>
  static void SetLevelData(const std::string& key, int32_t level, T value);
  template <class T>
  static T UpdateLevelData(LevelTable<T>* datas, int32_t level, const std::function<T(T)>& action, T dv);
  template <class T>
  static T UpdateLevelData(const std::string& key, int32_t level, const std::function<T(T)>& action, T dv);
  template <class T>
  static T UpdateLevelData(const std::string& key, int32_t level, const std::function<T(T)>& action) {
    return UpdateLevelData<T>(key, level, action, T{});
  }
  // False for an empty key or no or an empty table; otherwise it replaces the key's table
  // and its save is requested.
  template <class T>
  static bool SetCacheLevelData(const std::string& key, std::shared_ptr<LevelTable<T>> data);
  // Requests the store of the table's JSON (an empty text for no table) under key on the next
  // frame. Requests for one key merge; the last table asked for is the one stored.
  template <class T>
  static void SaveCacheLevelData(const std::string& key, std::shared_ptr<LevelTable<T>> dic);

  // --- accounts and saving ---
  // Stores and drops the loaded records and pending table saves into the open account,
  // empties the table cache, saves the preferences, writes and closes the open account, and
  // opens id's account store and game database. An id that cannot name an account folder is
  // refused with an error (false) before anything closes.
  static bool ChangeAccount(const std::string& id);
  // Writes every record, pending table save, the account file and the preferences now. The
  // quit path calls this. False when a write failed.
  static bool Save();

  // Forgets the table cache, pending table saves and the VIP source. Tests only.
  static void ResetForTests();

 private:
  struct CachedTable {
    std::shared_ptr<void> table;
    std::type_index type;
  };
  static std::map<std::string, CachedTable>& Cache();
  // Queues `text()` to be stored under key on the next frame (merged per key).
  static void RequestTableSave(const std::string& key, std::function<std::string()> text);
  static void FlushTableSaves();
  template <class T>
  static std::shared_ptr<LevelTable<T>> TableForUse(const std::string& key);
};

// ---- templates ----

template <class T>
std::shared_ptr<PDM::LevelTable<T>> PDM::GetCacheLevelData(const std::string& key) {
  if (key.empty()) return nullptr;
  auto& cache = Cache();
  auto it = cache.find(key);
  if (it != cache.end()) {
    if (it->second.type != std::type_index(typeid(LevelTable<T>))) return nullptr;
    return std::static_pointer_cast<LevelTable<T>>(it->second.table);
  }
  auto table = std::make_shared<LevelTable<T>>();
  ClientServerLib::NullableString text = CFramework::AccountDataManager::GetString(key, std::nullopt);
  if (text && !text->empty()) {
    try {
      *table = ClientServerLib::JsonHelper::DecodeJosn<LevelTable<T>>(*text);
    } catch (const std::exception& e) {
      // Never let an empty table overwrite what could not be read.
      PlayerRecordSaves::SetAsideDamagedText(key, *text, e.what());
      table->clear();
    }
  }
  cache.insert_or_assign(key, CachedTable{table, std::type_index(typeid(LevelTable<T>))});
  return table;
}

template <class T>
std::shared_ptr<PDM::LevelTable<T>> PDM::TableForUse(const std::string& key) {
  auto table = GetCacheLevelData<T>(key);
  if (!table) throw std::logic_error("PDM: the level table \"" + key + "\" holds another value type");
  return table;
}

template <class T>
T PDM::GetLevelData(const std::string& key, int32_t level, T dv, bool noIsSet) {
  if (key.empty()) return dv;
  auto table = TableForUse<T>(key);
  auto it = table->find(level);
  if (it != table->end()) return it->second;
  if (noIsSet) {
    (*table)[level] = dv;
    SaveCacheLevelData<T>(key, table);
  }
  return dv;
}

template <class T>
void PDM::SetLevelData(const std::string& key, int32_t level, T value) {
  if (key.empty()) return;
  auto table = TableForUse<T>(key);
  (*table)[level] = std::move(value);
  SaveCacheLevelData<T>(key, table);
}

template <class T>
T PDM::UpdateLevelData(LevelTable<T>* datas, int32_t level, const std::function<T(T)>& action, T dv) {
  if (!datas) return dv;
  auto it = datas->find(level);
  T v = it == datas->end() ? dv : it->second;
  if (action) v = action(std::move(v));
  (*datas)[level] = v;
  return v;
}

template <class T>
T PDM::UpdateLevelData(const std::string& key, int32_t level, const std::function<T(T)>& action, T dv) {
  if (key.empty()) return dv;
  auto table = TableForUse<T>(key);
  T v = UpdateLevelData<T>(table.get(), level, action, dv);
  SaveCacheLevelData<T>(key, table);
  return v;
}

template <class T>
bool PDM::SetCacheLevelData(const std::string& key, std::shared_ptr<LevelTable<T>> data) {
  if (key.empty() || !data || data->empty()) return false;
  Cache().insert_or_assign(key, CachedTable{data, std::type_index(typeid(LevelTable<T>))});
  SaveCacheLevelData<T>(key, data);
  return true;
}

template <class T>
void PDM::SaveCacheLevelData(const std::string& key, std::shared_ptr<LevelTable<T>> dic) {
  if (key.empty()) return;
  RequestTableSave(key, [dic] { return dic ? ClientServerLib::JsonHelper::ToJson(*dic) : std::string(); });
}
