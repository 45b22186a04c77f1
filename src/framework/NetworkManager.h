#pragma once
// The game-server connection: connects the socket (with optional retries after a failure),
// delivers socket events and received messages on the main thread, at most 10 a frame, and
// dispatches them by code to bound handler methods; a reply also goes to the callback of the
// request whose serial it carries. Requests are JSON text.
//
// Received data arrive on the socket's I/O thread and wait in a locked queue (AddMessage).
// A frame that does not unpack (short, bad gzip, inflating past the cap) is logged and dropped.
// Logs carry codes, serials and lengths, never the texts.
//
// Requests with a callback always end in exactly one call: the reply, the time-out reply
// ({"SC":0,"EC":0,"EM":null}), or at once the offline reply
// ({"SC":0,"EC":10000,"EM":"dont connect!"}) or, for a message too long to send, the
// failure reply. A request never takes over the serial of another request still waiting.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/HandlerAttribute.h"
#include "foundation/ObjectHelper.h"
#include "framework/MessageManger.h"
#include "framework/MsgPackerBase.h"
#include "framework/SingleObject.h"
#include "framework/SocketClient.h"

namespace CFramework {

class NetworkManager : public SingleObject<NetworkManager> {
 public:
  using ConnectFinish = std::function<void(bool ok)>;
  using ReplyCallback = std::function<void(int code, const std::string& msg)>;
  using HandlerList = std::vector<std::shared_ptr<IMsgAction>>;

  // Bus codes of the connection state (the project's message codes).
  static constexpr int32_t kOnConnectServerError = 8;
  static constexpr int32_t kOnNetConnectStateChange = 9;
  static constexpr int kOfflineErrorCode = 10000;

  NetworkManager();
  ~NetworkManager() override;

  static bool Connected();
  void SendConnect(ConnectFinish connectFinish, bool autoConnect);
  static void Close(bool autoConnect);
  static void AddMessage(int _event, std::vector<uint8_t> data);
  static void SendMessage(const std::vector<uint8_t>& buffer);
  // False when nothing was sent (offline, or the message does not fit a frame).
  static bool StaticSendStringMessage(int id, const std::string& data, int msgId);
  void SendStringMessage(int id, const std::string& data);
  void SendStringMessage(int id, const std::string& data, ReplyCallback callback, float outTime);

  template <class T>
  static void AddEvent(T* instance) {
    void* target = const_cast<void*>(static_cast<const void*>(instance));
    std::lock_guard<std::mutex> guard(EventsLock());
    ClientServerLib::ObjectHelper::OprationMethsAttribute<T, ClientServerLib::NetMsgHandlerAttribute>(
        [&](const ClientServerLib::MethodInfo& method,
            const ClientServerLib::NetMsgHandlerAttribute& marker) {
          for (int code : marker.Keys()) {
            MessageEvents()[code].push_back(std::make_shared<MethodInfoAction>(&method, target));
          }
        });
  }
  template <class T>
  static void AddEvent() {
    AddEvent<T>(static_cast<T*>(nullptr));
  }
  template <class T>
  static void RemoveEvent(T* instance) {
    const void* target = static_cast<const void*>(instance);
    std::lock_guard<std::mutex> guard(EventsLock());
    ClientServerLib::ObjectHelper::OprationMethsAttribute<T, ClientServerLib::NetMsgHandlerAttribute>(
        [&](const ClientServerLib::MethodInfo& method,
            const ClientServerLib::NetMsgHandlerAttribute& marker) {
          for (int code : marker.Keys()) RemoveOne(code, target, method.Name());
        });
  }
  template <class T>
  static void RemoveEvent() {
    RemoveEvent<T>(static_cast<T*>(nullptr));
  }

  // Handlers of one code, in binding order (a copy).
  static HandlerList HandlersOf(int code);
  static size_t QueuedCount();
  size_t WaitingReplies() const { return onceEvents.size(); }
  static bool AutoConnect() { return autoConnectServer_; }
  bool IsConnecting() const { return _isConnecting; }

  int deliverPerfarme = 10;
  int nowDeliver = 0;
  int reconnectTime = 0;
  int reconnectMaxTimes = 0;

  void Update() override;
  void OnDestroy() override;

 private:
  struct Waiting {
    uint64_t request = 0;  // unique per request, so a late time-out never hits a successor
    ReplyCallback callback;
  };

  static std::mutex& EventsLock();
  static std::unordered_map<int, HandlerList>& MessageEvents();
  static void RemoveOne(int code, const void* target, const std::string& methodName);

  void DoSendConnect();
  void DoConnectFinish(bool isOk);
  void InterConnect();
  void OnSocketEvent(int event);
  void DeliverBody(const std::vector<uint8_t>& body);
  void ExecuteMessage(int id, const ClientServerLib::Object& data);
  void EexcuteOneceMessage(int msgId, int code, const std::string& msg);
  // A serial that no waiting request holds; -1 when all 65,536 are taken.
  int FreeSerial() const;
  static void CallReply(const ReplyCallback& callback, int id, const std::string& json);

  static inline bool autoConnectServer_ = true;
  std::map<int, Waiting> onceEvents;
  uint64_t nextRequest_ = 0;
  std::vector<ConnectFinish> onConnectFinishs;
  bool _isConnecting = false;
};

}  // namespace CFramework
