#pragma once
// The per-account key-value store of the player's state. One account is open at a time: its
// whole file is read when it opens, every read and write goes to the table in memory, and the
// table is written back whole, normally 15 frames after a change (later requests merged).
//
// File: persistent folder + "GameData/AccountData/" + account id + "/gameData.gb":
//   int32 item count, then per item: key (uint16 count + UTF-8), uint8 kind (1 Long, 2 Double,
//   3 String, 4 Bytes), the value (Long int64, Double IEEE 754 double, String/Bytes uint16
//   count + bytes), int64 tick count of the moment the key was first stored; little-endian.
//   Empty texts and absent byte blocks stay in memory but are not written. A 0-byte file is an
//   empty store.
//
// Keeping the player's data:
//   - every write replaces the file atomically, so a crash leaves the old or the new file;
//   - each write keeps the file it replaces as "gameData.gb.bak", the backup generation;
//   - a file that cannot be read (an empty one too, when a backup exists) is set aside
//     ("gameData.gb.damaged-<n>") and reported, and the account opens from the backup when
//     that reads, else empty; when it cannot be moved, the account opens empty with writes
//     refused, so nothing overwrites it;
//   - scheduled writes go to the writer thread as snapshots (the frame never waits on the
//     disk); immediate saves, Close and Flush wait for theirs;
//   - a table without items is written with the count 0, so a deleted last key stays deleted;
//   - texts and blocks over 65,535 bytes are refused by the setters;
//   - a write still pending when its account closes goes to that account's own file;
//   - Flush() writes whatever is pending; quitting calls it.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Reflection.h"
#include "framework/SerializeDataTools.h"

namespace CFramework {

// A stored file that is not a valid account store.
class StoreFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AccountDataManager {
 public:
  struct DataItem {
    std::string key;
    SerializeDataType type = SerializeDataType::None;
    SerializeValue data;
    // False for an empty or null text and a null block: kept in memory, not written.
    bool isAble = true;
    // Local time in ticks when the key was first stored; an overwrite keeps it.
    int64_t addTime = 0;
    bool operator==(const DataItem&) const = default;
  };
  using Table = std::map<std::string, DataItem>;

  // Frames between a save request and the file write.
  static inline int writeDiskRate = 15;

  // --- paths and state ---
  static std::string AccountDataDir();  // persistent folder + "GameData/AccountData/"
  static std::string fileDir();         // AccountDataDir() + nowUserId + "/"
  static const ClientServerLib::NullableString& nowUserId();
  static const std::string& datafileName();
  static const std::string& dataFilePath();
  static bool isInit();
  // The open table, or null.
  static const Table* dataCache();

  // --- opening and closing ---
  // Opens the account; ignored (false) while an account is open. An id that is not a safe
  // folder name (letters, digits, "_", "-") is refused with an error and the store stays
  // closed. A non-empty file name replaces "gameData.gb" for this and later opens.
  static bool Init(const std::string& useId, const std::string& fileName = "");
  // Runs the before-close listeners, saves (now, or in writeDiskRate frames into this same
  // account's file), then closes. False when an immediate write failed.
  static bool Close(bool immediately);
  // Writes the whole table now (true; false when the write failed) or writeDiskRate frames
  // later, merged with a write already pending. A later write hands the table to the save
  // writer then, which puts it on disk within its interval (vantor::SaveWriter).
  static bool SaveData(bool immediately);
  // Writes every pending write now: the open account's and those of closed accounts.
  static bool Flush();
  static void DeleteKey(const std::string& key, bool isSave);
  // Empties the open account (its file becomes empty); with none open, deletes the file of
  // the account opened last.
  static void DeleteAll();
  // Deletes the folder of every account and makes it again, empty. The open table stays.
  static void Clearn();

  // --- setters: empty keys are ignored; a closed store logs "AccountDataManager not init".
  // A setter of another kind than the item's replaces the item's kind. ---
  static void SetLong(const std::string& key, int64_t value, bool isSave);
  static void SetInt(const std::string& key, int64_t value, bool isSave);
  static void SetDouble(const std::string& key, double value, bool isSave);
  static void SetFloat(const std::string& key, float value, bool isSave);
  static void SetString(const std::string& key, const ClientServerLib::NullableString& value, bool isSave);
  static void SetBytes(const std::string& key, const std::optional<std::vector<uint8_t>>& value, bool isSave);

  // --- getters: the default when closed, when the key is missing, or (for the numbers) when
  // the item holds another kind; GetString and GetBytes give null for another kind. ---
  static int64_t GetLong(const std::string& key, int64_t dv);
  static int32_t GetInt(const std::string& key, int32_t dv);
  static double GetDouble(const std::string& key, double dv);
  static float GetFloat(const std::string& key, float dv);
  static ClientServerLib::NullableString GetString(const std::string& key,
                                                   const ClientServerLib::NullableString& dv);
  static std::optional<std::vector<uint8_t>> GetBytes(const std::string& key,
                                                      const std::optional<std::vector<uint8_t>>& dv);

  static bool HasKey(const std::string& key);
  // Missing key: true. Otherwise true when the item is more than outTime seconds old (then
  // removed when isOutTimeDelete, and saved in writeDiskRate frames when isSave).
  static bool CheckIsOutTime(const std::string& key, double outTime, bool isOutTimeDelete, bool isSave);

  // --- the file format ---
  // Throws StoreFormatError for anything that is not a complete store: data cut short, an
  // unknown kind, a repeated key, a negative count. Bytes after the last item are ignored
  // (and counted in `trailingBytes` when given).
  static Table ParseStore(std::span<const uint8_t> bytes, size_t* trailingBytes = nullptr);
  // The written items (isAble) in key order. Throws std::length_error for an oversized value.
  static std::vector<uint8_t> SerializeStore(const Table& table);

  // --- reports and hooks ---
  // What the last open found when the file could not be read: whether the account came back
  // from its backup generation (and the time, in seconds since 1970, that generation was
  // written) or had to start new. `pending` until taken, so the player is told once.
  struct OpenReport {
    bool pending = false;
    bool restored = false;
    bool startedNew = false;
    int64_t restoredFrom = 0;
    std::string damage;
    std::filesystem::path setAside;
  };
  static OpenReport TakeOpenReport();

  // Where the last unreadable file was moved; empty when none was.
  static const std::filesystem::path& LastSetAsidePath();
  // True when the open account's unreadable file could not be moved aside: writes are refused.
  static bool WritesRefused();
  // Identifies the open account session (0 while closed). The same across DeleteAll.
  static uint64_t SessionId();
  // Called at the start of Close while the account is still open, so deferred writers can
  // put their pending data into its table. Returns a token.
  static int AddBeforeCloseListener(std::function<void()> listener);
  static void RemoveBeforeCloseListener(int token);

  // Forgets everything (open account, pending writes, names) without writing. Tests only.
  static void ResetForTests();
};

}  // namespace CFramework
