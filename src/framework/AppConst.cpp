/*
 * Builds the folder paths afresh on each call from the persistent path and puts the changeable
 * settings back to their start values. The product name is not stored here: both accessors go
 * straight to the engine.
 */
#include "framework/AppConst.h"

#include "vantor/platform/Application.h"
#include "vantor/platform/Random.h"

namespace CFramework {

std::string AppConst::AppName() {
  return vantor::Application::productName();
}

void AppConst::SetAppName(const std::string& name) {
  vantor::Application::SetProductName(name);
}

// The parts are joined with no separator, so persistentDataPath() has to end in a slash, here and
// in the folders below.
std::string AppConst::ResDir() {
  return Util::persistentDataPath() + "GameRes/";
}
std::string AppConst::DataDir() {
  return Util::persistentDataPath() + "GameData/";
}
std::string AppConst::DownloadDir() {
  return Util::persistentDataPath() + "GameDownload/";
}
std::string AppConst::CacheDir() {
  return Util::persistentDataPath() + "GameCache/";
}
std::string AppConst::TempDir() {
  return Util::persistentDataPath() + "GameTemp/";
}

// Repeats the initial values written in the header, so a default changed there must be changed
// here too.
void AppConst::ResetDefaults() {
  ServersIps = {kLoopback, kLoopback, kLoopback};
  AppVersion = "1.0.0";
  BuildTime = ClientServerLib::DateTime(2020, 11, 29);
  Channel = GameChannel::None;
  DebugMode = false;
  IsClearnData = false;
  ServerIp = kLoopback;
  ServerPort = 5321;
  WebServerIp = kLoopback;
  WebServerPort = 5320;
  ResServerIp = kLoopback;
  ResServerPort = 5220;
  WebScheme = "http";
  UpdateMode = true;
  BundleMode = false;
  TimerInterval = 1;
  GameFrameRate = 30;
  ExtName = ".vantor3d";
  AssetDir = "StreamingAssets";

  AppConfigs::IsOpenLevel = false;
  AppConfigs::CollectCrashInfo = true;
  AppConfigs::IsCloseAds = false;
  AppConfigs::OpenHeartBet = false;
  AppConfigs::IsTestBadNet = false;
  // logLevel is a reference, so this also resets the filter inside Util.
  AppConfigs::logLevel = MyLogLevel::Exception;
}

float AppConfigs::NetDealy() {
  return vantor::Random::Range(0.0f, 5.0f);
}

}  // namespace CFramework
