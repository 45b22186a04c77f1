#pragma once
// The bridge to the makers' device plug-ins (Java classes on a phone), played here by stand-ins.
//
// The game side makes a class handle and calls its static methods, as it would through the
// phone engine's Java bridge:
//
//   auto sdk = std::make_shared<vantor::PluginClass>("com.palvoran.palvorangame.SDKManager");
//   sdk->CallStatic("SendEmail", {to, title, body});
//   bool installed = sdk->CallStatic<bool>("IsInstallApp", {package});
//
// Making a class fails with PluginError where the device has no such class (not a device, a
// class switched off for a test, an unknown name); calls fail with PluginError for an unknown
// method or arguments of the wrong kind, as a Java call would throw.
//
// Plug-ins answer later through the engine's message to a named node, which the host delivers
// at the start of a later frame to every PluginMessageReceiver component on the first active
// node of that name (PluginHost::SendMessage).
//
// Every call on a stand-in's class or objects is recorded (PluginHost::Calls) so tests and
// fronts can see what the game asked of the device. The records stay in memory; nothing here
// logs arguments, which may carry purchase data.
//
// Main thread, except where noted.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vantor {

class PluginObject;
struct PluginIntent;

// A value passed to or returned by a plug-in call; monostate is "no value" (void, null).
using PluginValue = std::variant<std::monostate, bool, int32_t, int64_t, float, std::string,
                                 std::shared_ptr<PluginObject>, std::shared_ptr<PluginIntent>>;
using PluginArgs = std::vector<PluginValue>;

// What a Java call would have thrown.
class PluginError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A short text of a value for call records and messages: numbers in decimal, "true"/"false",
// texts as they are, "null", "<object>", "<intent>".
std::string PluginValueText(const PluginValue& value);

// Typed reads of an argument or a result; PluginError when the kind differs (an int32 is
// accepted where an int64 is asked, as Java widens it).
bool PluginBool(const PluginValue& value);
int32_t PluginInt(const PluginValue& value);
int64_t PluginLong(const PluginValue& value);
float PluginFloat(const PluginValue& value);
std::string PluginString(const PluginValue& value);
std::shared_ptr<PluginObject> PluginObjectOf(const PluginValue& value);
std::shared_ptr<PluginIntent> PluginIntentOf(const PluginValue& value);
// Argument `index` of `args`, PluginError when it is missing.
const PluginValue& PluginArg(const PluginArgs& args, size_t index);

template <class T>
T PluginAs(const PluginValue& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return PluginBool(value);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return PluginInt(value);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return PluginLong(value);
  } else if constexpr (std::is_same_v<T, float>) {
    return PluginFloat(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return PluginString(value);
  } else if constexpr (std::is_same_v<T, std::shared_ptr<PluginObject>>) {
    return PluginObjectOf(value);
  } else {
    static_assert(std::is_same_v<T, std::shared_ptr<PluginIntent>>, "no plug-in conversion to this type");
    return PluginIntentOf(value);
  }
}

// An object on the plug-in side (a manager instance) or one the game hands to it (a callback
// proxy). Invoke records the call and runs Call.
class PluginObject : public std::enable_shared_from_this<PluginObject> {
 public:
  virtual ~PluginObject() = default;
  PluginValue Invoke(const std::string& method, const PluginArgs& args = {});
  template <class R>
  R Invoke(const std::string& method, const PluginArgs& args = {}) {
    return PluginAs<R>(Invoke(method, args));
  }
  // The name calls are recorded under: the Java class name.
  virtual std::string RecordName() const = 0;

 protected:
  // Throws PluginError for a method it does not have.
  virtual PluginValue Call(const std::string& method, const PluginArgs& args) = 0;
};

// An explicit intent: the class it is addressed to and its extras, in the order they were put.
struct PluginIntent {
  std::string className;
  std::vector<std::pair<std::string, PluginValue>> extras;

  // Replaces an extra of the same name in place, else appends.
  void PutExtra(const std::string& name, PluginValue value);
  // The extra, or null.
  const PluginValue* Extra(const std::string& name) const;
  // The extra read as T, or `fallback` when it is missing or of another kind.
  template <class T>
  T Get(const std::string& name, T fallback) const {
    const PluginValue* v = Extra(name);
    if (!v) return fallback;
    try {
      return PluginAs<T>(*v);
    } catch (const PluginError&) {
      return fallback;
    }
  }
  std::vector<std::string> ExtraNames() const;
};

// A handle to a plug-in class, as the game makes it.
class PluginClass {
 public:
  // Throws PluginError when the class cannot be made here (PluginHost::CanMake).
  explicit PluginClass(std::string className);
  const std::string& name() const { return name_; }
  PluginValue CallStatic(const std::string& method, const PluginArgs& args = {}) const;
  template <class R>
  R CallStatic(const std::string& method, const PluginArgs& args = {}) const {
    return PluginAs<R>(CallStatic(method, args));
  }

 private:
  std::string name_;
  std::shared_ptr<PluginObject> statics_;
};

// A stand-in plays one plug-in class: its static methods are the calls on the stand-in object.
class PluginStandIn : public PluginObject {
 public:
  // Back to the state of a fresh device: no purchases, no notifications, default knobs.
  virtual void Reset() = 0;
  // Called at the start of every frame (before messages are delivered): timers of the device.
  virtual void OnFrame() {}
};

// A component that hears the messages sent to its node (the phone engine's "send message").
class PluginMessageReceiver {
 public:
  virtual ~PluginMessageReceiver() = default;
  virtual void OnPluginMessage(const std::string& method, const std::string& text) = 0;
};

struct PluginCall {
  std::string className;
  std::string method;
  PluginArgs args;
  uint64_t frame = 0;  // the frame count when the call was made
  // The arguments as texts (PluginValueText).
  std::vector<std::string> ArgTexts() const;
};

class PluginHost {
 public:
  // True where plug-in classes can be made at all: on Android, and off the editor while the
  // desktop stand-ins are switched on (the default, so a desktop run behaves as the device).
  static bool Available();
  static void SetStandInsEnabled(bool enabled);
  static bool StandInsEnabled();
  // Removes one class from the device (a phone without that plug-in), or gives it back.
  static void SetClassMissing(const std::string& className, bool missing);
  // Available(), a stand-in for the class exists, and the class is not missing.
  static bool CanMake(const std::string& className);

  // The stand-in of a class, or null. The built-in stand-ins are always registered; Register
  // adds or replaces one (by its RecordName()).
  static std::shared_ptr<PluginStandIn> Find(const std::string& className);
  static void Register(std::shared_ptr<PluginStandIn> standIn);

  // The phone engine's current activity object; its "getApplicationContext" answers the
  // application context object.
  static std::shared_ptr<PluginObject> CurrentActivity();

  // --- call records (safe from any thread) ---
  static void Record(const std::string& className, const std::string& method, const PluginArgs& args);
  static std::vector<PluginCall> Calls();
  // The calls of one class, and of one method of it when `method` is not empty.
  static std::vector<PluginCall> CallsOf(const std::string& className, const std::string& method = "");
  static void ClearCalls();

  // --- messages to the game (safe from any thread) ---
  // Queues `text` for `method` of the receivers on the active node named `target`, delivered
  // at the start of the frame `delayFrames` frames after the current one (at least 1: never
  // within the frame that sent it). A message whose node is missing is logged and dropped.
  static void SendMessage(const std::string& target, const std::string& method, const std::string& text,
                          int delayFrames = 1);
  static size_t PendingMessages();

  // Makes sure the current world runs the host's frame pass (stand-in timers, then due
  // messages). Called by every class handle and message; a new world drops the messages of
  // the old one.
  static void Attach();

  // Every stand-in reset, records and messages dropped, switches and missing classes back
  // to their defaults. Tests call it between cases.
  static void Reset();
};

// Where the makers' plug-ins send their answers: the method "AndroidToVantor" of the game's
// manager node "[GameManager]", with the text of one JSON object {"tag", "code", "data"}.
inline constexpr const char* kPluginAnswerTarget = "[GameManager]";
inline constexpr const char* kPluginAnswerMethod = "AndroidToVantor";
// Sends that answer `delayFrames` frames from now.
void PostPluginAnswer(const std::string& tag, int code, const std::string& data, int delayFrames = 1);

}  // namespace vantor
