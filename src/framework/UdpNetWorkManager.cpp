/*
 * Frames outgoing messages and routes incoming text to its handler. A message is written as id,
 * kind and payload, and passed to the client in one piece. Incoming data comes back through the
 * client's onReceveData, is narrowed to text by OnReveMessage and reaches the handler for its id.
 * Init must come before sending, and Update must keep running to drive the client.
 */
#include "framework/UdpNetWorkManager.h"

#include <stdexcept>

#include "framework/Util.h"
#include "vantor/platform/Application.h"

namespace CFramework {

void UdpNetWorkManager::Init(const std::string& ip, int serverPort, int localPort) {
  // The old client is released first, so its local port can be bound again. The new one is kept
  // only once its own Init has succeeded; a throw leaves client_ null.
  if (client_) client_->Release();
  client_.reset();
  auto made = std::make_unique<MyUdpClient>();
  made->Init(ip, serverPort, localPort);
  made->onReceveData = [this](int id, ByteBuffer& buffer) { OnReveMessage(id, buffer); };
  client_ = std::move(made);
  SendheartBetIntervalTime = heartBeatTime;
  isCheckHeart = true;
  nowCheckNetIntervalTime = checkNetworkRate;
}

// To replace a handler, call RemoveStringEvent first.
void UdpNetWorkManager::AddStringEvent(int id, UdpStringAction action) {
  stringMesageEvent.try_emplace(id, std::move(action));
}

void UdpNetWorkManager::RemoveStringEvent(int id) {
  stringMesageEvent.erase(id);
}

// Needs a client; both SendMessage overloads check for one.
void UdpNetWorkManager::Send(ByteBuffer& buffer) {
  client_->SendMessage(&buffer);
}

void UdpNetWorkManager::SendMessage(int id, const std::string& data) {
  if (!client_ || !networkEnable) return;
  ByteBuffer buffer;
  try {
    // The id travels in 16 bits, so it must lie between 0 and 65535 to arrive unchanged.
    buffer.WriteShort(static_cast<uint16_t>(id));
    buffer.WriteByte(kTextKind);
    buffer.WriteString(data);
  } catch (const std::length_error& e) {
    // Send comes after the try block, so a message that does not fit is dropped whole.
    Util::LogError("udp text message id:" + std::to_string(id) + " not sent: " + e.what());
    return;
  }
  Util::LogWarning(" ----->>>>send data to server id:" + std::to_string(id) +
                   " length:" + std::to_string(data.size()));
  Send(buffer);
}

void UdpNetWorkManager::SendMessage(int id, std::span<const uint8_t> data) {
  if (!client_ || !networkEnable) return;
  ByteBuffer buffer;
  try {
    buffer.WriteShort(static_cast<uint16_t>(id));
    buffer.WriteByte(kBytesKind);
    buffer.WriteBytes(data);
  } catch (const std::length_error& e) {
    Util::LogError("udp binary message id:" + std::to_string(id) + " not sent: " + e.what());
    return;
  }
  Util::LogWarning("----->>>>send binary data to server id:" + std::to_string(id) +
                   " length:" + std::to_string(data.size()));
  Send(buffer);
}

// The id has already been taken off, so reading starts at the kind byte. Kinds other than text are
// ignored.
void UdpNetWorkManager::OnReveMessage(int id, ByteBuffer& buffer) {
  uint8_t kind = buffer.ReadByte();
  if (kind != kTextKind) return;
  std::string text = buffer.ReadString();
  Util::LogWarning("recive string message <<<<<<------- id:" + std::to_string(id) +
                   "  length:" + std::to_string(text.size()));
  BoradCastStringMessage(id, text);
}

void UdpNetWorkManager::BoradCastStringMessage(int id, const std::string& data) {
  auto it = stringMesageEvent.find(id);
  if (it == stringMesageEvent.end()) return;
  // An empty handler is dropped when a message for it arrives, which frees the id for a new
  // registration.
  if (!it->second) {
    stringMesageEvent.erase(it);
    return;
  }
  // A copy: the handler may remove itself.
  UdpStringAction action = it->second;
  action(data);
}

void UdpNetWorkManager::InitNetworkState() {
  // A single reading: Update does not repeat it, so networkEnable keeps this value until it is set
  // again.
  networkEnable = vantor::Application::internetReachability() != vantor::NetworkReachability::NotReachable;
}

void UdpNetWorkManager::Update() {
  if (client_) client_->Update();
}

void UdpNetWorkManager::OnDestroy() {
  if (client_) client_->Release();
  SingleObject<UdpNetWorkManager>::OnDestroy();
}

}  // namespace CFramework
