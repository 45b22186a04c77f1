#pragma once
// The knobs of the advert SDK stand-ins (AdsSdk.h, InterstitialAdsSdk.h) and the showing of a
// simulated advert, shared by both.
//
// Headless (the default), a shown advert opens after openDelaySeconds and then follows the
// knobs: an interstitial closes by itself after interstitialCloseAfterSeconds; a rewarded
// video plays out as videoOutcome says. Tests script the viewer with the knobs, or leave an
// advert open (a negative close time, VideoOutcome::StaysOpen) and act as the viewer with
// CloseShowing / FinishShowingVideos.
//
// Interactive (play mode; the terminal front sets `interactive`), a shown advert is a small
// panel made from the template `panelTemplate` above every other panel: its "Close" button
// closes it. A rewarded video earns its reward once it has played videoLengthSeconds; closing
// it earlier pays nothing.
//
// Every delay is unscaled time (SdkEvents). Settings are process-wide; counters and showing
// adverts belong to the current world. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace vantor {

enum class AdKind { Interstitial, RewardedVideo };

// What the viewer of a headless rewarded video does.
enum class VideoOutcome {
  Watched,      // plays videoLengthSeconds, earns the reward, closes closeAfterRewardSeconds later
  ClosedEarly,  // closed after closeEarlyAfterSeconds, no reward
  FailsToShow,  // the show fails (the failed-to-show answer), nothing opens
  StaysOpen,    // opens and waits for CloseShowing / FinishShowingVideos
};

struct AdSimulationSettings {
  bool interactive = false;
  std::string panelTemplate = "Vantor/SimulatedAd";
  // The panel's canvas order: above the game's panels and tip layer.
  int panelSortingOrder = 30000;

  double initDelaySeconds = 0.5;
  bool initSucceeds = true;
  double loadDelaySeconds = 1.0;
  bool interstitialFills = true;  // a load finds an advert (else: "no fill")
  bool videoFills = true;
  double openDelaySeconds = 0.1;
  // Headless interstitials: seconds from opening to closing; negative: stays open.
  double interstitialCloseAfterSeconds = 2.0;
  VideoOutcome videoOutcome = VideoOutcome::Watched;
  double videoLengthSeconds = 3.0;
  double closeAfterRewardSeconds = 0.5;
  double closeEarlyAfterSeconds = 1.0;

  // The device's advertising id; empty: one made from the device id. Logged masked only.
  std::string advertisingId;
};

// What the stand-ins were asked, in the current world.
struct AdSimulationCounters {
  int initializeCalls = 0;
  int interstitialLoads = 0;
  int videoLoads = 0;
  int interstitialShows = 0;
  int videoShows = 0;
  int sdkCreates = 0;  // interstitial-ads SDK objects made
  int sdkInterstitialCaches = 0;
  int sdkVideoCaches = 0;
  int sdkInterstitialShows = 0;
  int sdkVideoShows = 0;
};

class AdSimulation {
 public:
  static AdSimulationSettings& settings();
  static void ResetSettings();
  static AdSimulationCounters& counters();

  // The advertising id the stand-ins report (see AdSimulationSettings::advertisingId).
  static std::string AdvertisingId();

  // Adverts opened (or opening) and not yet closed.
  static size_t ShowingCount();
  // The viewer closes every showing advert; a video not yet watched to its end pays nothing.
  // Returns how many closed.
  static int CloseShowing();
  // The viewer watches every showing video to its end (the reward answer), then closes it.
  static int FinishShowingVideos();

  // --- used by the SDK stand-ins ---
  struct ShowScript {
    AdKind kind = AdKind::Interstitial;
    std::function<void()> opened;
    std::function<void()> rewarded;
    std::function<void()> closed;
    std::function<void(const std::string& message)> failedToShow;
  };
  // Starts showing one advert; its answers come on later frames. Returns the show's id.
  static uint64_t BeginShow(ShowScript script);
  // The advert object went: its show ends without further answers (its panel goes too).
  static void Cancel(uint64_t showId);
};

}  // namespace vantor
