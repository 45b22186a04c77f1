#pragma once
// Numbered messages to one HTTP endpoint. A message goes out as a URL-encoded form post of the
// fields "msgId" (decimal) and "json" (the text) to "{endpoint}?tt={local ticks}", the ticks
// keeping caches from answering. The reply is binary, little-endian:
//
//   u16 id | u8 code (1 = success) | u16 byte count | UTF-8 text
//
// Every request ends in exactly one delivery, first to the handlers of an id (last registered
// first), then to the request's own callback, with (id, code, text):
//   - a reply that reads: the reply's id, its code and text (a code other than 1 is the
//     server's failure and is delivered as such);
//   - a network or HTTP error: the request's id, code 0 and the error text;
//   - a body of 4 bytes or fewer, or one that does not read: the request's id, code 0, "".
// Logs carry ids, codes and lengths, never the texts; the request line goes through the queued
// log (LogManger). Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/SingleObject.h"
#include "vantor/core/Delegate.h"
#include "vantor/core/Routine.h"
#include "vantor/net/HttpClient.h"

namespace CFramework {

// A handler or request callback: (message id, code, text). Removable by identity.
using HttpResqustCallBack = vantor::Delegate<void(int id, int code, const std::string& data)>;

class HttpNetWorkMananger : public SingleObject<HttpNetWorkMananger> {
 public:
  using StringEventMap = std::map<int, std::vector<HttpResqustCallBack>>;

  static constexpr int kSuccessCode = 1;
  static constexpr int kFailCode = 0;

  struct Reply {
    int id = 0;
    int code = 0;
    std::string data;
  };

  // Sets the default endpoint.
  void Init(const std::string& url);
  const std::string& Url() const { return url; }

  // Appends `item` to the handlers of `id`; several per id are allowed. An empty one is ignored.
  void AddStringEvent(int id, HttpResqustCallBack item);
  // Removes every handler of `id` equal to `action` (an empty action: all of them); an id whose
  // list becomes empty goes.
  void RemoveStringEvent(int id, const HttpResqustCallBack& action = nullptr);
  const StringEventMap& StringEvents() const { return stringEvents; }

  // Posts one message; `specilUrl`, when not empty, replaces the default endpoint.
  void SendStringMessage(int id, const std::string& msg, HttpResqustCallBack callBack = nullptr,
                         const std::string& specilUrl = "");

  // Calls the handlers of `id` from the last registered to the first. A handler's exception is
  // logged and the rest still run; handlers added or removed meanwhile take effect next time.
  static void ExecuteMessage(const StringEventMap& events, int id, int code, const std::string& data);

  // Reads a reply body; nothing (and why in `error`) when it is 4 bytes or fewer or its text
  // count runs past the end.
  static std::optional<Reply> ReadReply(const std::vector<uint8_t>& body, std::string* error = nullptr);

  size_t RequestsInFlight() const { return inFlight_.size(); }

  void OnDestroy() override;

 private:
  static vantor::Routine RequestRoutine(HttpNetWorkMananger* self, int id,
                                        std::shared_ptr<vantor::WebRequest> request,
                                        HttpResqustCallBack callBack);
  void Deliver(int id, int code, const std::string& data, const HttpResqustCallBack& callBack);
  void Release(const std::shared_ptr<vantor::WebRequest>& request);

  std::string url;
  StringEventMap stringEvents;
  // Requests whose routine has not ended; aborted when the manager goes.
  std::vector<std::shared_ptr<vantor::WebRequest>> inFlight_;
};

}  // namespace CFramework
