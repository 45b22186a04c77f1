/*
 * Stores the last login as JSON text in a single preference and reads it back. The Save overloads
 * all end in the one that takes a record, so the format is decided in one place.
 */
#include "player/LoginSaveInfo.h"

#include "foundation/JsonHelper.h"
#include "framework/Util.h"
#include "player/PlayerData.h"
#include "player/SampleDataKey.h"
#include "vantor/platform/PlayerPrefs.h"

std::shared_ptr<LoginSaveInfo> LoginSaveInfo::Get() {
  std::string text = vantor::PlayerPrefs::GetString(SampleDataKey::lastLoginInfoKey, "");
  if (text.empty()) return nullptr;
  try {
    return ClientServerLib::JsonHelper::DecodeJosn<std::shared_ptr<LoginSaveInfo>>(text);
  } catch (const std::exception& e) {
    CFramework::Util::LogError(std::string("the saved login could not be read: ") + e.what());
    // The unreadable text stays in the preference until the next Save or Clearn replaces it.
    return nullptr;
  }
}

void LoginSaveInfo::Save() {
  const PlayerData& data = PlayerData::r();
  Save(data.UniqueId, data.GameId, data.UserType);
}

void LoginSaveInfo::Save(const std::string& uniqueId, const std::string& gameId, int32_t userType) {
  LoginSaveInfo info;
  info.UniqueId = uniqueId;
  info.GameId = gameId;
  info.UserType = userType;
  Save(info);
}

void LoginSaveInfo::Save(const std::shared_ptr<LoginSaveInfo>& info) {
  if (info) Save(*info);
}

void LoginSaveInfo::Save(const LoginSaveInfo& info) {
  vantor::PlayerPrefs::SetString(SampleDataKey::lastLoginInfoKey, ClientServerLib::JsonHelper::ToJson(info));
}

void LoginSaveInfo::Clearn() {
  // Get treats empty text like a missing preference, so it returns null after this.
  vantor::PlayerPrefs::SetString(SampleDataKey::lastLoginInfoKey, "");
}
