/*
 * Turns an address into a sprite, a reply text or a block of bytes and hands it to callbacks.
 * RequestAddress first decides what the HTTP client may be given; a refused address is answered at
 * once, without a request. Otherwise a coroutine is started through Run, lists its request in
 * inFlight_, waits for Send, answers its callbacks and releases the request. Pictures and
 * downloads keep their waiting callbacks in a map keyed by the address text, so one answer serves
 * all who joined, while each post carries its own callback. Callbacks run inside a guard, because
 * one that throws must not stop the other waiters or the routine's final Release.
 */
#include "framework/WWWResouceMannager.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "framework/Util.h"
#include "vantor/platform/Application.h"

namespace CFramework {
namespace {

namespace fs = std::filesystem;

// The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
// 127 become where char is signed.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The scheme of an absolute address, lower-cased; empty when there is none.
std::string SchemeOf(const std::string& url) {
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
  }
  return Lower(url.substr(0, colon));
}

// Answers -1 for a character that is no hex digit; PercentDecode takes that as a broken escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An address as the log shows it: a query can carry ids (the install tracker's advertising
// id), so only its length is logged.
std::string LoggedAddress(const std::string& url) {
  const size_t query = url.find('?');
  if (query == std::string::npos) return url;
  return url.substr(0, query) + "?(" + std::to_string(url.size() - query - 1) + " characters)";
}

// "%XX" decoding; nothing for a broken escape or an encoded NUL.
std::optional<std::string> PercentDecode(const std::string& text) {
  // Walks the text once. "%2F" gives 2 * 16 + 15 = 47, the slash, and skips both digits.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // An escape needs two characters after the percent sign: in "%4" the index 0 + 2 reaches the
    // size 2, so the whole text is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = HexValue(text[i + 1]);
    int lo = HexValue(text[i + 2]);
    // A decoded NUL would end the path early for file calls that take C strings, so the file
    // opened could differ from the one checked.
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// A path with symbolic links and ".." resolved, without a trailing separator.
fs::path Resolved(const fs::path& path) {
  // weakly_canonical resolves the part of the path that exists and accepts a missing rest, so a
  // file that is not there still gets a comparable path. A failure gives the empty path, which
  // both Inside and RequestAddress refuse.
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return {};
  // A trailing separator survives normalising as an empty last component, which no file below the
  // folder would match in Inside. The loop strips it, so "/data/game/" becomes "/data/game".
  p = p.lexically_normal();
  while (p.has_parent_path() && p != p.root_path() && p.filename().empty()) p = p.parent_path();
  return p;
}

// True when `path` is `root` or lies below it, by whole path components.
bool Inside(const fs::path& path, const fs::path& root) {
  if (root.empty() || path.empty()) return false;
  // Comparing components instead of text keeps "/data/game2/a.png" out of "/data/game": the walk
  // stops at "game2" against "game", before the root is used up. Both paths must have come through
  // Resolved, or a ".." would be compared as a plain name.
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end();
}

// The address's file path re-encoded, so the client reads exactly the file that was checked.
std::string FileAddress(const fs::path& path) {
  // Works byte by byte: a space (0x20) becomes "%20", and a UTF-8 letter of two bytes becomes two
  // escapes. The loop variable is unsigned so that the shift by 4 gives an index from 0 to 15 for
  // high bytes too.
  static const char* kHex = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The last path segment of an address, for naming its picture.
std::string PictureName(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? url : name;
}

// Runs one callback and logs whatever it throws, so a loop over waiting callbacks goes on to the
// next one.
template <class F>
void Guard(const std::string& url, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Util::LogException("Execute LoadSprite Error url:" + url + " ----->>>: " + e.what());
  } catch (...) {
    Util::LogException("Execute LoadSprite Error url:" + url + " ----->>>: unknown exception");
  }
}

// Counterpart of Guard for text results; an empty callback is allowed and does nothing.
void CallFinish(const WWWResouceMannager::TextResult& onFinish, bool ok, const std::string& text) {
  if (!onFinish) return;
  try {
    onFinish(ok, text);
  } catch (const std::exception& e) {
    Util::LogException(e);
  } catch (...) {
    Util::LogException("web request callback threw a non-standard exception");
  }
}

}  // namespace

std::optional<std::string> WWWResouceMannager::RequestAddress(const std::string& url) {
  // Other schemes, and texts without one, pass unchanged. The scheme comes back in lower case, so
  // "FILE:" takes the checked path as well, and the five characters cut off next fit either
  // spelling.
  if (SchemeOf(url) != "file") return url;
  // file://[localhost]/absolute/path, with no query or fragment.
  std::string rest = url.substr(5);
  if (rest.rfind("//", 0) != 0 || rest.find_first_of("?#") != std::string::npos) return std::nullopt;
  rest = rest.substr(2);
  size_t slash = rest.find('/');
  if (slash == std::string::npos) return std::nullopt;
  std::string host = Lower(rest.substr(0, slash));
  if (!host.empty() && host != "localhost") return std::nullopt;
  std::optional<std::string> decoded = PercentDecode(rest.substr(slash));
  if (!decoded) return std::nullopt;
  fs::path file = Resolved(*decoded);
  if (file.empty()) return std::nullopt;
  for (const std::string& folder :
       {vantor::Application::persistentDataPath(), vantor::Application::dataPath()}) {
    // The folders are resolved like the file, since a folder reached through a symbolic link would
    // otherwise never match. An unset folder is skipped.
    if (!folder.empty() && Inside(file, Resolved(folder))) return FileAddress(file);
  }
  return std::nullopt;
}

// ---- pictures ----

void WWWResouceMannager::LoadSprite(const std::string& url, SpriteCallBack callBack) {
  if (auto cached = allLoaedSprite.find(url); cached != allLoaedSprite.end()) {
    // The local copy keeps the sprite alive and leaves the map entry unused during the call, so
    // the callback may call RemoveCache for this address.
    std::shared_ptr<vantor::Sprite> picture = cached->second;
    if (callBack) Guard(url, [&] { callBack(picture); });
    return;
  }
  if (auto loading = loadingList.find(url); loading != loadingList.end()) {
    if (callBack) loading->second.push_back(std::move(callBack));
    return;
  }
  std::optional<std::string> address = RequestAddress(url);
  if (!address) {
    Util::LogWarning(std::string("LoadSprite error,code:0 request error : ") + kRefusedFileAddress);
    if (callBack) Guard(url, [&] { callBack(nullptr); });
    return;
  }
  // The entry is made even without a callback: its presence marks the address as loading and lets
  // later calls join.
  auto& waiting = loadingList[url];
  if (callBack) waiting.push_back(std::move(callBack));
  // When no routine starts, nobody else would answer the waiters or remove the entry, so
  // FinishLoad does both here.
  if (!Run(LoadRoutine(this, url, *address))) FinishLoad(url, nullptr);
}

// The strings are taken by value because the coroutine outlives the call that started it;
// references would dangle after the first suspension.
vantor::Routine WWWResouceMannager::LoadRoutine(WWWResouceMannager* self, std::string url,
                                                std::string address) {
  Util::LogWarning("request : " + LoggedAddress(url));
  std::shared_ptr<vantor::WebRequest> request = vantor::WebRequest::GetTexture(address);
  self->Track(request);
  co_await request->Send();
  std::shared_ptr<vantor::Sprite> picture;
  // A failed request and a missing texture both leave the picture null, and FinishLoad still runs,
  // so the waiters get their answer and the address can be tried again.
  if (request->result() != vantor::WebRequest::Result::Success) {
    Util::LogWarning("LoadSprite error,code:" + std::to_string(request->responseCode()) +
                     " request error : " + request->error());
  } else if (std::shared_ptr<vantor::Texture> texture = request->texture(PictureName(url))) {
    // The whole texture, pivot at its centre, 100 pixels per unit.
    vantor::Vector2 size{static_cast<float>(texture->width), static_cast<float>(texture->height)};
    // The size was read before the texture is moved away here. A texture of 256 by 128 pixels
    // covers 2.56 by 1.28 units.
    picture = vantor::Sprite::Create(std::move(texture), {0, 0}, size, {0.5f, 0.5f}, 100);
  }
  self->FinishLoad(url, std::move(picture));
  self->Release(request);
}

void WWWResouceMannager::FinishLoad(const std::string& url, std::shared_ptr<vantor::Sprite> picture) {
  std::vector<SpriteCallBack> waiting;
  // The waiters are taken out and the picture is cached before any callback runs. A callback that
  // asks for the same address again then finds the cache, or after a failure starts a new load,
  // instead of growing the list being walked.
  if (auto node = loadingList.extract(url)) waiting = std::move(node.mapped());
  if (picture) allLoaedSprite[url] = picture;
  for (const SpriteCallBack& callBack : waiting) {
    if (callBack) Guard(url, [&] { callBack(picture); });
  }
}

void WWWResouceMannager::SetIcon(const std::string& url, vantor::Image* image) {
  if (url.empty() || image == nullptr || image->IsDestroyed()) return;
  // The load may end long after this call, so the lambda holds a Ref and tests it before use. A
  // failed load leaves the image's present sprite alone.
  vantor::Ref<vantor::Image> target(image);
  LoadSprite(url, [target](std::shared_ptr<vantor::Sprite> picture) {
    if (picture && target) target->sprite = std::move(picture);
  });
}

void WWWResouceMannager::RemoveCache(const std::string& url) {
  // Holders of the sprite keep it through their shared pointers. A load in flight is not stopped
  // and caches its picture when it ends.
  allLoaedSprite.erase(url);
}

// ---- posts ----

void WWWResouceMannager::PostRequest(const std::string& url, const std::string& data, TextResult onFinish) {
  std::optional<std::string> address = RequestAddress(url);
  if (!address) {
    CallFinish(onFinish, false, kRefusedFileAddress);
    return;
  }
  Util::LogWarning("PostRequestServer ---> url:" + LoggedAddress(url) +
                   "    data length:" + std::to_string(data.size()));
  auto request = vantor::WebRequest::PostForm(*address, data);
  // onFinish is passed as a copy, not moved, because it is still needed here to report that no
  // routine started.
  if (!Run(PostRoutine(this, "PostRequestServer", request, onFinish))) {
    CallFinish(onFinish, false, "the request could not start");
  }
}

void WWWResouceMannager::UpLoadPic(const std::string& url, const std::vector<uint8_t>& data,
                                   TextResult onFinish) {
  if (data.empty()) {
    CallFinish(onFinish, false, "");
    return;
  }
  StartForm(url, {vantor::HttpField::Binary("Pic", data)}, std::move(onFinish));
}

void WWWResouceMannager::UpLoadFile(const std::string& url, const std::vector<uint8_t>& data,
                                    const std::string& fileName, TextResult onFinish) {
  if (data.empty()) {
    CallFinish(onFinish, false, "");
    return;
  }
  // The bytes travel under the field name given by fileName, unlike UpLoadPic with its fixed name.
  StartForm(url,
            {vantor::HttpField::Binary(fileName, data),
             vantor::HttpField::Text("GameName", vantor::Application::productName())},
            std::move(onFinish));
}

void WWWResouceMannager::PostServerForm(const std::string& url, const std::optional<WWWForm>& form,
                                        TextResult onFinish) {
  if (!form) {
    CallFinish(onFinish, false, "");
    return;
  }
  StartForm(url, *form, std::move(onFinish));
}

void WWWResouceMannager::StartForm(const std::string& url, WWWForm form, TextResult onFinish) {
  std::optional<std::string> address = RequestAddress(url);
  if (!address) {
    CallFinish(onFinish, false, kRefusedFileAddress);
    return;
  }
  Util::LogWarning("RequstServerHaveForm ---> " + LoggedAddress(url));
  auto request = vantor::WebRequest::PostMultipart(*address, std::move(form));
  // As in PostRequest, onFinish stays usable for the case that the routine cannot start.
  if (!Run(PostRoutine(this, "RequstServerHaveForm", request, onFinish))) {
    CallFinish(onFinish, false, "the request could not start");
  }
}

vantor::Routine WWWResouceMannager::PostRoutine(WWWResouceMannager* self, std::string tag,
                                                std::shared_ptr<vantor::WebRequest> request,
                                                TextResult onFinish) {
  self->Track(request);
  co_await request->Send();
  // An empty error text is the sign of success here; the callback gets the reply in that case and
  // the error text otherwise.
  if (request->error().empty()) {
    std::string reply = request->text();
    Util::LogWarning(tag + " <--- reply length:" + std::to_string(reply.size()));
    CallFinish(onFinish, true, reply);
  } else {
    CallFinish(onFinish, false, request->error());
  }
  self->Release(request);
}

// ---- downloads ----

void WWWResouceMannager::RequestWebServer(const std::string& url, DownloadResult onFinish) {
  // Empty callbacks are stored too; FinishDownload skips them when it answers.
  if (auto loading = requestRespones.find(url); loading != requestRespones.end()) {
    loading->second.push_back(std::move(onFinish));
    return;
  }
  std::optional<std::string> address = RequestAddress(url);
  if (!address) {
    Util::LogWarning(std::string("start DownloadFile refused: ") + kRefusedFileAddress);
    if (onFinish) Guard(url, [&] { onFinish(false, {}); });
    return;
  }
  requestRespones[url].push_back(std::move(onFinish));
  Util::LogWarning("start DownloadFile ---> " + LoggedAddress(url));
  if (!Run(DownloadRoutine(this, url, *address))) FinishDownload(url, false, {});
}

vantor::Routine WWWResouceMannager::DownloadRoutine(WWWResouceMannager* self, std::string url,
                                                    std::string address) {
  std::shared_ptr<vantor::WebRequest> request = vantor::WebRequest::Get(address);
  self->Track(request);
  co_await request->Send();
  bool ok = request->error().empty();
  self->FinishDownload(url, ok, ok ? request->data() : std::vector<uint8_t>{});
  self->Release(request);
}

void WWWResouceMannager::FinishDownload(const std::string& url, bool ok, const std::vector<uint8_t>& bytes) {
  std::vector<DownloadResult> waiting;
  // Extracting the list first lets a callback request the same address again as a new download.
  if (auto node = requestRespones.extract(url)) waiting = std::move(node.mapped());
  for (const DownloadResult& onFinish : waiting) {
    if (onFinish) Guard(url, [&] { onFinish(ok, bytes); });
  }
}

// ---- life ----

bool WWWResouceMannager::Run(vantor::Routine routine) {
  // An invalid handle means the routine will not run, so each caller must then answer its
  // callbacks itself.
  return StartCoroutine(std::move(routine)).IsValid();
}

void WWWResouceMannager::Release(const std::shared_ptr<vantor::WebRequest>& request) {
  std::erase(inFlight_, request);
}

void WWWResouceMannager::OnDestroy() {
  // The routines waiting on these end with the manager; nothing is left running for them.
  auto requests = std::move(inFlight_);
  inFlight_.clear();
  // The list was moved to a local first, so a Release that runs during an abort changes only the
  // emptied member, not the vector being walked.
  for (auto& request : requests) request->Abort();
  SingleObject<WWWResouceMannager>::OnDestroy();
}

}  // namespace CFramework
