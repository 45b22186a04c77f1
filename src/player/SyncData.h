#pragma once
// The game record in the form the server stores it: the main counters as members, everything
// else as the JSON text of an OtherSyncData; and further bodies of the server protocol.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/CTuple.h"
#include "foundation/DateTimeJson.h"
#include "foundation/ObjectHelper.h"
#include "foundation/Reflection.h"

class SyncData {
 public:
  int64_t CoinCount = 0;
  int64_t DiamonCount = 0;
  int32_t PlayerLevel = 0;
  int32_t VipLevel = 0;
  int64_t TotalBingoCount = 0;
  int64_t TotalCardPlay = 0;
  // The JSON of an OtherSyncData.
  std::string OtherDatas = "";

  TW_REFLECT(SyncData, "SyncData", CoinCount, DiamonCount, PlayerLevel, VipLevel, TotalBingoCount, TotalCardPlay,
             OtherDatas)
};

class OtherSyncData {
 public:
  int32_t NowXpCount = 0;
  int32_t LevelUpPalyTimes = 0;
  int32_t NowVipPoint = 0;
  int32_t GameRateSate = 0;
  ClientServerLib::DateTime LGSBT;
  int32_t HouriBounsCount = 0;
  bool IsBuyRemoveAd = false;
  int64_t Version = 0;
  ClientServerLib::DateTime InstallTime;
  int64_t ServerPuzzleVersion = 0;
  bool IsInit = false;
  std::vector<int32_t> UnLockCardCounts;
  std::set<int32_t> UnlockLevels;
  std::set<int32_t> UnlockBigLevels;
  ClientServerLib::DateTime LGVBT;
  std::string TaskInfo = "";
  // The game record has no member of this name: it stays null.
  ClientServerLib::NullableString DailyBounsRecord;
  // The JSON of the power list.
  ClientServerLib::NullableString PowerData;

  // The members the two copies below leave out.
  static const std::vector<std::string>& Excludes();
  static bool Excluded(const ClientServerLib::ObjectView& obj, const ClientServerLib::MemberInfo& member);

  // Same-named members of src, the excluded ones left out.
  template <class T>
  static OtherSyncData GetFrom(const T& src) {
    OtherSyncData out;
    ClientServerLib::ObjectHelper::LCBFN(&src, &out, &OtherSyncData::Excluded);
    return out;
  }
  // Copies into target the same-named members, the excluded ones left out; null: nothing.
  template <class T>
  void SetObj(T* target) const {
    ClientServerLib::ObjectHelper::LCBFN(this, target, &OtherSyncData::Excluded);
  }

  TW_REFLECT(OtherSyncData, "OtherSyncData", NowXpCount, LevelUpPalyTimes, NowVipPoint, GameRateSate, LGSBT,
             HouriBounsCount, IsBuyRemoveAd, Version, InstallTime, ServerPuzzleVersion, IsInit, UnLockCardCounts,
             UnlockLevels, UnlockBigLevels, LGVBT, TaskInfo, DailyBounsRecord, PowerData)
};

class Login_C2S {
 public:
  std::string GameId = "";
  std::string AppId = "";
  TW_REFLECT(Login_C2S, "Login_C2S", GameId, AppId)
};

class SubmitPoin_S2C {
 public:
  int64_t SumbCount = 0;
  int64_t SelfRankIndex = 0;
  int64_t PoolPoint = 0;
  int64_t FinishTime = 0;
  std::vector<std::shared_ptr<ClientServerLib::CTuple<std::string, int64_t>>> Nears;
  TW_REFLECT(SubmitPoin_S2C, "SubmitPoin_S2C", SumbCount, SelfRankIndex, PoolPoint, FinishTime, Nears)
};

class RankRewardItem {
 public:
  int32_t RounderIndex = 0;
  int32_t RankIndex = 0;
  int64_t Point = 0;
  int64_t Rewards = 0;
  TW_REFLECT(RankRewardItem, "RankRewardItem", RounderIndex, RankIndex, Point, Rewards)
};
