/*
 * Keeps the key-value store of one account in memory and saves it to a file of its own. Init reads
 * the file, falling back to its backup when it is damaged, and publishes a Session; setters change
 * that session's table and ScheduleWrite later hands a snapshot to the writer thread. Close drops
 * the open session, and one with an unfinished write moves to closedPending, where FlushClosed or
 * its own deferred call completes it. The flag writePending ties these paths together: it is set
 * on a change, cleared when the data is handed over and set again when the write fails. Before
 * files are read or deleted, SaveWriter::WaitIdle must have let earlier writes land.
 */
#include "player/AccountDataManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#include "foundation/TimeHelper.h"
#include "framework/PathIds.h"
#include "framework/Util.h"
#include "player/DeferredCall.h"
#include "player/StorageKeys.h"
#include "vantor/io/AtomicFile.h"
#include "vantor/io/DataFolderLock.h"
#include "vantor/io/SaveWriter.h"
#include "vantor/platform/Application.h"

namespace CFramework {
namespace fs = std::filesystem;
using ClientServerLib::NullableString;

namespace {

constexpr const char* kNotInit = "AccountDataManager not init";

// One opened account. A scheduled write holds its session, so a write that fires after the
// account closed still goes to that account's own file.
struct Session {
  // SessionId answers 0 for "no account open", so real ids start at 1.
  uint64_t id = 0;
  int callKey = 0;
  std::string userId;
  fs::path path;
  AccountDataManager::Table table;
  // True while the table holds changes that were not handed to the writer, or whose write failed.
  bool writePending = false;
  // Set when a damaged file could not be moved aside. The account then lives in memory only, so
  // the file is not overwritten.
  bool writesRefused = false;
  // Set when the stored data is deleted on purpose. Deferred calls may still hold the session, and
  // this flag makes their write count as done without touching the disk.
  bool cancelled = false;
};

using OpenReport = AccountDataManager::OpenReport;

// The state shared by all the static methods. The user id, file name and path outlive Close, and
// DeleteAll relies on that path to delete the files of an account that is already closed.
struct StoreState {
  NullableString nowUserId;
  std::string datafileName = "gameData.gb";
  std::string dataFilePath;
  // Null while no account is open; isInit tests just this.
  std::shared_ptr<Session> open;
  // Closed accounts whose last write has not reached their file yet.
  std::vector<std::shared_ptr<Session>> closedPending;
  uint64_t nextSessionId = 1;
  fs::path lastSetAside;
  OpenReport lastOpen;
  std::vector<std::pair<int, std::function<void()>>> beforeClose;
  int nextListenerToken = 1;
};

// A function-local static is built on first use, so a call from another static's initialiser finds
// it ready.
StoreState& S() {
  static StoreState state;
  return state;
}

// What a failed write leaves on disk, for the message.
std::string WhatIsKept(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec) ? "the previous file is kept" : "nothing of this account is on disk yet";
}

void ReportFailure(const Session& session, vantor::WriteResult result) {
  Util::LogError("AccountDataManager: writing " + session.path.string() + " failed (" +
                 vantor::WriteResultName(result) + "); " + WhatIsKept(session.path));
}

// Encodes the table; false (logged) when it cannot be encoded or must not be written.
bool Snapshot(Session& session, std::vector<uint8_t>& bytes) {
  if (session.writesRefused) {
    Util::LogError("AccountDataManager: not writing " + session.path.string() +
                   ": the unreadable file there could not be moved aside");
    return false;
  }
  // Encoding may throw; caught here, the save simply fails and writePending stays as it was, so a
  // later flush tries again.
  try {
    bytes = AccountDataManager::SerializeStore(session.table);
  } catch (const std::exception& e) {
    Util::LogError(std::string("AccountDataManager: cannot encode the store: ") + e.what());
    return false;
  }
  return true;
}

// A failed folder sync counts as written, since the new content is in place; taking it as a
// failure would only repeat the write.
bool Written(const Session& session, vantor::WriteResult result) {
  if (result == vantor::WriteResult::Ok) return true;
  if (result == vantor::WriteResult::DirSyncFailed) {
    Util::LogWarning("AccountDataManager: " + session.path.string() + " written, but its folder was not synced");
    return true;
  }
  ReportFailure(session, result);
  return false;
}

// The backup kept here is the earlier generation that Init falls back on when the store is
// damaged.
constexpr vantor::SaveWriter::Options kStoreWrite{.keepBackup = true};

// Writes the table now and waits for the disk (quitting, closing, an explicit immediate save).
bool WriteSession(Session& session) {
  // Success for a cancelled session: there is nothing left to save, and Flush must not report it
  // as failed.
  if (session.cancelled) {
    session.writePending = false;
    return true;
  }
  std::vector<uint8_t> bytes;
  // Both early returns leave writePending set, which is what makes the next flush try again.
  if (!Snapshot(session, bytes)) return false;
  if (!Written(session, vantor::SaveWriter::WriteNow(session.path, std::move(bytes), kStoreWrite))) return false;
  session.writePending = false;
  return true;
}

// Hands a snapshot of the table to the writer thread; the frame goes on at once. A failure
// comes back on the main thread and leaves the write pending, so the next save or the final
// flush tries again.
void WriteSessionInBackground(const std::shared_ptr<Session>& session) {
  if (session->cancelled) {
    session->writePending = false;
    return;
  }
  std::vector<uint8_t> bytes;
  if (!Snapshot(*session, bytes)) return;
  // Cleared before the submit, not when the write ends: a change made in between sets it again,
  // and the completion, which never clears it, cannot lose that change.
  session->writePending = false;
  vantor::SaveWriter::Submit(session->path, std::move(bytes), kStoreWrite,
                             [session](vantor::WriteResult result) {
                               // The lambda holds the session, so the result of a closed account
                               // still finds its path and flags.
                               if (session->cancelled || Written(*session, result)) return;
                               session->writePending = true;
                               // A closed account keeps its failed write for the final flush.
                               auto& closed = S().closedPending;
                               // The open session needs no entry, as Flush looks at it directly;
                               // the search avoids listing a closed one twice.
                               if (S().open != session && std::find(closed.begin(), closed.end(), session) == closed.end())
                                 closed.push_back(session);
                             });
}

void FlushClosed() {
  auto& closed = S().closedPending;
  // The test does the work: it attempts each pending write and then drops the sessions that are
  // written or cancelled. One whose write fails stays listed for the next flush.
  std::erase_if(closed, [](const std::shared_ptr<Session>& s) {
    if (s->writePending && !s->cancelled) WriteSession(*s);
    return !s->writePending || s->cancelled;
  });
}

void ScheduleWrite(const std::shared_ptr<Session>& session) {
  session->writePending = true;
  // The delay is counted in frames. The lambda keeps the session, not the store's open account, so
  // switching accounts meanwhile cannot send the data to another file.
  CallAfterFrames(session->callKey, AccountDataManager::writeDiskRate, [session] {
    // An immediate save or a flush may have written the table since, so the flag is tested again.
    // When nothing is left pending, the entry Close may have made is removed; a snapshot that
    // failed keeps it.
    if (session->writePending) WriteSessionInBackground(session);
    if (!session->writePending) {
      std::erase(S().closedPending, session);
    }
  });
}

// A size equal to the limit still fits.
bool FitsBlock(size_t size) {
  return size <= ByteBuffer::kMaxBlock;
}

// A null text or block is kept as the absent value under its kind, not written.
void SetItem(const std::string& key, SerializeDataType type, SerializeValue value, bool isAble, bool isSave) {
  // Order of the checks: an empty key is ignored silently, a missing account and an oversized key
  // or value are logged. All come before the table is touched, so a refused call leaves the old
  // value in place.
  if (key.empty()) return;
  StoreState& s = S();
  if (!s.open) {
    Util::LogException(std::string(kNotInit));
    return;
  }
  if (!FitsBlock(key.size())) {
    Util::LogError("AccountDataManager: refused a key of " + std::to_string(key.size()) + " bytes");
    return;
  }
  // Stays 0 for numbers and for the absent value, which therefore pass the size check.
  size_t size = 0;
  if (auto* text = std::get_if<std::string>(&value)) size = text->size();
  if (auto* block = std::get_if<std::vector<uint8_t>>(&value)) size = block->size();
  if (!FitsBlock(size)) {
    Util::LogError("AccountDataManager: refused the value of \"" + key + "\": " + std::to_string(size) +
                   " bytes is more than a stored value can hold (65535)");
    return;
  }
  auto& table = s.open->table;
  auto it = table.find(key);
  if (it != table.end()) {
    // addTime is left alone on an overwrite, so CheckIsOutTime counts from the moment the key was
    // first added, not from its last change.
    AccountDataManager::DataItem& item = it->second;
    // The value always matches its tag, so a setter of another kind takes the item over.
    item.type = type;
    item.data = std::move(value);
    item.isAble = isAble;
  } else {
    AccountDataManager::DataItem item;
    item.key = key;
    item.type = type;
    item.data = std::move(value);
    item.isAble = isAble;
    item.addTime = ClientServerLib::TimeHelper::Now().Ticks();
    table.emplace(key, std::move(item));
  }
  if (isSave) AccountDataManager::SaveData(false);
}

// The pointer leads into the open table: use it before the item is erased or the account is
// closed. Null means either no such key or no open account.
const AccountDataManager::DataItem* Find(const std::string& key) {
  StoreState& s = S();
  if (!s.open) return nullptr;
  auto it = s.open->table.find(key);
  return it == s.open->table.end() ? nullptr : &it->second;
}

// A writer killed mid-write leaves its temporary file ("." + name + ".tmp-...", or the second
// name of the backup, "." + name + ".bak.tmp-...") beside the store; the store itself is
// intact, so the leftovers only take room.
void RemoveLeftoverTemporaries(const fs::path& path) {
  // For a store named "gameData.gb" the prefixes are ".gameData.gb.tmp-" and
  // ".gameData.gb.bak.tmp-", so the store and its backup never match. If the folder cannot be
  // listed, the error code makes the loop end at once instead of throwing.
  const std::string prefix = "." + path.filename().string() + ".tmp-";
  const std::string backupPrefix = "." + path.filename().string() + ".bak.tmp-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) || name.starts_with(backupPrefix)) fs::remove(entry.path(), ec);
  }
}

// Creates the empty file of a new account; a failure only means the first write makes it.
void CreateEmptyFile(const fs::path& path) {
  // A later Init reads the empty file as an empty store, as long as no backup stands beside it.
  vantor::WriteResult r = vantor::WriteFileAtomic(path, std::span<const uint8_t>());
  if (r != vantor::WriteResult::Ok && r != vantor::WriteResult::DirSyncFailed) {
    Util::LogWarning("AccountDataManager: could not create " + path.string() + " (" +
                     vantor::WriteResultName(r) + ")");
  }
}

}  // namespace

// --- paths and state ---

std::string AccountDataManager::AccountDataDir() {
  // The parts are joined as plain text, so each brings its own slash; fileDir adds the id and one
  // more.
  return vantor::Application::persistentDataPath() + "GameData/AccountData/";
}

std::string AccountDataManager::fileDir() {
  return AccountDataDir() + S().nowUserId.value_or("") + "/";
}
// This and the file name and path keep the last account's values after Close; ask isInit whether
// an account is open.
const NullableString& AccountDataManager::nowUserId() {
  return S().nowUserId;
}
const std::string& AccountDataManager::datafileName() {
  return S().datafileName;
}
const std::string& AccountDataManager::dataFilePath() {
  return S().dataFilePath;
}
bool AccountDataManager::isInit() {
  return S().open != nullptr;
}
// The live table, not a copy: the pointer must not be kept past Close.
const AccountDataManager::Table* AccountDataManager::dataCache() {
  return S().open ? &S().open->table : nullptr;
}
// The copy is made before the flag is cleared, so only the first caller after an Init that found
// damage sees pending as true.
AccountDataManager::OpenReport AccountDataManager::TakeOpenReport() {
  OpenReport report = S().lastOpen;
  S().lastOpen.pending = false;
  return report;
}

// An Init that finds no damage does not clear this, so it may belong to an earlier account.
const fs::path& AccountDataManager::LastSetAsidePath() {
  return S().lastSetAside;
}
bool AccountDataManager::WritesRefused() {
  return S().open && S().open->writesRefused;
}
// Each successful Init takes a new id, even for the same user, while DeleteAll keeps the present
// one. A caller can compare ids to notice a reopening.
uint64_t AccountDataManager::SessionId() {
  return S().open ? S().open->id : 0;
}

// Close does not use the listener up: it runs at each close until its token is removed.
int AccountDataManager::AddBeforeCloseListener(std::function<void()> listener) {
  int token = S().nextListenerToken++;
  S().beforeClose.emplace_back(token, std::move(listener));
  return token;
}

void AccountDataManager::RemoveBeforeCloseListener(int token) {
  std::erase_if(S().beforeClose, [token](const auto& entry) { return entry.first == token; });
}

// --- opening and closing ---

bool AccountDataManager::Init(const std::string& useId, const std::string& fileName) {
  StoreState& s = S();
  // An open account blocks a second Init, even for the same user; call Close first.
  if (s.open) return false;
  // The id becomes a folder name below, so it is checked before a path is built from it.
  if (!IsSafeId(useId)) {
    Util::LogError("AccountDataManager: refused the account id \"" + useId + "\"");
    return false;
  }
  // An empty name keeps the present one, which may come from an earlier Init.
  if (!fileName.empty()) {
    if (!IsSafeFileName(fileName)) {
      Util::LogError("AccountDataManager: refused the file name \"" + fileName + "\"");
      return false;
    }
    s.datafileName = fileName;
  }
  // A closed account's last write, and any still with the writer, must land before its file
  // is read again.
  FlushClosed();
  // Without this wait, reopening an account could read the file from before its last save.
  vantor::SaveWriter::WaitIdle();
  // fileDir reads nowUserId, so the id has to be set before the path is put together.
  s.nowUserId = useId;
  s.dataFilePath = fileDir() + s.datafileName;

  // The session is filled apart and published as the open one only at the end, after loading and
  // repair.
  auto session = std::make_shared<Session>();
  session->id = s.nextSessionId++;
  session->callKey = NewStorageCallKey();
  session->userId = useId;
  session->path = s.dataFilePath;

  std::error_code ec;
  fs::create_directories(session->path.parent_path(), ec);
  // A temporary file beside the store may belong to a write of another game on this folder;
  // only the holder of the folder's lock knows there is none.
  if (vantor::DataFolderLock::Holds()) RemoveLeftoverTemporaries(session->path);

  const fs::path backup = vantor::SaveWriter::BackupPath(session->path);
  // Tells a file that does not exist, which is a new account, from one that exists but cannot be
  // read, which is treated as damage.
  vantor::ReadError readError = vantor::ReadError::None;
  std::optional<std::vector<uint8_t>> bytes = vantor::ReadFile(session->path, &readError);
  // Empty text means no damage; any other text starts the repair below and goes into the report.
  std::string damage;
  if (bytes) {
    // An empty file is an empty store, unless an earlier generation exists: the store itself
    // is never written empty (it holds at least its count), so the file was cut short.
    if (bytes->empty() && fs::exists(backup, ec)) damage = "the file is empty";
    // ParseStore returns a whole table or throws, so a half-read store never reaches the session.
    // Extra bytes after the last item only cause a warning.
    if (damage.empty()) {
      try {
        size_t trailing = 0;
        session->table = ParseStore(*bytes, &trailing);
        if (trailing > 0) {
          Util::LogWarning("AccountDataManager: " + std::to_string(trailing) + " bytes after the last item of " +
                           session->path.string() + " were ignored");
        }
      } catch (const std::exception& e) {
        damage = e.what();
      }
    }
  } else if (readError == vantor::ReadError::Missing) {
    CreateEmptyFile(session->path);
  } else {
    damage = "the file could not be read";
  }

  if (!damage.empty()) {
    session->table.clear();
    // The newest generation that reads replaces the damaged file.
    std::optional<Table> restored;
    int64_t restoredTime = 0;
    // The backup must parse as well, and an empty one does not count as a generation to restore.
    // Its modification time goes into the report and stays 0 if it cannot be read.
    if (std::optional<std::vector<uint8_t>> older = vantor::ReadFile(backup)) {
      try {
        if (!older->empty()) restored = ParseStore(*older);
        struct stat st {};
        if (::stat(backup.c_str(), &st) == 0) restoredTime = static_cast<int64_t>(st.st_mtime);
      } catch (const std::exception& e) {
        Util::LogError("AccountDataManager: the backup " + backup.string() + " cannot be read either (" + e.what() +
                       ")");
      }
    }
    fs::path aside = vantor::SetAsideDamaged(session->path);
    s.lastOpen = OpenReport{};
    s.lastOpen.setAside = aside;
    s.lastOpen.damage = damage;
    // An empty path means the damaged file is still in place. The account then opens empty even if
    // the backup was readable, and writing is blocked so that the file stays as it is.
    if (aside.empty()) {
      session->writesRefused = true;
      Util::LogError("AccountDataManager: " + session->path.string() + " is damaged (" + damage +
                     ") and could not be moved aside; the account opens empty and is not written");
    } else {
      s.lastSetAside = aside;
      if (restored) {
        session->table = std::move(*restored);
        s.lastOpen.restored = true;
        s.lastOpen.restoredFrom = restoredTime;
        Util::LogError("AccountDataManager: " + session->path.string() + " is damaged (" + damage + "); kept as " +
                       aside.string() + ", the account opens from its backup");
        // The restored table is written at once, since the store's own file was just moved away.
        // If that fails, the flag stays set and Flush tries again.
        session->writePending = true;
        WriteSession(*session);
      } else {
        s.lastOpen.startedNew = true;
        Util::LogError("AccountDataManager: " + session->path.string() + " is damaged (" + damage + "); kept as " +
                       aside.string() + ", the account opens empty");
        CreateEmptyFile(session->path);
      }
    }
    // Set for all three outcomes: not moved aside, restored, or started empty.
    s.lastOpen.pending = true;
  }
  s.open = std::move(session);
  return true;
}

bool AccountDataManager::Close(bool immediately) {
  StoreState& s = S();
  if (!s.open) return true;
  // Holds the session beyond the reset of s.open, so its writePending can still be looked at.
  const std::shared_ptr<Session> session = s.open;
  // Copy: a listener may remove itself.
  auto listeners = s.beforeClose;
  // Listeners run while the account is still open, so the values they set are part of the save
  // that follows. One that throws a standard exception does not stop the rest.
  for (auto& [token, listener] : listeners) {
    try {
      if (listener) listener();
    } catch (const std::exception& e) {
      Util::LogWarning(std::string("AccountDataManager: a close listener failed: ") + e.what());
    }
  }
  // Without immediately this only schedules the write, so the session is still pending and goes to
  // closedPending; its deferred call removes it once the data is handed over.
  bool ok = SaveData(immediately);
  s.open.reset();
  if (session->writePending) s.closedPending.push_back(session);
  return ok;
}

bool AccountDataManager::SaveData(bool immediately) {
  StoreState& s = S();
  if (!s.open) return false;
  // The flag is set before the attempt so that a failed immediate save remains for Flush. On the
  // scheduled path true only means that the write was accepted, not that it reached the disk.
  if (immediately) {
    s.open->writePending = true;
    return WriteSession(*s.open);
  }
  ScheduleWrite(s.open);
  return true;
}

bool AccountDataManager::Flush() {
  StoreState& s = S();
  // Writes already handed over land first; one that failed is pending again and written below.
  vantor::SaveWriter::WaitIdle();
  FlushClosed();
  // A session still listed after FlushClosed is one whose write failed.
  bool ok = s.closedPending.empty();
  // WriteSession stands first in the expression so that the open account is written even when a
  // closed one has already failed.
  if (s.open && s.open->writePending) ok = WriteSession(*s.open) && ok;
  return ok;
}

void AccountDataManager::DeleteKey(const std::string& key, bool isSave) {
  StoreState& s = S();
  // An empty table has nothing to erase, so no write is scheduled for it.
  if (!s.open || s.open->table.empty()) return;
  s.open->table.erase(key);
  if (isSave) SaveData(false);
}

void AccountDataManager::DeleteAll() {
  StoreState& s = S();
  std::error_code ec;
  if (!s.open) {
    // The last account may still have a write waiting; cancelling it keeps the deleted file from
    // coming back. FlushClosed then drops the cancelled sessions and still writes those of other
    // accounts.
    for (auto& closed : s.closedPending) {
      if (closed->path == fs::path(s.dataFilePath)) closed->cancelled = true;
    }
    FlushClosed();
    vantor::SaveWriter::WaitIdle();
    // Empty as long as no account was ever opened, and then there is nothing to remove.
    if (!s.dataFilePath.empty()) {
      fs::remove(s.dataFilePath, ec);
      fs::remove(vantor::SaveWriter::BackupPath(s.dataFilePath), ec);
    }
    return;
  }
  if (s.open->table.empty()) return;
  // Same account, emptied: the session (and so its id) stays; its pending write is moot.
  s.open->table.clear();
  s.open->writePending = false;
  // A file that could not be moved aside is left alone here too; only the table in memory is
  // emptied.
  if (s.open->writesRefused) return;
  // A write still on its way must not bring the deleted items back, nor may the backup.
  vantor::SaveWriter::WaitIdle();
  fs::remove(s.open->path, ec);
  fs::remove(vantor::SaveWriter::BackupPath(s.open->path), ec);
  CreateEmptyFile(s.open->path);
}

void AccountDataManager::Clearn() {
  StoreState& s = S();
  // Clearing the list is not enough, because a deferred call holds its session itself; the flag
  // makes that call write nothing.
  for (auto& closed : s.closedPending) closed->cancelled = true;
  s.closedPending.clear();
  // A write still running could put a file back into the folder while it is being removed.
  vantor::SaveWriter::WaitIdle();
  std::error_code ec;
  fs::remove_all(AccountDataDir(), ec);
  fs::create_directories(AccountDataDir(), ec);
}

void AccountDataManager::ResetForTests() {
  StoreState& s = S();
  // Nothing of the last test may still land in the next one's folder.
  vantor::SaveWriter::WaitIdle();
  // The deferred write of this session may fire after the reset, and must then find it cancelled.
  // Session ids keep counting, so an id from an earlier test does not come up again.
  if (s.open) s.open->cancelled = true;
  for (auto& closed : s.closedPending) closed->cancelled = true;
  s.open.reset();
  s.closedPending.clear();
  s.nowUserId.reset();
  s.datafileName = "gameData.gb";
  s.dataFilePath.clear();
  s.lastSetAside.clear();
  s.lastOpen = OpenReport{};
  writeDiskRate = 15;
}

// --- setters ---

void AccountDataManager::SetLong(const std::string& key, int64_t value, bool isSave) {
  SetItem(key, SerializeDataType::Long, value, true, isSave);
}
// Stored under the same kind as SetLong, so GetInt and GetLong each read what the other setter
// stored.
void AccountDataManager::SetInt(const std::string& key, int64_t value, bool isSave) {
  SetItem(key, SerializeDataType::Long, value, true, isSave);
}
void AccountDataManager::SetDouble(const std::string& key, double value, bool isSave) {
  SetItem(key, SerializeDataType::Double, value, true, isSave);
}
// Widening a float to double is exact, so GetFloat returns the same value.
void AccountDataManager::SetFloat(const std::string& key, float value, bool isSave) {
  SetItem(key, SerializeDataType::Double, static_cast<double>(value), true, isSave);
}
void AccountDataManager::SetString(const std::string& key, const NullableString& value, bool isSave) {
  // Null and empty texts are kept in memory but left out of the file. Until the account closes
  // GetString returns them as set; after a reopen the key is gone and the caller's default
  // applies.
  const bool able = value.has_value() && !value->empty();
  SetItem(key, SerializeDataType::String, value ? SerializeValue(*value) : SerializeValue(), able, isSave);
}
void AccountDataManager::SetBytes(const std::string& key, const std::optional<std::vector<uint8_t>>& value,
                                  bool isSave) {
  // Unlike an empty text, an empty block is written; only the null one is left out.
  SetItem(key, SerializeDataType::Bytes, value ? SerializeValue(*value) : SerializeValue(), value.has_value(),
          isSave);
}

// --- getters ---

int64_t AccountDataManager::GetLong(const std::string& key, int64_t dv) {
  // A missing key or a closed account gives the default silently; an item of another kind gives it
  // with a warning.
  const DataItem* item = Find(key);
  if (!item) return dv;
  if (const auto* v = std::get_if<int64_t>(&item->data)) return *v;
  Util::LogWarning("AccountDataManager: \"" + key + "\" holds no integer");
  return dv;
}

int32_t AccountDataManager::GetInt(const std::string& key, int32_t dv) {
  // Only the low 32 bits are kept: a stored 4294967297, which is 2^32 + 1, comes back as 1.
  return static_cast<int32_t>(GetLong(key, dv));
}

double AccountDataManager::GetDouble(const std::string& key, double dv) {
  const DataItem* item = Find(key);
  if (!item) return dv;
  // No conversion takes place: a number stored with SetLong is not read here and yields the
  // default.
  if (const auto* v = std::get_if<double>(&item->data)) return *v;
  Util::LogWarning("AccountDataManager: \"" + key + "\" holds no number");
  return dv;
}

float AccountDataManager::GetFloat(const std::string& key, float dv) {
  return static_cast<float>(GetDouble(key, dv));
}

NullableString AccountDataManager::GetString(const std::string& key, const NullableString& dv) {
  const DataItem* item = Find(key);
  if (!item) return dv;
  if (const auto* text = std::get_if<std::string>(&item->data)) return *text;
  // The default is for missing keys only. A key that holds null, or a value of another kind,
  // answers null.
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> AccountDataManager::GetBytes(
    const std::string& key, const std::optional<std::vector<uint8_t>>& dv) {
  const DataItem* item = Find(key);
  if (!item) return dv;
  if (const auto* block = std::get_if<std::vector<uint8_t>>(&item->data)) return *block;
  // Same rule as GetString: a key that is present without a block answers null, not the default.
  return std::nullopt;
}

bool AccountDataManager::HasKey(const std::string& key) {
  // True as well for a key whose value is null, although such an item is not saved.
  return Find(key) != nullptr;
}

bool AccountDataManager::CheckIsOutTime(const std::string& key, double outTime, bool isOutTimeDelete,
                                        bool isSave) {
  StoreState& s = S();
  if (!s.open) {
    Util::LogException(std::string(kNotInit));
    return true;
  }
  const DataItem* item = Find(key);
  // A missing key counts as expired, as does a closed account, so the caller renews the value in
  // both cases.
  if (!item) return true;
  // outTime is in seconds and a tick is 100 nanoseconds, hence the factor: 60 seconds are
  // 600,000,000 ticks. An age of exactly that much is not yet expired, nor is a negative one after
  // the clock was set back.
  const int64_t age = ClientServerLib::TimeHelper::Now().Ticks() - item->addTime;
  if (static_cast<double>(age) > outTime * 10000000.0) {
    if (isOutTimeDelete) {
      s.open->table.erase(key);
      if (isSave) SaveData(false);
    }
    return true;
  }
  return false;
}

// --- the file format ---

AccountDataManager::Table AccountDataManager::ParseStore(std::span<const uint8_t> bytes,
                                                         size_t* trailingBytes) {
  // Layout: an item count, then for each item its key, one byte for the kind, the value in that
  // kind's form and the time it was added. SerializeStore writes the same order, and the two must
  // be changed together.
  Table table;
  if (trailingBytes) *trailingBytes = 0;
  if (bytes.empty()) return table;
  ByteBuffer buffer(bytes);
  try {
    const int32_t count = buffer.ReadInt();
    if (count < 0) throw StoreFormatError("negative item count " + std::to_string(count));
    // Nothing is reserved from the count, so a far too large one just runs into the end of the
    // data and is reported as a store that ends early.
    for (int32_t i = 0; i < count; ++i) {
      DataItem item;
      item.key = buffer.ReadString();
      const uint8_t tag = buffer.ReadByte();
      // Checked before the cast, because ReadDataByType picks the form of the value by this kind.
      if (tag < 1 || tag > 4) {
        throw StoreFormatError("item \"" + item.key + "\" has the unknown kind " + std::to_string(tag));
      }
      item.type = static_cast<SerializeDataType>(tag);
      item.data = SerializeDataTools::ReadDataByType(item.type, &buffer);
      item.addTime = buffer.ReadLong();
      // The flag is not part of the file: only items that have it set are written, so each one
      // read back gets it.
      item.isAble = true;
      // A repeated key makes the whole store count as damaged, since neither value can be
      // preferred.
      if (table.contains(item.key)) throw StoreFormatError("the key \"" + item.key + "\" is stored twice");
      // The key is copied first because moving the item also moves the key inside it.
      std::string key = item.key;
      table.emplace(std::move(key), std::move(item));
    }
  } catch (const EndOfDataError& e) {
    throw StoreFormatError(std::string("the store ends early: ") + e.what());
  }
  if (trailingBytes) *trailingBytes = buffer.Remaining();
  return table;
}

std::vector<uint8_t> AccountDataManager::SerializeStore(const Table& table) {
  int32_t count = 0;
  // The count stands before the items, so a first pass is needed, and it must use the same isAble
  // test as the second loop: of three items with one not able, it writes 2. A differing count
  // would make ParseStore run past the end or leave bytes over.
  for (const auto& [key, item] : table) count += item.isAble ? 1 : 0;
  ByteBuffer buffer;
  buffer.WriteInt(count);
  for (const auto& [key, item] : table) {
    if (!item.isAble) continue;
    buffer.WriteString(item.key);
    buffer.WriteByte(static_cast<uint8_t>(item.type));
    // The value is written in the form of the item's kind, so type and data have to agree; SetItem
    // sets both together.
    SerializeDataTools::WriteDataByType(&buffer, item.type, item.data);
    buffer.WriteLong(item.addTime);
  }
  return buffer.ToBytes();
}

}  // namespace CFramework
