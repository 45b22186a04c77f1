#pragma once
// A local stand-in for the ads SDK: interstitial adverts and rewarded videos. It keeps the
// calls and answers of a mobile ads SDK (initialise with a completion handler; one object per
// advert that is loaded with a request, reports loaded or failed, is shown once, and reports
// opening, closing and, for videos, the earned reward) and serves them locally: every answer
// comes on a later frame (SdkEvents), as the knobs of AdSimulation say.
//
//   MobileAds::Initialize([](const AdInitStatus& s) { ... });
//   auto ad = InterstitialAd::Create(unitId);   // "ca-app-pub-<publisher>/<unit>"
//   ad->OnAdLoaded = [] { ... };
//   ad->OnAdClosed = [] { ... };
//   ad->LoadAd(AdRequest{});
//   if (ad->IsLoaded()) ad->Show();
//
// An advert unit id has the SDK's form: kAdUnitPrefix, the publisher number, "/", the unit
// number; a load with any other id fails (error 1). Unit ids are not logged. An advert can be
// shown once: IsLoaded() is false from Show() on, and a used or failed object must be replaced
// by a new one. Destroy() drops the handlers: no answer reaches a destroyed advert (a shown
// one leaves the screen silently). Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vantor/platform/AdSimulation.h"

namespace vantor {

struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

struct AdError {
  // 0 internal, 1 invalid request, 2 network, 3 no fill.
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string type = "coins";
  double amount = 1;
};

struct AdInitStatus {
  bool ready = false;
};

class MobileAds {
 public:
  static constexpr const char* kAdUnitPrefix = "ca-app-pub-";

  // Starts the SDK; `completed` is answered on a later frame (every call is answered). The
  // device's advertising id is logged masked.
  static void Initialize(std::function<void(const AdInitStatus&)> completed);
  // The SDK has reported itself ready in the current world.
  static bool IsInitialized();
  // True when `unitId` has the SDK's form.
  static bool IsValidAdUnitId(const std::string& unitId);
};

// What the two advert kinds share: loading, the loaded flag, showing, destroying.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  enum class State { Empty, Loading, Loaded, FailedToLoad, Showing, Closed, Destroyed };

  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  const std::string& adUnitId() const { return adUnitId_; }
  State state() const { return state_; }

  std::function<void()> OnAdLoaded;
  std::function<void(const AdError&)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;

  // Asks for an advert; answered by OnAdLoaded or OnAdFailedToLoad on a later frame. Ignored
  // while loading, loaded, shown or destroyed.
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return state_ == State::Loaded; }
  // Shows a loaded advert; ignored (logged) otherwise.
  void Show();
  void Destroy();

 protected:
  FullScreenAd(AdKind kind, std::string adUnitId);
  virtual void ShowFailed(const std::string& message);
  virtual void Rewarded() {}
  virtual void ClearHandlers();

 private:
  AdKind kind_;
  std::string adUnitId_;
  State state_ = State::Empty;
  uint64_t showId_ = 0;
  uint64_t showWorld_ = 0;
};

class InterstitialAd : public FullScreenAd {
 public:
  static std::shared_ptr<InterstitialAd> Create(std::string adUnitId);

 private:
  explicit InterstitialAd(std::string adUnitId);
};

class RewardedAd : public FullScreenAd {
 public:
  static std::shared_ptr<RewardedAd> Create(std::string adUnitId);

  std::function<void(const AdError&)> OnAdFailedToShow;
  // The viewer watched far enough to earn the reward; comes before OnAdClosed.
  std::function<void(const AdReward&)> OnUserEarnedReward;

 private:
  explicit RewardedAd(std::string adUnitId);
  void ShowFailed(const std::string& message) override;
  void Rewarded() override;
  void ClearHandlers() override;
};

}  // namespace vantor
