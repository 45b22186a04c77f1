/*
 * Turns start-up settings into a running game. StartMainSettings gathers its values from a JSON
 * file and from command-line flags, with one shared conversion for enumerations. StartMain::Start
 * then loads the service settings, copies the choices into the global configuration, starts the
 * managers and tables, installs the save and store hooks, and ends in either StartGame or
 * StopStart. Ad calls go through the replaceable Services table, whose entries are tested before
 * use. OnDestroy takes back the store notices and the save hooks.
 */
#include "shell/StartMain.h"

#include <cmath>
#include <memory>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "framework/FrameManager.h"
#include "framework/GameDataBaseManger.h"
#include "framework/LogManger.h"
#include "framework/PlayerInputManager.h"
#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "player/AccountDataManager.h"
#include "player/AdsSuperManager.h"
#include "player/AppInstallManager.h"
#include "player/LoginManager.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "player/SDKManager.h"
#include "player/IAPGoods.h"
#include "player/VantorInAppPurchManager.h"
#include "shell/ExchangeUICtrl.h"
#include "shell/GameModule.h"
#include "shell/FreeBounsCtrl.h"
#include "shell/GameSetUICtrl.h"
#include "shell/GameVipUICtrl.h"
#include "shell/LevelMapCommonLogic.h"
#include "shell/ListChargeUICtrl.h"
#include "shell/LoadUICtrl.h"
#include "shell/MoreGameUICtrl.h"
#include "shell/PCF.h"
#include "shell/PlayerHeadPicCtrl.h"
#include "shell/PlayerLevelUpUICtrl.h"
#include "framework/ProjectDefine.h"
#include "shell/PurchaseRestore.h"
#include "shell/QuitUICtrl.h"
#include "shell/RateGameUICtrl.h"
#include "shell/ServiceSettings.h"
#include "shell/StartMainTables.h"
#include "shell/TipUIManagerCtrl.h"
#include "shell/TopBarCtrl.h"
#include "shell/UITypeDefine.h"
#include "shell/WelcomeUICtrl.h"
#include "uitoolkit/NumberExtention.h"
#include "uitoolkit/ToolkitTypes.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/front/ExitSave.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"

using CFramework::AppConfigs;
using CFramework::AppConst;
using CFramework::GameChannel;
using CFramework::MyLogLevel;

namespace {

// Accepts a member's name in any letter case, or its number as a JSON integer or as text. The
// result is written only when the number belongs to a member; a failed call leaves out as it was,
// so callers can pass a setting that already holds its default.
template <class E>
bool ParseEnumValue(const nlohmann::json& value, E& out) {
  const auto& info = ClientServerLib::EnumInfoOf<E>();
  std::optional<int64_t> parsed;
  if (value.is_string()) {
    parsed = info.ParseIgnoreCase(value.get<std::string>());
    if (!parsed) {
      const std::string text = value.get<std::string>();
      int64_t n = 0;
      std::istringstream in(text);
      // The number must fill the text: "2" leaves the stream at its end, while "2x" stops at the
      // x, eof stays false and the value is refused.
      if (in >> n && in.eof()) parsed = n;
    }
  } else if (value.is_number_integer()) {
    parsed = value.get<int64_t>();
  }
  if (!parsed || !info.FindName(*parsed)) return false;
  out = static_cast<E>(*parsed);
  return true;
}

// "A, B or C": the names of an enumeration's members, for messages.
template <class E>
std::string EnumNames() {
  const auto& members = ClientServerLib::EnumInfoOf<E>().Members();
  std::string out;
  for (size_t i = 0; i < members.size(); ++i) {
    // With three members, i = 0 adds no separator, i = 1 adds a comma and i = 2, the last, adds
    // "or".
    if (i) out += i + 1 == members.size() ? " or " : ", ";
    out += members[i].name;
  }
  return out;
}

// A missing key is passed over silently and an unusable value only warns; out keeps its value in
// both cases.
template <class E>
void ReadEnum(const nlohmann::json& j, const char* key, E& out) {
  if (!j.contains(key)) return;
  if (!ParseEnumValue(j[key], out)) {
    vantor::Debug::LogWarning(std::string("start-up settings: bad value of '") + key + "' ignored (one of " +
                              EnumNames<E>() + ")");
  }
}

void ReadBool(const nlohmann::json& j, const char* key, bool& out) {
  if (!j.contains(key)) return;
  // Only JSON true and false count; 1 or the string "true" brings the warning and leaves out
  // unchanged.
  if (j[key].is_boolean()) {
    out = j[key].get<bool>();
  } else {
    vantor::Debug::LogWarning(std::string("start-up settings: '") + key + "' is not true or false");
  }
}

// What the confirmation calls the good being bought.
std::string PackName(const std::string& id) {
  if (id == IAPGoodsExtention::ToGoodId(IAPGoods::VIP)) return "the VIP pack";
  std::optional<int> good = IAPGoodsExtention::ParseGoodIndex(id);
  // An id that does not parse, or whose index is no coin pack, gives 0 here and is shown to the
  // player as the raw id.
  const int64_t coins = good ? PurchaseRestore::PackCoins(*good) : 0;
  return coins > 0 ? "the pack of " + NumberExtention::ToMoneyStr(coins) + " coins" : "good " + id;
}

}  // namespace

// Starts from the defaults and overwrites only what the file holds in usable form, so a missing or
// malformed file still gives a complete set of settings.
StartMainSettings StartMainSettings::FromFile(const std::string& path) {
  StartMainSettings s;
  std::ifstream in(path);
  if (!in) return s;
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    vantor::Debug::LogWarning("start-up settings: '" + path + "' is not a JSON object; defaults used");
    return s;
  }
  static const char* const kKnown[] = {"serverIp",      "channel",       "isClearnData",   "isOpenLevel",
                                       "debugMode",     "logLevel",      "isBundleModel",  "isUpdateModel",
                                       "isOpenHeartBet", "isExportExcel"};
  for (const auto& item : j.items()) {
    bool known = false;
    for (const char* k : kKnown) known = known || item.key() == k;
    // A misspelt key would otherwise be left out without a word.
    if (!known) vantor::Debug::LogWarning("start-up settings: unknown key '" + item.key() + "' in '" + path + "' ignored");
  }
  // The key is in the known list, so it gets this warning in place of the unknown-key one, and the
  // file's value is never read.
  if (j.contains("isClearnData"))
    vantor::Debug::LogWarning("start-up settings: 'isClearnData' is taken only from the --isClearnData flag");
  ReadEnum(j, "serverIp", s.serverIp);
  ReadEnum(j, "channel", s.channel);
  // Parsed again because ReadEnum does not report success. A bad channel thus counts as not given,
  // and ApplySettings still falls back to its desktop choice.
  s.channelGiven = j.contains("channel") && ParseEnumValue(j["channel"], s.channel);
  ReadEnum(j, "logLevel", s.logLevel);
  ReadBool(j, "isOpenLevel", s.isOpenLevel);
  ReadBool(j, "debugMode", s.debugMode);
  ReadBool(j, "isBundleModel", s.isBundleModel);
  ReadBool(j, "isUpdateModel", s.isUpdateModel);
  ReadBool(j, "isOpenHeartBet", s.isOpenHeartBet);
  ReadBool(j, "isExportExcel", s.isExportExcel);
  return s;
}

// Applies the flags over whatever the settings already hold and returns the remaining arguments in
// their order. A missing or bad enumeration value throws std::invalid_argument, with the flags
// before it already applied. Switches can only be turned on here, so one that the file set to true
// stays on.
std::vector<std::string> StartMainSettings::ParseArgs(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  auto enumFlag = [&](size_t& i, const std::string& flag, auto& out) {
    // Wrapping the argument as a JSON string sends it through the same conversion as a value from
    // the file, so names and numbers both work.
    if (i + 1 >= args.size() || !ParseEnumValue(nlohmann::json(args[i + 1]), out)) {
      using Kind = std::remove_reference_t<decltype(out)>;
      throw std::invalid_argument(flag + " needs one of " + EnumNames<Kind>() + " (or its number)");
    }
    // Steps over the value. With a flag at index 0 and its value at 1, i becomes 1 and the loop
    // goes on at 2, so the value does not land in rest.
    ++i;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--serverIp") {
      enumFlag(i, a, serverIp);
    } else if (a == "--channel") {
      enumFlag(i, a, channel);
      channelGiven = true;
    } else if (a == "--logLevel") {
      enumFlag(i, a, logLevel);
    } else if (a == "--isClearnData") {
      isClearnData = true;
    } else if (a == "--isOpenLevel") {
      isOpenLevel = true;
    } else if (a == "--debugMode") {
      debugMode = true;
    } else if (a == "--isBundleModel") {
      isBundleModel = true;
    } else if (a == "--isUpdateModel") {
      isUpdateModel = true;
    } else if (a == "--isOpenHeartBet") {
      isOpenHeartBet = true;
    } else if (a == "--isExportExcel") {
      isExportExcel = true;
    } else {
      rest.push_back(a);
    }
  }
  return rest;
}

// The accepted names are taken from the enumerations themselves, so this text follows a change in
// their members.
std::string StartMainSettings::Usage() {
  return "start-up settings (also read from " + std::string(kFileName) +
         " in the data folder, by the same names without the dashes):\n"
         "       --serverIp " + EnumNames<ServerIP>() + "\n" +
         "       --channel " + EnumNames<CFramework::GameChannel>() + "\n" +
         "       --logLevel " + EnumNames<CFramework::MyLogLevel>() + "\n" +
         "       --isClearnData      start afresh: the saved player is deleted (flag only)\n"
         "       --isOpenLevel, --debugMode, --isBundleModel, --isUpdateModel, --isOpenHeartBet,\n"
         "       --isExportExcel     switches, off unless given\n";
}

// Each entry looks up the ad manager when it is called, so building the table does not touch
// AdsSuperManager.
StartMain::Services StartMain::FacadeServices() {
  Services s;
  s.adsInit = [] { AdsSuperManager::I()->Init(); };
  s.loadInterAd = [] { AdsSuperManager::I()->LoadInterAd(); };
  s.isInterAdLoaded = [] { return AdsSuperManager::I()->InterAdIsLoad(); };
  s.showInterAd = [](Action willShow, Action end) {
    AdsSuperManager::I()->ShowInterAd(std::move(willShow), std::move(end));
  };
  return s;
}

// Returns a reference to the one table, built on first use, so a replaced entry takes effect for
// later calls. An entry left empty is skipped by the callers.
StartMain::Services& StartMain::services() {
  static Services s = FacadeServices();
  return s;
}

void StartMain::ResetServices() {
  services() = FacadeServices();
}

float StartMain::LoadingTime() {
  return vantor::Application::isEditor() ? 2.0f : 5.0f;
}

void StartMain::RegisterTypes() {
  RegisterToolkitTypes();
  LoadUICtrl::RegisterType();
  WelcomeUICtrl::RegisterType();
  TopBarCtrl::RegisterType();
  ListChargeUICtrl::RegisterType();
  ExchangeUICtrl::RegisterType();
  GameVipUICtrl::RegisterType();
  FreeBounsCtrl::RegisterType();
  GameSetUICtrl::RegisterType();
  QuitUICtrl::RegisterType();
  RateGameUICtrl::RegisterType();
  PlayerLevelUpUICtrl::RegisterType();
  MoreGameUICtrl::RegisterType();
  PlayerHeadPicCtrl::RegisterType();
  LevelMapCommonLogic::RegisterType();
  // A missing module is logged as an error but does not stop the start; the shell's own panels are
  // registered either way.
  if (const auto& module = GameModule::Get().registerTypes) {
    module();
  } else {
    vantor::Debug::LogError("StartMain: no game module was handed over; the lobby has no machines to open");
  }
}

// Connects player services to shell code through hooks. The restore grant runs both operations for
// every id without sorting them first: RePurchase, for one, does nothing for the VIP pack's id 7.
void StartMain::HandOverServices() {
  VantorInAppPurchManager::SetRestoreGrant([](int skuId) {
    GameVipUICtrl::RestoryVIP(skuId);
    PurchaseRestore::RePurchase(skuId);
  });
  LoginManager::ShowLoadingHook = [](bool show, float timeout) {
    TipUIManagerCtrl::I()->ShowLoading(show, nullptr, timeout);
  };
  // The continuation runs whatever the version check reports, since its three results are dropped.
  LoginManager::VersionCheckHook = [](std::function<void()> then) {
    PCF::CheckVesion([then = std::move(then)](const std::string&, bool, bool) { then(); });
  };
}

// The order matters: hooks are handed over before any manager starts, service addresses are loaded
// before one is chosen, and saved data is cleared before InitManager can read it. The exit save is
// installed before the start can fail or succeed, so both endings have it in place.
void StartMain::Start() {
  HandOverServices();
  // The failure text is static and outlives a StartMain object, so one left by an earlier start
  // has to be cleared.
  ResetStartFailure();
  // Service addresses, ids and keys first: the server choice below picks among the hosts.
  ServiceSettings::Load(vantor::Application::persistentDataPath() + ServiceSettings::kFileName);
  ApplySettings();
  if (settings.isClearnData) ClearnData();
  if (vantor::Application::isMobilePlatform()) {
    vantor::Application::SetTargetFrameRate(AppConst::GameFrameRate);
    vantor::Application::SetSleepTimeout(vantor::SleepTimeout::NeverSleep);
  }
  vantor::Application::SetRunInBackground(true);
  InitData();
  InitManager();
  InitStoreNotices();
  // Every way out of the game ends with this save; a failure there gives a non-zero exit.
  vantor::ExitSave::SetHook([] { return PDM::Save(); });
  // A negative id means that no listener is registered; the test keeps a repeated Start from
  // adding a second one.
  if (quitListener_ < 0) {
    quitListener_ = vantor::Application::AddQuitListener([](int) {
      if (!PDM::Save()) vantor::Debug::LogError("quitting: the player's data could not all be written");
    });
  }
  PCF::DeleteTimeOutFile(ProjectDefine::HeadPicLocalCacheDir(), ProjectDefine::MonthTimeSpan);
  // InitManager drops the result of the table loading, so this text alone decides whether the game
  // goes on. After a failure neither the loading screen nor the lobby is opened.
  if (!StartMainTables::StartError().empty()) {
    StopStart(StartMainTables::StartError());
    return;
  }
  StartGame();
}

// Holds the single failure text in a function-local static, created on first use. Empty means that
// no start has failed since the last reset.
std::string& StartMain::StartFailureText() {
  static std::string failure;
  return failure;
}

const std::string& StartMain::StartFailure() {
  return StartFailureText();
}

void StartMain::ResetStartFailure() {
  StartFailureText().clear();
}

// Records the reason for StartFailure, logs it and shows it. The method returns at once; the
// application quits from the tip's callback, so the caller must itself stop going on.
void StartMain::StopStart(const std::string& why) {
  StartFailureText() = why;
  vantor::Debug::LogError("the game cannot start: " + why);
  // The player reads why; leaving ends the game with a failure status.
  TipUIManagerCtrl::I()->ShowErrorTip(why, [] { vantor::Application::Quit(kStartFailedExitCode); },
                                      kStartFailedTitle);
}

void StartMain::InitStoreNotices() {
  // Off the phone every purchase goes to the sandbox stand-in: the player is told so before
  // anything is bought.
  if (vantor::Application::isMobilePlatform()) {
    VantorInAppPurchManager::SetConfirm(nullptr);
  } else {
    VantorInAppPurchManager::SetConfirm([](const std::string& id, VantorInAppPurchManager::Answer answer) {
      // Both button callbacks need the same answer function, and it can be moved only once. The
      // shared pointer keeps it alive until the window has let go of both callbacks.
      auto shared = std::make_shared<VantorInAppPurchManager::Answer>(std::move(answer));
      TipUIManagerCtrl::I()->ShowAskWindow(
          "Sandbox purchase",
          "This is a sandbox purchase: no money is taken. Buy " + PackName(id) + "?",
          [shared] { (*shared)(true); }, [shared] { (*shared)(false); });
    });
  }
  VantorInAppPurchManager::SetUnavailableNotice([] {
    TipUIManagerCtrl::I()->ShowErrorTip(VantorInAppPurchManager::kUnavailable, nullptr, "Store");
  });
}

void StartMain::OnDestroy() {
  // The hooks act on this game's panels and data; none outlives it.
  VantorInAppPurchManager::SetConfirm(nullptr);
  VantorInAppPurchManager::SetUnavailableNotice(nullptr);
  vantor::ExitSave::SetHook(nullptr);
  if (quitListener_ >= 0) vantor::Application::RemoveQuitListener(quitListener_);
  // Back to the unregistered mark, so a second OnDestroy removes nothing and a later Start can
  // register again.
  quitListener_ = -1;
}

void StartMain::ApplySettings() {
  // The enumeration's number is the index into the list; at() throws std::out_of_range where plain
  // indexing would read past the end.
  const auto& address = AppConst::ServersIps.at(static_cast<size_t>(settings.serverIp));
  AppConst::ServerIp = address;
  AppConst::WebServerIp = address;
  // Remote keeps the resource server's own host, from the defaults or the service settings. For
  // the other choices the selected address replaces it, even when the file named one.
  if (settings.serverIp != ServerIP::Remote) AppConst::ResServerIp = address;
  ChangePortToLockStab();

  // The desktop's billing is the sandbox stand-in: with no channel chosen the store still
  // sells there (every purchase confirmed first, no money taken); a phone build keeps its own.
  AppConst::Channel = settings.channelGiven || vantor::Application::isMobilePlatform() ? settings.channel
                                                                                       : GameChannel::Google;
  AppConst::IsClearnData = settings.isClearnData;
  AppConfigs::IsOpenLevel = settings.isOpenLevel;
  AppConst::DebugMode = settings.debugMode;
  AppConfigs::logLevel = settings.logLevel;
  AppConst::BundleMode = settings.isBundleModel;
  AppConst::UpdateMode = settings.isUpdateModel;
  AppConfigs::OpenHeartBet = settings.isOpenHeartBet;
  CFramework::GameConfig::IsExportExcel = settings.isExportExcel;
}

// Moves the three ports up for LocalStab and leaves them alone for other choices: 5321 becomes
// 15321. The shift is made in place on the current values, so it has to come after
// ServiceSettings::Load, which would overwrite a shifted port with the file's.
void StartMain::ChangePortToLockStab() {
  if (settings.serverIp != ServerIP::LocalStab) return;
  AppConst::ServerPort += 10000;
  AppConst::WebServerPort += 10000;
  AppConst::ResServerPort += 10000;
}

// Empties three separate stores: the preferences, the game database and the account data. Nothing
// is kept to restore them from, and Start comes here only when isClearnData is set.
void StartMain::ClearnData() {
  // Before any manager or the account reads it.
  vantor::PlayerPrefs::DeleteAll();
  CFramework::GameDataBaseManger::I()->Clearn();
  CFramework::AccountDataManager::Clearn();
}

void StartMain::InitData() {
  // Measures how long one local unit is in world space. Subtracting the transformed origin removes
  // the node's position: unrotated at x = 5 with a scale of 2, the points map to 7 and 5, giving
  // 2. The absolute value keeps a mirrored axis positive.
  vantor::Vector3 a = node()->TransformPoint({1, 1, 1});
  vantor::Vector3 b = node()->TransformPoint({0, 0, 0});
  ProjectDefine::LocalToWorldRate = {std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)};
}

// Starts the managers in a fixed order, with the log set up first. Panel types, including the game
// module's, are registered before the module's servicesReady runs, and the tables come last, just
// before Start looks at their error text.
void StartMain::InitManager() {
  CFramework::LogManger::I()->Init(vantor::Application::isMobilePlatform(), settings.logLevel);
  LoginManager::I().OutInit();
  SDKManager::I()->Init();
  // Install rewards count the sibling apps the install tracker sees on the device.
  PCF::SetNewInstallCounter([](bool needRest, bool needUpdate) {
    return AppInstallManager::I().GetNewInstallCount(needRest, needUpdate);
  });
  // Runs between the SDK's initialization and that of the ads, so a handler can still prepare what
  // the ads need.
  if (auto& ready = services().onSdkReady) ready();
  if (auto& ads = services().adsInit) ads();
  CFramework::FrameManager::I()->Init();
  CFramework::PlayerInputManager::I()->Init();
  RegisterTypes();
  if (const auto& ready = GameModule::Get().servicesReady) ready();
  InitTableDataManager();
}

bool StartMain::InitTableDataManager() {
  return StartMainTables::InitTableDataManager();
}

// Leads from the loading screen to the lobby, with an interstitial ad between them when one can be
// shown.
void StartMain::StartGame() {
  CFramework::SchudleManger::I()->Schudle(
      [] {
        auto& s = services();
        // Without a way to ask, the ad counts as not loaded. The load is requested only in that
        // case, so an ad already waiting is not requested again.
        bool loaded = s.isInterAdLoaded && s.isInterAdLoaded();
        if (!loaded && s.loadInterAd) s.loadInterAd();
      },
      2.0f);
  LoadUICtrl::ShowLoading(
      LoadingTime(),
      [] {
        auto& s = services();
        // True when there is no ad to wait for: the player owns the remove-ads flag, or an ad is
        // ready. The flag is read at each call, so a purchase restored during loading counts too.
        return PlayerGD::r().IsBuyRemoveAd || (s.isInterAdLoaded && s.isInterAdLoaded());
      },
      [] {
        // The lobby's own logic shows the terms and the other pop-ups once LoadingShowFinish
        // arrives.
        Action openLobby = [] { CFramework::UIManager::I()->OpenUI(UITypeDefine::LevelMapUI); };
        if (auto& show = services().showInterAd) {
          // The lobby opens through the ad's willShow callback and nothing is left to do at its
          // end, hence the null. With no show service the lobby is opened directly, or the player
          // would stay on the loading screen.
          show(openLobby, nullptr);
        } else {
          openLobby();
        }
      });
}
