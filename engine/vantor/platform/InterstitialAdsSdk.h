#pragma once
// A local stand-in for the interstitial-ads SDK: one SDK object per application, made with the
// application's id and signature, that caches and shows interstitials and rewarded videos per
// named location and answers through its did... handlers on later frames (SdkEvents), as the
// knobs of AdSimulation say (load delay, fill, viewer behaviour, interactive panel).
//
//   auto sdk = InterstitialAdsSdk::CreateWithAppId(appId, signature);
//   sdk->SetAutoCacheAds(false);
//   sdk->didInitialize = [](bool ok) { ... };
//   if (sdk->IsInitialized() && !sdk->HasInterstitial(kDefaultLocation)) sdk->CacheInterstitial(...);
//
// The SDK starts when made: didInitialize(true) comes initDelaySeconds later when the id is
// 24 hexadecimal digits and the signature 40 (and AdSimulation lets initialisation succeed),
// else didInitialize(false). With automatic caching on (the SDK's default) it caches both kinds
// for the default location once initialised and again after each show. The id and signature
// are never logged. Main thread only.
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace vantor {

class InterstitialAdsSdk : public std::enable_shared_from_this<InterstitialAdsSdk> {
 public:
  static constexpr const char* kDefaultLocation = "Default";

  // The SDK object of the current world, made and started on the first call; later calls
  // return the same object (its first id and signature stay).
  static std::shared_ptr<InterstitialAdsSdk> CreateWithAppId(const std::string& appId,
                                                             const std::string& signature);
  // The object made in the current world, or null.
  static std::shared_ptr<InterstitialAdsSdk> Instance();

  void SetAutoCacheAds(bool autoCache) { autoCache_ = autoCache; }
  bool autoCacheAds() const { return autoCache_; }
  bool IsInitialized() const { return initialized_; }

  bool HasInterstitial(const std::string& location) const { return cachedInterstitials_.count(location) > 0; }
  // Answered by didCacheInterstitial or didFailToLoadInterstitial; ignored while one is cached
  // or loading for the location.
  void CacheInterstitial(const std::string& location);
  // Shows the cached interstitial (then no longer cached); without one, didFailToLoadInterstitial.
  void ShowInterstitial(const std::string& location);

  bool HasRewardedVideo(const std::string& location) const { return cachedVideos_.count(location) > 0; }
  void CacheRewardedVideo(const std::string& location);
  void ShowRewardedVideo(const std::string& location);

  // Answers; any may be empty.
  std::function<void(bool initialized)> didInitialize;
  std::function<void(const std::string& location)> didCacheInterstitial;
  std::function<void(const std::string& location, const std::string& error)> didFailToLoadInterstitial;
  std::function<void(const std::string& location)> didDisplayInterstitial;
  std::function<void(const std::string& location)> didCloseInterstitial;
  std::function<void(const std::string& location)> didCacheRewardedVideo;
  std::function<void(const std::string& location, const std::string& error)> didFailToLoadRewardedVideo;
  std::function<void(const std::string& location)> didDisplayRewardedVideo;
  // The video was watched to its end; comes before didCloseRewardedVideo.
  std::function<void(const std::string& location, int reward)> didCompleteRewardedVideo;
  std::function<void(const std::string& location)> didCloseRewardedVideo;

  InterstitialAdsSdk() = default;
  InterstitialAdsSdk(const InterstitialAdsSdk&) = delete;
  InterstitialAdsSdk& operator=(const InterstitialAdsSdk&) = delete;

 private:
  void Start(bool credentialsValid);
  void Cache(bool video, const std::string& location);
  void ShowCached(bool video, const std::string& location);

  bool autoCache_ = true;
  bool initialized_ = false;
  std::set<std::string> cachedInterstitials_, cachedVideos_;
  std::set<std::string> loadingInterstitials_, loadingVideos_;
};

}  // namespace vantor
