/*
 * Shows interstitial and rewarded video adverts through one facade component that hands the work
 * to an IAdsStrategy. The facade and the strategy live in a per-world state, so a new world starts
 * with neither, and Init must run before the strategy answers anything. An interstitial goes from
 * ShowInterAd through a short delay to the strategy, and ends in InterClosed, reached by the
 * strategy's close report or by the time-out, whichever comes first. A count of holds keeps the
 * input mask up while shows overlap.
 */
#include "player/AdsSuperManager.h"

#include <exception>
#include <string>

#include "framework/SchudleManger.h"
#include "framework/UIManager.h"
#include "framework/Util.h"
#include "player/AdsComponentTypes.h"
#include "player/AdsSettings.h"
#include "player/GoogleAdsStrategy.h"
#include "player/PlayerGD.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Time.h"
#include "vantor/core/World.h"
#include "vantor/platform/Application.h"

using CFramework::Util;

// One interstitial sequence between its show and its end.
struct AdsSuperManager::InterShow {
  // Looked up again when the show ends, as the facade may be gone by the time the close report
  // arrives.
  vantor::Ref<AdsSuperManager> owner;
  std::function<void()> onEndShow;
  // Set by the first end to arrive; later ones see it and do nothing.
  bool closed = false;
};

namespace {

// The statics of one run of the application. Headless tests start a fresh world for every
// run, so they are kept per world, as the scene managers' are.
struct AdsState {
  uint64_t worldSerial = 0;
  vantor::Ref<AdsSuperManager> instance;
  bool isInit = false;
  std::shared_ptr<IAdsStrategy> strategy;
};

// Compares the stored world serial with the current one on each access and starts over when they
// differ, dropping the old facade reference and strategy. Without a world the serial counts as 0.
AdsState& State() {
  static AdsState state;
  vantor::World* world = vantor::World::Current();
  uint64_t serial = world ? world->serial() : 0;
  if (state.worldSerial != serial) state = AdsState{serial, {}, false, nullptr};
  return state;
}

// A caller's callback must not break the sequence (and leave the mask up): its failure is
// logged and the sequence goes on.
void SafeCall(const std::function<void()>& callback, const char* what) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    Util::LogException(std::string("AdsSuperManager ") + what + " threw: " + e.what());
  }
}

}  // namespace

// Returns the run's facade or builds it: from the template if that loads, else on a bare node,
// where no Mask child exists and the mask calls then do nothing.
AdsSuperManager* AdsSuperManager::I() {
  AdsState& s = State();
  if (s.instance) return s.instance.Get();
  RegisterAdsComponentTypes();
  vantor::Node* parent = CFramework::UIManager::UIRoot();
  vantor::Node* node = nullptr;
  if (auto tmpl = vantor::Resources::Load<vantor::NodeTemplate>(kTemplatePath))
    node = vantor::Instantiate(tmpl, parent);
  if (!node) {
    Util::LogError(std::string("AdsSuperManager: no template '") + kTemplatePath +
                   "'; the facade has no mask");
    node = vantor::Node::Create("AdsSuperManager", parent);
  }
  // The template may already carry the component; adding a second one would split the mask count
  // between two facades.
  AdsSuperManager* facade = node->GetComponent<AdsSuperManager>();
  if (!facade) facade = node->AddComponent<AdsSuperManager>();
  s.instance = vantor::Ref<AdsSuperManager>(facade);
  // Starts with input unblocked. This call also looks up and caches the mask node, which
  // MaskIsShown relies on because it reads the cache without searching.
  facade->SetMaskInfo(false);
  return facade;
}

bool AdsSuperManager::isInit() {
  return State().isInit;
}

void AdsSuperManager::Init() {
  AdsState& s = State();
  if (s.isInit) return;
  // Set before the strategy starts, so a nested call to Init returns at once instead of installing
  // a second strategy.
  s.isInit = true;
  auto strategy = std::make_shared<GoogleAdsStrategy>();
  // Stored before its Init runs, so code called from there can already reach it through the
  // facade.
  s.strategy = strategy;
  strategy->Init();
}

IAdsStrategy* AdsSuperManager::m_IAdsStrategy() const {
  return State().strategy.get();
}

// Read afresh on each call, so a change of the flag takes effect at the next request or show.
bool AdsSuperManager::isRemovedAds() const {
  return PlayerGD::r().IsBuyRemoveAd;
}

vantor::Node* AdsSuperManager::maskImage() {
  // A child that was not found is searched for again at the next call.
  if (!maskImage_) {
    if (vantor::Node* found = node()->Find("Mask")) {
      maskImage_ = vantor::Ref<vantor::Node>(found);
    }
  }
  return maskImage_.Get();
}

void AdsSuperManager::SetMaskInfo(bool states) {
  if (vantor::Node* mask = maskImage()) mask->SetActive(states);
}

bool AdsSuperManager::MaskIsShown() const {
  vantor::Node* mask = maskImage_.Get();
  return mask && mask->activeSelf();
}

// Counts holds instead of switching the mask directly: two overlapping shows take the count to 2,
// the first end leaves 1 and the mask up, the second reaches 0 and hides it.
void AdsSuperManager::HoldMask() {
  ++maskHolds_;
  SetMaskInfo(true);
}

void AdsSuperManager::ReleaseMask() {
  if (maskHolds_ > 0) --maskHolds_;
  if (maskHolds_ == 0) SetMaskInfo(false);
}

bool AdsSuperManager::InterAdIsLoad() {
  IAdsStrategy* strategy = m_IAdsStrategy();
  return strategy && strategy->InterAdIsLoad();
}

void AdsSuperManager::LoadInterAd() {
  // The strategy is asked last, so with adverts closed or removed it is not consulted.
  if (IsCloseAds || isRemovedAds() || InterAdIsLoad()) return;
  if (IAdsStrategy* strategy = m_IAdsStrategy()) strategy->LoadInterAd();
}

// Takes one of three ways: adverts removed runs both callbacks and requests nothing; a loaded
// advert is shown after a delay; otherwise both callbacks run at once and a load is requested for
// a later show.
void AdsSuperManager::ShowInterAd(std::function<void()> onWillShow, std::function<void()> onEndShow) {
  if (isRemovedAds()) {
    SafeCall(onWillShow, "onWillShow");
    SafeCall(onEndShow, "onEndShow");
    return;
  }
  if (!IsCloseAds && InterAdIsLoad()) {
    // Shared by the strategy's close callback and the time-out routine, either of which may
    // outlive the other.
    auto show = std::make_shared<InterShow>();
    show->owner = vantor::Ref<AdsSuperManager>(this);
    show->onEndShow = std::move(onEndShow);
    // The mask goes up before onWillShow, so input is already blocked while the next screen is
    // being prepared.
    HoldMask();
    SafeCall(onWillShow, "onWillShow");
    StartCoroutine(ShowAfterDelay(this, show));
    return;
  }
  SafeCall(onWillShow, "onWillShow");
  SafeCall(onEndShow, "onEndShow");
  LoadInterAd();
}

// Routines end with their host, so `self` is alive whenever they resume.
vantor::Routine AdsSuperManager::ShowAfterDelay(AdsSuperManager* self, std::shared_ptr<InterShow> show) {
  co_await vantor::WaitForSeconds{0.08};
  // Fetched after the wait, not before it, so the pointer is the strategy installed now.
  IAdsStrategy* strategy = self->m_IAdsStrategy();
  if (!strategy) {
    InterClosed(show);
    co_return;
  }
  // The strategy may report the close inside this call; the check below then spares a time-out
  // routine.
  strategy->ShowInterAd([show] { InterClosed(show); });
  if (!show->closed) self->StartCoroutine(CloseTimeout(self, show));
}

// Waits in unscaled time, so slowing or pausing the game clock does not stretch the limit. The
// tiny tolerance keeps a rounding error from costing one more frame.
vantor::Routine AdsSuperManager::CloseTimeout(AdsSuperManager*, std::shared_ptr<InterShow> show) {
  const double deadline = vantor::Time::unscaledTimeAsDouble() + AdsSettings::InterAdCloseTimeoutSeconds;
  // Frame by frame rather than with a capturing wait predicate, which this compiler's
  // coroutines destroy twice.
  while (!show->closed && vantor::Time::unscaledTimeAsDouble() < deadline - 1e-9)
    co_await vantor::NextFrame{};
  if (show->closed) co_return;
  Util::LogWarning("AdsSuperManager: the SDK never reported the interstitial closed; going on without it");
  InterClosed(show);
}

void AdsSuperManager::InterClosed(const std::shared_ptr<InterShow>& show) {
  if (show->closed) return;  // the SDK's report and the time-out each end it at most once
  show->closed = true;
  vantor::Ref<AdsSuperManager> owner = show->owner;
  // Moved out so the show no longer holds the caller's captures, even if the strategy keeps its
  // close callback.
  std::function<void()> onEndShow = std::move(show->onEndShow);
  // Captures by value because the scheduler runs it after this function has returned.
  auto end = [owner, onEndShow] {
    // The hold is released before onEndShow, so the callback finds the mask down unless another
    // show still holds it.
    if (owner) owner->ReleaseMask();
    SafeCall(onEndShow, "onEndShow");
  };
  if (CFramework::SchudleManger* scheduler = CFramework::SchudleManger::I()) {
    scheduler->Schudle(end, 0.1f);
  } else {
    end();
  }
  // The next interstitial is requested right away, without waiting for the 0.1 s delay.
  if (owner) owner->LoadInterAd();
}

bool AdsSuperManager::VideoAdIsLoadOk() {
  if (vantor::Application::isEditor()) return true;
  IAdsStrategy* strategy = m_IAdsStrategy();
  return strategy && strategy->VideoAdIsLoadOk();
}

void AdsSuperManager::LoadVideoAD(std::function<void()> callback) {
  if (IsCloseAds) return;
  if (IAdsStrategy* strategy = m_IAdsStrategy()) strategy->LoadVideoAD(std::move(callback));
}

void AdsSuperManager::PlayVideoAD(std::function<void(bool)> callBack) {
  // Tested before the editor shortcut, so closed adverts pay no reward in the editor either.
  if (IsCloseAds) return;
  if (vantor::Application::isEditor()) {
    if (callBack) callBack(true);
    return;
  }
  if (IAdsStrategy* strategy = m_IAdsStrategy()) strategy->PlayVideoAD(std::move(callBack));
}

void AdsSuperManager::LoadVideoAddCallback(bool isOk) {
  if (IAdsStrategy* strategy = m_IAdsStrategy()) strategy->LoadVideoAddCallback(isOk);
}

bool AdsSuperManager::FixForLoadingInster() {
  IAdsStrategy* strategy = m_IAdsStrategy();
  return strategy && strategy->ForLoadingInster();
}
