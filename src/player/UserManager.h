#pragma once
// The player's identity towards the web server: registration of a guest (which gives the
// player a GameId), changes of name and picture, and other players' public details, batched
// (one post per 3 frames) and cached for an hour. It also makes the random guest name.
//
//   UserManager::I().InitPlayer();                       // a nameless player gets "G_" + 6 digits
//   UserManager::I().Register([](bool ok) { ... });      // true at once when already registered
//   UserManager::I().BaseInfo("1234567", [](const UserBaseInfo& info) { ... });
//
// Requests are JSON texts posted as form bodies through WWWResouceMannager to the addresses
// of ProjectDefine; replies are MessageItem envelopes (SC 1 success). Game ids that come from
// the server are accepted only when they are safe ids (letters, digits, "_", "-"): they go
// into cache keys and later requests. Every callback is called through FunHelper::SafeInvoke;
// an exception from one is logged and the next still runs. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Reflection.h"
#include "foundation/SingleSysObj.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"

// The registration request body.
class Register_C2S {
 public:
  std::string UniqueId;
  std::string FromUniqueId;
  std::string AppId;
  std::string Name;
  std::string HeadPic;
  std::string Email;
  std::string Regplat;
  std::string RegGame;
  std::string RegChannel;
  int32_t UserType = 1;
  TW_REFLECT(Register_C2S, "Register_C2S", UniqueId, FromUniqueId, AppId, Name, HeadPic, Email, Regplat,
             RegGame, RegChannel, UserType)
};

// A player's public details.
class UserBaseInfo {
 public:
  std::string UniqueId;
  std::string GameId;
  std::string Name;
  std::string HeadPic;
  int32_t Level = 0;
  int32_t UserType = 0;
  TW_REFLECT(UserBaseInfo, "UserBaseInfo", UniqueId, GameId, Name, HeadPic, Level, UserType)
};

class UserManager : public ClientServerLib::SingleSysObj<UserManager> {
 public:
  using BoolCallback = std::function<void(bool)>;
  using InfoCallback = std::function<void(const UserBaseInfo&)>;
  // (url, body, reply(ok, text)): how a request is posted. By default
  // WWWResouceMannager::PostRequest; tests and tools put their own.
  using Poster = std::function<void(const std::string&, const std::string&,
                                    std::function<void(bool, const std::string&)>)>;

  static constexpr double kDetailCacheSeconds = 3600;
  static constexpr int kBatchFrames = 3;

  static inline Poster Post;

  // Declared and not used.
  struct DetailItem {
    std::shared_ptr<PlayerData> Pd;
    std::shared_ptr<PlayerGD> Gd;
  };

  void Init() override;

  // Registers the player when it has no GameId yet; callback(true) at once when it has.
  void Register(BoolCallback callback);
  // A nameless player gets RandomName(), a player without picture "01".
  void InitPlayer();
  static std::string RandomName();
  static std::string RandomHeadPic();
  static std::string RandomGameId();
  void OnRegiserCallback(bool isOk, const std::string& data);

  void ChangeName(const std::string& name, BoolCallback callback);
  void ChangeHeadPic(const std::string& path, BoolCallback callback);

  static void OnException(const std::exception& e);

  // The cached details now, or the details once the next batch's reply lists them.
  void BaseInfo(const std::string& gameId, InfoCallback callback);
  void OnGetPlayerBaseInfo(bool isOk, const std::string& json);

  // --- state, for tests and the debug overlay ---
  const std::vector<std::string>& detailRequesCache() const { return detailRequesCache_; }
  size_t WaitingCallbacks(const std::string& gameId) const;
  bool IsRegistering() const { return static_cast<bool>(registerCallback_); }
  // Forgets every waiting request and callback. Tests only.
  void ResetForTests();

  static void TwMethods(ClientServerLib::MethodTable<UserManager>&) {}

 private:
  void SendBatch();
  void ChangeBaseInfo(int32_t kind, const std::string& value, BoolCallback callback);
  static void DoPost(const std::string& url, const std::string& body,
                     std::function<void(bool, const std::string&)> reply);

  BoolCallback registerCallback_;
  std::vector<std::string> detailRequesCache_;
  std::map<std::string, std::vector<InfoCallback>> detailCacheCallback_;
  // Raised by ResetForTests so that replies to forgotten requests are dropped.
  uint64_t generation_ = 0;
};
