/*
 * Registers a guest with the web server, posts name and picture changes, and fetches other
 * players' details in batches. Requests go out through DoPost, and a reply envelope must carry SC
 * 1 to count as success. BaseInfo answers from the cache or queues the id; SendBatch posts the
 * queued ids, and OnGetPlayerBaseInfo fills the cache and runs the waiting callbacks. Registration
 * and batch requests remember the value of generation_ from when they were made, so their replies
 * are ignored once ResetForTests has raised it.
 */
#include "player/UserManager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "foundation/CTuple.h"
#include "foundation/FunHelper.h"
#include "foundation/JsonHelper.h"
#include "foundation/MessageItem.h"
#include "foundation/RandomHelper.h"
#include "framework/AppConst.h"
#include "framework/CacheDataManager.h"
#include "framework/MessageManger.h"
#include "framework/NetworkManager.h"
#include "framework/PathIds.h"
#include "framework/SchudleManger.h"
#include "framework/Util.h"
#include "framework/WWWResouceMannager.h"
#include "player/SDKManager.h"
#include "player/SampleDataKey.h"
#include "framework/ProjectDefine.h"
#include "framework/ProjectMessage.h"
#include "vantor/platform/Application.h"

namespace {

using ClientServerLib::FunHelper;
using ClientServerLib::JsonHelper;
using ClientServerLib::MessageItem;

// BaseInfo reads the cache under this key and OnGetPlayerBaseInfo writes under it, so both must
// build it here.
std::string DetailKey(const std::string& gameId) {
  return std::string(SampleDataKey::PlayerDetailCahce) + gameId;
}

// A reply envelope with SC 1.
bool IsOkReply(bool isOk, const std::string& text) {
  if (!isOk) return false;
  // A text that does not decode counts as a refusal, so callers get false instead of an exception.
  try {
    return JsonHelper::DecodeJosn<MessageItem<>>(text).SC == 1;
  } catch (const std::exception& e) {
    CFramework::Util::LogWarning(std::string("reply is no envelope: ") + e.what());
    return false;
  }
}

// The handler every callback of the manager runs under.
const std::function<void(const std::exception&)> ExceptionHandler = [](const std::exception& e) {
  UserManager::OnException(e);
};

}  // namespace

void UserManager::Init() {
  CFramework::NetworkManager::AddEvent<UserManager>(this);
}

void UserManager::DoPost(const std::string& url, const std::string& body,
                         std::function<void(bool, const std::string&)> reply) {
  // A poster that was put in replaces the web manager entirely, so that manager need not exist
  // then.
  if (Post) {
    Post(url, body, std::move(reply));
    return;
  }
  auto* www = CFramework::WWWResouceMannager::I();
  if (!www) {
    // No web manager any more (the game is ending): the caller still hears of the failure.
    if (reply) reply(false, "");
    return;
  }
  www->PostRequest(url, body, std::move(reply));
}

std::string UserManager::RandomName() {
  std::string name = "G_";
  // Each draw is added to the character '0', so 7 becomes '7'; a draw must stay below 10 to give a
  // digit.
  for (int i = 0; i < 6; ++i) name += static_cast<char>('0' + ClientServerLib::RandomHelper::Random(0, 10));
  return name;
}

std::string UserManager::RandomHeadPic() {
  return "01";
}

std::string UserManager::RandomGameId() {
  return std::to_string(ClientServerLib::RandomHelper::Random(100000, 999999));
}

void UserManager::InitPlayer() {
  // Fills in just what is empty, so calling this again keeps an existing name and picture.
  if (PlayerData::r().Name.empty()) PlayerData::w().Name = RandomName();
  if (PlayerData::r().HeadPic.empty()) PlayerData::w().HeadPic = RandomHeadPic();
}

void UserManager::OnException(const std::exception& e) {
  CFramework::Util::LogException(e);
}

// --- registration ---

void UserManager::Register(BoolCallback callback) {
  if (!PlayerData::r().GameId.empty()) {
    FunHelper::SafeInvoke(callback, true, ExceptionHandler);
    return;
  }
  registerCallback_ = callback;
  // Runs before the request is built, because the name and picture sent below are taken from the
  // player record.
  InitPlayer();
  const std::string deviceId = SDKManager::I() ? SDKManager::I()->GetMacAddr() : std::string();
  PlayerData::w().UniqueId = deviceId;
  // Without a device id nothing is posted. The stored callback is cleared first, so IsRegistering
  // is already false when the caller hears of the failure.
  if (deviceId.empty()) {
    registerCallback_ = nullptr;
    FunHelper::SafeInvoke(callback, false, ExceptionHandler);
    return;
  }
  const PlayerData& pd = PlayerData::r();
  Register_C2S request;
  request.UniqueId = deviceId;
  request.FromUniqueId = deviceId;
  request.AppId = vantor::Application::identifier();
  request.Name = pd.Name;
  request.HeadPic = pd.HeadPic;
  request.Email = "";
  request.Regplat = vantor::RuntimePlatformName(vantor::Application::platform());
  request.RegGame = vantor::Application::productName();
  request.RegChannel = std::string(ClientServerLib::EnumInfoOf<CFramework::GameChannel>().NameOf(
      static_cast<int64_t>(CFramework::AppConst::Channel)));
  request.UserType = 1;
  // The reply handler compares this copy with the current value: a request made at 0 is dropped,
  // without a callback, once a reset has raised the value to 1.
  const uint64_t generation = generation_;
  DoPost(ProjectDefine::Register(), JsonHelper::ToJson(request),
         [this, generation](bool ok, const std::string& text) {
           if (generation == generation_) OnRegiserCallback(ok, text);
         });
}

void UserManager::OnRegiserCallback(bool isOk, const std::string& data) {
  if (!PlayerData::r().GameId.empty()) {
    // Registered meanwhile by other means: the reply is not applied, but the waiting caller
    // learns that the player is registered instead of waiting for ever.
    BoolCallback callback = std::move(registerCallback_);
    registerCallback_ = nullptr;
    FunHelper::SafeInvoke(callback, true, ExceptionHandler);
    return;
  }
  // Stays false for a failed post, an undecodable text, another SC, a missing record or an unsafe
  // game id; all of these still reach the message and the callback below.
  bool result = false;
  if (isOk) {
    try {
      auto reply = JsonHelper::DecodeJosn<MessageItem<std::shared_ptr<PlayerData>>>(data);
      if (reply.SC == 1 && reply.A && CFramework::IsSafeId(reply.A->GameId)) {
        // Saved with the record: a GameId kept only in memory would be lost on quitting, and
        // the next start would register the player a second time.
        PlayerData& pd = PlayerData::w();
        pd.GameId = reply.A->GameId;
        pd.InviteCode = reply.A->InviteCode;
        pd.FromPeople = reply.A->FromPeople;
        pd.Name = reply.A->Name;
        result = true;
      } else if (reply.SC == 1) {
        CFramework::Util::LogWarning("registration reply without a usable game id");
      }
    } catch (const std::exception& e) {
      CFramework::Util::LogWarning(std::string("registration reply does not read: ") + e.what());
    }
  }
  // Sent on failure as well, and before the caller's callback runs.
  CFramework::MessageManger::SendMessage(ProjectMessage::RegistFinish, ClientServerLib::Object(result));
  // Taken out and cleared before the call, so a callback that calls Register again does not have
  // its new entry wiped afterwards.
  BoolCallback callback = std::move(registerCallback_);
  registerCallback_ = nullptr;
  FunHelper::SafeInvoke(callback, result, ExceptionHandler);
}

// --- name and picture ---

void UserManager::ChangeBaseInfo(int32_t kind, const std::string& value, BoolCallback callback) {
  // A names the player, B the field (1 for the name, 2 for the picture) and C the new value.
  // PlayerData is only read here, so a success does not by itself change the local name or
  // picture.
  ClientServerLib::CTuple<std::string, int32_t, std::string> body;
  body.A = PlayerData::r().GameId;
  body.B = kind;
  body.C = value;
  // The callback travels inside the reply handler rather than in a member, so several changes can
  // wait at once and ResetForTests does not cancel them.
  DoPost(ProjectDefine::ChangeBaseInfo(), JsonHelper::ToJson(body),
         [callback = std::move(callback)](bool ok, const std::string& text) {
           FunHelper::SafeInvoke(callback, IsOkReply(ok, text), ExceptionHandler);
         });
}

void UserManager::ChangeName(const std::string& name, BoolCallback callback) {
  ChangeBaseInfo(1, name, std::move(callback));
}

void UserManager::ChangeHeadPic(const std::string& path, BoolCallback callback) {
  ChangeBaseInfo(2, path, std::move(callback));
}

// --- other players' details ---

void UserManager::BaseInfo(const std::string& gameId, InfoCallback callback) {
  std::shared_ptr<UserBaseInfo> cached;
  try {
    cached = CFramework::CacheDataManager::I()->GetCacheObj<std::shared_ptr<UserBaseInfo>>(DetailKey(gameId),
                                                                                           nullptr);
  } catch (const std::exception& e) {
    OnException(e);  // something else under the key: asked for again below
  }
  if (cached) {
    // Runs before BaseInfo returns, so callers must be ready for the answer within the call
    // itself.
    FunHelper::SafeInvoke(callback, *cached, ExceptionHandler);
    return;
  }
  // The first id in an empty queue starts the timer, so this test has to come before the id is
  // added. Ids asked for until it fires share one post: "101", "102" and "101" again give a post
  // with two ids, and two callbacks waiting for "101".
  if (detailRequesCache_.empty()) {
    const uint64_t generation = generation_;
    CFramework::SchudleManger::I()->NextFrame(kBatchFrames,
                                              CFramework::SchudleManger::Action([this, generation] {
                                                if (generation == generation_) SendBatch();
                                              }));
  }
  if (std::find(detailRequesCache_.begin(), detailRequesCache_.end(), gameId) == detailRequesCache_.end()) {
    detailRequesCache_.push_back(gameId);
  }
  // Kept apart from the queue, so an id whose post is still under way may be queued again; the
  // first reply that lists it serves every callback waiting by then.
  detailCacheCallback_[gameId].push_back(std::move(callback));
}

void UserManager::SendBatch() {
  if (detailRequesCache_.empty()) return;
  // Emptied before posting, so that the next BaseInfo call finds an empty queue and starts a new
  // batch.
  std::vector<std::string> ids = std::move(detailRequesCache_);
  detailRequesCache_.clear();
  const uint64_t generation = generation_;
  DoPost(ProjectDefine::GetPlayersBaseInfo(), JsonHelper::ToJson(ids),
         [this, generation](bool ok, const std::string& text) {
           if (generation == generation_) OnGetPlayerBaseInfo(ok, text);
         });
}

void UserManager::OnGetPlayerBaseInfo(bool isOk, const std::string& json) {
  // A failed batch keeps its callbacks waiting: a later request for the id asks again.
  if (!isOk) return;
  MessageItem<std::vector<UserBaseInfo>> reply;
  try {
    reply = JsonHelper::DecodeJosn<MessageItem<std::vector<UserBaseInfo>>>(json);
  } catch (const std::exception& e) {
    CFramework::Util::LogWarning(std::string("base info reply does not read: ") + e.what());
    return;
  }
  // A refused or empty reply leaves all callbacks waiting, and an id missing from a good reply
  // keeps its own.
  if (reply.SC != 1 || reply.A.empty()) return;
  for (const UserBaseInfo& info : reply.A) {
    auto shared = std::make_shared<UserBaseInfo>(info);
    // Cached before the waiting callbacks are looked up, so details that nobody waits for any more
    // are kept too.
    CFramework::CacheDataManager::I()->Cache(DetailKey(info.GameId), ClientServerLib::Object(shared),
                                             kDetailCacheSeconds, true);
    auto it = detailCacheCallback_.find(info.GameId);
    if (it == detailCacheCallback_.end()) continue;
    // Out of the map first: a callback may ask again (and is then served from the cache).
    std::vector<InfoCallback> callbacks = std::move(it->second);
    detailCacheCallback_.erase(it);
    for (auto& callback : callbacks) FunHelper::SafeInvoke(callback, *shared, ExceptionHandler);
  }
}

size_t UserManager::WaitingCallbacks(const std::string& gameId) const {
  auto it = detailCacheCallback_.find(gameId);
  return it == detailCacheCallback_.end() ? 0 : it->second.size();
}

void UserManager::ResetForTests() {
  // Disowns scheduled batches and posted requests still under way; clearing the members alone
  // would let an old reply act on the new state.
  ++generation_;
  registerCallback_ = nullptr;
  detailRequesCache_.clear();
  detailCacheCallback_.clear();
}
