/*
 * Runs each advert as a small state machine whose answers arrive later through the SDK event
 * queue. LoadAd moves an object to Loading and posts the outcome; Show hands a set of callbacks to
 * AdSimulation, which drives opening, reward and closing. Each callback holds a weak pointer and
 * checks the state again before it raises a handler, so late answers to a destroyed or dropped
 * advert fall away. State is changed before a handler runs, so handlers see the new state.
 */
#include "vantor/platform/AdsSdk.h"

#include <cctype>
#include <utility>

#include "vantor/core/Debug.h"
#include "vantor/core/World.h"
#include "vantor/platform/SdkEvents.h"

namespace vantor {
namespace {

// Kept in a slot of the current SdkEvents object, so readiness goes with the world and not with
// the process.
struct AdsSdkWorld {
  bool initialized = false;
};

// An empty text is refused, which is how an id with nothing before or after its slash fails.
bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Calls a handler through a copy, so that a handler replacing itself (or the advert's other
// handlers) does not pull the function out from under the call.
template <typename F, typename... A>
void Raise(const F& handler, A&&... args) {
  F copy = handler;
  if (copy) copy(std::forward<A>(args)...);
}

}  // namespace

void MobileAds::Initialize(std::function<void(const AdInitStatus&)> completed) {
  SdkEvents& events = SdkEvents::Current();
  ++AdSimulation::counters().initializeCalls;
  Debug::Log("[ads sdk] initialising; advertising id " + MaskForLog(AdSimulation::AdvertisingId()));
  // The delay is read now, but initSucceeds only when the answer is due, so a test may still
  // change the outcome in between.
  events.Post(AdSimulation::settings().initDelaySeconds, [completed = std::move(completed)] {
    AdInitStatus status;
    status.ready = AdSimulation::settings().initSucceeds;
    // Stored before the handler runs, so IsInitialized() already agrees inside it. A later failed
    // initialisation sets it back to false.
    SdkEvents::Current().Slot<AdsSdkWorld>().initialized = status.ready;
    if (completed) completed(status);
  });
}

bool MobileAds::IsInitialized() {
  SdkEvents* events = SdkEvents::Find();
  return events && events->Slot<AdsSdkWorld>().initialized;
}

bool MobileAds::IsValidAdUnitId(const std::string& unitId) {
  const std::string prefix = kAdUnitPrefix;
  if (unitId.rfind(prefix, 0) != 0) return false;
  std::string rest = unitId.substr(prefix.size());
  // With "ca-app-pub-12/34" the rest is "12/34", which splits into "12" and "34" and passes. In
  // "12/3/4" the second part is "3/4", and its slash fails the digit test.
  size_t slash = rest.find('/');
  if (slash == std::string::npos) return false;
  return AllDigits(rest.substr(0, slash)) && AllDigits(rest.substr(slash + 1));
}

FullScreenAd::FullScreenAd(AdKind kind, std::string adUnitId) : kind_(kind), adUnitId_(std::move(adUnitId)) {}

FullScreenAd::~FullScreenAd() = default;

void FullScreenAd::LoadAd(const AdRequest&) {
  // A load that failed may be tried again on the same object; one that was shown may not.
  if (state_ != State::Empty && state_ != State::FailedToLoad) return;
  SdkEvents& events = SdkEvents::Current();
  AdSimulationCounters& counters = AdSimulation::counters();
  ++(kind_ == AdKind::Interstitial ? counters.interstitialLoads : counters.videoLoads);
  state_ = State::Loading;
  // The queued answer must not keep the advert alive. shared_from_this needs an owning shared_ptr,
  // which the Create functions provide.
  std::weak_ptr<FullScreenAd> weak = shared_from_this();
  events.Post(AdSimulation::settings().loadDelaySeconds, [weak] {
    auto self = weak.lock();
    if (!self || self->state_ != State::Loading) return;
    AdError error;
    if (!MobileAds::IsValidAdUnitId(self->adUnitId_)) {
      error = {1, "Invalid request: the ad unit id is malformed."};
    } else {
      const AdSimulationSettings& s = AdSimulation::settings();
      if (self->kind_ == AdKind::Interstitial ? s.interstitialFills : s.videoFills) {
        self->state_ = State::Loaded;
        Raise(self->OnAdLoaded);
        return;
      }
      error = {3, "No fill."};
    }
    self->state_ = State::FailedToLoad;
    Raise(self->OnAdFailedToLoad, error);
  });
}

void FullScreenAd::Show() {
  if (state_ != State::Loaded) {
    Debug::LogWarning("[ads sdk] Show called on an advert that is not loaded");
    return;
  }
  state_ = State::Showing;
  AdSimulationCounters& counters = AdSimulation::counters();
  ++(kind_ == AdKind::Interstitial ? counters.interstitialShows : counters.videoShows);
  std::weak_ptr<FullScreenAd> weak = shared_from_this();
  AdSimulation::ShowScript script;
  // script.kind tells the simulation whether the viewer's video outcome applies.
  script.kind = kind_;
  script.opened = [weak] {
    if (auto self = weak.lock(); self && self->state_ == State::Showing) Raise(self->OnAdOpening);
  };
  script.rewarded = [weak] {
    // The state stays Showing after the reward, so the closing answer that follows still gets
    // through.
    if (auto self = weak.lock(); self && self->state_ == State::Showing) self->Rewarded();
  };
  script.closed = [weak] {
    auto self = weak.lock();
    if (!self || self->state_ != State::Showing) return;
    self->state_ = State::Closed;
    self->showId_ = 0;
    Raise(self->OnAdClosed);
  };
  script.failedToShow = [weak](const std::string& message) {
    auto self = weak.lock();
    if (!self || self->state_ != State::Showing) return;
    // A failed show also ends in Closed, but OnAdClosed is not raised; ShowFailed is the one
    // answer.
    self->state_ = State::Closed;
    self->showId_ = 0;
    self->ShowFailed(message);
  };
  // Remembered because a show id has meaning only in the world that issued it; Destroy compares
  // the serial before it cancels.
  showWorld_ = World::Current() ? World::Current()->serial() : 0;
  showId_ = AdSimulation::BeginShow(std::move(script));
}

void FullScreenAd::Destroy() {
  const bool showing = state_ == State::Showing;
  state_ = State::Destroyed;
  // The call is virtual, so a rewarded advert drops its two extra handlers as well. Setting
  // Destroyed first makes any pending answer fail its state check.
  ClearHandlers();
  if (showing && showId_ != 0 && World::Current() && World::Current()->serial() == showWorld_) {
    AdSimulation::Cancel(showId_);
  }
  showId_ = 0;
}

void FullScreenAd::ClearHandlers() {
  OnAdLoaded = nullptr;
  OnAdFailedToLoad = nullptr;
  OnAdOpening = nullptr;
  OnAdClosed = nullptr;
}

// The base class has no handler for this case, so an interstitial only logs it.
void FullScreenAd::ShowFailed(const std::string& message) {
  Debug::LogWarning("[ads sdk] advert failed to show: " + message);
}

InterstitialAd::InterstitialAd(std::string adUnitId)
    : FullScreenAd(AdKind::Interstitial, std::move(adUnitId)) {}

// make_shared cannot reach the private constructor, hence the plain new.
std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string adUnitId) {
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

RewardedAd::RewardedAd(std::string adUnitId) : FullScreenAd(AdKind::RewardedVideo, std::move(adUnitId)) {}

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string adUnitId) {
  return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(adUnitId)));
}

void RewardedAd::ShowFailed(const std::string& message) {
  Raise(OnAdFailedToShow, AdError{0, message});
}

void RewardedAd::Rewarded() {
  Raise(OnUserEarnedReward, AdReward{});
}

void RewardedAd::ClearHandlers() {
  FullScreenAd::ClearHandlers();
  OnAdFailedToShow = nullptr;
  OnUserEarnedReward = nullptr;
}

}  // namespace vantor
