#pragma once
// The static settings and game constants, with their defaults, and the folder tree under the
// persistent folder.
//
// Server hosts, ports and the URL scheme are settings: the defaults below point at this machine
// (loopback) with the game's standard ports. Start-up copies its own settings over them (and
// will read them from the settings file in the persistent folder); nothing here is secret and
// nothing here logs them. ResetDefaults() puts every AppConst and AppConfigs setting back.
#include <array>
#include <string>

#include "foundation/DateTime.h"
#include "foundation/Reflection.h"
#include "foundation/TimeHelper.h"
#include "framework/Util.h"

namespace CFramework {

// The store channel; it picks the billing service.
enum class GameChannel : int { Amazon = 0, Google = 1, AppleStore = 2, None = 3 };
TW_ENUM(GameChannel, "CFramework.GameChannel", Amazon, Google, AppleStore, None)

class AppConst {
 public:
  static constexpr const char* kLoopback = "127.0.0.1";

  // Indexed by the start-up server choice: Remote 0, LocalStab 1, LocalDevelop 2.
  static inline std::array<std::string, 3> ServersIps{kLoopback, kLoopback, kLoopback};
  static inline std::string AppVersion = "1.0.0";
  static inline ClientServerLib::DateTime BuildTime{2020, 11, 29};
  static inline GameChannel Channel = GameChannel::None;
  static inline bool DebugMode = false;
  static inline bool IsClearnData = false;
  // Game server (TCP, version check).
  static inline std::string ServerIp = kLoopback;
  static inline int ServerPort = 5321;
  // Web server (registration, player data).
  static inline std::string WebServerIp = kLoopback;
  static inline int WebServerPort = 5320;
  // Picture and file server.
  static inline std::string ResServerIp = kLoopback;
  static inline int ResServerPort = 5220;
  // Scheme of the web and resource server addresses.
  static inline std::string WebScheme = "http";
  static inline bool UpdateMode = true;
  static inline bool BundleMode = false;
  static inline int TimerInterval = 1;
  static inline int GameFrameRate = 30;
  static inline std::string ExtName = ".vantor3d";
  static inline std::string AssetDir = "StreamingAssets";

  // The product name, which names the persistent folder. It is the engine's product name
  // itself, so the folder and the name can never disagree.
  static std::string AppName();
  static void SetAppName(const std::string& name);

  // Folders under the persistent folder, each ending in "/".
  static std::string ResDir();       // downloaded asset bundles
  static std::string DataDir();      // account stores and record files
  static std::string DownloadDir();  // downloads
  static std::string CacheDir();     // cached player pictures
  static std::string TempDir();      // the log file, captures, temporary pictures

  // Every setting of AppConst and AppConfigs back to its default (tests; a settings reload).
  static void ResetDefaults();
};

class AppConfigs {
 public:
  static inline bool IsOpenLevel = false;
  static inline bool CollectCrashInfo = true;
  static inline bool IsCloseAds = false;
  static inline bool OpenHeartBet = false;
  static inline bool IsTestBadNet = false;
  // The console filter of Util: the same variable, not a copy.
  static inline MyLogLevel& logLevel = Util::LogLevel();
  // A simulated network delay: a new uniform draw from 0 to 5 seconds on every read.
  static float NetDealy();
};

class GameConfig {
 public:
  static inline int localHeadpicCount = 12;
  static inline bool isEditMode = false;
  static constexpr int MaxLayer = 51;
  static constexpr int canBuyCardTimes = 4;
  static constexpr int maxLevel = 276;
  static constexpr int pageLevelCount = 12;
  static constexpr int RateGameReward = 1000;
  static constexpr int InviteReward = 15;
  static constexpr int InstallReward = 1000;
  static constexpr int VideoAdReward = 100;
  static inline int DailyBounds = 500;
  static inline int DailyVipPoint = 10;
  static constexpr int VipPointForAd = 1;
  static constexpr int VipMaxLevel = 6;
  static constexpr int VipBounsPerDay = 3000;
  static inline int FreeBoundsRewards = 500;
  static inline ClientServerLib::TimeSpan FreeBounsTime{1, 0, 0};
  static inline int CallNumberCount = 30;
  static inline int RounderTime = 80;
  static inline ClientServerLib::TimeSpan BounsPoolTime{24, 0, 0};
  static inline std::array<int, 16> KenoBetNumbers{1,       5,        25,       100,      500,     2500,
                                                   10000,   50000,    100000,   500000,   1000000, 2500000,
                                                   5000000, 10000000, 50000000, 100000000};
  static inline int KenoMaxBetLevel = 10;
  static inline int KenoBounsFreeTimes = 12;
  static inline std::array<float, 5> CallNumberIntervals{7, 6, 5, 4, 3};
  static inline std::array<float, 5> BounsPoolShowRate{1.0f, 0.3f, 0.1f, 0.02f, 0.0f};
  static inline bool IsExportExcel = true;
};

}  // namespace CFramework
