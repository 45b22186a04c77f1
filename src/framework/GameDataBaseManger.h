#pragma once
// Small per-user tables of records in files: persistent folder + "GameData/DataBase/" + user +
// "/" + name + type + index (no extension). A file is an optional header (the record type's
// static WriteHead/ReadHead) and then the records back to back to the end of the file.
//
// Each table read is cached as a list that callers change in place; the file changes only
// through InsertData or DeleteData with save, SaveData and CleranDB.
//
// Keeping the data:
//   - every file write replaces the whole file atomically (header and the cached list), also
//     for InsertData, so a crash never leaves half a record at the end;
//   - a file that cannot be read (cut short, a record that fails to read) is set aside as
//     "<file>.damaged-<n>", reported, and reads as no table; when it cannot be moved, writes
//     to it are refused so nothing overwrites it;
//   - user ids must be safe folder names (letters, digits, "_", "-").
// Main thread only.
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "foundation/Reflection.h"
#include "framework/ByteBuffer.h"
#include "framework/SingleObject.h"
#include "framework/Util.h"
#include "vantor/io/AtomicFile.h"

namespace CFramework {

// A record of a record file; it reads and writes itself at the buffer's position.
class IGameDataBase {
 public:
  virtual ~IGameDataBase() = default;
  virtual void ReadLine(ByteBuffer& buffer) = 0;
  virtual void WriteLine(ByteBuffer& buffer) = 0;
};

template <class T>
concept GameDataRecord = std::derived_from<T, IGameDataBase> && std::default_initializable<T>;

// A file that is not a valid table of its record type.
class RecordFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameDataBaseManger : public SingleObject<GameDataBaseManger> {
 public:
  template <class T>
  using Table = std::vector<std::shared_ptr<T>>;
  template <class T>
  using Filter = std::function<bool(const T&)>;

  // Names of the optional static header functions of a record type.
  static constexpr const char* readHead = "ReadHead";
  static constexpr const char* writeHead = "WriteHead";

  // "guest" until Init, the user id after it, null after Close.
  ClientServerLib::NullableString nowUserId = std::string("guest");
  bool isInited = false;

  // Persistent folder + "GameData/DataBase/".
  static std::string DataBaseDir();
  std::string DataBaseFileDir() const;
  // DataBaseDir() + userID + "/" + name + type + index; "" (with an error logged) when the user
  // id is not a safe folder name or the file part is not a file name.
  static std::string GetDataBaseFilePath(const std::string& userID, const std::string& databaeName,
                                         const std::string& type, int typeIndex);

  // Ignored when initialised; false (and an error logged) for an unsafe user id.
  bool Init(const std::string& userID);
  void Close();
  // Deletes every user's tables and makes the current user's folder again.
  void Clearn();

  // The cached list, or the file read into the cache; null when not initialised, when the file
  // is missing, empty or damaged, or when the cache holds another record type there.
  template <GameDataRecord T>
  std::shared_ptr<Table<T>> ReadData(const std::string& databaeName, const std::string& type, int typeIndex);

  // Without a filter (or with no records) the cached list itself; otherwise a new list of the
  // records the filter accepts, in file order.
  template <GameDataRecord T>
  std::shared_ptr<Table<T>> ReadData(const std::string& databaeName, const Filter<T>& func,
                                     const std::string& type, int typeIndex) {
    if (!isInited) return nullptr;
    auto table = ReadData<T>(databaeName, type, typeIndex);
    if (!func || !table || table->empty()) return table;
    auto picked = std::make_shared<Table<T>>();
    for (const auto& record : *table) {
      if (record && func(*record)) picked->push_back(record);
    }
    return picked;
  }

  // Adds the record to the cached list; with isSave the file is rewritten with it.
  template <GameDataRecord T>
  void InsertData(const std::string& databaeName, std::shared_ptr<T> line, bool isSave,
                  const std::string& type, int typeIndex);

  // Removes the records the predicate accepts (all of them without one); isSave rewrites.
  template <GameDataRecord T>
  void DeleteData(const std::string& databaseName, const Filter<T>& needClearn, bool isSave,
                  const std::string& type, int typeIndex);

  // Rewrites the file with dataBase (not cached), or with the cached list when null. False when
  // nothing could be written.
  template <GameDataRecord T>
  bool SaveData(const std::string& databaeName, const Table<T>* dataBase, const std::string& type,
                int typeIndex);

  void CleranDB(const std::string& databaeName, const std::string& type, int typeIndex);
  void ClearnCache(const std::string& databaeName, const std::string& type, int typeIndex);

  // --- the file format (the readers above use these) ---
  // Throws RecordFileError for a record cut short or one whose ReadLine fails. A failing
  // ReadHead is logged and reading goes on from where it stopped.
  template <GameDataRecord T>
  static Table<T> ParseRecords(std::span<const uint8_t> bytes);
  // The header (when T has one; a failing WriteHead is logged) and every record.
  template <GameDataRecord T>
  static std::vector<uint8_t> EncodeRecords(const Table<T>& records);

  // Where the last damaged file was moved; empty when none was.
  const std::filesystem::path& LastSetAsidePath() const { return lastSetAside_; }

 private:
  struct CacheEntry {
    std::shared_ptr<void> list;
    std::type_index type;
  };

  // The table's file, or "" when its names are not safe.
  std::string PathOf(const std::string& databaeName, const std::string& type, int typeIndex) const;
  // Reads the file: nullopt when missing or empty; throws RecordFileError when unreadable.
  std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path) const;
  bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
  void HandleDamaged(const std::string& path, const std::string& why);

  std::map<std::string, CacheEntry> allDataBaseCahe;
  // Damaged files that could not be moved aside: never overwritten.
  std::set<std::string> refusedPaths_;
  std::filesystem::path lastSetAside_;
};

// ---- templates ----

template <GameDataRecord T>
GameDataBaseManger::Table<T> GameDataBaseManger::ParseRecords(std::span<const uint8_t> bytes) {
  Table<T> records;
  ByteBuffer buffer(bytes);
  if constexpr (requires(ByteBuffer & b) { T::ReadHead(b); }) {
    try {
      T::ReadHead(buffer);
    } catch (const std::exception& e) {
      Util::LogException(std::string("record file header: ") + e.what());
    }
  }
  while (buffer.readPos() < buffer.dataLength()) {
    auto record = std::make_shared<T>();
    const int32_t start = buffer.readPos();
    try {
      record->ReadLine(buffer);
    } catch (const std::exception& e) {
      throw RecordFileError("record " + std::to_string(records.size()) + " at byte " + std::to_string(start) +
                            " cannot be read: " + e.what());
    }
    // A record that reads nothing would repeat forever.
    if (buffer.readPos() == start) {
      throw RecordFileError("record " + std::to_string(records.size()) + " at byte " + std::to_string(start) +
                            " reads no bytes");
    }
    records.push_back(std::move(record));
  }
  return records;
}

template <GameDataRecord T>
std::vector<uint8_t> GameDataBaseManger::EncodeRecords(const Table<T>& records) {
  ByteBuffer buffer;
  if constexpr (requires(ByteBuffer & b) { T::WriteHead(b); }) {
    try {
      T::WriteHead(buffer);
    } catch (const std::exception& e) {
      Util::LogException(std::string("record file header: ") + e.what());
    }
  }
  for (const auto& record : records) {
    if (record) record->WriteLine(buffer);
  }
  return buffer.ToBytes();
}

template <GameDataRecord T>
std::shared_ptr<GameDataBaseManger::Table<T>> GameDataBaseManger::ReadData(const std::string& databaeName,
                                                                           const std::string& type,
                                                                           int typeIndex) {
  if (!isInited) return nullptr;
  const std::string path = PathOf(databaeName, type, typeIndex);
  if (path.empty()) return nullptr;
  if (auto it = allDataBaseCahe.find(path); it != allDataBaseCahe.end()) {
    if (it->second.type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<Table<T>>(it->second.list);
  }
  std::shared_ptr<Table<T>> table;
  try {
    std::optional<std::vector<uint8_t>> bytes = ReadBytes(path);
    if (!bytes) return nullptr;
    table = std::make_shared<Table<T>>(ParseRecords<T>(*bytes));
  } catch (const RecordFileError& e) {
    HandleDamaged(path, e.what());
    return nullptr;
  }
  allDataBaseCahe.insert_or_assign(path, CacheEntry{table, std::type_index(typeid(T))});
  return table;
}

template <GameDataRecord T>
void GameDataBaseManger::InsertData(const std::string& databaeName, std::shared_ptr<T> line, bool isSave,
                                    const std::string& type, int typeIndex) {
  if (!line || !isInited) return;
  const std::string path = PathOf(databaeName, type, typeIndex);
  if (path.empty()) return;
  std::shared_ptr<Table<T>> table = ReadData<T>(databaeName, type, typeIndex);
  if (!table) {
    if (allDataBaseCahe.contains(path)) {
      Util::LogError("record file " + path + " is cached with another record type; the record is not added");
      return;
    }
    table = std::make_shared<Table<T>>();
    allDataBaseCahe.insert_or_assign(path, CacheEntry{table, std::type_index(typeid(T))});
  }
  table->push_back(std::move(line));
  if (isSave) WriteBytes(path, EncodeRecords<T>(*table));
}

template <GameDataRecord T>
void GameDataBaseManger::DeleteData(const std::string& databaseName, const Filter<T>& needClearn, bool isSave,
                                    const std::string& type, int typeIndex) {
  std::shared_ptr<Table<T>> table = ReadData<T>(databaseName, type, typeIndex);
  if (!table || table->empty()) return;
  if (needClearn) {
    std::erase_if(*table, [&](const std::shared_ptr<T>& record) { return record && needClearn(*record); });
  } else {
    table->clear();
  }
  if (isSave) SaveData<T>(databaseName, nullptr, type, typeIndex);
}

template <GameDataRecord T>
bool GameDataBaseManger::SaveData(const std::string& databaeName, const Table<T>* dataBase,
                                  const std::string& type, int typeIndex) {
  if (!isInited) return false;
  const std::string path = PathOf(databaeName, type, typeIndex);
  if (path.empty()) return false;
  const Table<T>* records = dataBase;
  if (!records) {
    if (auto it = allDataBaseCahe.find(path);
        it != allDataBaseCahe.end() && it->second.type == std::type_index(typeid(T))) {
      records = static_cast<const Table<T>*>(it->second.list.get());
    }
  }
  static const Table<T> kNone;
  return WriteBytes(path, EncodeRecords<T>(records ? *records : kNone));
}

}  // namespace CFramework
