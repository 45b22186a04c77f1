#pragma once
// The project's common functions: the named task queues every multi-step flow runs on, node
// creation from templates, small generic helpers, and the project's services: the version
// check, player pictures with their cache, files named by their digest, screen captures,
// install rewards and tracking, the support mail. Main thread only; every web answer comes in
// a later frame.
//
// A flow queues all its steps under one key, then calls ExeTask once; each step calls ExeTask
// with the same key when its work is done (often in a later frame). A step that never calls it
// stops the flow; nothing times out. Keys are object keys: the text "LevelMapTask", the int 1200
// and an enumeration member each name their own queue, even when the values agree.
//
//   PCF::AddTask("LevelMapTask", [] { ShowTerms(); });   // ShowTerms ends with ExeTask
//   PCF::AddTask("LevelMapTask", [] { ShowDailyBonus(); });
//   PCF::ExeTask("LevelMapTask");
#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/Reflection.h"
#include "foundation/TaskQuence.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"
#include "vantor/core/Routine.h"

class PCF {
 public:
  using Action = std::function<void()>;

  // The one set of queues of the process.
  static ClientServerLib::TaskQuence& taskQueues();

  // --- task queues ---
  // Appends the step; with an id other than -1 it goes directly after the first queued step
  // with that id (appended when there is none or it is the last).
  template <class T>
  static void AddTask(const T& key, Action action, int actionId = -1) {
    taskQueues().AddTask(key, ClientServerLib::TaskQuence::PlainTask(std::move(action)), actionId);
  }
  // At the head; with an id other than -1 directly before the first step with that id (at the
  // head when there is none).
  template <class T>
  static void InsertTask(const T& key, Action action, int actionId = -1) {
    taskQueues().InsertTask(key, ClientServerLib::TaskQuence::PlainTask(std::move(action)), actionId);
  }
  // Takes the head step out and runs it before returning (with an id other than -1 the steps
  // ahead of the first step with that id are dropped first). An empty queue is dropped; an
  // error thrown by the step reaches the caller, the step already out of the queue.
  template <class T>
  static void ExeTask(const T& key, int actionId = -1) {
    taskQueues().ExeTask(key, actionId);
  }
  template <class T>
  static void ClearnTask(const T& key) {
    taskQueues().ClearnTask(key);
  }
  // Removes every step with that id; a queue left empty is dropped.
  template <class T>
  static void RemoveTask(const T& key, int actionId) {
    taskQueues().RemoveTask(key, actionId);
  }
  template <class T>
  static bool TaskIsFinish(const T& key) {
    return taskQueues().TaskIsFinish(key);
  }

  // --- node creation ---
  // A copy of the template under parent keeping its local placement (not its world one), then
  // set active or not. Null for a null template.
  static vantor::Node* CreateObj(const vantor::Node* prefab, vantor::Node* parent, bool active = true);
  // As above, at the world position pos (set before the active state).
  static vantor::Node* CreateObj(const vantor::Node* prefab, vantor::Node* parent, vantor::Vector3 pos,
                                 bool active = true);
  // As above, at the local position localPos.
  static vantor::Node* CreateLocalObj(const vantor::Node* prefab, vantor::Node* parent,
                                      vantor::Vector3 localPos, bool active = true);

  // --- generic helpers ---
  // The member named src (exact case), or the value src gives as a decimal number; 0 when it
  // is neither.
  template <class E>
  static E PraseEnum(std::string_view src) {
    if (auto value = ClientServerLib::EnumInfoOf<E>().ParseExact(src)) return static_cast<E>(*value);
    std::string_view digits = src;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int64_t number = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size()) {
      return static_cast<E>(number);
    }
    return static_cast<E>(0);
  }
  // Its argument, for writing array arguments in place.
  template <class T>
  static std::vector<T> A(std::vector<T> par) {
    return par;
  }
  template <class T>
  static std::vector<std::vector<T>> A(std::vector<std::vector<T>> par) {
    return par;
  }

  // --- cached files' last use, kept in the preference store under the file's name as the tick
  // count of local time ---
  static ClientServerLib::DateTime GetFileLastAccessTime(const std::string& fileName);
  static void SetFileLastAccessTime(const std::string& fileName, const ClientServerLib::DateTime& time);
  // Deletes each file directly in `folder` whose last use is older than `span` (a file without
  // a record counts as never used). Nothing when the folder is missing.
  static void DeleteTimeOutFile(const std::string& folder, const ClientServerLib::TimeSpan& span);

  // --- version and replies ---
  // (server version, a newer version exists, the server asks for the update)
  using VersionCallback = std::function<void(const std::string& version, bool hasNew, bool mustUpdate)>;
  // Asks the web server for the latest version and answers once, in a later frame: a failed
  // request gives ("", false, false). The versions are compared number by number from the left.
  static void CheckVesion(VersionCallback callback);
  // True when local is older than server: the first of the three dot-separated numbers that
  // differs decides (a missing or non-numeric number counts 0).
  static bool IsNewerVersion(const std::string& local, const std::string& server);
  // True exactly when the text is a reply envelope whose SC is 1.
  static bool CheckNetMsgIsOk(const std::string& msg);

  // --- player pictures ---
  // A head-picture code is "0" + the number of a built-in picture, or "1" + the 32 hex digits
  // of an uploaded picture's MD5.
  using SpriteCallback = std::function<void(std::shared_ptr<vantor::Sprite>)>;
  // (ok, the new head-picture code)
  using HeadPicCallback = std::function<void(bool ok, const std::string& code)>;
  // Answers exactly once: built-in pictures at once, uploaded ones from the cache or the
  // resource server in a later frame. An empty code stands for the player's own picture.
  static void LoadHeadPic(SpriteCallback callback, const std::string& code);
  static std::shared_ptr<vantor::Sprite> LoadLocalHeadPic(int index);
  // The number of a built-in picture code; -1 for anything else.
  static int GetHeadPicLocalIndex(const std::string& code);
  static std::shared_ptr<vantor::Sprite> LoadVipIcon(int vipLevel);
  // Takes a photo, uploads it and caches it under the digest the server answers.
  static void CoustomHeadPic(HeadPicCallback callback, Action uploadStart);
  // Takes a photo and caches it under its own digest, without uploading.
  static void LocalCoustomHeadPic(HeadPicCallback callback);
  // True for 32 hexadecimal digits: the only digests that may name a file or an address.
  static bool IsDigest(const std::string& text);
  // The cache file of an uploaded picture: HeadPicLocalCacheDir() + digest + ".jpg".
  static std::string HeadPicCacheFile(const std::string& digest);

  // --- files ---
  // Writes data to folder + its MD5 (32 lower-case hex digits) + extension, the folder made
  // when needed, and returns the digest; "" (nothing written) for no data, no folder or a
  // failed write.
  static std::string WritFileDiskBuyMD5(const std::vector<uint8_t>& data, const std::string& folder,
                                        const std::string& extension);
  // The file's first 8 bytes as a little-endian signed number; -1 when it is missing or shorter.
  static int64_t GetFileVersion(const std::string& filePath);

  // --- screen captures (CapturePath() + name + ".jpg") ---
  using CaptureCallback = std::function<void(const std::string& name)>;
  // Nothing for a missing host; otherwise captures the screen at the end of the frame on a
  // routine of the host and calls back with the capture's name.
  static void CaptureScreen(vantor::Component* host, CaptureCallback callback);
  static vantor::Routine IECaptureScreen(std::string name, CaptureCallback callback);
  // The name a capture taken at `time` gets: 15 hex digits of the MD5 of its tick count.
  static std::string CaptureName(const ClientServerLib::DateTime& time);
  static void LoadCaptureScreenImage(const std::string& name, SpriteCallback callback);
  static void DeleteCaptureScreenImage(const std::string& name);

  // --- installs and support ---
  // Rewards the sibling apps installed since the last check with 1000 coins each, through the
  // reward box. The counting comes from the install tracker set with SetNewInstallCounter.
  static void CheckInstall();
  // (needReset, needUpdate) -> apps newly installed.
  using NewInstallCounter = std::function<int(bool needRest, bool needUpdate)>;
  static void SetNewInstallCounter(NewInstallCounter counter);
  static bool CheckNeedSendInstallTrack();
  // Reports the install once (preference "datakey_5" becomes 1 on the tracker's yes).
  static void SendInstallTrack(const std::string& adId);
  static constexpr const char* kInstallTrackKey = "datakey_5";
  // Opens a support mail to the support address.
  static void SendFeedback();

  // --- small functions ---
  // The child "On" active exactly when on, "Off" exactly when not.
  static void UpdateButton(vantor::Node* button, bool on);
  // The child "On" active exactly when on; "Off" left alone.
  static void UpdateTogleButton(vantor::Node* button, bool on);
  // HTML colour notation: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name; white for
  // anything else.
  static vantor::Color HexStringToColor(const std::string& hex);
  // [-][days.]hours:minutes[:seconds[.fraction]] or a whole number of days; zero for an empty
  // text or one that does not read.
  static ClientServerLib::TimeSpan StringToTimeSpan(const std::string& text);
  // The span written with a custom time-span format ("mm\\:ss", "hh\\:mm\\:ss", "d\\.hh"...): d, h,
  // hh, m, mm, s, ss, f.. and F.. (fractions), "\\" escapes and quoted literals. The parts are of
  // the span's length (a negative span prints as its length). "" for a format that does not read.
  static std::string FormatTimeSpan(const ClientServerLib::TimeSpan& span, const std::string& format);
  // What is left of `total` started at `start`, at `now`, in `format`.
  static std::string GetSusPlusTime(const ClientServerLib::TimeSpan& total,
                                    const ClientServerLib::DateTime& start,
                                    const ClientServerLib::DateTime& now, const std::string& format);
  // More than `days` days have passed since the build.
  static bool IsLaterBuildTime(int days);
  // From the minimum, one more while a draw in [0, 1) is not above rate, up to the maximum.
  static int RandomGetCount(int maximum, float rate, int minimum);
  // Successes of draws against rates[0], rates[1], ... before the first failure; 0 unless the
  // list holds exactly `maximum` rates and maximum is 1 or more.
  static int RandomGetCount(int maximum, const std::vector<float>& rates);
};
