/*
 * Imitates an SDK connection with two flags and a delayed event, all kept in a slot of the current
 * SdkEvents. Connect sets connecting and posts the answer; the answer clears that flag, sets
 * connected from the result and calls the listener. The read calls go through Find() and report
 * nothing connected when there is no SdkEvents.
 */
#include "vantor/platform/OfferwallSdk.h"

#include <utility>

#include "vantor/core/Debug.h"
#include "vantor/platform/SdkEvents.h"

namespace vantor {
namespace {

OfferwallSettings& Settings() {
  static OfferwallSettings settings;
  return settings;
}

struct OfferwallWorld {
  bool connected = false;
  bool connecting = false;
  int calls = 0;
  std::string lastKey;
  std::function<void(bool)> listener;
};

OfferwallWorld* Find() {
  SdkEvents* events = SdkEvents::Find();
  return events ? &events->Slot<OfferwallWorld>() : nullptr;
}

}  // namespace

OfferwallSettings& OfferwallSdk::settings() {
  return Settings();
}
void OfferwallSdk::ResetSettings() {
  Settings() = OfferwallSettings{};
}

void OfferwallSdk::Connect(const std::string& sdkKey) {
  SdkEvents& events = SdkEvents::Current();
  OfferwallWorld& world = events.Slot<OfferwallWorld>();
  ++world.calls;
  world.lastKey = sdkKey;
  if (world.connected || world.connecting) return;
  world.connecting = true;
  Debug::Log("[offerwall sdk] connecting");
  // The result is fixed here, so changing connectSucceeds during the delay affects only connects
  // started later.
  const bool ok = !sdkKey.empty() && Settings().connectSucceeds;
  events.Post(Settings().connectDelaySeconds, [ok] {
    OfferwallWorld* w = Find();
    if (!w) return;
    w->connecting = false;
    w->connected = ok;
    Debug::Log(ok ? "[offerwall sdk] connected" : "[offerwall sdk] connect failed");
    // The copy keeps the function alive if the listener replaces itself through
    // SetConnectListener. The flags are already updated, so after a failure it may call Connect
    // again at once.
    auto listener = w->listener;
    if (listener) listener(ok);
  });
}

bool OfferwallSdk::IsConnected() {
  OfferwallWorld* w = Find();
  return w && w->connected;
}

bool OfferwallSdk::IsConnecting() {
  OfferwallWorld* w = Find();
  return w && w->connecting;
}

void OfferwallSdk::SetConnectListener(std::function<void(bool)> listener) {
  SdkEvents::Current().Slot<OfferwallWorld>().listener = std::move(listener);
}

int OfferwallSdk::ConnectCalls() {
  OfferwallWorld* w = Find();
  return w ? w->calls : 0;
}

std::string OfferwallSdk::LastConnectKey() {
  OfferwallWorld* w = Find();
  return w ? w->lastKey : std::string();
}

}  // namespace vantor
