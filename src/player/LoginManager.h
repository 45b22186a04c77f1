#pragma once
// The login manager: at start-up it opens the account of the last saved login, or "Guest";
// besides that it holds the server account functions: guest login over the game server
// connection, automatic login of a saved social account, the comparison of the game record's
// version with the server's and its upload or download, linking the account to a social login
// (with a copy of the guest's files), the upload of a player picture, and the return to the
// guest. No screen calls these yet.
//
//   LoginManager::I().OutInit();   // the account store, game database and records are usable
//   LoginManager::I().CheckSyncData([](bool ok) { ... });
//
// Web replies that are not a reply envelope count as failed calls. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/Reflection.h"
#include "foundation/SingleSysObj.h"
#include "vantor/assets/Sprite.h"

class UserBaseInfo;

class LoginManager : public ClientServerLib::SingleSysObj<LoginManager> {
  friend class ClientServerLib::SingleSysObj<LoginManager>;

 public:
  static constexpr const char* kGuestId = "Guest";
  using BoolCallback = std::function<void(bool ok)>;
  using LoginCallback = std::function<void(bool ok, const std::string& message)>;

  // Registers on the message bus of the running world (which makes the bus) and on the game
  // server connection's handlers (the login reply).
  void Init() override;
  // Opens the saved login's account; "Guest" when none is saved or the saved id cannot name
  // an account folder. False when the account could not be opened.
  bool OutInit();
  // Binds the login reply to the game server connection of the current run (start-up does it;
  // binding again replaces the earlier binding).
  void BindConnection();
  // The account OutInit opens.
  static std::string StartAccountId();

  // What login needs of the shell above it, handed over at start-up (StartMain): the loading
  // mask (shown with its time-out in seconds, or hidden) and the version check that runs before
  // each login and then calls `then`. Unset, no mask shows and the login goes on at once.
  static inline std::function<void(bool show, float timeout)> ShowLoadingHook;
  static inline std::function<void(std::function<void()> then)> VersionCheckHook;

  // --- accounts ---
  void LogoutFB(BoolCallback callback);
  void FBLogin(LoginCallback callback) { loginCallback = std::move(callback); }
  void OnFBLoginClick() {}
  void GetUserInfo() {}
  void DoSampleFBLogin(int32_t code, const std::map<std::string, std::string>& dic);
  void DoConnectFacebook(const UserBaseInfo& baseInfo, BoolCallback callback);
  // Uploads the picture as JPEG; on success keeps it in the picture cache under the digest the
  // server answered (32 hexadecimal digits; any other answer is a failed upload) and calls
  // back (true, digest).
  void UpLoadHeadPicToMyServer(const vantor::Texture* texture, LoginCallback callback);
  // Copies the guest's account and database folders to the account id (replacing what is
  // there). An id that cannot name a folder copies nothing (false); the guest's own id copies
  // and deletes nothing.
  bool DoDataCopy(const std::string& facebookUniqueId);

  // --- login over the game server connection ---
  void DoGustLogin(LoginCallback callback);
  bool DoCheckAutoLogin(LoginCallback callback);
  void OnReciveLoginMessage(int id, std::string json);
  void DoOtherInit();
  void SendReisterMessage(int useType, const std::string& uniqueId, const std::string& name,
                          const std::string& headpic, const std::string& eamil) {}
  void SendLoginMessage(const std::string& uniqueId, const std::string& gameId, int64_t dataVersion);

  // --- the game record and the server ---
  void SyncPlayerData(int dir, const std::map<std::string, std::string>& userData);
  void Do_S2C_Aync(BoolCallback callback);
  void Do_C2S_Aync(BoolCallback callback);
  void GetServerPalyerDataVersion(std::function<void(bool ok, int64_t version)> callbacks);
  // Brings the game record and the server's copy to the same version, the higher one winning.
  // Equal versions finish as success, a failed version query as failure.
  void CheckSyncData(BoolCallback syncCallback);

  bool StartCheckSyncFinish() const { return startCheckSyncFinish_; }

  LoginCallback loginCallback;

  static void TwMethods(ClientServerLib::MethodTable<LoginManager>& t);

 private:
  LoginManager() = default;
  void RegisterOnBus();
  void ConnectAndLogin(const std::string& uniqueId, const std::string& gameId);
  void CallLogin(bool ok, const std::string& message);

  bool startCheckSyncFinish_ = false;
  std::string uniqueId_;
};
