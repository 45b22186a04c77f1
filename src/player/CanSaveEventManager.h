#pragma once
// Typed events (an id, a type and a data text) kept in the account store under
// "CanSaveEventManager_DataKey", so that they survive a restart until they are taken.
//
//   auto* events = CanSaveEventManager::I();
//   events->AddEvent("gift", "{\"coins\":500}", true);
//   if (auto gift = events->GetEvent("gift", true, true)) Grant(gift->data);
//
// Stored block (ByteBuffer, little-endian): int32 last id given out, int32 count, then per
// event int32 id, type and data as counted texts.
//
// Keeping the data:
//   - removals keep the order of the remaining events;
//   - the list belongs to the account it was read from: a save still pending when that
//     account closes is stored into it first, and the list is read again from the account
//     open at the next use;
//   - a stored block that cannot be read is kept aside under "<key>.damaged-<n>" and
//     reported, and the list starts empty;
//   - the stored block holds at most 65,535 bytes (the store's limit): an event that would
//     make the list larger is refused when added.
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/SingleObject.h"

namespace CFramework {

class CanSaveEventItem {
 public:
  int32_t id = 0;
  std::string type;
  std::string data;
  bool operator==(const CanSaveEventItem&) const = default;
};

class CanSaveEventManager : public SingleObject<CanSaveEventManager> {
 public:
  static constexpr const char* _saveDatakey = "CanSaveEventManager_DataKey";

  CanSaveEventManager();
  ~CanSaveEventManager() override;

  // Appends an event with the next id and returns the id; 0 (with an error) for an event the
  // stored list has no room for. With isSave a save is requested.
  int32_t AddEvent(const std::string& type, const std::string& data, bool isSave);
  void RemoveEvent(int32_t id, bool isSave);
  void RemoveEvents(const std::string& type, bool isSave);
  // The first event of that type, or none; with isRemove it is removed (RemoveEvent).
  std::optional<CanSaveEventItem> GetEvent(const std::string& type, bool isRemove, bool isSave);
  // Every event of that type in list order; when there are some and isRemove, they are removed.
  std::vector<CanSaveEventItem> GetEvents(const std::string& type, bool isRemove, bool isSave);
  bool CheckHaveEvent(const std::string& type);
  // Stores the list on the next frame (requests merge until it runs).
  void SaveEventData();

  int32_t NowEventId();
  const std::vector<CanSaveEventItem>& Events();
  bool SavePending() const { return savePending_; }

  // The block format.
  static std::vector<uint8_t> Encode(int32_t nowEventId, const std::vector<CanSaveEventItem>& events);
  // Throws EndOfDataError for a block cut short and std::runtime_error for a negative count.
  static std::vector<CanSaveEventItem> Decode(const std::vector<uint8_t>& bytes, int32_t& nowEventId);
  // Bytes of the block for these events; of one event's entry.
  static size_t EncodedSize(const std::vector<CanSaveEventItem>& events);
  static size_t EncodedSize(const std::string& type, const std::string& data) {
    return 8 + type.size() + data.size();
  }

  void Awake() override;

 private:
  // Reads the list again when the open account is not the one it was read from.
  void EnsureLoaded();
  void Load();
  void StoreNow();

  int32_t _nowEventId = 0;
  std::vector<CanSaveEventItem> _saveEventList;
  uint64_t loadedSession_ = 0;
  bool loaded_ = false;
  bool savePending_ = false;
  int saveCallKey_;
  int closeListener_ = 0;
  // Lets a frame call that outlives the manager see that it is gone.
  std::shared_ptr<CanSaveEventManager*> self_;
};

}  // namespace CFramework
