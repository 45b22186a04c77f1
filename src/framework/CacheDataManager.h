#pragma once
// An in-memory cache of values under text keys, each with an optional lifetime. Expired
// entries leave through a check that costs one entry a frame, so with n entries an entry is
// seen about once every n frames and a read in between still finds it.
//
//   CacheDataManager::I()->Cache("datakey_12004" + gameId, Object(info), 3600, false);
//   auto info = CacheDataManager::I()->GetCacheObj<std::shared_ptr<BaseInfo>>(key, nullptr);
//
// Lifetimes are measured on the UTC clock of TimeHelper, so a change of the local zone's
// offset (summer time) neither ages nor rejuvenates an entry. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Reflection.h"
#include "framework/SingleObject.h"

namespace CFramework {

class CacheDataManager : public SingleObject<CacheDataManager> {
 public:
  class CacheObject {
   public:
    CacheObject() = default;
    CacheObject(std::string k, ClientServerLib::Object o, int64_t out, int64_t add) {
      MySetValue(std::move(k), std::move(o), out, add);
    }
    void MySetValue(std::string k, ClientServerLib::Object o, int64_t out, int64_t add) {
      key = std::move(k);
      obj = std::move(o);
      outTime = out;
      addTime = add;
    }
    // Whether the lifetime (at least one tick) has run out at `now`.
    bool IsOut(int64_t now) const { return outTime >= 1 && now - addTime >= outTime; }

    std::string key;
    ClientServerLib::Object obj;
    // Lifetime in ticks of 100 ns; 0 or less: never expires.
    int64_t outTime = 0;
    // Clock ticks when added, or when its time was last reset.
    int64_t addTime = 0;
  };

  // Empty key: ignored. A known key takes obj (its lifetime is kept; isResetTime restarts it
  // from now). A new key lives outTime seconds (0 or less: for ever).
  void Cache(const std::string& key, ClientServerLib::Object obj, double outTime, bool isResetTime);
  // The value, or defaultValue when the key is absent (an expired entry until the check
  // removes it).
  ClientServerLib::Object GetCacheObj(const std::string& key, ClientServerLib::Object defaultValue) const;
  template <class T>
  T GetCacheObj(const std::string& key, T defaultValue) const {
    auto it = _cacheObjects.find(key);
    return it == _cacheObjects.end() ? defaultValue : ClientServerLib::Unbox<T>(it->second.obj);
  }
  // The value becomes opration(value) when the key exists; times stay.
  void Opration(const std::string& key,
                const std::function<ClientServerLib::Object(ClientServerLib::Object)>& opration);
  bool ExitsKey(const std::string& key) const;
  void RemoveBykey(const std::string& key);
  void Clearn();
  size_t Count() const { return _cacheObjects.size(); }

  // The once-a-frame check of one entry.
  void Update() override;

  // Seconds to ticks, truncated toward zero; saturates at the 64-bit range (NaN: 0).
  static int64_t SecondsToTicks(double seconds);

 private:
  std::unordered_map<std::string, CacheObject> _cacheObjects;
  std::vector<std::string> _cacheKeys;
  size_t _nowCheckIndex = 0;
  const CacheObject* _tempObj = nullptr;
};

}  // namespace CFramework
