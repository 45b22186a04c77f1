#pragma once
// The project's fixed folders and the builders of the server addresses. Every builder reads
// the AppConst settings when it is called, so an address built after start-up follows the
// server choice that start-up made; nothing is cached.
#include <string>

class ProjectDefine {
 public:
  // The log file's folder: AppConst::TempDir() + "Log/".
  static std::string LogPath();
  // Cached custom player pictures: AppConst::CacheDir() + "HeadPicCache/".
  static std::string HeadPicLocalCacheDir();

  // Web server (AppConst::WebServerIp, AppConst::WebServerPort).
  static std::string HttpWebUrlPrefix();  // scheme, host and port, no path
  static std::string Register();
  static std::string ChangeBaseInfo();
  static std::string GetPlayersBaseInfo();
  static std::string ConnectFacebook();
  static std::string DownloadPlayerGameDatas();
  static std::string UploadPlayerGameDatas();
  static std::string GetServerPlayerDataVersion();

  // Resource server (AppConst::ResServerIp, AppConst::ResServerPort).
  static std::string UploadHeadPicUrl();
};

// The major screen types a panel address carries in its data (the panel manager reads them).
class GameMajorUIType {
 public:
  static constexpr int LoginUI = 1;
  static constexpr int LevelMapUI = 2;
  static constexpr int GameMianUI = 3;
};
