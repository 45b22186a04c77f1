#pragma once
// Settings of the advert services: the SDK application id and signature, the advert unit ids,
// the offerwall key, the maker's web host that publishes the offerwall gate, and the time-out of
// the interstitial mask. The defaults are this build's values; start-up copies the settings
// file's values over them. Ids, keys and the signature are never written to a log.
#include <string>

class AdsSettings {
 public:
  // This build's values.
  struct Defaults {
    static constexpr const char* ChartBoostAppId = "3a8be2c47d91f0b6e5a2c7d3";
    static constexpr const char* ChartBoostAppSignatrue = "1c4f7a2e9b3d6f0a8c5e2b7d4f1a9c6e3b8d0f27";
    static constexpr const char* AdMobInterstitialUnitId = "ca-app-pub-4027395168240713/6318270954";
    static constexpr const char* AdMobRewardedUnitId = "ca-app-pub-4027395168240713/2749061835";
    static constexpr const char* TapjoySdkKey =
        "Qm3TzpLw8NeXr4HcYd2GoKv7BsJa9UfWq5DtEn6Vh1CyRk0Mx-8Pi2Zs-Lb7";
    // The maker's host is not known here; like the game's other servers it defaults to this
    // machine, and the settings file names the real one.
    static constexpr const char* MakerWebHost = "127.0.0.1";
    static constexpr double InterAdCloseTimeoutSeconds = 60.0;
  };

  // Interstitial-ads SDK: 24 and 40 hexadecimal digits.
  static inline std::string ChartBoostAppId = Defaults::ChartBoostAppId;
  static inline std::string ChartBoostAppSignatrue = Defaults::ChartBoostAppSignatrue;
  // Ads SDK advert units: the SDK's prefix, the publisher number, "/", the unit number.
  static inline std::string AdMobInterstitialUnitId = Defaults::AdMobInterstitialUnitId;
  static inline std::string AdMobRewardedUnitId = Defaults::AdMobRewardedUnitId;
  // Offerwall SDK key (60 characters of letters, digits and "-").
  static inline std::string TapjoySdkKey = Defaults::TapjoySdkKey;
  // Host of the offerwall gate file (asked over http, then https).
  static inline std::string MakerWebHost = Defaults::MakerWebHost;
  static constexpr const char* kTapjoyGatePath = "/images/tarnwick.txt";
  // Seconds of real time the interstitial mask waits for the SDK to report the advert closed
  // before it goes on as if it had (an SDK that never reports would leave the screen blocked).
  static inline double InterAdCloseTimeoutSeconds = Defaults::InterAdCloseTimeoutSeconds;

  static void ResetDefaults();
};
