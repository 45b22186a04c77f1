/*
 * Schedules, cancels and queries device notifications, and brings delivered ones back to the game.
 * Requests go through Initialize, which connects to the device manager once per run and makes the
 * dispatcher node, then travel as intents built by BuildIntent. On the way back the device calls a
 * proxy on whatever thread it likes; the proxy queues a copy of the intent under a mutex, and the
 * dispatcher's Update drains the queue, reads each intent and raises the event on the main thread.
 * The connection state is not locked and belongs to the main thread; the queue is the part shared
 * between threads.
 */
#include "player/AndroidNotificationCenter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <random>
#include <set>

#include "foundation/TimeHelper.h"
#include "framework/Util.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"

namespace Vantor::Notifications::Android {

using CFramework::Util;
using ClientServerLib::DateTime;
using ClientServerLib::TimeHelper;
using ClientServerLib::TimeSpan;

// The object the device calls back on; it only queues, as it may be called from any thread.
class NotificationCallbackProxy : public vantor::PluginObject {
 public:
  std::string RecordName() const override { return AndroidNotificationCenter::kCallbackClassName; }

 protected:
  // Accepts the one method the device calls and rejects other names with the error Java would
  // give. A first argument that is no intent is ignored.
  vantor::PluginValue Call(const std::string& method, const vantor::PluginArgs& args) override {
    if (method != "onSentNotification") throw vantor::PluginError("java.lang.NoSuchMethodError: " + method);
    std::shared_ptr<vantor::PluginIntent> intent = vantor::PluginIntentOf(vantor::PluginArg(args, 0));
    // Queues its own copy, so the entry does not share the object the device passed in.
    if (intent) AndroidNotificationCenter::Enqueue(std::make_shared<vantor::PluginIntent>(*intent));
    return {};
  }
};

namespace {

// The connection of one run, kept with the serial of the world it was made in. It is used without
// a lock, so device threads must stay out of it.
struct CentreState {
  uint64_t worldSerial = 0;
  bool initialized = false;
  std::shared_ptr<vantor::PluginObject> manager;
  vantor::Ref<AndroidReceivedNotificationMainThreadDispatcher> dispatcher;
  // Ids handed out in this run; NewId checks against them to avoid repeats.
  std::set<int32_t> issuedIds;
  std::minstd_rand random{20201129u};
};

CentreState& Centre() {
  static CentreState state;
  return state;
}

// Made on first use, which C++ guarantees to happen once even if two threads arrive together.
std::mutex& QueueMutex() {
  static std::mutex mutex;
  return mutex;
}

// Touch it only while holding QueueMutex, since the device's thread appends while the main thread
// drains.
std::vector<std::shared_ptr<vantor::PluginIntent>>& Queue() {
  static std::vector<std::shared_ptr<vantor::PluginIntent>> queue;
  return queue;
}

uint64_t CurrentWorldSerial() {
  vantor::World* world = vantor::World::Current();
  return world ? world->serial() : 0;
}

// A new run of the game connects again.
void ForgetStaleRun() {
  CentreState& c = Centre();
  uint64_t serial = CurrentWorldSerial();
  // Still the same world, so the connection and the issued ids stay valid.
  if (c.worldSerial == serial) return;
  c.worldSerial = serial;
  c.initialized = false;
  c.manager.reset();
  c.dispatcher = {};
  c.issuedIds.clear();
}

// Clamps before scaling so the result fits a byte: 1.2 gives 255, and 0.5 gives 127.5, which
// rounds to 128.
uint8_t Channel(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Packs alpha into the top byte, then red, green and blue. Opaque red becomes 0xFFFF0000, which is
// -65536 as a signed int. The shifts are done unsigned because a high alpha reaches the sign bit.
int32_t ToArgb(const vantor::Color& c) {
  uint32_t argb = (uint32_t{Channel(c.a)} << 24) | (uint32_t{Channel(c.r)} << 16) |
                  (uint32_t{Channel(c.g)} << 8) | uint32_t{Channel(c.b)};
  return static_cast<int32_t>(argb);
}

// Reverses ToArgb, although the colour takes its parts as red, green, blue, alpha: -65536 gives 1,
// 0, 0, 1.
vantor::Color FromArgb(int32_t value) {
  uint32_t argb = static_cast<uint32_t>(value);
  return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
}

// A number of milliseconds that cannot be converted gives a default DateTime, so a bad extra does
// not stop the intent from being read.
DateTime FromUnixMs(int64_t ms) {
  try {
    return TimeHelper::MSToDateTime(ms).ToLocalTime();
  } catch (const std::exception&) {
    return DateTime();
  }
}

// "yyMMddHHmmssffffff" of the local time.
std::string IdStamp(const DateTime& t) {
  char text[32];
  // The last field turns the ticks within the second into microseconds: 1234567 ticks give 123456.
  // Zero padding keeps the text at 18 digits.
  std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d%06lld", t.Year() % 100, t.Month(), t.Day(),
                t.Hour(), t.Minute(), t.Second(),
                static_cast<long long>((t.Ticks() % TimeSpan::TicksPerSecond) / 10));
  return text;
}

}  // namespace

// Hashes the current time, adds a random part and records the result, so calls within the same
// microsecond still get different ids.
int32_t AndroidNotificationCenter::NewId() {
  CentreState& c = Centre();
  // FNV-1a of the time stamp, kept well inside the positive ints so the random part cannot
  // overflow it.
  uint32_t hash = 2166136261u;
  for (char ch : IdStamp(TimeHelper::Now())) hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
  // The mask limits the hash to 1073741823, and with at most 9999 added the sum stays below
  // 2147483647. If the id is already taken, the loop below steps up by one until a free one is
  // found, wrapping from the largest int to 0, so the result is never negative.
  int32_t id = static_cast<int32_t>(hash & 0x3FFFFFFFu) +
               static_cast<int32_t>(std::uniform_int_distribution<int>(0, 9999)(c.random));
  while (!c.issuedIds.insert(id).second) id = id == 0x7FFFFFFF ? 0 : id + 1;
  return id;
}

// Makes sure of two things separately: the dispatcher node in the current world and the connection
// to the device manager. A lost dispatcher is replaced without connecting again, and a failed
// connection is tried again at the next call.
bool AndroidNotificationCenter::Initialize() {
  ForgetStaleRun();
  CentreState& c = Centre();
  if (c.initialized && c.dispatcher) return true;
  vantor::World* world = vantor::World::Current();
  if (!world) return false;
  if (!c.dispatcher) {
    // An active node of that name is reused, so repeated attempts do not pile up dispatchers that
    // would compete for the queue.
    vantor::Node* node = world->FindActive(kDispatcherNodeName);
    if (!node) {
      node = vantor::Node::Create(kDispatcherNodeName);
      // Keeps the dispatcher through scene changes, since delivered notifications wait in the
      // queue until its Update runs.
      node->DontDestroyOnLoad();
    }
    auto* dispatcher = node->GetComponent<AndroidReceivedNotificationMainThreadDispatcher>();
    if (!dispatcher) dispatcher = node->AddComponent<AndroidReceivedNotificationMainThreadDispatcher>();
    c.dispatcher = vantor::Ref<AndroidReceivedNotificationMainThreadDispatcher>(dispatcher);
  }
  // Reached when the dispatcher had to be replaced while the connection still stands.
  if (c.initialized) return true;
  try {
    std::shared_ptr<vantor::PluginObject> activity = vantor::PluginHost::CurrentActivity();
    vantor::PluginValue context = activity->Invoke("getApplicationContext");
    vantor::PluginClass managerClass(kManagerClassName);
    std::shared_ptr<vantor::PluginObject> manager =
        managerClass.CallStatic<std::shared_ptr<vantor::PluginObject>>("getNotificationManagerImpl",
                                                                       {context, activity});
    if (!manager) throw vantor::PluginError("no notification manager");
    // From here on the device may call the proxy from its own threads.
    manager->Invoke("setNotificationCallback",
                    {std::shared_ptr<vantor::PluginObject>(std::make_shared<NotificationCallbackProxy>())});
    // Stored only after the callback was accepted, so an error in an earlier step leaves the
    // centre uninitialised and without a manager.
    c.manager = std::move(manager);
    c.initialized = true;
  } catch (const std::exception& e) {
    Util::LogWarning(std::string("notification centre unavailable: ") + e.what());
    return false;
  }
  return true;
}

// Reports the connection without trying to make one, and first drops a state left from another
// world.
bool AndroidNotificationCenter::IsInitialized() {
  ForgetStaleRun();
  return Centre().initialized;
}

// The division cuts towards zero: one second before 1970 gives -1000, but half a millisecond
// before gives 0.
int64_t AndroidNotificationCenter::ToUnixMs(const DateTime& time) {
  DateTime utc = time.Kind() == ClientServerLib::DateTimeKind::Utc ? time : time.ToUniversalTime();
  return (utc.Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
}

// Writes the record as named extras. The names and value types must match what ReadIntent and the
// device manager expect, so a change here affects both.
std::shared_ptr<vantor::PluginIntent> AndroidNotificationCenter::BuildIntent(const AndroidNotification& n,
                                                                             int32_t id,
                                                                             const std::string& channelId) {
  auto intent = std::make_shared<vantor::PluginIntent>();
  intent->className = kManagerClassName;
  // Computed once because it also serves as the timestamp when no custom one is set.
  int64_t fireTime = ToUnixMs(n.FireTime);
  intent->PutExtra("id", id);
  intent->PutExtra("channelID", channelId);
  intent->PutExtra("notifiType", static_cast<int32_t>(n.NotificationType));
  intent->PutExtra("textTitle", n.Title);
  intent->PutExtra("textContent", n.Text);
  intent->PutExtra("smallIconStr", n.SmallIcon);
  intent->PutExtra("autoCancel", n.ShouldAutoCancel);
  intent->PutExtra("usesChronometer", n.UsesStopwatch);
  intent->PutExtra("fireTime", fireTime);
  // An interval of one hour is written as 3600000.
  intent->PutExtra("repeatInterval", n.RepeatInterval
                                         ? int64_t{n.RepeatInterval->Ticks() / TimeSpan::TicksPerMillisecond}
                                         : int64_t{-1});
  intent->PutExtra("largeIconStr", n.LargeIcon);
  intent->PutExtra("planeBackImageStr", n.PlaneBackground);
  intent->PutExtra("style", static_cast<int32_t>(n.Style));
  // Fully transparent black also packs to 0, so ReadIntent takes it for an unset colour.
  intent->PutExtra("color", n.Color ? ToArgb(*n.Color) : int32_t{0});
  intent->PutExtra("number", n.Number);
  intent->PutExtra("data", n.IntentData);
  intent->PutExtra("group", n.Group);
  intent->PutExtra("groupSummary", n.GroupSummary);
  intent->PutExtra("sortKey", n.SortKey);
  intent->PutExtra("groupAlertBehaviour", static_cast<int32_t>(n.GroupAlertBehaviour));
  intent->PutExtra("showTimestamp", n.ShowTimestamp);
  intent->PutExtra("timestamp", n.ShowCustomTimestamp ? ToUnixMs(n.CustomTimestamp) : fireTime);
  return intent;
}

// Rebuilds the record from the extras, using a default for each one that is absent. The
// notification type, both icons, the background picture and the two timestamp settings are not
// read back and keep the record's defaults.
AndroidNotificationIntentData AndroidNotificationCenter::ReadIntent(const vantor::PluginIntent& intent) {
  AndroidNotificationIntentData data;
  data.Id = intent.Get<int32_t>("id", 0);
  data.Channel = intent.Get<std::string>("channelID", "");
  AndroidNotification& n = data.Notification;
  n.Title = intent.Get<std::string>("textTitle", "");
  n.Text = intent.Get<std::string>("textContent", "");
  n.ShouldAutoCancel = intent.Get<bool>("autoCancel", false);
  n.UsesStopwatch = intent.Get<bool>("usesChronometer", false);
  n.FireTime = FromUnixMs(intent.Get<int64_t>("fireTime", 0));
  int64_t repeat = intent.Get<int64_t>("repeatInterval", -1);
  // Zero and negative values, including the -1 that BuildIntent writes, leave the interval unset.
  if (repeat > 0) n.RepeatInterval = TimeSpan(repeat * TimeSpan::TicksPerMillisecond);
  n.Style = static_cast<NotificationStyle>(intent.Get<int32_t>("style", 0));
  int32_t color = intent.Get<int32_t>("color", 0);
  if (color != 0) n.Color = FromArgb(color);
  n.Number = intent.Get<int32_t>("number", 0);
  n.IntentData = intent.Get<std::string>("data", "");
  n.Group = intent.Get<std::string>("group", "");
  n.GroupSummary = intent.Get<bool>("groupSummary", false);
  n.SortKey = intent.Get<std::string>("sortKey", "");
  n.GroupAlertBehaviour = static_cast<GroupAlertBehaviours>(intent.Get<int32_t>("groupAlertBehaviour", 0));
  return data;
}

// Returns an id once the centre is connected, even when the device call fails and is logged. An id
// alone is therefore no proof of scheduling; CheckScheduledNotificationStatus asks the device.
int32_t AndroidNotificationCenter::SendNotification(const AndroidNotification& notification,
                                                    const std::string& channelId) {
  if (!Initialize()) return -1;
  int32_t id = NewId();
  // Checked before the intent is built, so the device is not handed a time before 1970.
  if (ToUnixMs(notification.FireTime) < 0) {
    Util::LogError("Failed to schedule notification, it did not contain a valid FireTime");
    return id;
  }
  try {
    Centre().manager->Invoke("scheduleNotificationIntent", {BuildIntent(notification, id, channelId)});
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
  return id;
}

// Cancels the pending intent through the manager, then clears the tray through the tray object
// that the manager returns. An error in the first step is logged and skips the second.
void AndroidNotificationCenter::CancelNotification(int32_t id) {
  if (!Initialize()) return;
  try {
    Centre().manager->Invoke("cancelPendingNotificationIntent", {id});
    auto tray = Centre().manager->Invoke<std::shared_ptr<vantor::PluginObject>>("getNotificationManager");
    if (tray) tray->Invoke("cancel", {id});
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

void AndroidNotificationCenter::CancelAllNotifications() {
  if (!Initialize()) return;
  try {
    Centre().manager->Invoke("cancelAllPendingNotificationIntents");
    Centre().manager->Invoke("cancelAllNotifications");
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

// Notifications already shown stay in the tray, unlike with CancelAllNotifications.
void AndroidNotificationCenter::CancelAllScheduledNotifications() {
  if (!Initialize()) return;
  try {
    Centre().manager->Invoke("cancelAllPendingNotificationIntents");
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

// Unavailable results when the centre cannot connect or the device itself answers -1. A failed
// call, or an answer outside -1 to 2 such as 3, becomes Unknown.
NotificationStatus AndroidNotificationCenter::CheckScheduledNotificationStatus(int32_t id) {
  if (!Initialize()) return NotificationStatus::Unavailable;
  try {
    int32_t status = Centre().manager->Invoke<int32_t>("checkNotificationStatus", {id});
    if (status >= -1 && status <= 2) return static_cast<NotificationStatus>(status);
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
  return NotificationStatus::Unknown;
}

// One event for the whole process. Handlers stay subscribed when a new world starts, so a
// subscriber tied to one run must remove itself.
vantor::Event<void(const AndroidNotificationIntentData&)>&
AndroidNotificationCenter::OnNotificationReceived() {
  static vantor::Event<void(const AndroidNotificationIntentData&)> event;
  return event;
}

// May run on the device's thread, so it does nothing beyond appending under the lock.
void AndroidNotificationCenter::Enqueue(std::shared_ptr<vantor::PluginIntent> intent) {
  std::lock_guard<std::mutex> lock(QueueMutex());
  Queue().push_back(std::move(intent));
}

std::vector<std::shared_ptr<vantor::PluginIntent>> AndroidNotificationCenter::TakeQueued() {
  std::lock_guard<std::mutex> lock(QueueMutex());
  std::vector<std::shared_ptr<vantor::PluginIntent>> taken;
  // Swapping empties the queue in one short step, so the lock is not held while handlers run and
  // the device's thread is not kept waiting.
  taken.swap(Queue());
  return taken;
}

void AndroidNotificationCenter::ResetForTests() {
  // Also puts the random generator back to its starting seed, which a mere change of world does
  // not do.
  Centre() = CentreState{};
  OnNotificationReceived().Clear();
  // The returned batch is dropped, which empties the queue.
  TakeQueued();
}

// Takes the waiting batch once and raises the event for its intents in arrival order. One that
// arrives meanwhile waits for the next update.
void AndroidReceivedNotificationMainThreadDispatcher::Update() {
  for (const auto& intent : AndroidNotificationCenter::TakeQueued()) {
    AndroidNotificationIntentData data = AndroidNotificationCenter::ReadIntent(*intent);
    // Guards each notification separately, so an exception from a handler is logged and the rest
    // of the batch is still delivered.
    try {
      AndroidNotificationCenter::OnNotificationReceived().Invoke(data);
    } catch (const std::exception& e) {
      Util::LogException(e);
    }
  }
}

}  // namespace Vantor::Notifications::Android
