#pragma once
// The datagram channel's manager: starts the client, sends text (kind 1) and byte (kind 2)
// messages, and hands received text messages to one handler per id. Sends are dropped while
// the network is off (networkEnable). Logs carry ids and lengths, not the texts. Main thread.
#include <map>
#include <memory>
#include <span>
#include <string>

#include "framework/MyUdpClient.h"
#include "framework/SingleObject.h"
#include "vantor/core/Delegate.h"

namespace CFramework {

using UdpStringAction = vantor::Delegate<void(const std::string& data)>;

class UdpNetWorkManager : public SingleObject<UdpNetWorkManager> {
 public:
  static constexpr uint8_t kTextKind = 1;
  static constexpr uint8_t kBytesKind = 2;

  // Makes and starts the client (an address that does not parse or a port that cannot be
  // bound throws, and no client is kept).
  void Init(const std::string& ip, int serverPort, int localPort);

  // The first registration of an id stays.
  void AddStringEvent(int id, UdpStringAction action);
  void RemoveStringEvent(int id);
  void SendMessage(int id, const std::string& data);
  void SendMessage(int id, std::span<const uint8_t> data);
  void OnReveMessage(int id, ByteBuffer& buffer);
  void BoradCastStringMessage(int id, const std::string& data);
  void InitNetworkState();

  MyUdpClient* client() { return client_.get(); }
  const std::map<int, UdpStringAction>& StringEvents() const { return stringMesageEvent; }

  float heartBeatTime = 30;
  float SendheartBetIntervalTime = 0;
  bool isCheckHeart = false;
  bool networkEnable = true;
  float checkNetworkRate = 60;
  float nowCheckNetIntervalTime = 0;
  vantor::Delegate<void()> onNetworkDisconnect;
  vantor::Delegate<void()> onNetworkConnect;

  void Update() override;
  void OnDestroy() override;

 private:
  void Send(ByteBuffer& buffer);

  std::unique_ptr<MyUdpClient> client_;
  std::map<int, UdpStringAction> stringMesageEvent;
};

}  // namespace CFramework
