#pragma once
// The in-process message bus. A sender posts a code and a payload from any thread; the bus
// queues it and, one message per frame in its update, calls every handler of that code, the
// last registered first.
//
// A listener lists its handlers in its method table with LocalMsgHanderAttribute, and
// registers for exactly the class it names (a base's handlers are registered for the base):
//
//   class TopBar : public vantor::Component {
//     void OnCoins(ClientServerLib::Object code, ClientServerLib::Object payload);
//    public:
//     static void TwMethods(ClientServerLib::MethodTable<TopBar>& t) {
//       t.PrivateMethod("OnCoins", &TopBar::OnCoins,
//                       ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::CoinCountChange));
//     }
//     void OnEnable() override { MessageManger::I()->AddEvent<TopBar>(this); }
//     void OnDisable() override { MessageManger::I()->RemoveEvent<TopBar>(this); }
//   };
//   MessageManger::SendMessage(ProjectMessage::CoinCountChange, CTuple(oldCoins, newCoins));
//
// A handler takes (code, payload): the code as sent (an enumeration member, an integer, or
// Object for any) and the payload as an Object. Codes are filed under
// StringHelper::GetObjectKey, so the integer 20 and an enumeration member of value 20 differ.
//
// Delivery takes one message under the queue's lock and calls the handlers outside it, over a
// snapshot of the code's handler list: a handler may send (delivered in a later frame),
// register (called from the next message on) or unregister (not called any more, even later
// in this delivery). A handler bound to an engine object (a component, a node) is dropped once
// that object is destroyed; a plain object must unregister before it goes away.
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "foundation/CollectionsHelper.h"
#include "foundation/HandlerAttribute.h"
#include "foundation/ObjectHelper.h"
#include "foundation/Reflection.h"
#include "foundation/StringHelper.h"
#include "framework/SingleObject.h"

namespace CFramework {

// A handler of the bus (and of the network managers' dispatch).
class IMsgAction {
 public:
  virtual ~IMsgAction() = default;
  virtual void Invoke(const ClientServerLib::Object& id, const ClientServerLib::Object& msg) = 0;
  // False once the handler must not be called any more.
  virtual bool IsLive() const { return true; }
};

// A reflected method bound to an instance (none for static methods).
class MethodInfoAction : public IMsgAction {
 public:
  MethodInfoAction(const ClientServerLib::MethodInfo* method, void* instance,
                   std::shared_ptr<const vantor::Object::Liveness> owner = nullptr)
      : methInfo(method), methInstance(instance), owner_(std::move(owner)), hasOwner_(owner_ != nullptr) {}

  // No method: nothing. Static methods are called without an instance. Failures of the call
  // (the method's own, or arguments it cannot take) reach the caller.
  void Invoke(const ClientServerLib::Object& id, const ClientServerLib::Object& msg) override;
  bool IsLive() const override { return !removed_ && (!hasOwner_ || owner_->alive); }
  // Unregistered: never called again, even by a delivery already under way.
  void Cancel() { removed_ = true; }

  const ClientServerLib::MethodInfo* methInfo;
  void* methInstance;

 private:
  std::shared_ptr<const vantor::Object::Liveness> owner_;
  bool hasOwner_;
  bool removed_ = false;
};

class MessageManger : public SingleObject<MessageManger> {
 public:
  struct MsgItem {
    std::string id;                   // the message key
    ClientServerLib::Object key;      // the code as the sender gave it
    ClientServerLib::Object message;  // the payload, may be null
  };
  using HandlerList = std::vector<std::shared_ptr<IMsgAction>>;

  // Queues a message; safe from any thread. A null code is ignored. Messages sent before the
  // bus exists wait for it.
  template <class C>
  static void SendMessage(const C& id, ClientServerLib::Object message = nullptr) {
    std::string key = ClientServerLib::StringHelper::GetObjectKey(id);
    if (key.empty()) return;  // only a null code has no key
    Enqueue(MsgItem{std::move(key), BoxCode(id), std::move(message)});
  }

  // Registers every handler method that T itself declares, bound to `instance`, under each of
  // its keys. Registering twice registers twice. Main thread only.
  template <class T>
  void AddEvent(T* instance) {
    std::shared_ptr<const vantor::Object::Liveness> owner;
    if constexpr (std::is_base_of_v<vantor::Object, T>) {
      if (instance) owner = instance->LivenessToken();
    }
    void* target = const_cast<void*>(static_cast<const void*>(instance));
    std::lock_guard<std::mutex> guard(eventsLock_);
    ClientServerLib::ObjectHelper::OprationMethsAttribute<T, ClientServerLib::LocalMsgHanderAttribute>(
        [&](const ClientServerLib::MethodInfo& method,
            const ClientServerLib::LocalMsgHanderAttribute& marker) {
          for (const std::string& key : marker.Keys()) {
            messageEvents[key].push_back(std::make_shared<MethodInfoAction>(&method, target, owner));
          }
        });
  }
  // The static handler methods of T (instance methods registered so fail when called).
  template <class T>
  void AddEvent() {
    AddEvent<T>(static_cast<T*>(nullptr));
  }

  // For every handler method of T and each of its keys, unregisters the first handler bound
  // to this very instance with that method's name.
  template <class T>
  void RemoveEvent(T* instance) {
    const void* target = static_cast<const void*>(instance);
    std::lock_guard<std::mutex> guard(eventsLock_);
    ClientServerLib::ObjectHelper::OprationMethsAttribute<T, ClientServerLib::LocalMsgHanderAttribute>(
        [&](const ClientServerLib::MethodInfo& method,
            const ClientServerLib::LocalMsgHanderAttribute& marker) {
          for (const std::string& key : marker.Keys()) RemoveOne(key, target, method.Name());
        });
  }
  template <class T>
  void RemoveEvent() {
    RemoveEvent<T>(static_cast<T*>(nullptr));
  }

  // A copy of the handlers of the code, in registration order; none when it has none.
  template <class C>
  std::optional<HandlerList> GetMessageHanders(const C& id) {
    return HandlersOf(ClientServerLib::StringHelper::GetObjectKey(id));
  }

  // Messages waiting for delivery.
  static size_t PendingCount();

  // Delivers one message.
  void Update() override;
  // The bus goes with the run: what is still queued belongs to it and is dropped.
  void OnDestroy() override;

 private:
  template <class C>
  static ClientServerLib::Object BoxCode(const C& id) {
    if constexpr (std::is_array_v<C>) {
      return ClientServerLib::Object(static_cast<const std::remove_extent_t<C>*>(id));
    } else {
      return ClientServerLib::Object(id);
    }
  }
  static void Enqueue(MsgItem item);
  std::optional<HandlerList> HandlersOf(const std::string& key);
  void RemoveOne(const std::string& key, const void* target, const std::string& methodName);
  void Prune(const std::string& key);

  std::mutex eventsLock_;
  std::unordered_map<std::string, HandlerList> messageEvents;
};

}  // namespace CFramework
