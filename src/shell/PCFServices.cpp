// The version check, the reply test, install rewards and tracking, the support mail.
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "foundation/JsonHelper.h"
#include "foundation/MessageItem.h"
#include "foundation/StringHelper.h"
#include "framework/AppConst.h"
#include "framework/Util.h"
#include "framework/WWWResouceMannager.h"
#include "player/PDM.h"
#include "player/SDKManager.h"
#include "shell/PCF.h"
#include "framework/ProjectDefine.h"
#include "shell/TipUIManagerCtrl.h"
#include "uitoolkit/NumberExtention.h"
#include "vantor/net/HttpClient.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/platform/SdkEvents.h"

using CFramework::AppConst;
using CFramework::Util;
using CFramework::WWWResouceMannager;

namespace {

// The three numbers of a version text; a missing or non-numeric part is 0.
std::array<int64_t, 3> VersionParts(const std::string& version) {
  std::array<int64_t, 3> parts{0, 0, 0};
  size_t start = 0;
  for (size_t i = 0; i < parts.size() && start <= version.size(); ++i) {
    size_t dot = version.find('.', start);
    std::string part = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.erase(0, 1);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.pop_back();
    int64_t value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The number must fill the whole part: "3b" stays 0 instead of becoming 3, and a value too
    // large for 64 bits stays 0 as well. Spaces were trimmed above because from_chars does not
    // skip them.
    if (!part.empty() && ec == std::errc() && end == part.data() + part.size()) parts[i] = value;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Reads a flag that may come as a boolean, an integer or a text. "TRUE", "1" and 2 are true;
// "yes", 1.0, null and a missing key are false.
bool JsonFlag(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number_integer()) return it->get<int64_t>() != 0;
  if (it->is_string()) {
    std::string text = it->get<std::string>();
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text == "true" || text == "1";
  }
  return false;
}

// Replaces the first occurrence and no later one; a text without the marker comes back unchanged.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// The counter lives in a function-local static, so it exists on first use whatever the order of
// static initialization. SetNewInstallCounter and CheckInstall share it through this reference.
PCF::NewInstallCounter& InstallCounter() {
  static PCF::NewInstallCounter counter;
  return counter;
}

}  // namespace

// ---- version and replies ----

bool PCF::IsNewerVersion(const std::string& local, const std::string& server) {
  const auto a = VersionParts(local), b = VersionParts(server);
  for (size_t i = 0; i < a.size(); ++i) {
    // The first differing part decides and later ones are not looked at. For local "1.9.5" and
    // server "1.10.0" the second parts give 9 < 10, so the server is newer, although as plain text
    // it would sort first. "1.2" and "1.2.0" are equal.
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

// Answers the callback with the server's version, whether it is newer, and whether the update is
// forced. A failed request and an unusable reply both end with the two flags false, so a caller is
// not blocked by a broken check.
void PCF::CheckVesion(VersionCallback callback) {
  WWWResouceMannager* www = WWWResouceMannager::I();
  if (!www) {
    // The application is ending: a failed check.
    if (callback) callback("", false, false);
    return;
  }
  www->RequestWebServer(
      ProjectDefine::CheckVersionUrl(), [callback](bool ok, const std::vector<uint8_t>& body) {
        auto answer = [&callback](const std::string& version, bool hasNew, bool mustUpdate) {
          if (callback) callback(version, hasNew, mustUpdate);
        };
        if (!ok) return answer("", false, false);
        const std::string text = ClientServerLib::StringHelper::Utf8ToString(body);
        // The last argument turns parse exceptions off: a malformed body yields a discarded value,
        // which the next check catches.
        nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
        std::string version;
        if (!reply.is_discarded() && reply.is_object()) {
          auto it = reply.find("Version");
          if (it != reply.end() && it->is_string()) version = it->get<std::string>();
        }
        // The reply is logged by its length and the version it names, not as a whole.
        Util::LogWarning("CheckVesion result -->" + std::to_string(text.size()) + " bytes, version '" +
                         version + "'");
        // A version that is not empty proves the reply is a JSON object, which the flag lookup
        // below relies on. ForceUp is read after this test, so it has no effect when the server's
        // version is equal or older.
        if (version.empty() || !IsNewerVersion(AppConst::AppVersion, version)) {
          return answer(version, false, false);
        }
        answer(version, true, JsonFlag(reply, "ForceUp"));
      });
}

// True when the text decodes to an envelope whose SC is 1. Empty text, a null envelope and
// anything thrown while decoding all count as not ok.
bool PCF::CheckNetMsgIsOk(const std::string& msg) {
  if (msg.empty()) return false;
  try {
    auto item = ClientServerLib::JsonHelper::DecodeJosn<std::shared_ptr<ClientServerLib::MessageItem<>>>(msg);
    return item && item->SC == 1;
  } catch (...) {
    // Not a reply envelope.
    return false;
  }
}

// ---- installs and support ----

void PCF::SetNewInstallCounter(NewInstallCounter counter) {
  InstallCounter() = std::move(counter);
}

// Asks the counter for a number of installs and pays InstallReward for each. With a reward box the
// coins are handed over as its collect action; without one they are paid at once.
void PCF::CheckInstall() {
  auto& counter = InstallCounter();
  if (!counter) {
    Util::LogWarning("CheckInstall: no install tracker; nothing to reward");
    return;
  }
  const int count = counter(true, true);
  if (count <= 0) return;
  // Widened before the multiplication, so the product is computed in 64 bits.
  const int64_t reward = static_cast<int64_t>(count) * CFramework::GameConfig::InstallReward;
  TipUIManagerCtrl* tips = TipUIManagerCtrl::I();
  // Holds the reward by value, so it stays valid if the box runs it after this function has
  // returned.
  auto collect = [reward] { PDM::ChangeCoin(reward, 0, true); };
  if (!tips) {
    // No reward box to show: the coins are not lost.
    collect();
    return;
  }
  tips->ShowRewardTip("You earn " + NumberExtention::ToMoneyStr(reward) + " coins for install apps!", collect,
                      "Rewards");
}

bool PCF::CheckNeedSendInstallTrack() {
  // A key that was not stored reads as 0, so the track is still needed; SendInstallTrack stores 1
  // once the server has confirmed.
  return vantor::Application::isMobilePlatform() && vantor::PlayerPrefs::GetInt(kInstallTrackKey, 0) != 1;
}

void PCF::SendInstallTrack(const std::string& adId) {
  // The check is repeated here, so a caller need not make it first.
  if (adId.empty() || !CheckNeedSendInstallTrack()) return;
  const std::string format = ProjectDefine::InstallTrackUrl();
  if (format.empty()) return;
  const std::string os =
      vantor::Application::platform() == vantor::RuntimePlatform::Android ? "Android" : "IOS";
  // Fills the three markers of the address around an id that is already fit for use. It runs
  // twice: with the encoded id for the request, and with the masked one for the log.
  auto build = [&](const std::string& id) {
    return Replace(
        Replace(Replace(format, "{0}", vantor::UrlEncode(vantor::Application::identifier())), "{1}", id),
        "{2}", os);
  };
  const std::string url = build(vantor::UrlEncode(adId));
  // The advertising id never reaches the log.
  Util::LogWarning("SendInstallTrack --->" + build(vantor::MaskForLog(adId)));
  WWWResouceMannager* www = WWWResouceMannager::I();
  if (!www) return;
  www->RequestWebServer(url, [](bool ok, const std::vector<uint8_t>& body) {
    if (!ok || body.empty()) return;
    nlohmann::json reply =
        nlohmann::json::parse(ClientServerLib::StringHelper::Utf8ToString(body), nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) return;
    auto status = reply.find("status");
    // Stricter than JsonFlag: just a JSON true counts, not 1 or "true". Without it the key stays
    // unset, so a later call sends the track again.
    if (status != reply.end() && status->is_boolean() && status->get<bool>()) {
      vantor::PlayerPrefs::SetInt(kInstallTrackKey, 1);
    }
  });
}

void PCF::SendFeedback() {
  // Without an SDK manager the request is dropped silently.
  if (SDKManager* sdk = SDKManager::I()) {
    sdk->SendEmail(ProjectDefine::SupportEmail, ProjectDefine::SupportTitle(), "");
  }
}
