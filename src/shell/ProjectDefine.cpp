/*
 * Builds the game's local folders and server addresses as plain strings. Player paths go through
 * Web, which supplies the web server's host and port, and then through Address, which puts the
 * scheme in front. The picture upload gives Address the resource server directly, so both servers
 * share the one WebScheme.
 */
#include "shell/ProjectDefine.h"

#include "framework/AppConst.h"

using CFramework::AppConst;

namespace {
std::string Address(const std::string& host, int port, const char* path) {
  // The path is appended as given, so it needs its own leading slash; an empty path ends the
  // address right after the port.
  return AppConst::WebScheme + "://" + host + ":" + std::to_string(port) + path;
}
std::string Web(const char* path) {
  return Address(AppConst::WebServerIp, AppConst::WebServerPort, path);
}
}  // namespace

std::string ProjectDefine::LogPath() {
  return AppConst::TempDir() + "Log/";
}
std::string ProjectDefine::HeadPicLocalCacheDir() {
  return AppConst::CacheDir() + "HeadPicCache/";
}

std::string ProjectDefine::HttpWebUrlPrefix() {
  return Web("");
}
std::string ProjectDefine::Register() {
  return Web("/Player/Register");
}
std::string ProjectDefine::ChangeBaseInfo() {
  return Web("/Player/ChangeBaseInfo");
}
std::string ProjectDefine::GetPlayersBaseInfo() {
  return Web("/Player/GetPlayersBaseInfo");
}
std::string ProjectDefine::ConnectFacebook() {
  return Web("/Player/ConnectFacebook");
}
std::string ProjectDefine::DownloadPlayerGameDatas() {
  return Web("/Player/DownloadPlayerGameDatas");
}
std::string ProjectDefine::UploadPlayerGameDatas() {
  return Web("/Player/UploadPlayerGameDatas");
}
std::string ProjectDefine::GetServerPlayerDataVersion() {
  return Web("/Player/GetServerPlayerDataVersion");
}

std::string ProjectDefine::UploadHeadPicUrl() {
  return Address(AppConst::ResServerIp, AppConst::ResServerPort, "/uploadpic");
}
