// The login manager's server account functions: logins, the game record's synchronisation,
// the social link and the picture upload.
#include <filesystem>
#include <map>

#include "foundation/EncryptHelper.h"
#include "foundation/CTuple.h"
#include "foundation/FileHelper.h"
#include "foundation/JsonHelper.h"
#include "foundation/MessageItem.h"
#include "foundation/ObjectHelper.h"
#include "framework/GameDataBaseManger.h"
#include "framework/MessageManger.h"
#include "framework/NetWorkProtocal.h"
#include "framework/NetworkManager.h"
#include "framework/PathIds.h"
#include "framework/Util.h"
#include "framework/WWWResouceMannager.h"
#include "player/AccountDataManager.h"
#include "player/LoginManager.h"
#include "player/LoginSaveInfo.h"
#include "player/PDM.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"
#include "player/SDKManager.h"
#include "player/UserManager.h"
#include "framework/ProjectDefine.h"
#include "framework/ProjectMessage.h"
#include "vantor/assets/ImageEncode.h"
#include "vantor/io/AtomicFile.h"

using ClientServerLib::CTuple;
using ClientServerLib::JsonHelper;
using ClientServerLib::MessageItem;
using ClientServerLib::ObjectHelper;
using CFramework::MessageManger;
using CFramework::NetworkManager;
using CFramework::Util;
using CFramework::WWWResouceMannager;

namespace {

void ShowLoading(bool show, float timeout) {
  // The hook is optional: with none installed, a request to show or hide the loading screen is
  // dropped.
  if (LoginManager::ShowLoadingHook) LoginManager::ShowLoadingHook(show, timeout);
}

// The same number serves both directions: SendLoginMessage sends under it, and TwMethods binds the
// reply handler to it.
constexpr int kLoginMessage = 2;
constexpr int kGetConfigFiles = 23;

// The reply envelope in `text`, or none when the call failed or the text is no envelope.
template <class Envelope>
std::optional<Envelope> Decode(bool ok, const std::string& text, const char* what) {
  if (!ok) return std::nullopt;
  // The exception is caught here so that it does not escape into the network callback. Callers see
  // a failed call and a malformed reply as the same empty optional; `what` only names the call in
  // the warning.
  try {
    return JsonHelper::DecodeJosn<Envelope>(text);
  } catch (const std::exception& e) {
    Util::LogWarning(std::string(what) + ": the reply is not a reply envelope (" + e.what() + ")");
    return std::nullopt;
  }
}

// Replaces `to` with a copy of `from`. A folder copied onto itself is left alone: clearing the
// target first would delete the very files to be copied.
void CopyFolderOver(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  // With an error code passed, the filesystem queries below answer false on an error instead of
  // throwing.
  std::error_code ec;
  // Compares the spelling only, so it also works for folders that do not exist: "a/./b" and "a/b"
  // normalise to the same path.
  if (fs::path(from).lexically_normal() == fs::path(to).lexically_normal()) return;
  // Catches what the spelling cannot show, such as one folder reached through a link. The two
  // existence checks come first because equivalence is only defined for paths that exist.
  if (fs::exists(from, ec) && fs::exists(to, ec) && fs::equivalent(from, to, ec)) return;
  // Removing the old target makes this a replacement and not a merge: files that the source lacks
  // do not survive in the target.
  if (fs::exists(to, ec)) fs::remove_all(to, ec);
  if (fs::exists(from, ec)) ClientServerLib::FileHelper::CopyDirectory(from, to);
}

}  // namespace

void LoginManager::TwMethods(ClientServerLib::MethodTable<LoginManager>& t) {
  t.Method("OnReciveLoginMessage", &LoginManager::OnReciveLoginMessage,
           ClientServerLib::NetMsgHandlerAttribute(kLoginMessage));
}

// Reports to the callback of whichever login stored one last. It is not cleared here, so a further
// login reply would call it again.
void LoginManager::CallLogin(bool ok, const std::string& message) {
  if (loginCallback) loginCallback(ok, message);
}

void LoginManager::DoSampleFBLogin(int32_t code, const std::map<std::string, std::string>& dic) {
  (void)code;
  (void)dic;
  ShowLoading(true, 10);
}

void LoginManager::LogoutFB(BoolCallback callback) {
  // The order matters: the guest account is opened first, so that the blank GameId lands in the
  // guest's record and not in that of the account being left.
  PDM::ChangeAccount(kGuestId);
  PlayerData::w().GameId = "";
  // Saves the ids of the record now loaded. The empty GameId makes a later DoCheckAutoLogin
  // decline, so the next start does not return to the account just left.
  LoginSaveInfo::Save();
  ShowLoading(true, 10);
  // The registration's own result is ignored. The local switch to the guest is already done by
  // then, so the callback receives true either way, and it runs before FBLogout is sent.
  UserManager::I().Register([callback](bool) {
    ShowLoading(false, 0);
    if (callback) callback(true);
    MessageManger::SendMessage(ProjectMessage::FBLogout);
  });
}

// Links the social account on the server and then opens it locally. The callback receives true
// only when the reply was accepted and the account change succeeded.
void LoginManager::DoConnectFacebook(const UserBaseInfo& baseInfo, BoolCallback callback) {
  WWWResouceMannager::I()->PostRequest(
      ProjectDefine::ConnectFacebook(), JsonHelper::ToJson(baseInfo), [this, callback](bool ok, const std::string& text) {
        bool result = false;
        auto reply = Decode<MessageItem<UserBaseInfo, bool>>(ok, text, "account link");
        // The id is checked before either step below uses it, because both the copy and the
        // account change turn it into folder names.
        if (reply && reply->SC == 1 && CFramework::IsSafeId(reply->A.UniqueId)) {
          if (reply->B) {
            // The copy works on files, so changes still held in memory must be written out first
            // or the linked account would start without them.
            PDM::Save();
            DoDataCopy(reply->A.UniqueId);
          }
          // Has to follow the copy, so that the account is opened on the copied files and not on
          // the ones they replace.
          if (PDM::ChangeAccount(reply->A.UniqueId)) {
            // The server's identity fields are filled in after the change, because ChangeAccount
            // clears the loaded PlayerData and would discard them.
            PlayerData& data = PlayerData::r();
            data.UniqueId = reply->A.UniqueId;
            data.GameId = reply->A.GameId;
            data.Name = reply->A.Name;
            data.HeadPic = reply->A.HeadPic;
            PlayerData::w().UserType = reply->A.UserType;
            result = true;
          }
        }
        if (callback) callback(result);
      });
}

// Puts the guest's account folder and database folder in place of those of the given account. The
// result tells whether the id was accepted; the folder copies themselves report nothing back.
bool LoginManager::DoDataCopy(const std::string& facebookUniqueId) {
  // The id comes from the server and names folders: it must be a plain id.
  if (!CFramework::IsSafeId(facebookUniqueId)) {
    Util::LogError("account copy refused: the account id cannot name a folder");
    return false;
  }
  // The guest's own id: there is nothing to copy, and nothing may be deleted.
  if (facebookUniqueId == kGuestId) return true;
  const std::string accounts = CFramework::AccountDataManager::AccountDataDir();
  CopyFolderOver(accounts + kGuestId, accounts + facebookUniqueId);
  const std::string bases = CFramework::GameDataBaseManger::DataBaseDir();
  CopyFolderOver(bases + kGuestId, bases + facebookUniqueId);
  return true;
}

void LoginManager::UpLoadHeadPicToMyServer(const vantor::Texture* texture, LoginCallback callback) {
  // A null texture becomes an empty byte list, and the upload request is still made. The callback
  // captures the bytes because they are needed again once the reply arrives.
  std::vector<uint8_t> jpeg = texture ? vantor::EncodeToJPG(*texture) : std::vector<uint8_t>{};
  WWWResouceMannager::I()->UpLoadPic(
      ProjectDefine::UploadHeadPicUrl(), jpeg, [jpeg, callback](bool ok, const std::string& digest) {
        // The digest names the cached file: anything but a plain digest is a failed upload.
        if (!ok || !ClientServerLib::EncryptHelper::IsDigestText(digest)) {
          if (callback) callback(false, "");
          return;
        }
        const std::string dir = ProjectDefine::HeadPicLocalCacheDir();
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // The cached file takes the digest the server returned, the same text the callback
        // receives, so the caller can find the picture under that name.
        vantor::WriteFileAtomic(dir + digest + ".jpg", jpeg);
        if (callback) callback(true, digest);
      });
}

// Connects first, then lets the version check run, then sends one of two messages. An empty gameId
// means the player has no server account yet and is registered; otherwise the existing account
// logs in.
void LoginManager::ConnectAndLogin(const std::string& uniqueId, const std::string& gameId) {
  NetworkManager::I()->SendConnect(
      [this, uniqueId, gameId](bool ok) {
        if (!ok) {
          CallLogin(false, "");
          return;
        }
        // Captures the ids by value, since the version check may keep this function and run it
        // after the connect callback has returned.
        auto login = [this, uniqueId, gameId] {
          if (gameId.empty()) {
            SendReisterMessage(1, uniqueId, PlayerData::r().Name, PlayerData::r().HeadPic, "");
          } else {
            SendLoginMessage(uniqueId, gameId, PlayerGD::r().Version);
          }
        };
        // The hook receives the login as a function and decides when, or whether, it continues.
        // Without a hook the login goes out at once.
        if (VersionCheckHook) {
          VersionCheckHook(login);
        } else {
          login();
        }
      },
      true);
}

void LoginManager::DoGustLogin(LoginCallback callback) {
  loginCallback = std::move(callback);
  uniqueId_ = SDKManager::I()->GetMacAddr();
  PlayerData& data = PlayerData::r();
  // Filled in only when empty, so a returning player keeps the name and picture. This must precede
  // ConnectAndLogin, whose registration message sends both.
  if (data.Name.empty()) data.Name = UserManager::I().RandomName();
  if (data.HeadPic.empty()) data.HeadPic = UserManager::I().RandomHeadPic();
  ConnectAndLogin(uniqueId_, data.GameId);
}

// False means that no connection was started and the callback will not be called for this attempt.
// True means only that the attempt began; its outcome arrives through the callback.
bool LoginManager::DoCheckAutoLogin(LoginCallback callback) {
  loginCallback = std::move(callback);
  std::shared_ptr<LoginSaveInfo> info = LoginSaveInfo::Get();
  // Only a saved social login (type 2) with both ids qualifies; a saved guest login is left to
  // DoGustLogin.
  if (!info || info->GameId.empty() || info->UniqueId.empty() || info->UserType != 2) return false;
  ConnectAndLogin(info->UniqueId, info->GameId);
  return true;
}

// Only sends the request. The answer arrives separately in OnReciveLoginMessage, which is where
// the stored callback is called.
void LoginManager::SendLoginMessage(const std::string& uniqueId, const std::string& gameId, int64_t dataVersion) {
  std::map<std::string, ClientServerLib::Object> body = {
      {"UniqueId", ClientServerLib::Object(uniqueId)},
      {"GameId", ClientServerLib::Object(gameId)},
      {"Version", ClientServerLib::Object(dataVersion)}};
  NetworkManager::I()->SendStringMessage(kLoginMessage, JsonHelper::ToJson(body));
}

void LoginManager::OnReciveLoginMessage(int id, std::string json) {
  (void)id;
  // The message has arrived, so there is no transport failure to pass on and the first argument is
  // simply true.
  auto reply = Decode<MessageItem<PlayerData, PlayerGD>>(true, json, "login");
  if (!reply || reply->SC != 1) {
    CallLogin(false, "Login error!");
    return;
  }
  ObjectHelper::LCBFN(&reply->A, &PlayerData::r());
  ObjectHelper::LCBFN(&reply->B, &PlayerGD::r());
  // Has to run after both parts of the reply are taken in, because it reads the loaded PlayerData
  // and PlayerGD.
  DoOtherInit();
  NetworkManager::I()->SendStringMessage(kGetConfigFiles, "");
  // The login is complete: the caller hears of it (the login paths have no other success).
  CallLogin(true, "");
}

void LoginManager::DoOtherInit() {
  PlayerGD& gd = PlayerGD::r();
  const ClientServerLib::DateTime t = gd.LGSBT;
  // Relabels the time as UTC without converting it: the clock fields stay and the milliseconds
  // become 0. For example 10:15:30.250 turns into 10:15:30.000 UTC, whatever the local time zone
  // is.
  gd.LGSBT = ClientServerLib::DateTime(t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second(), 0,
                                       ClientServerLib::DateTimeKind::Utc);
  const PlayerData& data = PlayerData::r();
  // Records the account that has just logged in, which is what DoCheckAutoLogin reads at a later
  // start.
  LoginSaveInfo::Save(data.UniqueId, data.GameId, data.UserType);
}

// Direction 1 uploads and 0 downloads; other values do nothing. No callback is passed, so a
// success shows only in the SyncDataFinish messages and a failure is not announced.
void LoginManager::SyncPlayerData(int dir, const std::map<std::string, std::string>& userData) {
  (void)userData;
  if (dir == 1) {
    Do_C2S_Aync(nullptr);
  } else if (dir == 0) {
    Do_S2C_Aync(nullptr);
  }
}

void LoginManager::Do_S2C_Aync(BoolCallback callback) {
  const PlayerData& data = PlayerData::r();
  if (data.GameId.empty() || data.UniqueId.empty()) {
    if (callback) callback(false);
    return;
  }
  WWWResouceMannager::I()->PostRequest(
      ProjectDefine::DownloadPlayerGameDatas(), JsonHelper::ToJson(*CTuple<>::Create(data.GameId, data.UniqueId)),
      [callback](bool ok, const std::string& text) {
        auto reply = Decode<MessageItem<SyncData, int64_t>>(ok, text, "game record download");
        bool result = false;
        if (reply && reply->SC == 1) {
          try {
            PlayerGD::r().SetFromSyncData(&reply->A);
            // Set after the data has been taken in. If SetFromSyncData throws, this line is
            // skipped, so the version the server sent is not claimed for a record that could not
            // be read.
            PlayerGD::w().Version = reply->B;
            result = true;
          } catch (const std::exception& e) {
            Util::LogWarning(std::string("game record download unreadable: ") + e.what());
          }
        }
        if (callback) callback(result);
        if (result) MessageManger::SendMessage(ProjectMessage::SyncDataFinish_S2C);
      });
}

void LoginManager::Do_C2S_Aync(BoolCallback callback) {
  const PlayerData& data = PlayerData::r();
  if (data.GameId.empty() || data.UniqueId.empty()) {
    if (callback) callback(false);
    return;
  }
  const PlayerGD& gd = PlayerGD::r();
  // The elements are positional, so their order is part of the request format. The body is a
  // snapshot: changes made while the upload is under way are not in it.
  auto body = CTuple<>::Create(data.GameId, data.UniqueId, gd.GetSyncData(), gd.Version);
  WWWResouceMannager::I()->PostRequest(
      ProjectDefine::UploadPlayerGameDatas(), JsonHelper::ToJson(*body), [callback](bool ok, const std::string& text) {
        auto reply = Decode<MessageItem<>>(ok, text, "game record upload");
        const bool result = reply && reply->SC == 1;
        if (callback) callback(result);
        if (result) MessageManger::SendMessage(ProjectMessage::SyncDataFinish_C2S);
      });
}

// The version means something only when ok is true; each failure passes 0 with ok false.
void LoginManager::GetServerPalyerDataVersion(std::function<void(bool ok, int64_t version)> callbacks) {
  const PlayerData& data = PlayerData::r();
  if (data.UniqueId.empty()) {
    if (callbacks) callbacks(false, 0);
    return;
  }
  WWWResouceMannager::I()->PostRequest(
      ProjectDefine::GetServerPlayerDataVersion(),
      JsonHelper::ToJson(*CTuple<>::Create(data.GameId, data.UniqueId)), [callbacks](bool ok, const std::string& text) {
        auto reply = Decode<MessageItem<int64_t>>(ok, text, "game record version");
        if (reply && reply->SC == 1) {
          if (callbacks) callbacks(true, reply->A);
        } else if (callbacks) {
          callbacks(false, 0);
        }
      });
}

// The higher version wins: local 5 against server 8 downloads, local 9 against server 8 uploads,
// and 8 against 8 moves nothing.
void LoginManager::CheckSyncData(BoolCallback syncCallback) {
  auto done = [this, syncCallback](bool ok) {
    // Marks that the check has ended, not that it succeeded; it is set on failure too.
    startCheckSyncFinish_ = true;
    if (syncCallback) syncCallback(ok);
  };
  // Without a GameId there is no server record to compare with, which counts as success.
  if (PlayerData::r().GameId.empty()) {
    done(true);
    return;
  }
  GetServerPalyerDataVersion([this, done](bool ok, int64_t serverVersion) {
    // A caller waiting for the check hears of its end in every case: equal versions are a
    // success with nothing to move, a failed query a failure.
    if (!ok) {
      done(false);
      return;
    }
    // Read when the reply arrives and not when the question was sent, so changes made in between
    // count.
    const int64_t local = PlayerGD::r().Version;
    if (local < serverVersion) {
      // Passing `done` along delays the finished flag until the transfer itself has ended.
      Do_S2C_Aync(done);
    } else if (local > serverVersion) {
      Do_C2S_Aync(done);
    } else {
      done(true);
    }
  });
}
