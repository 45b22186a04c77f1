// Player pictures (built-in, uploaded and cached), files named by their digest, and screen
// captures.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

#include "foundation/EncryptHelper.h"
#include "foundation/TimeHelper.h"
#include "framework/Util.h"
#include "framework/WWWResouceMannager.h"
#include "player/PlayerData.h"
#include "player/SDKManager.h"
#include "shell/PCF.h"
#include "framework/ProjectDefine.h"
#include "vantor/assets/ImageEncode.h"
#include "vantor/assets/Resources.h"
#include "vantor/io/AtomicFile.h"
#include "vantor/ui/ScreenCapture.h"

using CFramework::Util;
using CFramework::WWWResouceMannager;
using vantor::Sprite;
namespace fs = std::filesystem;

namespace {

// A "file://" address of an absolute path, as the web request manager reads it back.
std::string LocalAddress(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file://";
  std::error_code ec;
  // When the absolute path cannot be found, the path is used as given.
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  for (unsigned char c : absolute.lexically_normal().string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Other bytes become a percent sign and two hex digits: a space, 0x20, gives "%20". The loop
      // works on bytes, so a multi-byte character gives several escapes. The unsigned type keeps
      // the shift within the 16 entries of hex.
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The web request manager; none once it has gone with the application's end.
WWWResouceMannager* Web() {
  WWWResouceMannager* www = WWWResouceMannager::I();
  if (!www) Util::LogWarning("pictures: the web request manager has gone");
  return www;
}

// Lets the loaders accept an empty callback; calling an empty std::function would throw.
void Answer(const PCF::SpriteCallback& callback, std::shared_ptr<Sprite> sprite) {
  if (callback) callback(std::move(sprite));
}

void AnswerCode(const PCF::HeadPicCallback& callback, bool ok, const std::string& code) {
  if (callback) callback(ok, code);
}

void MarkUsed(const std::string& path) {
  // The record's key is the bare file name, the same key DeleteTimeOutFile looks up. A different
  // key here would make files in use look unused and get them deleted.
  PCF::SetFileLastAccessTime(fs::path(path).filename().string(), ClientServerLib::TimeHelper::Now());
}

bool WriteCacheFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  vantor::WriteResult result = vantor::WriteFileAtomic(path, bytes);
  // The contents are in place even when the folder entry could not be synced.
  if (result == vantor::WriteResult::Ok || result == vantor::WriteResult::DirSyncFailed) return true;
  Util::LogWarning("picture cache: cannot write '" + fs::path(path).filename().string() +
                   "': " + vantor::WriteResultName(result));
  return false;
}

// Capture names are made by CaptureScreen; anything that could leave the capture folder is
// refused.
bool IsCaptureName(const std::string& name) {
  // Dots and slashes are not among the accepted characters, so a name cannot hold ".." or another
  // folder.
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-';
  });
}

std::string CaptureFile(const std::string& name) {
  return ProjectDefine::CapturePath() + name + ".jpg";
}

// Downloads an uploaded picture and keeps a JPEG copy of it in the cache.
void DownloadHeadPic(const std::string& digest, PCF::SpriteCallback callback) {
  const std::string file = PCF::HeadPicCacheFile(digest);
  WWWResouceMannager* www = Web();
  if (!www) return Answer(callback, nullptr);
  www->LoadSprite(ProjectDefine::DownloadHeadPicUrl() + digest + ".jpg",
                  [file, callback](std::shared_ptr<Sprite> sprite) {
                    // A picture without a texture is still handed on below, but there is nothing
                    // to encode for the cache.
                    if (sprite && sprite->texture) {
                      // The JPEG is encoded anew, so its own MD5 need not match the digest in the
                      // file's name. Do not check cached files against their names.
                      std::vector<uint8_t> jpeg = vantor::EncodeToJPG(*sprite->texture);
                      if (!jpeg.empty() && WriteCacheFile(file, jpeg)) MarkUsed(file);
                    }
                    // Answered even when the cache write failed; the next LoadHeadPic then finds
                    // no file and downloads again.
                    Answer(callback, std::move(sprite));
                  });
}

// Steps 1 and 2 of both custom pictures: a photo from the platform, loaded as a picture. The
// callback gets none when the photo could not be read.
void TakePhotoPicture(PCF::SpriteCallback then) {
  const std::string folder = ProjectDefine::GameTempTextureDir();
  std::error_code ec;
  // The folder has to exist before the platform is asked to write the photo there.
  fs::create_directories(folder, ec);
  const std::string file = folder + ProjectDefine::GameTempTextureName;
  SDKManager* sdk = SDKManager::I();
  if (!sdk) return;  // no platform bridge: no photo
  sdk->TakePhoto(2, file, [file, then] {
    const std::string address = LocalAddress(file);
    WWWResouceMannager* www = Web();
    if (!www) return Answer(then, nullptr);
    // Each photo goes to the same file and so has the same address. Dropping the entry first keeps
    // an earlier photo from being returned for the new one.
    www->RemoveCache(address);
    www->LoadSprite(address, then);
  });
}

// Both custom-picture flows treat an empty result as failure, whether the photo did not load or
// did not encode.
std::vector<uint8_t> PhotoJpeg(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite || !sprite->texture) return {};
  return vantor::EncodeToJPG(*sprite->texture);
}

}  // namespace

// ---- built-in pictures ----

int PCF::GetHeadPicLocalIndex(const std::string& code) {
  // A code needs the prefix and at least one digit: "012" is picture 12, while "0" alone is -1.
  if (code.size() < 2 || code.compare(0, 1, ProjectDefine::LocalHeadPic) != 0) return -1;
  const char* begin = code.data() + 1;
  const char* end = code.data() + code.size();
  // Picture numbers are plain digits; a sign or anything else is no picture.
  if (!std::all_of(begin, end, [](unsigned char c) { return std::isdigit(c); })) return -1;
  int index = 0;
  auto [stop, ec] = std::from_chars(begin, end, index);
  // A number too large for an int sets the error code and also counts as no picture.
  if (ec != std::errc() || stop != end) return -1;
  return index;
}

std::shared_ptr<Sprite> PCF::LoadLocalHeadPic(int index) {
  return vantor::Resources::Load<Sprite>(std::string(ProjectDefine::SysHeadPicPath) + std::to_string(index));
}

std::shared_ptr<Sprite> PCF::LoadVipIcon(int vipLevel) {
  return vantor::Resources::Load<Sprite>(std::string(ProjectDefine::VipIconPath) + "vip_" +
                                         std::to_string(vipLevel));
}

// ---- uploaded pictures ----

bool PCF::IsDigest(const std::string& text) {
  return ClientServerLib::EncryptHelper::IsDigestText(text);
}

std::string PCF::HeadPicCacheFile(const std::string& digest) {
  return ProjectDefine::HeadPicLocalCacheDir() + digest + ".jpg";
}

// The first character picks the route. A built-in code is answered before this returns; an
// uploaded one goes to the cache file when it exists and otherwise to DownloadHeadPic. Each path
// ends in one Answer, with null for a code that does not read.
void PCF::LoadHeadPic(SpriteCallback callback, const std::string& code) {
  const std::string c = code.empty() ? PlayerData::r().HeadPic : code;
  if (c.size() < 2) return Answer(callback, nullptr);
  if (c.compare(0, 1, ProjectDefine::LocalHeadPic) == 0) {
    const int index = GetHeadPicLocalIndex(c);
    return Answer(callback, index >= 0 ? LoadLocalHeadPic(index) : nullptr);
  }
  if (c.compare(0, 1, ProjectDefine::CustomHeadPic) != 0) return Answer(callback, nullptr);
  const std::string digest = c.substr(1);
  // The digest becomes part of a file name and an address, so it is checked before either is
  // built. The warning gives its length and not the text itself.
  if (!IsDigest(digest)) {
    Util::LogWarning("LoadHeadPic: the picture code is no digest (" + std::to_string(digest.size()) +
                     " characters)");
    return Answer(callback, nullptr);
  }
  const std::string file = HeadPicCacheFile(digest);
  std::error_code ec;
  // An error while looking at the file also reads as false and leads to a download.
  if (!fs::is_regular_file(file, ec)) return DownloadHeadPic(digest, std::move(callback));
  const std::string address = LocalAddress(file);
  WWWResouceMannager* www = Web();
  if (!www) return Answer(callback, nullptr);
  // The captures are copies because the load may finish after this function has returned.
  www->LoadSprite(address, [file, address, digest, callback](std::shared_ptr<Sprite> sprite) {
    if (sprite) {
      Answer(callback, std::move(sprite));
      MarkUsed(file);
      return;
    }
    // A cache file that no longer reads would hide the picture for good: drop it and fetch
    // the picture again.
    Util::LogWarning("LoadHeadPic: the cached picture " + digest + ".jpg does not read; fetching it again");
    std::error_code removeError;
    fs::remove(file, removeError);
    // The retry cannot loop: DownloadHeadPic does not come back to LoadHeadPic, and if the
    // download fails too it answers null.
    DownloadHeadPic(digest, callback);
  });
}

// Runs photo, encoding, upload, check of the reply and cache write in that order. A step that
// fails after the photo arrives answers false with an empty code. uploadStart runs once there is a
// picture to send, so it is not called for a photo that did not load.
void PCF::CoustomHeadPic(HeadPicCallback callback, Action uploadStart) {
  TakePhotoPicture([callback, uploadStart](std::shared_ptr<Sprite> sprite) {
    std::vector<uint8_t> jpeg = PhotoJpeg(sprite);
    if (jpeg.empty()) return AnswerCode(callback, false, "");
    if (uploadStart) {
      // An exception from the caller's action is logged and the upload goes on; letting it out
      // would skip the answer.
      try {
        uploadStart();
      } catch (const std::exception& e) {
        Util::LogException(e);
      } catch (...) {
        Util::LogException("CoustomHeadPic: the upload-start action failed");
      }
    }
    WWWResouceMannager* www = Web();
    if (!www) return AnswerCode(callback, false, "");
    www->UpLoadPic(ProjectDefine::UploadHeadPicUrl(), jpeg,
                   [callback, jpeg](bool ok, const std::string& reply) {
                     if (!ok) return AnswerCode(callback, false, "");
                     // The reply is about to name a file, so it must be a digest even when the
                     // request succeeded.
                     if (!IsDigest(reply)) {
                       Util::LogWarning("CoustomHeadPic: the server's answer is no digest (" +
                                        std::to_string(reply.size()) + " characters)");
                       return AnswerCode(callback, false, "");
                     }
                     const std::string file = HeadPicCacheFile(reply);
                     if (!WriteCacheFile(file, jpeg)) return AnswerCode(callback, false, "");
                     MarkUsed(file);
                     // The code is the custom prefix followed by the digest, the form LoadHeadPic
                     // takes apart again.
                     AnswerCode(callback, true, ProjectDefine::CustomHeadPic + reply);
                   });
  });
}

void PCF::LocalCoustomHeadPic(HeadPicCallback callback) {
  TakePhotoPicture([callback](std::shared_ptr<Sprite> sprite) {
    std::vector<uint8_t> jpeg = PhotoJpeg(sprite);
    if (jpeg.empty()) return AnswerCode(callback, false, "");
    // The digest is taken from the encoded JPEG, not from the photo file. The folder and extension
    // must match HeadPicCacheFile, or LoadHeadPic would not find the picture.
    const std::string digest = WritFileDiskBuyMD5(jpeg, ProjectDefine::HeadPicLocalCacheDir(), ".jpg");
    if (digest.empty()) return AnswerCode(callback, false, "");
    MarkUsed(HeadPicCacheFile(digest));
    AnswerCode(callback, true, ProjectDefine::CustomHeadPic + digest);
  });
}

// ---- files ----

std::string PCF::WritFileDiskBuyMD5(const std::vector<uint8_t>& data, const std::string& folder,
                                    const std::string& extension) {
  if (data.empty() || folder.empty()) return "";
  const std::string digest = ClientServerLib::EncryptHelper::MD5Bytes(data);
  if (!IsDigest(digest)) return "";
  // Equal data gets an equal name, so writing the same content twice leaves one file.
  fs::path target = fs::path(folder) / (digest + extension);
  vantor::WriteResult result = vantor::WriteFileAtomic(target, data);
  // As in WriteCacheFile, a failed folder sync still leaves the contents in place and counts as
  // written.
  if (result != vantor::WriteResult::Ok && result != vantor::WriteResult::DirSyncFailed) {
    Util::LogWarning("WritFileDiskBuyMD5: cannot write " + digest + extension + ": " +
                     vantor::WriteResultName(result));
    return "";
  }
  return digest;
}

int64_t PCF::GetFileVersion(const std::string& filePath) {
  std::optional<std::vector<uint8_t>> bytes = vantor::ReadFile(filePath);
  if (!bytes || bytes->size() < 8) return -1;
  uint64_t value = 0;
  // Goes from the last byte to the first, so byte 0 ends up lowest: bytes 2, 1 and six zeros give
  // 258. The unsigned type keeps the shifts well defined.
  for (int i = 7; i >= 0; --i) value = (value << 8) | (*bytes)[static_cast<size_t>(i)];
  return static_cast<int64_t>(value);
}

// ---- screen captures ----

std::string PCF::CaptureName(const ClientServerLib::DateTime& time) {
  // The MD5 is taken over the decimal text of the ticks, not their binary form. Two captures with
  // the same tick count would share a name.
  const std::string ticks = std::to_string(time.Ticks());
  return ClientServerLib::EncryptHelper::MD5Bytes(
             std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(ticks.data()), ticks.size()))
      .substr(0, 15);
}

void PCF::CaptureScreen(vantor::Component* host, CaptureCallback callback) {
  if (!host) return;
  const std::string name = CaptureName(ClientServerLib::TimeHelper::Now());
  std::error_code ec;
  // A failure here is not reported at once; it shows up as a failed write in IECaptureScreen.
  fs::create_directories(ProjectDefine::CapturePath(), ec);
  host->StartCoroutine(IECaptureScreen(name, std::move(callback)));
}

// The name and callback are taken by value because the routine outlives the call that started it;
// references could dangle after the first co_await.
vantor::Routine PCF::IECaptureScreen(std::string name, CaptureCallback callback) {
  // The frame is complete once this frame's updates and routines have run.
  co_await vantor::NextFrame{};
  vantor::ScreenPicture screen = vantor::ScreenCapture::ReadScreen();
  std::vector<uint8_t> jpeg =
      vantor::EncodeJpeg(screen.rgb.data(), screen.rgb.size(), screen.width, screen.height, 3);
  // On failure the callback is not called, so a caller waiting for it needs another way to go on.
  if (jpeg.empty() || !IsCaptureName(name) || !WriteCacheFile(CaptureFile(name), jpeg)) {
    Util::LogWarning("CaptureScreen: the capture " + name + " could not be written");
    co_return;
  }
  if (callback) callback(name);
}

void PCF::LoadCaptureScreenImage(const std::string& name, SpriteCallback callback) {
  // A refused name is answered with null at once, before a path is built from it.
  if (!IsCaptureName(name)) return Answer(callback, nullptr);
  WWWResouceMannager* www = Web();
  if (!www) return Answer(callback, nullptr);
  www->LoadSprite(LocalAddress(CaptureFile(name)), std::move(callback));
}

void PCF::DeleteCaptureScreenImage(const std::string& name) {
  if (!IsCaptureName(name)) return;
  std::error_code ec;
  // The error is dropped: a capture that is already gone needs no deleting.
  fs::remove(CaptureFile(name), ec);
}
