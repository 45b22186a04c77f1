#pragma once
// Every plain web request of the game: text posts to the web server, multipart uploads of
// pictures and files to the resource server, downloads, and pictures from a web address or a
// local "file://" address. Every answer reaches its callback with a success flag, on the main
// thread, from a routine of this manager.
//
// Pictures are cached per address (the address text as given) for the life of the manager;
// only successful loads are kept. A picture load or a download of an address that is already
// in flight starts no second request: the new callback waits for the first one.
//
//   WWWResouceMannager::I()->LoadSprite(url, [](std::shared_ptr<vantor::Sprite> s) { ... });
//   WWWResouceMannager::I()->PostRequest(url, json, [](bool ok, const std::string& reply) { ... });
//
// A "file://" address is followed only when it names a file inside the game's own folders (the
// persistent data folder or the packaged resources); any other is refused as a failure. Logs
// name addresses and lengths, never the bodies sent or received.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/SingleObject.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Routine.h"
#include "vantor/net/HttpClient.h"
#include "vantor/ui/Graphic.h"

namespace CFramework {

class WWWResouceMannager : public SingleObject<WWWResouceMannager> {
 public:
  // The picture, or null when the load failed.
  using SpriteCallBack = std::function<void(std::shared_ptr<vantor::Sprite>)>;
  using TextResult = std::function<void(bool ok, const std::string& text)>;
  // The body on success; empty on failure.
  using DownloadResult = std::function<void(bool ok, const std::vector<uint8_t>& bytes)>;
  using WWWForm = std::vector<vantor::HttpField>;

  // The text a refused address fails with.
  static constexpr const char* kRefusedFileAddress = "file address outside the game's folders";

  // Cached: the callback at once. Else joins the load of `url` in flight, or starts one.
  void LoadSprite(const std::string& url, SpriteCallBack callBack);
  // Loads the picture and puts it on `image` if the image still exists by then. Nothing for an
  // empty address or no image.
  void SetIcon(const std::string& url, vantor::Image* image);
  // Forgets the cached picture of `url`; the next LoadSprite fetches it again.
  void RemoveCache(const std::string& url);

  // A URL-encoded form post whose body is `data`; every call is a request of its own.
  void PostRequest(const std::string& url, const std::string& data, TextResult onFinish);
  // A multipart post with the binary field "Pic". Empty data: onFinish(false, "") at once.
  void UpLoadPic(const std::string& url, const std::vector<uint8_t>& data, TextResult onFinish);
  // A multipart post with a binary field named `fileName` and the text field "GameName" (the
  // product name). Empty data: onFinish(false, "") at once.
  void UpLoadFile(const std::string& url, const std::vector<uint8_t>& data, const std::string& fileName,
                  TextResult onFinish);
  // Posts `form`; no form: onFinish(false, "") at once.
  void PostServerForm(const std::string& url, const std::optional<WWWForm>& form, TextResult onFinish);
  // A GET of `url`; joins a download of the same address in flight.
  void RequestWebServer(const std::string& url, DownloadResult onFinish);

  // What the manager holds.
  const std::map<std::string, std::shared_ptr<vantor::Sprite>>& AllLoaedSprite() const {
    return allLoaedSprite;
  }
  bool IsLoading(const std::string& url) const { return loadingList.count(url) > 0; }
  bool IsDownloading(const std::string& url) const { return requestRespones.count(url) > 0; }
  size_t RequestsInFlight() const { return inFlight_.size(); }

  // The address to hand to the HTTP client for `url`: web addresses as given; a "file://"
  // address inside the game's folders as the file's canonical path. Nothing for a refused one.
  static std::optional<std::string> RequestAddress(const std::string& url);

  void OnDestroy() override;

 private:
  static vantor::Routine LoadRoutine(WWWResouceMannager* self, std::string url, std::string address);
  static vantor::Routine DownloadRoutine(WWWResouceMannager* self, std::string url, std::string address);
  static vantor::Routine PostRoutine(WWWResouceMannager* self, std::string tag,
                                     std::shared_ptr<vantor::WebRequest> request, TextResult onFinish);

  void StartForm(const std::string& url, WWWForm form, TextResult onFinish);
  // Starts a routine; false (and nothing runs) when the manager cannot host one.
  bool Run(vantor::Routine routine);
  void FinishLoad(const std::string& url, std::shared_ptr<vantor::Sprite> picture);
  void FinishDownload(const std::string& url, bool ok, const std::vector<uint8_t>& bytes);
  void Track(const std::shared_ptr<vantor::WebRequest>& request) { inFlight_.push_back(request); }
  void Release(const std::shared_ptr<vantor::WebRequest>& request);

  std::map<std::string, std::shared_ptr<vantor::Sprite>> allLoaedSprite;
  std::map<std::string, std::vector<SpriteCallBack>> loadingList;
  std::map<std::string, std::vector<DownloadResult>> requestRespones;
  // Requests whose routine has not ended; aborted when the manager goes.
  std::vector<std::shared_ptr<vantor::WebRequest>> inFlight_;
};

}  // namespace CFramework
