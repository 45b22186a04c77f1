#pragma once
// The game data the server backup carries, stored under "datakey_3". Version counts the save
// requests of this record (every w(), Save and Clearn, and the first-start power grant).
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "player/ToolsItem.h"
#include "foundation/DateTimeJson.h"
#include "foundation/Reflection.h"
#include "foundation/TimeHelper.h"
#include "player/PlayerDataBase.h"
#include "player/SyncData.h"

class PlayerGD : public PlayerDataBase<PlayerGD> {
 public:
  int64_t CoinCount = 3000;
  int64_t DiamonCount = 50;
  int32_t PlayerLevel = 1;
  int32_t NowXpCount = 0;
  int32_t LevelUpPalyTimes = 0;
  int32_t VipLevel = 0;
  int32_t NowVipPoint = 0;
  // 0 never answered, 1 chose to rate, 2 declined.
  int32_t GameRateSate = 0;
  // Last hourly-bonus collection; a new player waits a full period.
  ClientServerLib::DateTime LGSBT = ClientServerLib::TimeHelper::Now();
  int32_t HouriBounsCount = 500;
  bool IsBuyRemoveAd = false;
  int64_t Version = 0;
  ClientServerLib::DateTime InstallTime = ClientServerLib::TimeHelper::Now();
  int64_t TotalBingoCount = 0;
  int64_t TotalCardPlay = 0;
  int64_t ServerPuzzleVersion = 0;
  // The starting powers have been given.
  bool IsInit = false;
  std::set<int32_t> UnlockLevels = {1};
  std::set<int32_t> UnlockBigLevels = {1};
  ClientServerLib::DateTime LGVBT = ClientServerLib::DateTime::MinValue();
  std::string TaskInfo = "";
  std::vector<int32_t> UnLockCardCounts = {1, 2};
  // One entry per power kind; none until the first start fills it.
  std::optional<std::vector<Bingo::Core::ToolsItem>> PowerData;

  void init() override;
  void save(bool immediately) override;
  // Gives the starting powers once per account: 2 of each kind of the power groups of the item record (ToolsItem.h).
  void SetDefault();
  // Sum of the counts of PowerData; 0 when there is none.
  int32_t GetPowerCount() const;
  // The record in the server's form (the power list as a JSON text inside OtherDatas).
  SyncData GetSyncData() const;
  // Takes the server's form into this record, in place and without a save request. A form
  // whose inner texts cannot be read throws before anything changes. Null: nothing.
  void SetFromSyncData(const SyncData* sync);
  // Now minus the install time of the loaded record.
  static ClientServerLib::TimeSpan InstallTimeSpan();

  TW_REFLECT(PlayerGD, "PlayerGD", CoinCount, DiamonCount, PlayerLevel, NowXpCount, LevelUpPalyTimes,
             VipLevel, NowVipPoint, GameRateSate, LGSBT, HouriBounsCount, IsBuyRemoveAd, Version, InstallTime,
             TotalBingoCount, TotalCardPlay, ServerPuzzleVersion, IsInit, UnlockLevels, UnlockBigLevels,
             LGVBT, TaskInfo, UnLockCardCounts, PowerData)
};
