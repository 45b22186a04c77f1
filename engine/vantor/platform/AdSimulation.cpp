/*
 * Plays pretend adverts by calling the callbacks of a show script at set times. BeginShow lists
 * the show and posts Open, which either puts up a panel for the player to close or posts the
 * reward and the close itself, as the settings say. Shows and counters belong to the current
 * SdkEvents, while the settings are shared by the whole process. Posted events are not taken back
 * when a show ends early, so every step first checks `done`.
 */
#include "vantor/platform/AdSimulation.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/core/Object.h"
#include "vantor/core/World.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlatformStatus.h"
#include "vantor/platform/SdkEvents.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

namespace vantor {
namespace {

AdSimulationSettings& Settings() {
  static AdSimulationSettings settings;
  return settings;
}

// The three flags only ever go from false to true. Posted events share ownership of this state, so
// it outlives its place in the list.
struct ShowState {
  uint64_t id = 0;
  AdSimulation::ShowScript script;
  bool opened = false;
  bool earned = false;
  bool done = false;
  Ref<Node> panel;
};

// `shows` holds those begun and not yet ended, whether or not they have opened. Ids count up from
// 1.
struct SimulationWorld {
  AdSimulationCounters counters;
  std::vector<std::shared_ptr<ShowState>> shows;
  uint64_t nextId = 1;
};

SimulationWorld& State() {
  return SdkEvents::Current().Slot<SimulationWorld>();
}

void Forget(const std::shared_ptr<ShowState>& show) {
  auto& shows = State().shows;
  std::erase(shows, show);
}

void DropPanel(ShowState& show) {
  if (Node* panel = show.panel.Get()) Destroy(panel);
  show.panel = {};
}

void SetPanelText(ShowState& show, const std::string& text) {
  Node* panel = show.panel.Get();
  if (!panel) return;
  if (Node* body = panel->Find("Frame/Body")) {
    if (auto* label = body->GetComponent<Text>()) label->text = text;
  }
}

void Close(const std::shared_ptr<ShowState>& show) {
  if (show->done) return;
  // Marked done, unlisted and without its panel before the callback runs, so `closed` can begin
  // another show, and closing this one again does nothing.
  show->done = true;
  Forget(show);
  DropPanel(*show);
  if (show->script.closed) show->script.closed();
}

// Rewards at most once and leaves the show open. If the player closed the video sooner, `done` is
// set and the posted reward comes to nothing.
void Earn(const std::shared_ptr<ShowState>& show) {
  if (show->done || show->earned) return;
  show->earned = true;
  SetPanelText(*show, "Reward earned. Close the video to collect it.");
  if (show->script.rewarded) show->script.rewarded();
}

// The panel the player closes; false when the template cannot be made (the show then goes on
// as a headless one).
bool OpenPanel(const std::shared_ptr<ShowState>& show) {
  const AdSimulationSettings& s = Settings();
  auto tmpl = Resources::TryLoad<NodeTemplate>(s.panelTemplate);
  if (!tmpl) {
    Debug::LogWarning("simulated advert: no panel template '" + s.panelTemplate + "', playing headless");
    return false;
  }
  Node* panel = Instantiate(tmpl, Canvas::CreateRoot());
  if (!panel) return false;
  Canvas* canvas = panel->GetComponent<Canvas>();
  if (!canvas) canvas = panel->AddComponent<Canvas>();
  // The panel sorts by its own order here, not by that of the canvas it was placed under.
  canvas->overrideSorting = true;
  canvas->sortingOrder = s.panelSortingOrder;
  show->panel = Ref<Node>(panel);
  const bool video = show->script.kind == AdKind::RewardedVideo;
  if (Node* title = panel->Find("Frame/Title")) {
    if (auto* label = title->GetComponent<Text>()) label->text = video ? "Rewarded video" : "Advert";
  }
  SetPanelText(*show, video ? "Watch to the end for your reward." : "Close the advert to go on.");
  Node* close = panel->Find("Frame/Close");
  Button* button = close ? close->GetComponent<Button>() : nullptr;
  if (!button) {
    Debug::LogWarning("simulated advert: the panel has no Frame/Close button, playing headless");
    // Without a button the player could never end the show, so the panel goes and Open carries on
    // with the timed path.
    DropPanel(*show);
    return false;
  }
  // The button must not keep the show alive. While a click is handled, the locked pointer holds
  // the state as Close destroys the panel.
  std::weak_ptr<ShowState> weak = show;
  button->onClick.AddListener(
      [weak] {
        if (auto target = weak.lock()) Close(target);
      },
      panel);
  return true;
}

void Open(const std::shared_ptr<ShowState>& show) {
  if (show->done) return;
  // Set before the callback, so a CloseShowing called from within it counts this show too.
  show->opened = true;
  if (show->script.opened) show->script.opened();
  if (show->done) return;  // the opening answer closed it
  const AdSimulationSettings& s = Settings();
  SdkEvents& events = SdkEvents::Current();
  const bool video = show->script.kind == AdKind::RewardedVideo;
  // With a panel up, only the reward is timed; the close waits for the player.
  if (s.interactive && OpenPanel(show)) {
    if (video) events.Post(s.videoLengthSeconds, [show] { Earn(show); });
    return;
  }
  if (!video) {
    // A negative delay posts no close, and the advert stays until CloseShowing or Cancel ends it.
    if (s.interstitialCloseAfterSeconds >= 0)
      events.Post(s.interstitialCloseAfterSeconds, [show] { Close(show); });
    return;
  }
  switch (s.videoOutcome) {
    case VideoOutcome::Watched:
      events.Post(s.videoLengthSeconds, [show] { Earn(show); });
      // Both delays count from the opening: with a length of 15 and 2 more to close, the reward
      // comes at 15 and the close at 17.
      events.Post(s.videoLengthSeconds + s.closeAfterRewardSeconds, [show] { Close(show); });
      break;
    case VideoOutcome::ClosedEarly:
      events.Post(s.closeEarlyAfterSeconds, [show] { Close(show); });
      break;
    case VideoOutcome::FailsToShow:  // handled before opening
    case VideoOutcome::StaysOpen:
      break;
  }
}

}  // namespace

AdSimulationSettings& AdSimulation::settings() {
  return Settings();
}
void AdSimulation::ResetSettings() {
  // Assigns in place, so references handed out by settings() stay valid and see the defaults.
  Settings() = AdSimulationSettings{};
}
AdSimulationCounters& AdSimulation::counters() {
  return State().counters;
}

// A set id is returned as it is. Otherwise the first 32 characters of the device id are grouped
// 8-4-4-4-12, with zeros filling up a short one: "abc" gives
// "abc00000-0000-0000-0000-000000000000".
std::string AdSimulation::AdvertisingId() {
  if (!Settings().advertisingId.empty()) return Settings().advertisingId;
  // The shape of a device advertising id, drawn from the installation's id.
  std::string hex = Application::deviceUniqueIdentifier();
  while (hex.size() < 32) hex += '0';
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

size_t AdSimulation::ShowingCount() {
  return State().shows.size();
}

int AdSimulation::CloseShowing() {
  // Works on a copy, because Close erases from the real list and its callback may add to it. Shows
  // still waiting to open are passed over and not counted.
  auto shows = State().shows;
  int closed = 0;
  for (auto& show : shows) {
    if (!show->opened || show->done) continue;
    Close(show);
    ++closed;
  }
  return closed;
}

int AdSimulation::FinishShowingVideos() {
  auto shows = State().shows;
  int finished = 0;
  for (auto& show : shows) {
    if (!show->opened || show->done || show->script.kind != AdKind::RewardedVideo) continue;
    // Reward before close, since Earn ignores a closed show. A video already rewarded is just
    // closed.
    Earn(show);
    Close(show);
    ++finished;
  }
  return finished;
}

uint64_t AdSimulation::BeginShow(ShowScript script) {
  SimulationWorld& world = State();
  auto show = std::make_shared<ShowState>();
  show->id = world.nextId++;
  show->script = std::move(script);
  world.shows.push_back(show);
  const AdSimulationSettings& s = Settings();
  // Headless, the status line is the only trace of the advert a player would have seen.
  if (!s.interactive) {
    PlatformStatus::Post(show->script.kind == AdKind::RewardedVideo ? "Simulated rewarded video shown"
                                                                    : "Simulated interstitial shown");
  }
  SdkEvents& events = SdkEvents::Current();
  if (show->script.kind == AdKind::RewardedVideo && !s.interactive &&
      s.videoOutcome == VideoOutcome::FailsToShow) {
    events.Post(s.openDelaySeconds, [show] {
      // Cancel may have come during the delay, and then no failure is reported.
      if (show->done) return;
      show->done = true;
      Forget(show);
      if (show->script.failedToShow) show->script.failedToShow("the video could not be shown");
    });
    return show->id;
  }
  events.Post(s.openDelaySeconds, [show] { Open(show); });
  return show->id;
}

// Ends a show without calling its script, unlike Close. An unknown or already ended id is ignored.
void AdSimulation::Cancel(uint64_t showId) {
  SdkEvents* events = SdkEvents::Find();
  if (!events) return;
  auto& shows = events->Slot<SimulationWorld>().shows;
  auto it = std::find_if(shows.begin(), shows.end(), [showId](const auto& s) { return s->id == showId; });
  if (it == shows.end()) return;
  // Copied before the erase, which invalidates the iterator and could free the state.
  std::shared_ptr<ShowState> show = *it;
  shows.erase(it);
  // Open, Earn and Close events still posted for this show now return at once.
  show->done = true;
  DropPanel(*show);
}

}  // namespace vantor
