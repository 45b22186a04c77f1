/*
 * Simulates an advert SDK that answers through posted events. CreateWithAppId makes and starts the
 * object, and a delayed event sets the initialised flag on which caching and showing depend. Cache
 * takes a location from loading to cached or failed; ShowCached removes it from the cached set and
 * hands AdSimulation a script whose closing step may start the next load. The posted events and
 * script steps hold weak references, so one that outlives the object does nothing.
 */
#include "vantor/platform/InterstitialAdsSdk.h"

#include <cctype>
#include <utility>

#include "vantor/core/Debug.h"
#include "vantor/platform/AdSimulation.h"
#include "vantor/platform/SdkEvents.h"

namespace vantor {
namespace {

// Lives in a slot of the current SdkEvents and owns the SDK object, which is how CreateWithAppId
// and Instance reach the same one.
struct InterstitialSdkWorld {
  std::shared_ptr<InterstitialAdsSdk> instance;
};

bool IsHex(const std::string& text, size_t length) {
  if (text.size() != length) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

template <typename F, typename... A>
void Raise(const F& handler, A&&... args) {
  // The copy keeps the function alive while it runs, even if the handler replaces or clears the
  // very field it was called from.
  F copy = handler;
  if (copy) copy(std::forward<A>(args)...);
}

}  // namespace

std::shared_ptr<InterstitialAdsSdk> InterstitialAdsSdk::CreateWithAppId(const std::string& appId,
                                                                        const std::string& signature) {
  auto& world = SdkEvents::Current().Slot<InterstitialSdkWorld>();
  if (world.instance) return world.instance;
  // A shared_ptr has to own the object before Start runs, because Start calls shared_from_this,
  // which throws on an unowned object.
  world.instance = std::make_shared<InterstitialAdsSdk>();
  ++AdSimulation::counters().sdkCreates;
  world.instance->Start(IsHex(appId, 24) && IsHex(signature, 40));
  return world.instance;
}

std::shared_ptr<InterstitialAdsSdk> InterstitialAdsSdk::Instance() {
  SdkEvents* events = SdkEvents::Find();
  return events ? events->Slot<InterstitialSdkWorld>().instance : nullptr;
}

void InterstitialAdsSdk::Start(bool credentialsValid) {
  std::weak_ptr<InterstitialAdsSdk> weak = shared_from_this();
  SdkEvents::Current().Post(AdSimulation::settings().initDelaySeconds, [weak, credentialsValid] {
    auto self = weak.lock();
    if (!self) return;
    // The flag is set before didInitialize is raised, so that handler may already request adverts.
    // Automatic caching is read after the handler, which means SetAutoCacheAds(false) still takes
    // effect when called inside it.
    self->initialized_ = credentialsValid && AdSimulation::settings().initSucceeds;
    if (!credentialsValid)
      Debug::LogWarning("[interstitial sdk] the application id or signature is malformed");
    Raise(self->didInitialize, self->initialized_);
    if (self->initialized_ && self->autoCache_) {
      self->CacheInterstitial(kDefaultLocation);
      self->CacheRewardedVideo(kDefaultLocation);
    }
  });
}

void InterstitialAdsSdk::CacheInterstitial(const std::string& location) {
  Cache(false, location);
}
void InterstitialAdsSdk::CacheRewardedVideo(const std::string& location) {
  Cache(true, location);
}
void InterstitialAdsSdk::ShowInterstitial(const std::string& location) {
  ShowCached(false, location);
}
void InterstitialAdsSdk::ShowRewardedVideo(const std::string& location) {
  ShowCached(true, location);
}

void InterstitialAdsSdk::Cache(bool video, const std::string& location) {
  auto& cached = video ? cachedVideos_ : cachedInterstitials_;
  auto& loading = video ? loadingVideos_ : loadingInterstitials_;
  // A repeated request gets no answer of its own; the load already under way answers once for
  // both.
  if (cached.count(location) || loading.count(location)) return;
  SdkEvents& events = SdkEvents::Current();
  std::weak_ptr<InterstitialAdsSdk> weak = shared_from_this();
  if (!initialized_) {
    // The failure is posted, not raised on the spot, so the handler does not run inside the
    // caller's own Cache call.
    events.Post(0, [weak, video, location] {
      auto self = weak.lock();
      if (!self) return;
      Raise(video ? self->didFailToLoadRewardedVideo : self->didFailToLoadInterstitial, location,
            std::string("the SDK is not initialised"));
    });
    return;
  }
  ++(video ? AdSimulation::counters().sdkVideoCaches : AdSimulation::counters().sdkInterstitialCaches);
  loading.insert(location);
  // The loading mark is removed before a handler is raised. A failure handler can therefore ask
  // for the same location again at once without being dropped as a duplicate.
  events.Post(AdSimulation::settings().loadDelaySeconds, [weak, video, location] {
    auto self = weak.lock();
    if (!self) return;
    (video ? self->loadingVideos_ : self->loadingInterstitials_).erase(location);
    // Whether the advert fills is decided when the load ends, so a knob changed during the delay
    // still counts.
    const AdSimulationSettings& s = AdSimulation::settings();
    if (video ? s.videoFills : s.interstitialFills) {
      (video ? self->cachedVideos_ : self->cachedInterstitials_).insert(location);
      Raise(video ? self->didCacheRewardedVideo : self->didCacheInterstitial, location);
    } else {
      Raise(video ? self->didFailToLoadRewardedVideo : self->didFailToLoadInterstitial, location,
            std::string("no advert found"));
    }
  });
}

void InterstitialAdsSdk::ShowCached(bool video, const std::string& location) {
  // This case only logs: no handler is raised, unlike a show with nothing cached.
  if (!initialized_) {
    Debug::LogWarning("[interstitial sdk] show before the SDK is initialised");
    return;
  }
  std::weak_ptr<InterstitialAdsSdk> weak = shared_from_this();
  auto& cached = video ? cachedVideos_ : cachedInterstitials_;
  // The erase both tests for an advert and uses it up. A second show of the same location before
  // another load finishes therefore gets "no advert cached", even while the first is still open.
  if (!cached.erase(location)) {
    SdkEvents::Current().Post(0, [weak, video, location] {
      if (auto self = weak.lock()) {
        Raise(video ? self->didFailToLoadRewardedVideo : self->didFailToLoadInterstitial, location,
              std::string("no advert cached"));
      }
    });
    return;
  }
  ++(video ? AdSimulation::counters().sdkVideoShows : AdSimulation::counters().sdkInterstitialShows);
  AdSimulation::ShowScript script;
  script.kind = video ? AdKind::RewardedVideo : AdKind::Interstitial;
  script.opened = [weak, video, location] {
    if (auto self = weak.lock())
      Raise(video ? self->didDisplayRewardedVideo : self->didDisplayInterstitial, location);
  };
  // The reward amount is fixed at 1.
  script.rewarded = [weak, location] {
    if (auto self = weak.lock()) Raise(self->didCompleteRewardedVideo, location, 1);
  };
  script.closed = [weak, video, location] {
    auto self = weak.lock();
    if (!self) return;
    Raise(video ? self->didCloseRewardedVideo : self->didCloseInterstitial, location);
    // Runs after the close handler. If that handler has already requested this location, the
    // request here is dropped as a duplicate, so one load is started, not two.
    if (self->autoCache_) self->Cache(video, location);
  };
  script.failedToShow = [weak, location](const std::string& message) {
    if (auto self = weak.lock()) Raise(self->didFailToLoadRewardedVideo, location, message);
  };
  AdSimulation::BeginShow(std::move(script));
}

}  // namespace vantor
