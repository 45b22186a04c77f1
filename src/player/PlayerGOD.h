/*
 * Declares a record whose member initialisers serve as the starting options, and overrides the
 * load and save steps of its base. TW_REFLECT lists all the fields by name, so a new field has to
 * be added there as well, or code working through reflection does not see it.
 */
#pragma once
// Local options and counters that stay on the device, stored under "datakey_4".
#include <cstdint>

#include "foundation/DateTimeJson.h"
#include "foundation/Reflection.h"
#include "foundation/TimeHelper.h"
#include "player/PlayerDataBase.h"

class PlayerGOD : public PlayerDataBase<PlayerGOD> {
 public:
  bool CanNotifications = true;
  int32_t LastIntoLevel = 1;
  int32_t LevelMapLastPage = 1;
  // -1: no line bet chosen yet.
  int64_t LastBetCount = -1;
  int32_t LastPlayCardCount = 2;
  bool PlayerIsChangeBet = false;
  int32_t IntoGameTime = 0;
  int32_t PlayCorvelles = 0;
  bool IsAutoSelect = false;
  // Taken anew at each construction, so two fresh records need not start with equal times.
  ClientServerLib::DateTime LastWatchVdioTime = ClientServerLib::TimeHelper::Now();
  int32_t WatchVideoTimes = 0;
  bool IsShowAutoSelect = true;
  bool VoiceIsMale = false;
  int32_t NumberCallSpeedIndex = 2;
  int32_t CountDownInIndex = 2;
  bool IsSmallCardModel = false;
  // The lowest DateTime, so a real time compares as later.
  ClientServerLib::DateTime ShareDailyTime = ClientServerLib::DateTime::MinValue();
  ClientServerLib::DateTime ShareWeeklyTime = ClientServerLib::DateTime::MinValue();
  int64_t LocalPuzzleVersion = 0;
  int32_t RankPointCache = 0;

  void init() override;
  void save(bool immediately) override;

  TW_REFLECT(PlayerGOD, "PlayerGOD", CanNotifications, LastIntoLevel, LevelMapLastPage, LastBetCount,
             LastPlayCardCount, PlayerIsChangeBet, IntoGameTime, PlayCorvelles, IsAutoSelect,
             LastWatchVdioTime, WatchVideoTimes, IsShowAutoSelect, VoiceIsMale, NumberCallSpeedIndex,
             CountDownInIndex, IsSmallCardModel, ShareDailyTime, ShareWeeklyTime, LocalPuzzleVersion,
             RankPointCache)
};
