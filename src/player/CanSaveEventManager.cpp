/*
 * Keeps a list of typed events in memory and writes it as one block to the account store. Calls
 * that read or change the list go through EnsureLoaded first, which swaps in the open account's
 * list when the session has changed. Saving takes two steps: SaveEventData sets a pending flag and
 * schedules a frame call, and StoreNow encodes the list and clears the flag. The account's close
 * listener can store earlier, and the frame call then finds nothing pending.
 */
#include "player/CanSaveEventManager.h"

#include <algorithm>
#include <stdexcept>

#include "framework/ByteBuffer.h"
#include "framework/SchudleManger.h"
#include "framework/Util.h"
#include "player/AccountDataManager.h"
#include "player/StorageKeys.h"

namespace CFramework {

CanSaveEventManager::CanSaveEventManager()
    : saveCallKey_(NewStorageCallKey()), self_(std::make_shared<CanSaveEventManager*>(this)) {
  // A closing account takes the save it still waits for.
  std::weak_ptr<CanSaveEventManager*> weak = self_;
  closeListener_ = AccountDataManager::AddBeforeCloseListener([weak] {
    auto self = weak.lock();
    if (!self) return;
    CanSaveEventManager& m = **self;
    // The session check keeps one account's list from being written into another: a list read
    // under an earlier session is left alone here.
    if (m.savePending_ && m.loaded_ && m.loadedSession_ == AccountDataManager::SessionId()) m.StoreNow();
  });
}

CanSaveEventManager::~CanSaveEventManager() {
  AccountDataManager::RemoveBeforeCloseListener(closeListener_);
}

void CanSaveEventManager::Awake() {
  Load();
}

void CanSaveEventManager::EnsureLoaded() {
  if (!loaded_ || loadedSession_ != AccountDataManager::SessionId()) Load();
}

// Everything is reset before the store is read, so a missing or unreadable block leaves an empty
// list with last id 0. The pending flag goes too, because the list it referred to is being
// replaced.
void CanSaveEventManager::Load() {
  loaded_ = true;
  loadedSession_ = AccountDataManager::SessionId();
  savePending_ = false;
  _saveEventList.clear();
  _nowEventId = 0;
  std::optional<std::vector<uint8_t>> bytes = AccountDataManager::GetBytes(_saveDatakey, std::nullopt);
  if (!bytes) return;
  try {
    // Decoded into locals first: if Decode throws halfway, the members keep the empty state set
    // above instead of a partial list.
    int32_t lastId = 0;
    std::vector<CanSaveEventItem> events = Decode(*bytes, lastId);
    _saveEventList = std::move(events);
    _nowEventId = lastId;
  } catch (const std::exception& e) {
    std::string asideKey;
    // Looks for the first unused suffix so that an earlier damaged block is not overwritten: with
    // ".damaged-1" taken, this one goes to ".damaged-2".
    for (int n = 1;; ++n) {
      asideKey = std::string(_saveDatakey) + ".damaged-" + std::to_string(n);
      if (!AccountDataManager::HasKey(asideKey)) break;
    }
    AccountDataManager::SetBytes(asideKey, bytes, true);
    Util::LogError(std::string("the saved events could not be read (") + e.what() + "); they are kept as \"" +
                   asideKey + "\" and the list starts empty");
  }
}

size_t CanSaveEventManager::EncodedSize(const std::vector<CanSaveEventItem>& events) {
  // The 8 bytes are the two leading int32 values, the last id and the count. Each event adds 8
  // more for its id and text lengths, plus its text bytes. One event with type "gift" and 13 bytes
  // of data takes 8 + 8 + 4 + 13 = 33. This must stay in step with Encode, since AddEvent relies
  // on it for the size limit.
  size_t size = 8;
  for (const auto& e : events) size += EncodedSize(e.type, e.data);
  return size;
}

int32_t CanSaveEventManager::AddEvent(const std::string& type, const std::string& data, bool isSave) {
  EnsureLoaded();
  // The store keeps blocks of up to 65,535 bytes: an event that would not fit could never be
  // saved, and would keep every later change of the list from being saved too.
  if (EncodedSize(_saveEventList) + EncodedSize(type, data) > ByteBuffer::kMaxBlock) {
    Util::LogError("CanSaveEventManager: an event of type \"" + type.substr(0, 64) +
                   "\" does not fit into the stored list and was refused");
    return 0;
  }
  // Raised only after the size check, so a refused event uses up no id. A fresh list starts at 1,
  // which leaves 0 free to mean refused. Removing events does not lower the counter.
  _nowEventId += 1;
  _saveEventList.push_back(CanSaveEventItem{_nowEventId, type, data});
  if (isSave) SaveEventData();
  return _nowEventId;
}

void CanSaveEventManager::RemoveEvent(int32_t id, bool isSave) {
  EnsureLoaded();
  // An id that is not in the list removes nothing, yet a save is still requested when isSave is
  // set.
  std::erase_if(_saveEventList, [id](const CanSaveEventItem& e) { return e.id == id; });
  if (isSave) SaveEventData();
}

void CanSaveEventManager::RemoveEvents(const std::string& type, bool isSave) {
  EnsureLoaded();
  std::erase_if(_saveEventList, [&type](const CanSaveEventItem& e) { return e.type == type; });
  if (isSave) SaveEventData();
}

std::optional<CanSaveEventItem> CanSaveEventManager::GetEvent(const std::string& type, bool isRemove,
                                                              bool isSave) {
  EnsureLoaded();
  auto it = std::find_if(_saveEventList.begin(), _saveEventList.end(),
                         [&type](const CanSaveEventItem& e) { return e.type == type; });
  if (it == _saveEventList.end()) return std::nullopt;
  // Copied before the removal, because erasing from the vector invalidates the iterator.
  CanSaveEventItem found = *it;
  if (isRemove) RemoveEvent(found.id, isSave);
  return found;
}

std::vector<CanSaveEventItem> CanSaveEventManager::GetEvents(const std::string& type, bool isRemove,
                                                             bool isSave) {
  EnsureLoaded();
  std::vector<CanSaveEventItem> found;
  for (const auto& e : _saveEventList) {
    if (e.type == type) found.push_back(e);
  }
  // With no match the removal is skipped, and so is the save it would request.
  if (!found.empty() && isRemove) RemoveEvents(type, isSave);
  return found;
}

bool CanSaveEventManager::CheckHaveEvent(const std::string& type) {
  EnsureLoaded();
  return std::any_of(_saveEventList.begin(), _saveEventList.end(),
                     [&type](const CanSaveEventItem& e) { return e.type == type; });
}

int32_t CanSaveEventManager::NowEventId() {
  EnsureLoaded();
  return _nowEventId;
}

const std::vector<CanSaveEventItem>& CanSaveEventManager::Events() {
  EnsureLoaded();
  // A reference to the live list: later additions, removals or a reload change what the caller
  // sees, and can invalidate iterators into it.
  return _saveEventList;
}

void CanSaveEventManager::SaveEventData() {
  // Has to come before the flag is set, because a reload clears savePending_ and the request would
  // be lost.
  EnsureLoaded();
  savePending_ = true;
  SchudleManger* scheduler = SchudleManger::ManagerDestroyed() ? nullptr : SchudleManger::I();
  if (!scheduler) {
    // No frame is coming to run the save: store it now rather than lose it.
    StoreNow();
    return;
  }
  std::weak_ptr<CanSaveEventManager*> weak = self_;
  // The action captures no events; it encodes the list as it stands when it runs. Two events added
  // with isSave in one frame therefore share a single write that contains both.
  scheduler->NextFrameCallOnce(saveCallKey_, SchudleManger::Action([weak] {
                                 auto self = weak.lock();
                                 if (!self) return;
                                 CanSaveEventManager& m = **self;
                                 // Stored already by its account's close, or read anew since.
                                 if (!m.savePending_ || m.loadedSession_ != AccountDataManager::SessionId())
                                   return;
                                 m.StoreNow();
                               }));
}

void CanSaveEventManager::StoreNow() {
  savePending_ = false;
  AccountDataManager::SetBytes(_saveDatakey, Encode(_nowEventId, _saveEventList), true);
}

// The order of the writes is the stored format and has to match the reads in Decode, or blocks
// already stored will no longer read back correctly.
std::vector<uint8_t> CanSaveEventManager::Encode(int32_t nowEventId,
                                                 const std::vector<CanSaveEventItem>& events) {
  ByteBuffer buffer;
  buffer.WriteInt(nowEventId);
  buffer.WriteInt(static_cast<int32_t>(events.size()));
  for (const auto& e : events) {
    buffer.WriteInt(e.id);
    buffer.WriteString(e.type);
    buffer.WriteString(e.data);
  }
  return buffer.ToBytes();
}

std::vector<CanSaveEventItem> CanSaveEventManager::Decode(const std::vector<uint8_t>& bytes,
                                                          int32_t& nowEventId) {
  ByteBuffer buffer(bytes);
  const int32_t lastId = buffer.ReadInt();
  const int32_t count = buffer.ReadInt();
  // Without this check a negative count would skip the loop and pass for a valid empty list. A
  // count larger than the data ends in the reader's exception instead.
  if (count < 0) throw std::runtime_error("negative event count " + std::to_string(count));
  std::vector<CanSaveEventItem> events;
  for (int32_t i = 0; i < count; ++i) {
    CanSaveEventItem e;
    e.id = buffer.ReadInt();
    e.type = buffer.ReadString();
    e.data = buffer.ReadString();
    events.push_back(std::move(e));
  }
  // Assigned only once every entry has been read, so the caller's value is untouched when Decode
  // throws.
  nowEventId = lastId;
  return events;
}

}  // namespace CFramework
