#pragma once
// The last login: which account start-up opens. Kept in the preference "datakey_51" as the
// JSON object of its three members. Only the preference value is set here; the preference
// file is written by the explicit saves of the account change and of quitting.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Reflection.h"

class LoginSaveInfo {
 public:
  std::string UniqueId = "";
  std::string GameId = "";
  // 1 guest, 2 social login.
  int32_t UserType = 0;

  // The saved record; null when the preference is missing or empty, or its text cannot be
  // read as a record (reported).
  static std::shared_ptr<LoginSaveInfo> Get();
  // The three fields of the loaded PlayerData.
  static void Save();
  static void Save(const std::string& uniqueId, const std::string& gameId, int32_t userType);
  // Null: nothing.
  static void Save(const std::shared_ptr<LoginSaveInfo>& info);
  static void Save(const LoginSaveInfo& info);
  // Sets the preference to the empty text.
  static void Clearn();

  TW_REFLECT(LoginSaveInfo, "LoginSaveInfo", UniqueId, GameId, UserType)
};
