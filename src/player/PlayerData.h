/*
 * Holds plain data whose loading, sharing and saving come from the base class: r() reads, w() also
 * queues a save. The defaults below stand until stored text is read over them.
 */
#pragma once
// The player's identity, stored under "datakey_1".
#include <cstdint>
#include <string>

#include "foundation/DateTimeJson.h"
#include "foundation/Reflection.h"
#include "foundation/TimeHelper.h"
#include "player/PlayerDataBase.h"

class PlayerData : public PlayerDataBase<PlayerData> {
 public:
  std::string UniqueId = "";
  std::string GameId = "";
  ClientServerLib::NullableString FromUniqueId;
  ClientServerLib::NullableString InviteCode;
  ClientServerLib::NullableString FromPeople;
  std::string Name = "";
  // "0" + number: a packaged picture; "1" + digest: an uploaded one.
  std::string HeadPic = "01";
  int32_t Age = 0;
  int32_t Gender = 1;
  ClientServerLib::NullableString Email;
  ClientServerLib::NullableString Regplat;
  // Taken when the instance is built, so a new player gets the first load's time.
  ClientServerLib::DateTime RegTime = ClientServerLib::TimeHelper::Now();
  ClientServerLib::NullableString RegGame;
  ClientServerLib::NullableString RegChannel;
  // 1 guest, 2 linked to a social login.
  int32_t UserType = 1;

  void init() override;
  void save(bool immediately) override;

  // The JSON is built from this list, so a new field must be added here to be kept.
  TW_REFLECT(PlayerData, "PlayerData", UniqueId, GameId, FromUniqueId, InviteCode, FromPeople, Name, HeadPic,
             Age, Gender, Email, Regplat, RegTime, RegGame, RegChannel, UserType)
};
