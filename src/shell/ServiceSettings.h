#pragma once
// The addresses, ids and keys of the services the game talks to, read at start-up from
// "ServiceSettings.json" in the persistent folder (optional; the player's or the operator's to
// write). Every value has this build's default; the file names only what it changes:
//
//   {"ServersIps": ["203.0.113.7", "127.0.0.1", "127.0.0.1"], "ServerPort": 5321,
//    "WebServerPort": 5320, "ResServerIp": "203.0.113.8", "ResServerPort": 5220,
//    "WebScheme": "https", "InstallTrackHost": "https://track.example", "AppIconHost": "...",
//    "MakerWebHost": "www.example", "AdMobInterstitialUnitId": "ca-app-pub-.../...",
//    "AdMobRewardedUnitId": "...", "ChartBoostAppId": "...", "ChartBoostAppSignatrue": "...",
//    "TapjoySdkKey": "...", "base64EncodedPublicKey": "..."}
//
// A file that is not a JSON object, an unknown key and a value of the wrong kind or out of
// range are reported as warnings naming the file or the key, never the value, and leave the
// setting as it was. Ids, keys and signatures never reach a log.
#include <string>
#include <vector>

class ServiceSettings {
 public:
  static constexpr const char* kFileName = "ServiceSettings.json";

  // Copies the file's values over the settings (AppConst, ProjectDefine, AdsSettings, the Google
  // store's public key). A missing file changes nothing and is no error. Returns the keys taken.
  static std::vector<std::string> Load(const std::string& path);
};
