#pragma once
// The project's fixed values: time spans, shared waits for routines, local folders, resource
// paths and the builders of every server address. Every builder and folder reads the AppConst
// settings when it is called, so an address built after start-up follows the server choice
// that start-up made; nothing is cached.
//
// The maker's own addresses (support mail, terms and privacy pages, install tracking and icon
// hosts) are settings: start-up may replace the defaults below.
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "framework/GameAsset.h"
#include "vantor/core/Math.h"
#include "vantor/core/Routine.h"

class ProjectDefine {
 public:
  // --- values ---
  static inline const vantor::Color Transparency{1, 1, 1, 0};
  // Start-up sets it to the world scale of its own node.
  static inline vantor::Vector3 LocalToWorldRate{0, 0, 0};
  static constexpr int ScreenWidth = 1134;
  static constexpr int ScreenHeight = 750;

  static inline const ClientServerLib::TimeSpan SecondTimeSpan{0, 0, 1};
  static inline const ClientServerLib::TimeSpan MinuteTimeSpan{0, 1, 0};
  static inline const ClientServerLib::TimeSpan HourTimeSpan{1, 0, 0};
  static inline const ClientServerLib::TimeSpan DayTimeSpan{1, 0, 0, 0};
  // Thirty days and one hour, on purpose: the picture cache keeps a file that long.
  static inline const ClientServerLib::TimeSpan MonthTimeSpan{30, 1, 0, 0};

  // Shared waits of game time for routines (co_await ProjectDefine::Wait_0_5S).
  static inline const vantor::WaitForSeconds Wait_0_1S{0.1};
  static inline const vantor::WaitForSeconds Wait_0_2S{0.2};
  static inline const vantor::WaitForSeconds Wait_0_5S{0.5};
  static inline const vantor::WaitForSeconds Wait_1_0S{1.0};
  static inline const vantor::WaitForSeconds Wait_1_5S{1.5};

  static constexpr float OprationOutTime = 180;
  static constexpr float ShortCacheTime = 180;
  // The table definition read at start-up.
  static inline const CFramework::GameAssetPtr ExcelTableConfig =
      std::make_shared<CFramework::GameAsset>("GameData/ExcleTable/", "Config");

  // --- texts ---
  static constexpr const char* LocalHeadPic = "0";   // a head-picture code naming a built-in picture
  static constexpr const char* CustomHeadPic = "1";  // ... naming an uploaded picture
  static constexpr const char* GuestId = "Guest";
  static constexpr const char* GameTempTextureName = "temp.jpg";
  static constexpr const char* GameSpritePath = "Sprite/PixTextrue/";
  static constexpr const char* AppMarkHttpUrl = "";
  static constexpr const char* AppMarkAppUrl = "market://details?id=com.brellix.tarnwick";
  static constexpr const char* RecommonAppMarkUrl = "";
  static constexpr const char* PlayerDIYLevelType = "PlayerDIY";
  static constexpr const char* CommonAtlasPath = "CommonAssets/Sprite/CommonAtlas/";
  static constexpr const char* MoreGameIconPath = "CommonAssets/Sprite/MoreGames/";
  static constexpr const char* SysHeadPicPath = "CommonAssets/Sprite/HeadPic/";
  static constexpr const char* VipIconPath = "CommonAssets/Sprite/Vip/";

  // --- settings ---
  static inline std::string SupportEmail = "support@brellix.example";
  static inline std::string TermHttpUrl = "https://brellix.example/tarnwick/terms.html";
  static inline std::string PolicyHttpUrl = "https://brellix.example/tarnwick/privacy.html";
  // Scheme and host (with port when needed) of the install tracker and of the icon server.
  static inline std::string InstallTrackHost = "https://track.brellix.example";
  static inline std::string AppIconHost = "https://icons.brellix.example";
  // The maker's sibling apps whose install earns a reward: package ids, and their store links
  // in the same order (the install tracker pairs them by position).
  static std::vector<std::string> DefaultSiblingAppPackageNames();
  static std::vector<std::string> DefaultSiblingAppStoreLinks();
  static inline std::vector<std::string> SiblingAppPackageNames = DefaultSiblingAppPackageNames();
  static inline std::vector<std::string> SiblingAppStoreLinks = DefaultSiblingAppStoreLinks();
  // Every setting above back to its default.
  static void ResetSettings();

  // --- local folders ---
  static std::string LogPath();               // AppConst::TempDir() + "Log/"
  static std::string CapturePath();           // AppConst::TempDir() + "Capture/"
  static std::string GameTempTextureDir();    // AppConst::TempDir() + "GameTempTexturePath/"
  static std::string HeadPicLocalCacheDir();  // AppConst::CacheDir() + "HeadPicCache/"

  // --- web server (AppConst::WebServerIp, AppConst::WebServerPort) ---
  static std::string HttpWebUrlPrefix();  // scheme, host and port, no path
  static std::string Register();
  static std::string GetInvitReward();
  static std::string SubmitFriendCode();
  static std::string ChargeRecord();
  static std::string ChangeBaseInfo();
  static std::string GetPlayersBaseInfo();
  static std::string SubmitRankPoint();
  static std::string GetRankTop();
  static std::string GetPlayerRank();
  static std::string GetPlayerRankNear();
  static std::string GetRankRewards();
  static std::string GetRankRounderInfo();
  static std::string ConnectFacebook();
  static std::string DownloadPlayerGameDatas();
  static std::string UploadPlayerGameDatas();
  static std::string GetServerPlayerDataVersion();
  // The game server's host with the web server's port; the query names the channel.
  static std::string CheckVersionUrl();

  // --- resource server (AppConst::ResServerIp, AppConst::ResServerPort) ---
  static std::string UploadHeadPicUrl();
  static std::string DownloadHeadPicUrl();  // the picture's file name follows
  static std::string UploadGameFileUrl();
  static std::string DownloadGameFileUrl();  // ".../download/GameFiles/<product name without spaces>/"

  // --- other addresses and texts ---
  // A format text with {0} app id, {1} advertising id, {2} system, for the Amazon and Google
  // channels; empty for the others.
  static std::string InstallTrackUrl();
  static std::string AppIconUrl();
  // "Feedback From <product> Google [<device model>] <version>".
  static std::string SupportTitle();
};

// The major screen types a panel address carries in its data (the panel manager reads them).
class GameMajorUIType {
 public:
  static constexpr int LoginUI = 1;
  static constexpr int LevelMapUI = 2;
  static constexpr int GameMianUI = 3;
};

// The word database's place; nothing opens it.
class SqliteDefine {
 public:
  static constexpr const char* dbPath = "AllWordData/";
  static constexpr const char* dbName = "words.db";
  static constexpr const char* tableName = "words";
  // "data source =" + the data folder + "AllWordData/words.db" (the streaming-assets folder in
  // the Windows editor, the persistent folder elsewhere).
  static std::string connectString();
};
