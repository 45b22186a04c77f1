/*
 * Joins the socket's I/O thread to the main thread through a locked queue: AddMessage puts events
 * and frames in, and Update takes them out and acts on them. Socket events drive connecting,
 * retries and the heartbeat, while frames are unpacked and go first to the handlers bound to their
 * code, then to the request waiting on their serial. Waiting requests and connect callbacks carry
 * no lock, so they must be touched on the main thread alone. The socket, queue and handler table
 * each have a non-recursive mutex, so code holding one must not call a method that takes it.
 */
#include "framework/NetworkManager.h"

#include <algorithm>

#include "foundation/IdGenerater.h"
#include "foundation/JsonHelper.h"
#include "foundation/MessageItem.h"
#include "foundation/TimeHelper.h"
#include "framework/AppConst.h"
#include "framework/HeartBet.h"
#include "framework/LogManger.h"
#include "framework/NetWorkProtocal.h"
#include "framework/SchudleManger.h"
#include "framework/Util.h"

namespace CFramework {

namespace {

// Process-wide state shared with the socket's I/O thread and the heartbeat thread.
struct Shared {
  std::mutex lockobj;  // guards messages
  std::deque<std::pair<int, std::vector<uint8_t>>> messages;
  std::mutex socketLock;  // serialises every call into the socket
  std::unique_ptr<SocketClient> socket;
  MsgPackerBase msgPacker;
};

Shared& S() {
  static Shared shared;
  return shared;
}

// Fills {0}, {1} and so on from args: "Id:{0} Length:{1}" with 7 and 20 gives "Id:7 Length:20".
// The search resumes behind the inserted text, so an argument that contains its own placeholder
// cannot loop for ever.
std::string Fmt(std::string text, const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string key = "{" + std::to_string(i) + "}";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + args[i].size())) {
      text.replace(at, key.size(), args[i]);
    }
  }
  return text;
}

std::string ServerText() {
  return std::to_string(AppConst::ServerPort);
}

}  // namespace

std::mutex& NetworkManager::EventsLock() {
  static std::mutex m;
  return m;
}

// Callers must hold EventsLock for as long as they use the returned reference.
std::unordered_map<int, NetworkManager::HandlerList>& NetworkManager::MessageEvents() {
  static std::unordered_map<int, HandlerList> events;
  return events;
}

NetworkManager::NetworkManager() {
  std::lock_guard<std::mutex> guard(S().socketLock);
  if (!S().socket) S().socket = std::make_unique<SocketClient>(&NetworkManager::AddMessage);
}

NetworkManager::~NetworkManager() = default;

void NetworkManager::OnDestroy() {
  HeartBet::I().StopHeartBet();
  {
    // The I/O thread comes in through AddMessage, which takes lockobj and not socketLock, so
    // joining that thread with socketLock held does not block it there.
    std::lock_guard<std::mutex> guard(S().socketLock);
    if (S().socket) {
      S().socket->OnRemove();
      // Joins the socket's I/O thread.
      S().socket.reset();
    }
  }
  // What is left belongs to this run.
  {
    // Cleared only after the join, or the I/O thread could still add an event that the next
    // manager would deliver.
    std::lock_guard<std::mutex> guard(S().lockobj);
    S().messages.clear();
  }
  {
    std::lock_guard<std::mutex> guard(EventsLock());
    MessageEvents().clear();
  }
  autoConnectServer_ = true;
  SingleObject<NetworkManager>::OnDestroy();
}

bool NetworkManager::Connected() {
  std::lock_guard<std::mutex> guard(S().socketLock);
  return S().socket && S().socket->Connected();
}

void NetworkManager::SendConnect(ConnectFinish connectFinish, bool autoConnect) {
  // The latest caller decides on retries, even when it merely joins a connect already under way.
  autoConnectServer_ = autoConnect;
  // A connect under way answers its callers in the order they asked, even when the socket's
  // thread has already connected and the main thread has not yet heard of it.
  if (_isConnecting) {
    if (connectFinish) onConnectFinishs.push_back(std::move(connectFinish));
    return;
  }
  if (Connected()) {
    if (connectFinish) connectFinish(true);
    return;
  }
  // Stays set until DoConnectFinish, retries included; callers that come in the meantime are
  // queued instead of starting a connect of their own.
  _isConnecting = true;
  if (connectFinish) onConnectFinishs.push_back(std::move(connectFinish));
  DoSendConnect();
}

void NetworkManager::DoSendConnect() {
  std::lock_guard<std::mutex> guard(S().socketLock);
  if (!S().socket) return;
  S().socket->OnRegister();
  S().socket->SendConnect(AppConst::ServerIp, AppConst::ServerPort);
}

void NetworkManager::DoConnectFinish(bool isOk) {
  // The list is taken out and the flag cleared before any callback runs, so a callback may call
  // SendConnect again without changing the list being walked.
  std::vector<ConnectFinish> waiting = std::move(onConnectFinishs);
  onConnectFinishs.clear();
  _isConnecting = false;
  for (const ConnectFinish& finish : waiting) {
    if (!finish) continue;
    try {
      finish(isOk);
    } catch (const std::exception& e) {
      Util::LogException(e);
    }
  }
}

// Retry step after a ConnectError: if the socket is connected by now, the waiting callers get
// their success here instead of a second connect.
void NetworkManager::InterConnect() {
  if (Connected()) {
    DoConnectFinish(true);
  } else {
    DoSendConnect();
  }
}

void NetworkManager::Close(bool autoConnect) {
  autoConnectServer_ = autoConnect;
  std::lock_guard<std::mutex> guard(S().socketLock);
  if (S().socket) S().socket->Close();
}

void NetworkManager::AddMessage(int _event, std::vector<uint8_t> data) {
  std::lock_guard<std::mutex> guard(S().lockobj);
  S().messages.emplace_back(_event, std::move(data));
}

size_t NetworkManager::QueuedCount() {
  std::lock_guard<std::mutex> guard(S().lockobj);
  return S().messages.size();
}

void NetworkManager::SendMessage(const std::vector<uint8_t>& buffer) {
  std::lock_guard<std::mutex> guard(S().socketLock);
  if (S().socket) S().socket->SendMessage(buffer);
}

bool NetworkManager::StaticSendStringMessage(int id, const std::string& data, int msgId) {
  if (!Connected()) return false;
  // -1 asks for a fresh serial: the low 16 bits of the next id, so 65537 becomes 1 and the range
  // is 0 to 65535.
  if (msgId == -1) msgId = static_cast<int>(ClientServerLib::IdGenerater::GetCirculationId() & 0xFFFF);
  MsgBase msg(id, 0, msgId, ClientServerLib::TimeHelper::NowMillisecond(),
              std::vector<uint8_t>(data.begin(), data.end()));
  std::vector<uint8_t> packed;
  try {
    packed = S().msgPacker.Pack(msg);
  } catch (const std::exception& e) {
    LogManger::LogError("network Send StringMessage Id:" + std::to_string(id) + " refused: " + e.what());
    return false;
  }
  SendMessage(packed);
  if (id != NetMessage::HeartBet) {
    LogManger::LogWarning(Fmt("network Send StringMessage Id:{0} Length:{1} success ----->>> serial {2}",
                              {std::to_string(id), std::to_string(data.size()), std::to_string(msgId)}));
  }
  return true;
}

void NetworkManager::SendStringMessage(int id, const std::string& data) {
  if (Connected()) StaticSendStringMessage(id, data, -1);
}

void NetworkManager::CallReply(const ReplyCallback& callback, int id, const std::string& json) {
  try {
    callback(id, json);
  } catch (const std::exception& e) {
    Util::LogException(e);
  }
}

int NetworkManager::FreeSerial() const {
  for (int tries = 0; tries < 65536; ++tries) {
    int serial = static_cast<int>(ClientServerLib::IdGenerater::GetCirculationId() & 0xFFFF);
    if (!onceEvents.count(serial)) return serial;
  }
  return -1;
}

void NetworkManager::SendStringMessage(int id, const std::string& data, ReplyCallback callback,
                                       float outTime) {
  using ClientServerLib::JsonHelper;
  using Reply = ClientServerLib::MessageItem<>;
  if (!Connected()) {
    if (callback)
      CallReply(callback, id, JsonHelper::ToJson(Reply::CreateError(0, kOfflineErrorCode, "dont connect!")));
    return;
  }
  int serial = FreeSerial();
  if (serial < 0) {
    LogManger::LogError("network: every request serial is waiting; request " + std::to_string(id) +
                        " refused");
    if (callback) CallReply(callback, id, JsonHelper::ToJson(Reply::Create(0)));
    return;
  }
  // Serials come round again, so the request number tells two users of one serial apart. If
  // request 11 on serial 5 is answered and request 12 then gets serial 5, the timer of 11 finds 12
  // there and leaves it alone.
  uint64_t request = ++nextRequest_;
  if (callback) {
    onceEvents[serial] = Waiting{request, callback};
    // The timer can outlive the manager, so it holds a Ref and tests it before touching the map.
    vantor::Ref<NetworkManager> self(this);
    SchudleManger::I()->Schudle(
        [self, serial, request, id] {
          if (!self) return;
          auto it = self->onceEvents.find(serial);
          if (it == self->onceEvents.end() || it->second.request != request) return;
          ReplyCallback cb = std::move(it->second.callback);
          // The entry goes before the callback runs, since the callback may send a new request and
          // change the map.
          self->onceEvents.erase(it);
          CallReply(cb, id, ClientServerLib::JsonHelper::ToJson(Reply::Create(0)));
        },
        outTime);
  }
  if (!StaticSendStringMessage(id, data, serial) && callback) {
    // Not sent: the caller learns it now rather than at the time-out.
    auto it = onceEvents.find(serial);
    if (it != onceEvents.end() && it->second.request == request) {
      onceEvents.erase(it);
      CallReply(callback, id, JsonHelper::ToJson(Reply::Create(0)));
    }
  }
}

// An unknown code gives an empty list and adds no table entry. The copy lets ExecuteMessage run
// handlers without EventsLock, so a handler can bind or unbind others.
NetworkManager::HandlerList NetworkManager::HandlersOf(int code) {
  std::lock_guard<std::mutex> guard(EventsLock());
  auto it = MessageEvents().find(code);
  return it == MessageEvents().end() ? HandlerList{} : it->second;
}

// Runs under the EventsLock that RemoveEvent already holds, so it must not lock again. It removes
// only the first match: a method bound twice to a code needs two calls.
void NetworkManager::RemoveOne(int code, const void* target, const std::string& methodName) {
  auto it = MessageEvents().find(code);
  if (it == MessageEvents().end()) return;
  HandlerList& list = it->second;
  for (auto h = list.begin(); h != list.end(); ++h) {
    auto* bound = dynamic_cast<MethodInfoAction*>(h->get());
    if (bound && bound->methInstance == target && bound->methInfo && bound->methInfo->Name() == methodName) {
      // A dispatch under way may hold this action in its own copy of the list, which the erase
      // does not reach; ExecuteMessage asks IsLive before each call for that reason.
      bound->Cancel();
      list.erase(h);
      break;
    }
  }
  if (list.empty()) MessageEvents().erase(it);
}

void NetworkManager::Update() {
  if (QueuedCount() == 0) return;
  nowDeliver = 0;
  // Socket events, delayed bodies and dropped frames count towards the limit too. With the limit
  // at 10, 25 queued items take three frames: 10, 10 and 5.
  while (nowDeliver < deliverPerfarme) {
    std::pair<int, std::vector<uint8_t>> item;
    {
      std::lock_guard<std::mutex> guard(S().lockobj);
      if (S().messages.empty()) break;
      item = std::move(S().messages.front());
      S().messages.pop_front();
    }
    ++nowDeliver;
    if (NetWorkProtocal::isNetProtocal(item.first)) {
      OnSocketEvent(item.first);
    } else if (AppConfigs::IsTestBadNet) {
      // Only message bodies are held back, so a later socket event can be handled before them. The
      // body moves into the task because item ends with this pass.
      vantor::Ref<NetworkManager> self(this);
      SchudleManger::I()->Schudle(
          [self, body = std::move(item.second)] {
            if (self) self->DeliverBody(body);
          },
          AppConfigs::NetDealy());
    } else {
      DeliverBody(item.second);
    }
  }
}

void NetworkManager::OnSocketEvent(int event) {
  const std::string ip = AppConst::ServerIp;
  const std::string port = ServerText();
  switch (event) {
    case NetWorkProtocal::Connect:
      reconnectTime = 0;
      HeartBet::I().Start();
      MessageManger::SendMessage(kOnNetConnectStateChange, ClientServerLib::Object(true));
      DoConnectFinish(true);
      Util::LogWarning(Fmt("networkMessage ---->>> conect server sucess ip:{0} port:{1}", {ip, port}));
      break;
    case NetWorkProtocal::ConnectError:
      // With reconnectMaxTimes at 2, the first two failures each start another try and the third
      // is reported, three attempts in all. At its default of 0 the first failure is reported. The
      // callers keep waiting during retries.
      if (reconnectTime < reconnectMaxTimes && autoConnectServer_) {
        ++reconnectTime;
        InterConnect();
      } else {
        reconnectTime = 0;
        MessageManger::SendMessage(kOnConnectServerError, ClientServerLib::Object(true));
        DoConnectFinish(false);
        Util::LogWarning(Fmt("networkMessage ---->>> conect server error ip:{0} port:{1}", {ip, port}));
      }
      break;
    case NetWorkProtocal::Exception:
      HeartBet::I().StopHeartBet();
      MessageManger::SendMessage(kOnNetConnectStateChange, ClientServerLib::Object(false));
      Util::LogWarning(Fmt("networkMessage ---->>> receive exception ip:{0} port:{1}", {ip, port}));
      break;
    case NetWorkProtocal::Disconnect:
      HeartBet::I().StopHeartBet();
      MessageManger::SendMessage(kOnNetConnectStateChange, ClientServerLib::Object(false));
      Util::LogWarning(Fmt("networkMessage ---->>> disconect server ip:{0} port:{1}", {ip, port}));
      break;
    default:
      break;
  }
}

void NetworkManager::DeliverBody(const std::vector<uint8_t>& body) {
  MsgBase msg;
  try {
    msg = S().msgPacker.UnPack(body);
  } catch (const std::exception& e) {
    // A frame that does not unpack is dropped; the queue goes on.
    Util::LogError("network: dropped a frame of " + std::to_string(body.size()) + " bytes: " + e.what());
    return;
  }
  HeartBet::I().UpdateSeverTime(msg.Time);
  if (msg.Code == NetWorkProtocal::HeartBet) return;
  std::vector<uint8_t> payload = msg.Data ? std::move(*msg.Data) : std::vector<uint8_t>{};
  // Type 0 is text. Other types go to the bound handlers as bytes and do not reach the callback of
  // a waiting request.
  if (msg.Type != 0) {
    Util::LogWarning(Fmt("network  recive ByteMessage Id:{0}  Length:{1}",
                         {std::to_string(msg.Code), std::to_string(payload.size())}));
    ExecuteMessage(msg.Code, ClientServerLib::Object(payload));
    return;
  }
  std::string text(payload.begin(), payload.end());
  Util::LogWarning(
      Fmt("network  recive StringMessage Id:{0}  Length:{1}<<<<<------ serial {2}",
          {std::to_string(msg.Code), std::to_string(payload.size()), std::to_string(msg.MsgId)}));
  ExecuteMessage(msg.Code, ClientServerLib::Object(text));
  EexcuteOneceMessage(msg.MsgId, msg.Code, text);
}

void NetworkManager::ExecuteMessage(int id, const ClientServerLib::Object& data) {
  HandlerList handlers = HandlersOf(id);
  // The newest binding runs first. A handler that throws a std::exception is logged and the others
  // still run.
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if (!(*it)->IsLive()) continue;
    try {
      (*it)->Invoke(ClientServerLib::Object(id), data);
    } catch (const std::exception& e) {
      Util::LogException(
          Fmt("Networkmanager Execute Message {0} Error ----->>> {1}", {std::to_string(id), e.what()}));
    }
  }
}

void NetworkManager::EexcuteOneceMessage(int msgId, int code, const std::string& msg) {
  auto it = onceEvents.find(msgId);
  // Nobody waits on this serial, for example because the reply came after its time-out; the bound
  // handlers have had the message already.
  if (it == onceEvents.end()) return;
  ReplyCallback cb = std::move(it->second.callback);
  onceEvents.erase(it);
  if (cb) CallReply(cb, code, msg);
}

}  // namespace CFramework
