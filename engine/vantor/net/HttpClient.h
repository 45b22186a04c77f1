#pragma once
// The engine's HTTP client: GET of bytes and of pictures, form posts of a text body and
// multipart forms with binary fields. Transfers run on libcurl's multi interface, driven once
// a frame from the frame loop (never blocking it); results reach routines and callbacks on the
// main thread in a later frame.
//
//   auto req = vantor::WebRequest::Get(url);
//   co_await req->Send();
//   if (req->result() == vantor::WebRequest::Result::Success) use(req->data());
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vantor/assets/Sprite.h"
#include "vantor/core/Routine.h"

namespace vantor {

struct HttpSettings {
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  // A reply larger than this is cut off and reported as an error.
  size_t maxBodyBytes = 64u << 20;
  // How long one poll may wait for socket activity; 0 never waits (the frame loop's setting).
  int pollWaitMs = 0;
};

// A decoded picture: RGBA, 8 bits a channel, rows top to bottom.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Decodes PNG or JPEG bytes (recognised by their signature); false when they are neither or
// damaged.
bool DecodeImage(const std::vector<uint8_t>& bytes, DecodedImage& out, std::string* error = nullptr);

struct HttpField {
  std::string name;
  std::string text;             // a text field when `binary` is false
  std::vector<uint8_t> bytes;   // a file field when `binary` is true
  std::string fileName;         // the file name sent with a binary field
  std::string mimeType = "application/octet-stream";
  bool binary = false;

  static HttpField Text(std::string name, std::string value);
  static HttpField Binary(std::string name, std::vector<uint8_t> data, std::string fileName = {},
                          std::string mimeType = "application/octet-stream");
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

  static std::shared_ptr<WebRequest> Get(std::string url);
  // A GET whose reply is decoded into a picture.
  static std::shared_ptr<WebRequest> GetTexture(std::string url);
  // A URL-encoded form post whose body is `text`, URL-encoded.
  static std::shared_ptr<WebRequest> PostForm(std::string url, const std::string& text);
  // A URL-encoded form post of named text fields: "name=value&name=value", each part encoded.
  static std::shared_ptr<WebRequest> PostFormFields(
      std::string url, const std::vector<std::pair<std::string, std::string>>& fields);
  // A multipart form post; with no fields at all it posts an empty URL-encoded form.
  static std::shared_ptr<WebRequest> PostMultipart(std::string url, std::vector<HttpField> fields);

  ~WebRequest();

  // Starts the transfer (once); the operation completes on the main thread.
  AsyncOperation Send();
  void Abort();

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  bool isDone() const { return done_; }
  Result result() const { return result_; }
  // Empty on success; the transport's or the HTTP status's text otherwise.
  const std::string& error() const { return error_; }
  long responseCode() const { return responseCode_; }
  const std::vector<uint8_t>& data() const { return body_; }
  std::string text() const { return std::string(body_.begin(), body_.end()); }
  const DecodedImage* image() const { return wantsImage_ && result_ == Result::Success ? &image_ : nullptr; }
  // The downloaded picture as an engine texture named `name` (pixels copied); null unless a
  // texture request succeeded.
  std::shared_ptr<Texture> texture(const std::string& name = {}) const;
  const std::vector<HttpField>& fields() const { return fields_; }
  const std::string& requestBody() const { return requestBody_; }

  // Called when done, after the operation completes.
  void OnFinished(std::function<void(WebRequest&)> callback);

 private:
  friend class HttpClient;
  friend struct WebRequestAccess;
  WebRequest() = default;
  void Finish(Result result, std::string error);

  std::string url_;
  std::string method_ = "GET";
  std::string requestBody_;
  std::string contentType_;
  std::vector<HttpField> fields_;
  bool wantsImage_ = false;
  bool started_ = false;
  bool done_ = false;
  Result result_ = Result::InProgress;
  std::string error_;
  long responseCode_ = 0;
  std::vector<uint8_t> body_;
  DecodedImage image_;
  AsyncOperation operation_;
  std::vector<std::function<void(WebRequest&)>> finished_;
  void* easy_ = nullptr;
  void* mime_ = nullptr;
  void* headers_ = nullptr;
  bool truncated_ = false;
};

class HttpClient {
 public:
  static HttpClient& Main();
  HttpSettings& settings() { return settings_; }
  // Drives every transfer and finishes those that ended. The frame loop calls it once a frame
  // while transfers are running.
  void Poll();
  size_t activeCount() const { return active_.size(); }

 private:
  friend class WebRequest;
  HttpClient();
  ~HttpClient();
  void Start(const std::shared_ptr<WebRequest>& request);
  void Remove(WebRequest* request);
  void EnsurePolledByCurrentWorld();

  HttpSettings settings_;
  void* multi_ = nullptr;
  std::vector<std::shared_ptr<WebRequest>> active_;
  uint64_t polledWorld_ = 0;
};

// "%XX" escapes of everything but unreserved characters, as a form body carries text.
std::string UrlEncode(const std::string& text);

}  // namespace vantor
