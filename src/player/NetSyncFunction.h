#pragma once
// Named data sent to and asked of the game server in real time, over the game server
// connection: RealTimeSync_C2S carries {"SC": code, "SD": data}; RealTimeSync_S2C asks for the
// data filed under a code ({"A": code}) and answers with a reply envelope holding it in A.
//
//   NetSyncFunction::Sync_C2S("Puzzle", progress);
//   NetSyncFunction::Sync_S2C<Progress>("Puzzle", [](bool ok, const Progress& p) { ... });
//
// Sync_S2C always calls back exactly once: with (true, A) for a reply of state 1, else with
// (false, a default T): a refused state, the time-out after 10 s, no connection, or a reply
// that is no envelope of a T. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "foundation/CTuple.h"
#include "foundation/JsonHelper.h"
#include "foundation/MessageItem.h"
#include "framework/NetWorkProtocal.h"
#include "framework/NetworkManager.h"
#include "framework/Util.h"

class NetSyncFunction {
 public:
  static constexpr float kReplySeconds = 10.0f;

  // {"SC": syncCode, "SD": the JSON of syncData} (null data: "SD":null).
  template <class T>
  static std::string GetSendJson(const std::string& syncCode, const T& syncData) {
    using ClientServerLib::JsonHelper;
    std::string data = JsonHelper::ToJson(syncData);
    if (data.empty()) data = "null";
    return "{\"SC\":" + JsonHelper::ToJson(syncCode) + ",\"SD\":" + data + "}";
  }

  template <class T>
  static void Sync_C2S(const std::string& code, const T& data) {
    CFramework::NetworkManager::I()->SendStringMessage(CFramework::NetMessage::RealTimeSync_C2S,
                                                       GetSendJson(code, data));
  }

  template <class T>
  static void Sync_S2C(const std::string& code, std::function<void(bool ok, const T& data)> action) {
    using ClientServerLib::JsonHelper;
    const std::string request = JsonHelper::ToJson(*ClientServerLib::CTuple<>::Create(code));
    CFramework::NetworkManager::I()->SendStringMessage(
        CFramework::NetMessage::RealTimeSync_S2C, request,
        [action](int, const std::string& json) {
          std::optional<ClientServerLib::MessageItem<T>> reply;
          try {
            reply = JsonHelper::DecodeJosn<ClientServerLib::MessageItem<T>>(json);
          } catch (const std::exception&) {
            // The length only: the text may carry player data.
            CFramework::Util::LogWarning("real-time sync: a reply of " + std::to_string(json.size()) +
                                         " bytes is no reply envelope");
          }
          if (!action) return;
          if (reply && reply->SC == 1) {
            action(true, reply->A);
          } else {
            action(false, T{});
          }
        },
        kReplySeconds);
  }
};
