/*
 * Posts numbered text messages over HTTP and hands each outcome to the handlers registered for an
 * id and to the request's own callback. SendStringMessage builds the request and starts
 * RequestRoutine, which waits for the answer, decodes it with ReadReply and passes the result to
 * Deliver. inFlight_ holds a request from before its routine starts until Release, which lets
 * OnDestroy abort whatever is still open.
 */
#include "framework/HttpNetWorkMananger.h"

#include <exception>
#include <utility>

#include "foundation/TimeHelper.h"
#include "framework/ByteBuffer.h"
#include "framework/LogManger.h"
#include "framework/Util.h"

namespace CFramework {

void HttpNetWorkMananger::Init(const std::string& endpoint) {
  url = endpoint;
}

void HttpNetWorkMananger::AddStringEvent(int id, HttpResqustCallBack item) {
  if (!item) return;
  stringEvents[id].push_back(std::move(item));
}

void HttpNetWorkMananger::RemoveStringEvent(int id, const HttpResqustCallBack& action) {
  auto found = stringEvents.find(id);
  if (found == stringEvents.end()) return;
  // An empty action is handled before the comparison below, since it stands for the whole list and
  // not for a handler to match.
  if (!action) {
    stringEvents.erase(found);
    return;
  }
  std::erase(found->second, action);
  if (found->second.empty()) stringEvents.erase(found);
}

void HttpNetWorkMananger::ExecuteMessage(const StringEventMap& events, int id, int code,
                                         const std::string& data) {
  auto found = events.find(id);
  if (found == events.end()) return;
  // A copy: a handler may add or remove handlers of this id while the list is walked.
  const std::vector<HttpResqustCallBack> handlers = found->second;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    try {
      (*it)(id, code, data);
    } catch (const std::exception& e) {
      Util::LogException(e);
    } catch (...) {
      Util::LogException("http message handler threw a non-standard exception");
    }
  }
}

std::optional<HttpNetWorkMananger::Reply> HttpNetWorkMananger::ReadReply(const std::vector<uint8_t>& body,
                                                                         std::string* error) {
  // Even an empty text needs 2 + 1 + 2 = 5 bytes. The bytes 01 00, 01, 02 00, 4F 4B read as id 1,
  // code 1 and the text "OK".
  if (body.size() <= 4) {
    if (error) *error = "the respone body too less";
    return std::nullopt;
  }
  // Counts are checked: a text running past the end is a damaged reply, not a shorter text.
  ByteBuffer buffer(body);
  try {
    Reply reply;
    // The three reads must stay in this order, because each one moves the buffer on to the next
    // field.
    reply.id = buffer.ReadShort();
    reply.code = buffer.ReadByte();
    reply.data = buffer.ReadString();
    return reply;
  } catch (const EndOfDataError&) {
    if (error) *error = "the reply's text runs past its end";
    return std::nullopt;
  }
}

void HttpNetWorkMananger::SendStringMessage(int id, const std::string& msg, HttpResqustCallBack callBack,
                                            const std::string& specilUrl) {
  const std::string& endpoint = specilUrl.empty() ? url : specilUrl;
  // The query is appended as it stands, so an endpoint must come without a query of its own.
  std::string fullUrl = endpoint + "?tt=" + std::to_string(ClientServerLib::TimeHelper::Now().Ticks());
  LogManger::LogWarning("http request: url(" + fullUrl + ") id(" + std::to_string(id) +
                        ") success ----->>> length:" + std::to_string(msg.size()));
  auto request = vantor::WebRequest::PostFormFields(fullUrl, {{"msgId", std::to_string(id)}, {"json", msg}});
  // Listed before the routine starts, so that Release finds the request however early the routine
  // ends.
  inFlight_.push_back(request);
  // Without a valid routine nobody else would report the outcome, so the request is released and
  // its failure delivered here.
  if (!StartCoroutine(RequestRoutine(this, id, request, callBack)).IsValid()) {
    Release(request);
    Deliver(id, kFailCode, "the request could not start", callBack);
  }
}

// The request and callback are taken by value because the coroutine outlives the call that started
// it; references would dangle after the first suspension. self is a plain pointer, so the manager
// must still exist whenever the routine resumes.
vantor::Routine HttpNetWorkMananger::RequestRoutine(HttpNetWorkMananger* self, int id,
                                                    std::shared_ptr<vantor::WebRequest> request,
                                                    HttpResqustCallBack callBack) {
  co_await request->Send();
  if (!request->error().empty()) {
    Util::LogWarning("request id(" + std::to_string(id) + ") fail, error(" + request->error() + ")");
    self->Deliver(id, kFailCode, request->error(), callBack);
  } else {
    std::string why;
    // The reply's id chooses the handlers, not the request's: a request with id 7 answered with id
    // 9 runs the handlers of 9, and its callback receives 9 too.
    if (std::optional<Reply> reply = ReadReply(request->data(), &why)) {
      Util::LogWarning("http respone: id(" + std::to_string(reply->id) + ") code(" +
                       std::to_string(reply->code) +
                       ") <<<<<------ length:" + std::to_string(reply->data.size()));
      self->Deliver(reply->id, reply->code, reply->data, callBack);
    } else {
      Util::LogWarning("request id(" + std::to_string(id) + ") fail, error(" + why + ")");
      self->Deliver(id, kFailCode, "", callBack);
    }
  }
  self->Release(request);
}

void HttpNetWorkMananger::Deliver(int id, int code, const std::string& data,
                                  const HttpResqustCallBack& callBack) {
  // ExecuteMessage catches what handlers throw, so the callback is still reached. The callback's
  // own exceptions stop below, so that RequestRoutine goes on to Release.
  ExecuteMessage(stringEvents, id, code, data);
  if (!callBack) return;
  try {
    callBack(id, code, data);
  } catch (const std::exception& e) {
    Util::LogException(e);
  } catch (...) {
    Util::LogException("http request callback threw a non-standard exception");
  }
}

void HttpNetWorkMananger::Release(const std::shared_ptr<vantor::WebRequest>& request) {
  // Matches by pointer identity; a request that is no longer listed, as after OnDestroy, changes
  // nothing.
  std::erase(inFlight_, request);
}

void HttpNetWorkMananger::OnDestroy() {
  // The list is moved out first, so a Release caused by an abort cannot alter the vector being
  // walked.
  auto requests = std::move(inFlight_);
  inFlight_.clear();
  for (auto& request : requests) request->Abort();
  SingleObject<HttpNetWorkMananger>::OnDestroy();
}

}  // namespace CFramework
