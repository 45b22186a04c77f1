#include "vantor/platform/PluginBridge.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/core/World.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/BillingStandIns.h"
#include "vantor/platform/NotificationPluginStandIn.h"
#include "vantor/platform/SdkPluginStandIn.h"

namespace vantor {
namespace {

struct PendingMessage {
  std::string target;
  std::string method;
  std::string text;
  uint64_t dueFrame = 0;
};

// The mutex is not recursive: code that holds it must not call a PluginHost function that locks it
// again. The call record grows until ClearCalls or Reset empties it.
struct HostState {
  std::mutex mutex;
  bool standInsEnabled = true;
  std::set<std::string> missing;
  std::map<std::string, std::shared_ptr<PluginStandIn>> standIns;
  std::vector<PluginCall> calls;
  std::deque<PendingMessage> messages;
  // Serial of the world that already has the frame pass, so Attach adds it once per world.
  uint64_t attachedWorld = 0;
  bool defaultsRegistered = false;
};

HostState& TheHost() {
  static HostState state;
  return state;
}

// Runs under the host's lock through RegisterDefaultsLocked, so neither Shared() nor RecordName()
// of these may call back into a locking PluginHost function.
std::vector<std::shared_ptr<PluginStandIn>> BuiltInStandIns() {
  return {SdkPluginStandIn::Shared(), CrashHandlerStandIn::Shared(), NotificationPluginStandIn::Shared(),
          GoogleBillingStandIn::Shared(), AmazonIapStandIn::Shared()};
}

// Under the host's lock.
void RegisterDefaultsLocked(HostState& s) {
  if (s.defaultsRegistered) return;
  s.defaultsRegistered = true;
  for (auto& standIn : BuiltInStandIns()) s.standIns[standIn->RecordName()] = standIn;
}

uint64_t CurrentFrame() {
  return World::Current() ? Time::frameCount() : 0;
}

class ContextObject : public PluginObject {
 public:
  std::string RecordName() const override { return "android.content.Context"; }

 protected:
  PluginValue Call(const std::string& method, const PluginArgs&) override {
    if (method == "getPackageName") return Application::identifier();
    throw PluginError("java.lang.NoSuchMethodError: " + method);
  }
};

class ActivityObject : public PluginObject {
 public:
  std::string RecordName() const override { return "android.app.Activity"; }

 protected:
  PluginValue Call(const std::string& method, const PluginArgs&) override {
    if (method == "getApplicationContext") {
      static std::shared_ptr<PluginObject> context = std::make_shared<ContextObject>();
      return context;
    }
    throw PluginError("java.lang.NoSuchMethodError: " + method);
  }
};

// Moves the due messages out under the lock, in the order they were sent, and delivers them after
// releasing it, so a receiver may call SendMessage itself. A message whose target is not active or
// has no receiver is dropped with a warning, not retried.
void DeliverDueMessages() {
  std::vector<PendingMessage> due;
  uint64_t frame = CurrentFrame();
  {
    HostState& s = TheHost();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.messages.begin();
    while (it != s.messages.end()) {
      if (it->dueFrame <= frame) {
        due.push_back(std::move(*it));
        it = s.messages.erase(it);
      } else {
        ++it;
      }
    }
  }
  World* world = World::Current();
  for (const PendingMessage& m : due) {
    Node* node = world ? world->FindActive(m.target) : nullptr;
    if (!node) {
      Debug::LogWarning("SendMessage " + m.method + ": no active object named " + m.target);
      continue;
    }
    // A receiver may destroy the node it sits on; this reference lets the loop stop before
    // touching the remaining receivers.
    Ref<Node> alive(node);
    auto receivers = node->GetComponents<PluginMessageReceiver>();
    if (receivers.empty()) {
      Debug::LogWarning("SendMessage " + m.method + " has no receiver on " + m.target);
      continue;
    }
    for (PluginMessageReceiver* receiver : receivers) {
      if (!alive) break;
      // Caught per receiver, so one that throws does not keep the message from the others.
      try {
        receiver->OnPluginMessage(m.method, m.text);
      } catch (const std::exception& e) {
        Debug::LogException(std::string("SendMessage ") + m.method + " failed: " + e.what());
      }
    }
  }
}

void FramePass() {
  std::vector<std::shared_ptr<PluginStandIn>> standIns;
  {
    HostState& s = TheHost();
    std::lock_guard<std::mutex> lock(s.mutex);
    RegisterDefaultsLocked(s);
    for (auto& [name, standIn] : s.standIns) standIns.push_back(standIn);
  }
  for (auto& standIn : standIns) {
    try {
      standIn->OnFrame();
    } catch (const std::exception& e) {
      Debug::LogException(standIn->RecordName() + " frame pass failed: " + e.what());
    }
  }
  DeliverDueMessages();
}

// Asks for the exact type held and converts nothing: an int passed where a float is expected
// throws PluginError. The reference points into the given value.
template <class T>
const T& Expect(const PluginValue& value, const char* kind) {
  if (const T* v = std::get_if<T>(&value)) return *v;
  throw PluginError(std::string("argument is no ") + kind + ": " + PluginValueText(value));
}

}  // namespace

// Meant for reading, not for parsing back: a string comes out without quotes, so the text "null"
// looks like a null value, and the float 0.5 becomes "0.500000".
std::string PluginValueText(const PluginValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(int32_t v) const { return std::to_string(v); }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(float v) const { return std::to_string(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const std::shared_ptr<PluginObject>& v) const { return v ? "<object>" : "null"; }
    std::string operator()(const std::shared_ptr<PluginIntent>& v) const { return v ? "<intent>" : "null"; }
  };
  return std::visit(Visitor{}, value);
}

bool PluginBool(const PluginValue& value) {
  return Expect<bool>(value, "boolean");
}
int32_t PluginInt(const PluginValue& value) {
  return Expect<int32_t>(value, "int");
}
int64_t PluginLong(const PluginValue& value) {
  // An int widens to a long, as in Java; PluginInt does not accept a long in return.
  if (const int32_t* v = std::get_if<int32_t>(&value)) return *v;
  return Expect<int64_t>(value, "long");
}
float PluginFloat(const PluginValue& value) {
  return Expect<float>(value, "float");
}
std::string PluginString(const PluginValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return {};  // a null String
  return Expect<std::string>(value, "String");
}
std::shared_ptr<PluginObject> PluginObjectOf(const PluginValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return nullptr;
  return Expect<std::shared_ptr<PluginObject>>(value, "object");
}
std::shared_ptr<PluginIntent> PluginIntentOf(const PluginValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return nullptr;
  return Expect<std::shared_ptr<PluginIntent>>(value, "Intent");
}
const PluginValue& PluginArg(const PluginArgs& args, size_t index) {
  if (index >= args.size()) throw PluginError("missing argument " + std::to_string(index));
  return args[index];
}

// The call is recorded before it runs, so one that throws is in the record too.
PluginValue PluginObject::Invoke(const std::string& method, const PluginArgs& args) {
  PluginHost::Attach();
  PluginHost::Record(RecordName(), method, args);
  return Call(method, args);
}

// Names stay unique and keep their first position: putting a, b and then a again leaves the order
// a, b with the new value for a.
void PluginIntent::PutExtra(const std::string& name, PluginValue value) {
  for (auto& [key, v] : extras) {
    if (key == name) {
      v = std::move(value);
      return;
    }
  }
  extras.emplace_back(name, std::move(value));
}

// Null means there is no such extra; an extra that holds a null value gives a pointer to that
// value.
const PluginValue* PluginIntent::Extra(const std::string& name) const {
  for (const auto& [key, v] : extras) {
    if (key == name) return &v;
  }
  return nullptr;
}

std::vector<std::string> PluginIntent::ExtraNames() const {
  std::vector<std::string> names;
  for (const auto& [key, v] : extras) names.push_back(key);
  return names;
}

PluginClass::PluginClass(std::string className) : name_(std::move(className)) {
  // This check has to come first, because Find ignores both the missing marks and Available().
  // Marking the class missing later does not affect a PluginClass already made.
  if (!PluginHost::CanMake(name_)) throw PluginError("java.lang.ClassNotFoundException: " + name_);
  statics_ = PluginHost::Find(name_);
  PluginHost::Attach();
}

PluginValue PluginClass::CallStatic(const std::string& method, const PluginArgs& args) const {
  return statics_->Invoke(method, args);
}

std::vector<std::string> PluginCall::ArgTexts() const {
  std::vector<std::string> texts;
  for (const PluginValue& v : args) texts.push_back(PluginValueText(v));
  return texts;
}

bool PluginHost::Available() {
  if (Application::platform() == RuntimePlatform::Android) return true;
  if (Application::isEditor()) return false;
  return StandInsEnabled();
}

void PluginHost::SetStandInsEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(TheHost().mutex);
  TheHost().standInsEnabled = enabled;
}

bool PluginHost::StandInsEnabled() {
  std::lock_guard<std::mutex> lock(TheHost().mutex);
  return TheHost().standInsEnabled;
}

void PluginHost::SetClassMissing(const std::string& className, bool missing) {
  std::lock_guard<std::mutex> lock(TheHost().mutex);
  if (missing) {
    TheHost().missing.insert(className);
  } else {
    TheHost().missing.erase(className);
  }
}

bool PluginHost::CanMake(const std::string& className) {
  // Asked before taking the lock, since StandInsEnabled() locks the same mutex.
  if (!Available()) return false;
  HostState& s = TheHost();
  std::lock_guard<std::mutex> lock(s.mutex);
  RegisterDefaultsLocked(s);
  return s.standIns.count(className) != 0 && s.missing.count(className) == 0;
}

std::shared_ptr<PluginStandIn> PluginHost::Find(const std::string& className) {
  HostState& s = TheHost();
  std::lock_guard<std::mutex> lock(s.mutex);
  RegisterDefaultsLocked(s);
  auto it = s.standIns.find(className);
  return it == s.standIns.end() ? nullptr : it->second;
}

void PluginHost::Register(std::shared_ptr<PluginStandIn> standIn) {
  if (!standIn) return;
  HostState& s = TheHost();
  std::lock_guard<std::mutex> lock(s.mutex);
  RegisterDefaultsLocked(s);
  s.standIns[standIn->RecordName()] = std::move(standIn);
}

std::shared_ptr<PluginObject> PluginHost::CurrentActivity() {
  static std::shared_ptr<PluginObject> activity = std::make_shared<ActivityObject>();
  return activity;
}

void PluginHost::Record(const std::string& className, const std::string& method, const PluginArgs& args) {
  uint64_t frame = CurrentFrame();
  std::lock_guard<std::mutex> lock(TheHost().mutex);
  TheHost().calls.push_back({className, method, args, frame});
}

std::vector<PluginCall> PluginHost::Calls() {
  std::lock_guard<std::mutex> lock(TheHost().mutex);
  return TheHost().calls;
}

// An empty method name matches every method of the class.
std::vector<PluginCall> PluginHost::CallsOf(const std::string& className, const std::string& method) {
  std::lock_guard<std::mutex> lock(TheHost().mutex);
  std::vector<PluginCall> out;
  for (const PluginCall& call : TheHost().calls) {
    if (call.className == className && (method.empty() || call.method == method)) out.push_back(call);
  }
  return out;
}

void PluginHost::ClearCalls() {
  std::lock_guard<std::mutex> lock(TheHost().mutex);
  TheHost().calls.clear();
}

void PluginHost::SendMessage(const std::string& target, const std::string& method, const std::string& text,
                             int delayFrames) {
  // Must come before the push: the first Attach in a new world clears the queue and would drop
  // this message.
  Attach();
  // A delay below 1 counts as 1, so a message is never delivered in the frame that sent it: sent
  // in frame 10 with delay 0, it is due in frame 11.
  uint64_t due = CurrentFrame() + static_cast<uint64_t>(std::max(delayFrames, 1));
  std::lock_guard<std::mutex> lock(TheHost().mutex);
  TheHost().messages.push_back({target, method, text, due});
}

size_t PluginHost::PendingMessages() {
  std::lock_guard<std::mutex> lock(TheHost().mutex);
  return TheHost().messages.size();
}

void PluginHost::Attach() {
  World* world = World::Current();
  if (!world) return;
  {
    HostState& s = TheHost();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.attachedWorld == world->serial()) return;
    s.attachedWorld = world->serial();
    // Frame numbers of another run mean nothing here.
    s.messages.clear();
  }
  world->AddSystem(FrameStage::BeginFrame, [] { FramePass(); });
}

// The data travels as a JSON string, so JSON inside it arrives escaped and needs a second parse.
// Text that is not valid UTF-8 makes dump() throw, and then nothing is sent.
void PostPluginAnswer(const std::string& tag, int code, const std::string& data, int delayFrames) {
  nlohmann::ordered_json answer;
  answer["tag"] = tag;
  answer["code"] = code;
  answer["data"] = data;
  PluginHost::SendMessage(kPluginAnswerTarget, kPluginAnswerMethod, answer.dump(), delayFrames);
}

void PluginHost::Reset() {
  std::vector<std::shared_ptr<PluginStandIn>> standIns;
  {
    HostState& s = TheHost();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.standIns.clear();
    s.defaultsRegistered = false;
    RegisterDefaultsLocked(s);
    for (auto& [name, standIn] : s.standIns) standIns.push_back(standIn);
    s.standInsEnabled = true;
    s.missing.clear();
    s.calls.clear();
    // attachedWorld is left as it is: the current world still has its frame pass, and forgetting
    // that would make the next Attach add a second one.
    s.messages.clear();
  }
  for (auto& standIn : standIns) standIn->Reset();
}

}  // namespace vantor
