#pragma once
// The player's records: one lazily loaded instance per record type and account, kept as the
// JSON text of its public fields in the account store.
//
//   PlayerGD::r().CoinCount           // read; schedules nothing
//   PlayerGD::w().CoinCount += 100;   // change: the save runs on the next frame, so it
//                                     // carries the change made after w()
//
// Keeping the player's data:
//   - a stored text that cannot be read as its record is kept under "<key>.damaged-<n>" in the
//     same store and reported; the record starts from its defaults;
//   - a record loaded before any account was open is loaded again from the account that opens;
//   - a save still pending when the account closes is stored into that account before it
//     closes, and the loaded records are dropped then, so nothing of one account is ever
//     written into the next;
//   - FlushPlayerStorage() stores every pending record save and writes the account file now:
//     the quit path calls it.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "foundation/JsonHelper.h"
#include "player/AccountDataManager.h"
#include "player/StorageKeys.h"

class IPlayerDataBase {
 public:
  virtual ~IPlayerDataBase() = default;
  // Loads this record type's instance; called once when the instance is first needed.
  virtual void init() = 0;
  // Stores this record under its key, now or on the next frame.
  virtual void save(bool immediately) = 0;
};

namespace PlayerRecordSaves {
// Queues `write` to run on the next frame; requests with the same key merge until it runs.
void Request(int key, std::function<void()> write);
// Forgets a queued write (an immediate save has just done its work).
void Drop(int key);
bool IsPending(int key);
// Remembers how to drop a record type's loaded instance when its account closes.
void RegisterRecordType(std::function<void()> drop);
// Keeps a text that could not be read as its record under a new key and reports it.
void SetAsideDamagedText(const std::string& key, const std::string& text, const std::string& why);
// The key the last damaged text was kept under ("" when none).
const std::string& LastSetAsideKey();
// Forgets every queued write without running it. Tests only.
void ResetForTests();
}  // namespace PlayerRecordSaves

// Runs every pending record save now (into the open account).
void FlushPlayerRecords();
// FlushPlayerRecords(), then every pending write of the account store. False when a write
// failed. The quit path calls this.
bool FlushPlayerStorage();

template <class T>
class PlayerDataBase : public IPlayerDataBase {
 public:
  PlayerDataBase() : saveKey_(CFramework::NewStorageCallKey()) {}
  // A copy is another instance with its own save key.
  PlayerDataBase(const PlayerDataBase&) : saveKey_(CFramework::NewStorageCallKey()) {}
  PlayerDataBase& operator=(const PlayerDataBase&) { return *this; }

  // The loaded instance, made and loaded from the open account when there is none. An
  // instance loaded under another account session (or before any account was open) is
  // dropped first, so its defaults never overwrite what the open account holds.
  static T& r() {
    DropIfStale();
    if (!_i) {
      RegisterType();
      loadedSession_ = CFramework::AccountDataManager::SessionId();
      _i = std::make_shared<T>();
      _i->init();  // may replace _i with the stored record
    }
    return *_i;
  }

  // As r(), and requests the record's save for the next frame.
  static T& w() {
    r();
    _i->save(false);
    return *_i;
  }

  // The record stored under key: a new T read from the text, or the current instance when
  // nothing (or an empty text) is stored or the text cannot be read.
  static std::shared_ptr<T> Init(const std::string& key) {
    ClientServerLib::NullableString text = CFramework::AccountDataManager::GetString(key, std::nullopt);
    if (!text || text->empty()) return _i;
    auto loaded = std::make_shared<T>();
    try {
      ClientServerLib::JsonHelper::PopulateObject(*text, *loaded);
    } catch (const std::exception& e) {
      PlayerRecordSaves::SetAsideDamagedText(key, *text, e.what());
      return _i;
    }
    return loaded;
  }

  // Stores the instance's JSON under key: now, or on the next frame (merged per instance).
  static void Save(const std::string& key, bool immediately) {
    if (!_i) return;
    std::shared_ptr<T> instance = _i;
    auto write = [instance, key] {
      CFramework::AccountDataManager::SetString(key, ClientServerLib::JsonHelper::ToJson(*instance), true);
    };
    if (immediately) {
      PlayerRecordSaves::Drop(instance->saveKey_);
      write();
      return;
    }
    PlayerRecordSaves::Request(instance->saveKey_, std::move(write));
  }

  // Saves the loaded instance and drops it; the next r() or w() loads again.
  static void Clearn(bool immediately) {
    DropIfStale();
    if (!_i) return;
    _i->save(immediately);
    _i.reset();
  }

  static void Save(bool immediately) {
    DropIfStale();
    if (_i) _i->save(immediately);
  }

  static void Set(std::shared_ptr<T> instance) {
    if (instance) RegisterType();
    _i = std::move(instance);
    loadedSession_ = CFramework::AccountDataManager::SessionId();
  }
  static bool IsLoaded() { return _i != nullptr; }

 protected:
  static inline std::shared_ptr<T> _i;
  static inline uint64_t loadedSession_ = 0;

 private:
  static void DropIfStale() {
    if (_i && loadedSession_ != CFramework::AccountDataManager::SessionId()) _i.reset();
  }

  static void RegisterType() {
    [[maybe_unused]] static const bool registered = [] {
      PlayerRecordSaves::RegisterRecordType([] { _i.reset(); });
      return true;
    }();
  }

  int saveKey_;
};
