#pragma once
// The code tables of the game-server connection: socket events that the TCP client queues for
// the main thread, the server's message ids and the reply states of the reply envelope's SC.
#include <cstdint>

namespace CFramework {

class NetWorkProtocal {
 public:
  static constexpr int Connect = 100;
  static constexpr int ConnectError = 101;
  static constexpr int Exception = 103;
  static constexpr int Disconnect = 104;
  static constexpr int NetMessage = 105;
  // The server's heartbeat code: a message with it is not dispatched.
  static constexpr int HeartBet = 106;

  // True for the socket events 100, 101, 103 and 104.
  static constexpr bool isNetProtocal(int id) {
    return id == Connect || id == ConnectError || id == Exception || id == Disconnect;
  }
};

class NetMessage {
 public:
  static constexpr int Register = 1;
  static constexpr int Login = 2;
  static constexpr int CommitFriendInviteCode = 3;
  static constexpr int GetInvitReward = 4;
  static constexpr int HeartBet = 5;
  static constexpr int UpdatePlayerDetail = 6;
  static constexpr int GetPlayerDetail = 7;
  static constexpr int LoginOut = 8;
  static constexpr int GetRankList = 9;
  static constexpr int RealTimeSync_C2S = 10;
  static constexpr int RealTimeSync_S2C = 11;
  static constexpr int PlayerGetRankRward = 12;
  static constexpr int GetPlayerFriends = 14;
  static constexpr int GetPlayerAllMessage = 15;
  static constexpr int PlayerMessage = 16;
  static constexpr int PlayerOpretionMessage = 17;
  static constexpr int PlayerChangeRelation = 18;
  static constexpr int ReConnectServer = 19;
  static constexpr int SearchPlayer = 20;
  static constexpr int LikeOtherPlayer = 21;
  static constexpr int ForceOfflinePlayer = 22;
  static constexpr int GetConfigFiles = 23;
  static constexpr int GetPlayersGameInfo = 24;
  static constexpr int GetSpecilBounds = 25;
  static constexpr int BroadcastMessage = 26;
  static constexpr int CopyDataGustToFB = 31;
  static constexpr int BatchPlayerMessage = 32;
  static constexpr int GetRecommonFriends = 33;
  static constexpr int GetFirstLoginReward = 34;
  static constexpr int PlayerChangeRoom = 35;
  static constexpr int PlayerChatMessage = 36;
};

class NetMsgState {
 public:
  static constexpr int Fail = 0;
  static constexpr int Success = 1;
  static constexpr int ServerNotifi = 2;
};

}  // namespace CFramework
