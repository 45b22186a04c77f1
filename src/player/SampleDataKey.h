/*
 * Gives each stored value one fixed key text, so that the code writing a value and the code
 * reading it meet at the same entry. The constants are C strings known at compile time, and all
 * the literals differ. Once a value has been saved under a literal, that literal must stay: under
 * another text the old entry is not found and the value looks as if it had never been stored.
 */
#pragma once
// Every save key of the game. Users of a key may write its literal text; this is the table.
class SampleDataKey {
 public:
  static constexpr const char* playerDatakey = "datakey_1";
  static constexpr const char* specilBounsTime = "datakey_2";
  static constexpr const char* playerGameDatakey = "datakey_3";
  // PlayerGOD passes this key to both Init() and Save(); changing one call alone would make it
  // load a different entry from the one it writes.
  static constexpr const char* playerGameOtherDataKey = "datakey_4";
  static constexpr const char* InstallTrackInfoKey = "datakey_5";
  static constexpr const char* isCopyGustDatatoFaceBooked = "datakey_50";
  static constexpr const char* lastLoginInfoKey = "datakey_51";
  static constexpr const char* gustPlayerFaceBookId = "datakey_52";
  static constexpr const char* gustLoginGameId = "datakey_53";
  static constexpr const char* lastLoginIsOffline = "datakey_54";
  static constexpr const char* canPlaySound = "datakey_100";
  static constexpr const char* canPlayMusic = "datakey_101";
  // The numbers jump between groups, here from 101 to 200. A new key needs a literal that no other
  // line uses, or two values overwrite each other.
  static constexpr const char* bounsPoolRewards = "datakey_200";
  static constexpr const char* bounsPoolStartTime = "datakey_201";
  static constexpr const char* bounsPoolGetCount = "datakey_202";
  static constexpr const char* jackpotRewards = "datakey_203";
  static constexpr const char* puzzleDetailData = "datakey_204";
  static constexpr const char* lastBetIndex = "datakey_205";
  static constexpr const char* lastPlaneCount = "datakey_206";
  static constexpr const char* DailyBounsRecord = "datakey_207";
  static constexpr const char* LotteryWinTimes = "datakey_208";
  static constexpr const char* LotteryWinTypes = "datakey_209";
  static constexpr const char* UnlcokGameLevels = "datakey_210";
  static constexpr const char* InitToLevelTimes = "datakey_211";
  static constexpr const char* IsTipUsePower = "datakey_212";
  static constexpr const char* LastRefuceVersion = "datakey_11008";
  static constexpr const char* localExtraResVession = "datakey_11009";
  static constexpr const char* localResVestion = "datakey_11010";
  static constexpr const char* BingoProbalityDataKey = "datakey_11011";
  static constexpr const char* NewThemeOpenEvent = "datakey_11111";
  static constexpr const char* WatchVideoTime = "datakey_12000";
  static constexpr const char* UICoinTextPos = "datakey_12001";
  static constexpr const char* FBPlayerData = "datakey_12002";
  static constexpr const char* TodayShareTimes = "datakey_12003";
  static constexpr const char* PlayerDetailCahce = "datakey_12004";
  static constexpr const char* PlayerGameInfoCahce = "datakey_12005";
  static constexpr const char* RankInfoCahce = "datakey_12006";
  static constexpr const char* RankListCahce = "datakey_12007";
  static constexpr const char* SefRankInfoCahce = "datakey_12008";
};
