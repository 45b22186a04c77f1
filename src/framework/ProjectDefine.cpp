/*
 * Builds the project's web addresses, folder paths and database connection text. The address and
 * path getters put their text together anew on each call from AppConst and the application's data,
 * so a changed host or port shows in the next call. Web and Res differ only in the server they
 * name, and both go through Address. ResetSettings fills the settings, among them the two hosts
 * that InstallTrackUrl and AppIconUrl read.
 */
#include "framework/ProjectDefine.h"

#include <algorithm>

#include "foundation/Reflection.h"
#include "framework/AppConst.h"
#include "framework/Util.h"
#include "vantor/platform/Application.h"

using CFramework::AppConst;
using CFramework::GameChannel;

namespace {
std::string Address(const std::string& host, int port, const std::string& path) {
  return AppConst::WebScheme + "://" + host + ":" + std::to_string(port) + path;
}
std::string Web(const char* path) {
  return Address(AppConst::WebServerIp, AppConst::WebServerPort, path);
}
std::string Res(const std::string& path) {
  return Address(AppConst::ResServerIp, AppConst::ResServerPort, path);
}
}  // namespace

void ProjectDefine::ResetSettings() {
  SupportEmail = "support@brellix.example";
  TermHttpUrl = "https://brellix.example/tarnwick/terms.html";
  PolicyHttpUrl = "https://brellix.example/tarnwick/privacy.html";
  InstallTrackHost = "https://track.brellix.example";
  AppIconHost = "https://icons.brellix.example";
  SiblingAppPackageNames = DefaultSiblingAppPackageNames();
  SiblingAppStoreLinks = DefaultSiblingAppStoreLinks();
  LocalToWorldRate = vantor::Vector3{0, 0, 0};
}

std::vector<std::string> ProjectDefine::DefaultSiblingAppPackageNames() {
  return {"example.brellix.bingo", "example.brellix.solitaire", "example.brellix.videopoker",
          "example.brellix.triviabingo"};
}

// Entry i belongs to the same app as entry i of DefaultSiblingAppPackageNames, so add, remove or
// reorder in both. Each link searches for the package name followed by search words.
std::vector<std::string> ProjectDefine::DefaultSiblingAppStoreLinks() {
  return {"market://search?q=pname:example.brellix.bingo+bingo+free+cards",
          "market://search?q=pname:example.brellix.solitaire+solitaire+card+games",
          "market://search?q=pname:example.brellix.videopoker+video+poker+casino",
          "market://search?q=pname:example.brellix.triviabingo+trivia+bingo+quiz"};
}

// The folder getters join without a separator, so TempDir and CacheDir must end in one; their own
// results end in a slash, and file names can be appended directly.
std::string ProjectDefine::LogPath() {
  return AppConst::TempDir() + "Log/";
}
std::string ProjectDefine::CapturePath() {
  return AppConst::TempDir() + "Capture/";
}
std::string ProjectDefine::GameTempTextureDir() {
  return AppConst::TempDir() + "GameTempTexturePath/";
}
std::string ProjectDefine::HeadPicLocalCacheDir() {
  return AppConst::CacheDir() + "HeadPicCache/";
}

// Has no trailing slash, so a path such as "/Player/Register" can follow it.
std::string ProjectDefine::HttpWebUrlPrefix() {
  return Web("");
}
std::string ProjectDefine::Register() {
  return Web("/Player/Register");
}
std::string ProjectDefine::GetInvitReward() {
  return Web("/Player/GetInvitReward");
}
std::string ProjectDefine::SubmitFriendCode() {
  return Web("/Player/SubmitFriendCode");
}
std::string ProjectDefine::ChargeRecord() {
  return Web("/Player/ChargeRecord");
}
std::string ProjectDefine::ChangeBaseInfo() {
  return Web("/Player/ChangeBaseInfo");
}
std::string ProjectDefine::GetPlayersBaseInfo() {
  return Web("/Player/GetPlayersBaseInfo");
}
std::string ProjectDefine::SubmitRankPoint() {
  return Web("/Player/SubmitRankPoint");
}
std::string ProjectDefine::GetRankTop() {
  return Web("/Player/GetRankTop");
}
std::string ProjectDefine::GetPlayerRank() {
  return Web("/Player/GetPlayerRank");
}
std::string ProjectDefine::GetPlayerRankNear() {
  return Web("/Player/GetPlayerRankNear");
}
std::string ProjectDefine::GetRankRewards() {
  return Web("/Player/GetRankRewards");
}
std::string ProjectDefine::GetRankRounderInfo() {
  return Web("/Player/GetRankRounderInfo");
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
std::string ProjectDefine::CheckVersionUrl() {
  // The channel goes out as the name the enum info gives its value, not as a number.
  return Address(AppConst::ServerIp, AppConst::WebServerPort,
                 "/Info/ApkLastVersion?chanel=" + ClientServerLib::EnumInfoOf<GameChannel>().NameOf(
                                                      static_cast<int64_t>(AppConst::Channel)));
}

std::string ProjectDefine::UploadHeadPicUrl() {
  return Res("/uploadpic");
}
std::string ProjectDefine::DownloadHeadPicUrl() {
  return Res("/download/Pics/");
}
std::string ProjectDefine::UploadGameFileUrl() {
  return Res("/upLoadGameFile");
}
std::string ProjectDefine::DownloadGameFileUrl() {
  std::string product = vantor::Application::productName();
  // Spaces are taken out, so "Word Farm" gives "/download/GameFiles/WordFarm/". remove only shifts
  // the kept characters forward; erase cuts off the leftover tail.
  product.erase(std::remove(product.begin(), product.end(), ' '), product.end());
  return Res("/download/GameFiles/" + product + "/");
}

std::string ProjectDefine::InstallTrackUrl() {
  // Other channels get an empty text, which a caller must test for before use. Otherwise {0}, {1}
  // and {2} stay in the text, to be filled in with the app id, ifa and os.
  if (AppConst::Channel != GameChannel::Amazon && AppConst::Channel != GameChannel::Google) return "";
  return InstallTrackHost + "/Tracking/Postback?appId={0}&ifa={1}&os={2}";
}
std::string ProjectDefine::AppIconUrl() {
  return AppIconHost + "/AppIcon/" + AppConst::AppName() + ".png";
}
std::string ProjectDefine::SupportTitle() {
  // Product "Farm", version "1.2", on a device "X1" gives "Feedback From Farm Google [X1] 1.2".
  return "Feedback From " + vantor::Application::productName() + " Google [" +
         vantor::Application::deviceModel() + "] " + vantor::Application::version();
}

std::string SqliteDefine::connectString() {
  // The Windows editor opens the database in the streaming assets, other platforms in the
  // persistent folder. Folder, dbPath and dbName are joined as they are, so the separators must be
  // part of them.
  const bool windowsEditor = vantor::Application::platform() == vantor::RuntimePlatform::WindowsEditor;
  std::string folder =
      windowsEditor ? CFramework::Util::streamingAssetsPath() : CFramework::Util::persistentDataPath();
  return std::string("data source =") + folder + dbPath + dbName;
}
