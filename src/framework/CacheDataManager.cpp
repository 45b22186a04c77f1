/*
 * Keeps values under string keys and expires them gradually. The map holds the entries and
 * _cacheKeys lists the same keys for Update, which tests one key per call in rotation. Lookups do
 * not test the age, so an expired entry is still returned until Update reaches it.
 */
#include "framework/CacheDataManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/TimeHelper.h"

namespace CFramework {

// Ticks are 100 ns, so 1.5 seconds gives 15,000,000. Out-of-range values are clamped first because
// converting them to an integer is undefined.
int64_t CacheDataManager::SecondsToTicks(double seconds) {
  if (std::isnan(seconds)) return 0;
  const double ticks = std::trunc(seconds * 10000000.0);
  constexpr double kMax = 9.2233720368547748e18;  // 2^63: the first value past the range
  if (ticks >= kMax) return std::numeric_limits<int64_t>::max();
  if (ticks <= -kMax) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(ticks);
}

void CacheDataManager::Cache(const std::string& key, ClientServerLib::Object obj, double outTime,
                             bool isResetTime) {
  if (key.empty()) return;
  const int64_t now = ClientServerLib::TimeHelper::UtcNowTicks();
  auto it = _cacheObjects.find(key);
  // A known key gets the new value but keeps its first life span: outTime is used only for a new
  // entry.
  if (it != _cacheObjects.end()) {
    it->second.obj = std::move(obj);
    if (isResetTime) it->second.addTime = now;
    return;
  }
  _cacheObjects.emplace(key, CacheObject(key, std::move(obj), SecondsToTicks(outTime), now));
  _cacheKeys.push_back(key);
}

ClientServerLib::Object CacheDataManager::GetCacheObj(const std::string& key,
                                                      ClientServerLib::Object defaultValue) const {
  auto it = _cacheObjects.find(key);
  return it == _cacheObjects.end() ? defaultValue : it->second.obj;
}

void CacheDataManager::Opration(
    const std::string& key, const std::function<ClientServerLib::Object(ClientServerLib::Object)>& opration) {
  if (!opration) return;
  auto it = _cacheObjects.find(key);
  if (it == _cacheObjects.end()) return;
  ClientServerLib::Object next = opration(it->second.obj);
  // The operation may have changed the cache; find the entry again.
  it = _cacheObjects.find(key);
  // If the operation removed the key, its result is dropped and the entry is not recreated.
  if (it != _cacheObjects.end()) it->second.obj = std::move(next);
}

bool CacheDataManager::ExitsKey(const std::string& key) const {
  return _cacheObjects.contains(key);
}

void CacheDataManager::RemoveBykey(const std::string& key) {
  auto it = _cacheObjects.find(key);
  if (it == _cacheObjects.end()) return;
  // Cleared before the erase, which would leave the pointer dangling.
  if (_tempObj == &it->second) _tempObj = nullptr;
  _cacheObjects.erase(it);
  auto pos = std::find(_cacheKeys.begin(), _cacheKeys.end(), key);
  if (pos != _cacheKeys.end()) _cacheKeys.erase(pos);
}

void CacheDataManager::Clearn() {
  _cacheObjects.clear();
  _cacheKeys.clear();
  _nowCheckIndex = 0;
  _tempObj = nullptr;
}

void CacheDataManager::Update() {
  if (_cacheKeys.empty()) return;
  // Wraps the index at the end of the list and brings it back into range after removals.
  _nowCheckIndex %= _cacheKeys.size();
  const std::string key = _cacheKeys[_nowCheckIndex];
  auto it = _cacheObjects.find(key);
  if (it != _cacheObjects.end()) {
    _tempObj = &it->second;
    if (it->second.IsOut(ClientServerLib::TimeHelper::UtcNowTicks())) RemoveBykey(key);
  }
  // Advances even after a removal. With A, B, C and A expired, B slides into slot 0, so C is
  // tested next and B after it.
  _nowCheckIndex += 1;
}

}  // namespace CFramework
