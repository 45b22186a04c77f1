/*
 * Builds web requests, runs them together on one libcurl multi handle and ends each with a single
 * result. A factory fills in a WebRequest, Send passes it to Start, and Start sets up the curl
 * handle and stores the request in active_. Poll, run at the beginning of a frame, moves the data,
 * with Collect gathering the reply, and hands each ended transfer to Finish. Curl holds only raw
 * pointers to a request, so the reference in active_ must last as long as the transfer. Nothing
 * here locks, so all calls belong on the thread that polls.
 */
#include "vantor/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>

#include "vantor/core/Debug.h"
#include "vantor/core/World.h"

namespace vantor {
namespace {

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The function-local static runs curl_global_init once, on the first call. The HttpClient
// constructor calls this before it touches any other curl function.
void EnsureCurl() { static CurlGlobal global; }


}  // namespace

HttpField HttpField::Text(std::string name, std::string value) {
  HttpField f;
  f.name = std::move(name);
  f.text = std::move(value);
  return f;
}

HttpField HttpField::Binary(std::string name, std::vector<uint8_t> data, std::string fileName, std::string mimeType) {
  HttpField f;
  f.name = std::move(name);
  f.bytes = std::move(data);
  f.fileName = std::move(fileName);
  f.mimeType = std::move(mimeType);
  // Start chooses between file part and text part by this flag alone, so a file with no bytes
  // still goes out as a file.
  f.binary = true;
  return f;
}

// Works on bytes, not characters: a space becomes %20 (not '+'), and a two-byte UTF-8 letter
// becomes two escapes.
std::string UrlEncode(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  // The byte must be unsigned: a signed char above 0x7F would give a negative index into kHex. For
  // '/', 0x2F, the two lookups give '2' and 'F'.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  // The constructor is private, which rules out make_shared. The object must be owned by a
  // shared_ptr because Send calls shared_from_this.
  std::shared_ptr<WebRequest> r(new WebRequest());
  r->url_ = std::move(url);
  return r;
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
  auto r = Get(std::move(url));
  r->wantsImage_ = true;
  return r;
}

// The whole text is escaped, separators included: "a=1" is sent as "a%3D1". Name and value pairs
// need PostFormFields.
std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const std::string& text) {
  auto r = Get(std::move(url));
  r->method_ = "POST";
  r->requestBody_ = UrlEncode(text);
  r->contentType_ = "application/x-www-form-urlencoded";
  return r;
}

std::shared_ptr<WebRequest> WebRequest::PostFormFields(
    std::string url, const std::vector<std::pair<std::string, std::string>>& fields) {
  auto r = Get(std::move(url));
  r->method_ = "POST";
  for (const auto& [name, value] : fields) {
    // The fields {a, 1} and {b, x y} give "a=1&b=x%20y"; the '=' of the first pair makes the body
    // non-empty even when its name and value are empty.
    if (!r->requestBody_.empty()) r->requestBody_ += '&';
    r->requestBody_ += UrlEncode(name) + "=" + UrlEncode(value);
  }
  r->contentType_ = "application/x-www-form-urlencoded";
  return r;
}

std::shared_ptr<WebRequest> WebRequest::PostMultipart(std::string url, std::vector<HttpField> fields) {
  auto r = Get(std::move(url));
  r->method_ = "POST";
  // No content type is set for real parts, since curl writes that header itself with the boundary
  // it picked.
  r->fields_ = std::move(fields);
  // libcurl cannot send a multipart body without parts; an empty form goes as an empty post.
  if (r->fields_.empty()) r->contentType_ = "application/x-www-form-urlencoded";
  return r;
}

std::shared_ptr<Texture> WebRequest::texture(const std::string& name) const {
  const DecodedImage* decoded = image();
  if (!decoded) return nullptr;
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->width = decoded->width;
  t->height = decoded->height;
  t->rgba = decoded->rgba;
  return t;
}

// Curl reads the form parts and the header list during the transfer, so they are kept until the
// request itself goes. Poll and Remove take the easy handle out of the multi handle before they
// drop the reference in active_.
WebRequest::~WebRequest() {
  if (mime_) curl_mime_free(static_cast<curl_mime*>(mime_));
  if (headers_) curl_slist_free_all(static_cast<curl_slist*>(headers_));
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

AsyncOperation WebRequest::Send() {
  if (!started_) {
    // Set before Start, which may fail at once and run callbacks; a Send from one of those then
    // just returns the same operation.
    started_ = true;
    HttpClient::Main().Start(shared_from_this());
  }
  return operation_;
}

// Does nothing before Send or after the end. The caller must hold its own reference, because
// Remove drops the one in active_ and Finish still uses the object.
void WebRequest::Abort() {
  if (done_ || !started_) return;
  HttpClient::Main().Remove(this);
  Finish(Result::ConnectionError, "Request aborted");
}

// On a finished request the callback runs right here, and what it throws reaches the caller
// instead of the log.
void WebRequest::OnFinished(std::function<void(WebRequest&)> callback) {
  if (done_) {
    callback(*this);
  } else {
    finished_.push_back(std::move(callback));
  }
}

// The first result stands and later calls are ignored. Result and error are stored before the
// operation completes, so whoever waits on it can read them.
void WebRequest::Finish(Result result, std::string error) {
  if (done_) return;
  done_ = true;
  result_ = result;
  error_ = std::move(error);
  operation_.Complete();
  // The list is moved out first, so whatever the callbacks capture is released when this returns.
  // A callback added from within another runs at once, as done_ is already set, and leaves this
  // loop alone.
  auto callbacks = std::move(finished_);
  finished_.clear();
  for (auto& cb : callbacks) {
    try {
      cb(*this);
    } catch (const std::exception& e) {
      Debug::LogException(std::string("web request callback threw: ") + e.what());
    }
  }
}

HttpClient& HttpClient::Main() {
  static HttpClient* client = new HttpClient();  // lives for the process, like the engine's
  return *client;
}

HttpClient::HttpClient() {
  EnsureCurl();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

namespace {

size_t Collect(char* data, size_t size, size_t count, void* user);

}  // namespace

// Lets Collect, a free function with the signature curl expects, reach two private members of a
// request.
struct WebRequestAccess {
  static std::vector<uint8_t>& Body(WebRequest& r) { return r.body_; }
  static bool& Truncated(WebRequest& r) { return r.truncated_; }
};

namespace {

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<WebRequest*>(user);
  size_t n = size * count;
  auto& body = WebRequestAccess::Body(*r);
  // Checked before the bytes are added, so the body never grows past the limit. With a limit of
  // 100 and 60 held, a chunk of 40 fits and one of 41 ends the transfer.
  if (body.size() + n > HttpClient::Main().settings().maxBodyBytes) {
    WebRequestAccess::Truncated(*r) = true;
    return 0;  // makes curl stop with a write error
  }
  body.insert(body.end(), data, data + n);
  return n;
}

}  // namespace

void HttpClient::Start(const std::shared_ptr<WebRequest>& request) {
  CURL* easy = curl_easy_init();
  if (!easy) {
    request->Finish(WebRequest::Result::ConnectionError, "Cannot create a request");
    return;
  }
  // Stored at once, so the destructor frees the handle even if a later step fails.
  request->easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
  // Keeps curl from using signals for its timeouts, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A caller may open a file URL directly, but a redirect from a server cannot lead to one.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  // Both timeouts are fixed here for this transfer; the body limit and the poll wait are read anew
  // while it runs.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  if (request->method_ == "POST") {
    if (!request->fields_.empty()) {
      curl_mime* mime = curl_mime_init(easy);
      request->mime_ = mime;
      for (const HttpField& f : request->fields_) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, f.name.c_str());
        if (f.binary) {
          curl_mime_data(part, reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
          curl_mime_filename(part, f.fileName.empty() ? "file.dat" : f.fileName.c_str());
          curl_mime_type(part, f.mimeType.c_str());
        } else {
          curl_mime_data(part, f.text.c_str(), f.text.size());
        }
      }
      curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
    } else {
      // The size goes before COPYPOSTFIELDS, which copies that many bytes from the body.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request->requestBody_.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request->requestBody_.c_str());
      std::string header = "Content-Type: " + request->contentType_;
      curl_slist* headers = curl_slist_append(nullptr, header.c_str());
      // Curl does not copy the list, so the request keeps it until its destructor.
      request->headers_ = headers;
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    }
  }
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    request->Finish(WebRequest::Result::ConnectionError, "Cannot start the request");
    return;
  }
  active_.push_back(request);
  EnsurePolledByCurrentWorld();
}

// The handle leaves the multi handle first, since erasing the reference may destroy the request
// and with it the handle.
void HttpClient::Remove(WebRequest* request) {
  if (request->easy_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request->easy_));
  std::erase_if(active_, [&](const std::shared_ptr<WebRequest>& r) { return r.get() == request; });
}

// Adds the poll system once per world, told apart by serial. It is called only when a request
// starts; with no current world nothing is added, and transfers wait for someone to call Poll.
void HttpClient::EnsurePolledByCurrentWorld() {
  World* world = World::Current();
  if (!world || world->serial() == polledWorld_) return;
  polledWorld_ = world->serial();
  world->AddSystem(FrameStage::BeginFrame, [] { HttpClient::Main().Poll(); });
}

void HttpClient::Poll() {
  if (active_.empty()) return;
  CURLM* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  if (settings_.pollWaitMs > 0) curl_multi_poll(multi, nullptr, 0, settings_.pollWaitMs, nullptr);
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // Handle and result are copied out now, because the message is no longer valid once the handle
    // is removed.
    CURL* easy = msg->easy_handle;
    CURLcode code = msg->data.result;
    WebRequest* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
    std::shared_ptr<WebRequest> request;
    for (auto& r : active_) {
      if (r.get() == raw) request = r;
    }
    curl_multi_remove_handle(multi, easy);
    if (!request) continue;
    // Out of the list before Finish, so callbacks may start or abort other requests; the local
    // `request` keeps this one alive meanwhile.
    std::erase_if(active_, [&](const std::shared_ptr<WebRequest>& r) { return r.get() == raw; });
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    request->responseCode_ = status;
    // Transport errors come first, then the HTTP status. A 404 ends as ProtocolError with its body
    // still readable, and a file URL, which has status 0, passes as a success.
    if (code != CURLE_OK) {
      std::string error = request->truncated_ ? "Reply larger than the allowed size" : curl_easy_strerror(code);
      request->Finish(WebRequest::Result::ConnectionError, error);
    } else if (status >= 400) {
      request->Finish(WebRequest::Result::ProtocolError, "HTTP/1.1 " + std::to_string(status));
    } else if (request->wantsImage_) {
      std::string error;
      if (DecodeImage(request->body_, request->image_, &error)) {
        request->Finish(WebRequest::Result::Success, {});
      } else {
        request->Finish(WebRequest::Result::DataProcessingError, "Failed to decode the picture: " + error);
      }
    } else {
      request->Finish(WebRequest::Result::Success, {});
    }
  }
}

}  // namespace vantor
