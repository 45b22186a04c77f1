/*
 * Answers whether a key was already done, from a map held in memory and stored as one JSON text in
 * the account store. Lookups, additions and saves reach the map through _dothings, which reloads
 * it when the account session has changed. An addition made without saving lives in memory alone
 * and is dropped by such a reload unless Save runs first.
 */
#include "player/ThingChecker.h"

#include <cstdint>
#include <optional>

#include "foundation/JsonHelper.h"
#include "framework/Util.h"
#include "player/AccountDataManager.h"

namespace CFramework {
namespace {

struct State {
  std::optional<ThingChecker::ThingMap> cache;
  uint64_t session = 0;
};

State& S() {
  static State state;
  return state;
}

ThingChecker::ThingMap Load() {
  ClientServerLib::NullableString text =
      AccountDataManager::GetString(ThingChecker::_saveDakey, std::string());
  if (!text || text->empty()) return {};
  try {
    return ClientServerLib::JsonHelper::DecodeJosn<ThingChecker::ThingMap>(*text);
  } catch (const std::exception& e) {
    std::string asideKey;
    // Takes the first free number, so a text set aside earlier is not overwritten: with damaged-1
    // present, this one goes to damaged-2.
    for (int n = 1;; ++n) {
      asideKey = std::string(ThingChecker::_saveDakey) + ".damaged-" + std::to_string(n);
      if (!AccountDataManager::HasKey(asideKey)) break;
    }
    AccountDataManager::SetString(asideKey, text, true);
    Util::LogError(std::string("the done-things could not be read (") + e.what() + "); they are kept as \"" +
                   asideKey + "\" and start empty");
    return {};
  }
}

}  // namespace

ThingChecker::ThingMap& ThingChecker::_dothings() {
  State& s = S();
  // An unset cache means not read yet, which differs from a map that was read and has no entries.
  if (!s.cache || s.session != AccountDataManager::SessionId()) {
    s.session = AccountDataManager::SessionId();
    s.cache = Load();
  }
  return *s.cache;
}

bool ThingChecker::ThingIsDo(const std::string& key) {
  return _dothings().contains(key);
}

void ThingChecker::AddDoting(const std::string& key, const std::string& data, bool isSave) {
  _dothings()[key] = data;
  if (isSave) Save();
}

void ThingChecker::Save() {
  AccountDataManager::SetString(_saveDakey, ClientServerLib::JsonHelper::ToJson(_dothings()), true);
}

void ThingChecker::ResetForTests() {
  S().cache.reset();
  S().session = 0;
}

}  // namespace CFramework
