// Reads arbitrary bytes as the body of an HTTP message reply (16-bit id, code byte, counted
// text) and delivers what reads to the reply handlers: a body either reads or is refused with
// a reason, never throws, and a text that reads lies inside the body.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/HttpNetWorkMananger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using CFramework::HttpNetWorkMananger;
  const std::vector<uint8_t> body(data, data + size);
  std::string why;
  std::optional<HttpNetWorkMananger::Reply> reply;
  try {
    reply = HttpNetWorkMananger::ReadReply(body, &why);
  } catch (...) {
    std::abort();  // a damaged reply is refused, never thrown into the frame
  }
  if (!reply) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (size < 5) std::abort();
  if (reply->id != (data[0] | (data[1] << 8))) std::abort();
  if (reply->code != data[2]) std::abort();
  const size_t count = static_cast<size_t>(data[3] | (data[4] << 8));
  if (5 + count > size) std::abort();
  // Invalid UTF-8 turns into replacement characters (3 bytes each) at most.
  if (reply->data.size() > 3 * count) std::abort();

  HttpNetWorkMananger::StringEventMap events;
  int delivered = 0;
  events[reply->id].push_back(CFramework::HttpResqustCallBack([&](int id, int code, const std::string& text) {
    if (id != reply->id || code != reply->code || text != reply->data) std::abort();
    ++delivered;
  }));
  HttpNetWorkMananger::ExecuteMessage(events, reply->id, reply->code, reply->data);
  if (delivered != 1) std::abort();
  return 0;
}
