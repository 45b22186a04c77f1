/*
 * Resolves, reads and writes the per-user table files behind the templates in the header. Init
 * fixes the user until Close, and PathOf turns a table's names into the path that serves as both
 * file location and cache key. ReadBytes supplies the raw bytes for parsing and WriteBytes stores
 * encoded ones, while HandleDamaged records in refusedPaths_ the files that WriteBytes must leave
 * alone.
 */
#include "framework/GameDataBaseManger.h"

#include <system_error>

#include "framework/PathIds.h"
#include "vantor/platform/Application.h"

namespace CFramework {
namespace fs = std::filesystem;

std::string GameDataBaseManger::DataBaseDir() {
  return vantor::Application::persistentDataPath() + "GameData/DataBase/";
}

std::string GameDataBaseManger::DataBaseFileDir() const {
  return DataBaseDir() + nowUserId.value_or("") + "/";
}

// The parts are joined without separators: "item", "A" and 3 give the file "itemA3". An empty
// result means refusal, and callers must test for it before touching a file.
std::string GameDataBaseManger::GetDataBaseFilePath(const std::string& userID, const std::string& databaeName,
                                                    const std::string& type, int typeIndex) {
  const std::string file = databaeName + type + std::to_string(typeIndex);
  if (!IsSafeId(userID)) {
    Util::LogError("GameDataBaseManger: refused the user id \"" + userID + "\"");
    return {};
  }
  if (!IsSafeFileName(file)) {
    Util::LogError("GameDataBaseManger: refused the table name \"" + file + "\"");
    return {};
  }
  return DataBaseDir() + userID + "/" + file;
}

std::string GameDataBaseManger::PathOf(const std::string& databaeName, const std::string& type,
                                       int typeIndex) const {
  if (!nowUserId) return {};
  return GetDataBaseFilePath(*nowUserId, databaeName, type, typeIndex);
}

bool GameDataBaseManger::Init(const std::string& userID) {
  // While initialised, only the same user id succeeds; switching users takes a Close first.
  if (isInited) return nowUserId == userID;
  if (!IsSafeId(userID)) {
    Util::LogError("GameDataBaseManger: refused the user id \"" + userID + "\"");
    return false;
  }
  nowUserId = userID;
  std::error_code ec;
  fs::create_directories(DataBaseFileDir(), ec);
  isInited = true;
  return true;
}

void GameDataBaseManger::Close() {
  if (!isInited) return;
  nowUserId.reset();
  isInited = false;
  // Unsaved changes in the lists are dropped here, since closing writes nothing.
  allDataBaseCahe.clear();
}

void GameDataBaseManger::Clearn() {
  std::error_code ec;
  fs::remove_all(DataBaseDir(), ec);
  fs::create_directories(DataBaseFileDir(), ec);
  refusedPaths_.clear();
}

void GameDataBaseManger::CleranDB(const std::string& databaeName, const std::string& type, int typeIndex) {
  if (!isInited) return;
  const std::string path = PathOf(databaeName, type, typeIndex);
  if (path.empty()) return;
  // Without this, a later save would write the cached records back into the deleted file.
  allDataBaseCahe.erase(path);
  std::error_code ec;
  fs::remove(path, ec);
  refusedPaths_.erase(path);
}

void GameDataBaseManger::ClearnCache(const std::string& databaeName, const std::string& type, int typeIndex) {
  // Allowed while not initialised; the path is still that of the last user.
  const std::string file = databaeName + type + std::to_string(typeIndex);
  // Comparing file names alone needs no user id, which Close resets.
  std::erase_if(allDataBaseCahe, [&](const auto& entry) { return fs::path(entry.first).filename() == file; });
}

std::optional<std::vector<uint8_t>> GameDataBaseManger::ReadBytes(const std::string& path) const {
  vantor::ReadError error = vantor::ReadError::None;
  std::optional<std::vector<uint8_t>> bytes = vantor::ReadFile(path, &error);
  if (!bytes) {
    // A missing file is an ordinary empty start; any other read error throws, and ReadData then
    // passes the file to HandleDamaged.
    if (error == vantor::ReadError::Missing) return std::nullopt;
    throw RecordFileError("the file could not be read");
  }
  if (bytes->empty()) return std::nullopt;
  return bytes;
}

bool GameDataBaseManger::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (refusedPaths_.contains(path)) {
    Util::LogError("GameDataBaseManger: not writing " + path +
                   ": the damaged file there could not be moved aside");
    return false;
  }
  vantor::WriteResult result = vantor::WriteFileAtomic(path, bytes);
  if (result == vantor::WriteResult::Ok) return true;
  // The new content is already in place, so this counts as a successful save.
  if (result == vantor::WriteResult::DirSyncFailed) {
    Util::LogWarning("GameDataBaseManger: " + path + " written, but its folder was not synced");
    return true;
  }
  Util::LogError("GameDataBaseManger: writing " + path + " failed (" + vantor::WriteResultName(result) +
                 "); the previous file is kept");
  return false;
}

// ReadData calls this when reading or parsing fails. Moving the file frees the path for a fresh
// table; if the move fails, the path joins refusedPaths_ and WriteBytes rejects it.
void GameDataBaseManger::HandleDamaged(const std::string& path, const std::string& why) {
  fs::path aside = vantor::SetAsideDamaged(path);
  if (aside.empty()) {
    refusedPaths_.insert(path);
    Util::LogError("GameDataBaseManger: " + path + " is damaged (" + why +
                   ") and could not be moved aside; it is not written");
    return;
  }
  lastSetAside_ = aside;
  refusedPaths_.erase(path);
  Util::LogError("GameDataBaseManger: " + path + " is damaged (" + why + "); kept as " + aside.string());
}

}  // namespace CFramework
