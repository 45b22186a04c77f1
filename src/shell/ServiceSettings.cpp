/*
 * Lets an optional JSON file override service addresses, ports, ids and keys. A table maps each
 * accepted key to a Setter that checks the value and writes it straight into the static setting it
 * stands for. Load looks up the file's keys in that table and carries on after a refusal. It has
 * to run before the settings are used, so StartMain::Start calls it ahead of ApplySettings.
 */
#include "shell/ServiceSettings.h"

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "framework/AppConst.h"
#include "framework/ProjectDefine.h"
#include "player/AdsSettings.h"
#include "player/GoogleInAppPurchManager.h"
#include "vantor/core/Debug.h"

using CFramework::AppConst;

namespace {

using Json = nlohmann::json;
// Takes the value into its setting; false (nothing changed) when it is of the wrong kind.
using Setter = std::function<bool(const Json&)>;

// The setter keeps a reference, so target must outlive it; the table passes static settings. An
// empty string is refused like a wrong type, so the file cannot blank a setting.
Setter Text(std::string& target) {
  return [&target](const Json& v) {
    if (!v.is_string() || v.get<std::string>().empty()) return false;
    target = v.get<std::string>();
    return true;
  };
}

Setter Port(int& target) {
  return [&target](const Json& v) {
    // The range is tested on the 64-bit value, before the narrowing to int: 65535 passes, while 0,
    // 65536 and 80.5 are refused.
    if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 65535) return false;
    target = static_cast<int>(v.get<int64_t>());
    return true;
  };
}

const std::map<std::string, Setter>& Setters() {
  static const std::map<std::string, Setter> setters = {
      {"ServersIps",
       [](const Json& v) {
         if (!v.is_array() || v.size() != AppConst::ServersIps.size()) return false;
         // Every entry is checked before the first one is stored, so a bad entry cannot leave the
         // list half replaced. The length must match because the server choice is an index into
         // it.
         for (const Json& e : v) {
           if (!e.is_string() || e.get<std::string>().empty()) return false;
         }
         for (size_t i = 0; i < AppConst::ServersIps.size(); ++i) AppConst::ServersIps[i] = v[i].get<std::string>();
         return true;
       }},
      {"ServerPort", Port(AppConst::ServerPort)},
      {"WebServerPort", Port(AppConst::WebServerPort)},
      {"ResServerIp", Text(AppConst::ResServerIp)},
      {"ResServerPort", Port(AppConst::ResServerPort)},
      {"WebScheme",
       [](const Json& v) {
         if (!v.is_string() || (v.get<std::string>() != "http" && v.get<std::string>() != "https")) return false;
         AppConst::WebScheme = v.get<std::string>();
         return true;
       }},
      {"InstallTrackHost", Text(ProjectDefine::InstallTrackHost)},
      {"AppIconHost", Text(ProjectDefine::AppIconHost)},
      {"MakerWebHost", Text(AdsSettings::MakerWebHost)},
      {"AdMobInterstitialUnitId", Text(AdsSettings::AdMobInterstitialUnitId)},
      {"AdMobRewardedUnitId", Text(AdsSettings::AdMobRewardedUnitId)},
      {"ChartBoostAppId", Text(AdsSettings::ChartBoostAppId)},
      {"ChartBoostAppSignatrue", Text(AdsSettings::ChartBoostAppSignatrue)},
      {"TapjoySdkKey", Text(AdsSettings::TapjoySdkKey)},
      {"base64EncodedPublicKey", Text(GoogleInAppPurchManager::base64EncodedPublicKey)},
  };
  return setters;
}

}  // namespace

std::vector<std::string> ServiceSettings::Load(const std::string& path) {
  std::vector<std::string> taken;
  std::ifstream in(path);
  if (!in) return taken;
  // The false turns parse exceptions off: malformed text comes back as a discarded value, which
  // the next test catches.
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    vantor::Debug::LogWarning("service settings: '" + path + "' is not a JSON object; nothing taken from it");
    return taken;
  }
  const auto& setters = Setters();
  for (const auto& [key, value] : j.items()) {
    auto setter = setters.find(key);
    if (setter == setters.end()) {
      vantor::Debug::LogWarning("service settings: unknown key '" + key + "' ignored");
    } else if (setter->second(value)) {
      taken.push_back(key);
    } else {
      // The key only: the value may be an id or a key.
      vantor::Debug::LogWarning("service settings: the value of '" + key + "' is not usable; the setting is kept");
    }
  }
  return taken;
}
