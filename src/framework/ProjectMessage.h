/*
 * Gives senders and listeners on the local message bus one shared set of compile-time integers to
 * agree on. It holds no state and no behaviour: a message reaches the right listener because both
 * sides use the same value. The values are distinct and lie in separate runs, 1 to 13, 20 to 23,
 * 30 to 40, 50 to 59 and 100 to 101, so a new code has to take a value outside those.
 */
#pragma once
// The project-wide codes of the local message bus. Wealth changes travel with a
// CTuple(old, new) payload: two int64 for CoinCountChange, DiamonCountChange and
// PowerDataChange, two int32 for PlayerLevelUp; OnVipLevelChange has none. Codes are plain
// integers, so a listener registers with LocalMsgHanderAttribute(ProjectMessage::X).
#include <cstdint>

class ProjectMessage {
 public:
  // A balance going from 100 to 150 travels as CTuple(100, 150), so the gain is the second value
  // minus the first.
  static constexpr int32_t CoinCountChange = 1;
  static constexpr int32_t HeadPicChange = 2;
  static constexpr int32_t NameChange = 3;
  static constexpr int32_t LoadingShowFinish = 4;
  static constexpr int32_t HaveInterAdLoadFinish = 5;
  static constexpr int32_t HaveVideoAdLoadFinish = 6;
  static constexpr int32_t HaveBannerAdLoadFinish = 7;
  static constexpr int32_t OnConnectServerError = 8;
  static constexpr int32_t OnNetConnectStateChange = 9;
  static constexpr int32_t OnReConnectServerSucess = 10;
  static constexpr int32_t OnChangeAcount = 11;
  static constexpr int32_t PlayMusicSetChange = 12;
  static constexpr int32_t NeedCheckSyncData = 13;
  static constexpr int32_t DiamonCountChange = 20;
  static constexpr int32_t PowerDataChange = 21;
  static constexpr int32_t KeyCountChange = 22;
  static constexpr int32_t UnlockGameLevel = 23;
  static constexpr int32_t QuitGameIn = 30;
  static constexpr int32_t OnGameStateChange = 31;
  static constexpr int32_t OnRedoItemsChange = 32;
  static constexpr int32_t PlayerChargeSuccess = 33;
  static constexpr int32_t FBLogin = 34;
  static constexpr int32_t FBLogout = 35;
  static constexpr int32_t SyncDataFinish_C2S = 36;
  static constexpr int32_t SyncDataFinish_S2C = 37;
  static constexpr int32_t RegistFinish = 38;
  static constexpr int32_t LoginFinish = 39;
  static constexpr int32_t PlayerWillQuitApp = 40;
  static constexpr int32_t PlayerFriendListUpdated = 50;
  static constexpr int32_t PlayerRelationsChange = 51;
  static constexpr int32_t PlayerHaveNewMessage = 52;
  static constexpr int32_t OnVipLevelChange = 53;
  static constexpr int32_t PlayerXpCountChange = 54;
  // Reaching level 5 from level 4 travels as CTuple(4, 5) in int32, so a listener shared with the
  // int64 codes must read this one differently.
  static constexpr int32_t PlayerLevelUp = 55;
  static constexpr int32_t OnCollectedFreeBouns = 56;
  static constexpr int32_t SummaryFinish = 57;
  static constexpr int32_t CollectDailyBouns = 58;
  static constexpr int32_t IntoGameContent = 59;
  static constexpr int32_t StartLevelMapTask = 100;
  static constexpr int32_t LevelMapTaskFinish = 101;
};
