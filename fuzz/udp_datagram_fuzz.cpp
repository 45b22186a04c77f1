// Reads arbitrary bytes as a datagram from the UDP server, through the client's datagram
// handling and the channel manager's message reading, as the frame does: a datagram either
// reaches the text handler of its id, is dropped (another kind), or fails to read and is
// logged and dropped. Nothing else escapes, and a delivered text lies inside the datagram.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ByteReader.h"
#include "framework/MyUdpClient.h"
#include "framework/UdpNetWorkManager.h"
#include "vantor/core/Debug.h"
#include "vantor/front/HeadlessDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* driver = [] {
    vantor::Debug::SetEchoToStderr(false);
    return new vantor::HeadlessDriver();
  }();
  static CFramework::UdpNetWorkManager* manager = CFramework::UdpNetWorkManager::I();
  static CFramework::MyUdpClient client;
  if (!manager) std::abort();

  int delivered = 0;
  size_t textSize = 0;
  const int id = size >= 2 ? (data[0] | (data[1] << 8)) : -1;
  if (id >= 0) {
    manager->AddStringEvent(id, CFramework::UdpStringAction([&](const std::string& text) {
      ++delivered;
      textSize = text.size();
    }));
  }
  client.onReceveData = [](int messageId, CFramework::ByteBuffer& buffer) {
    manager->OnReveMessage(messageId, buffer);
  };
  CFramework::MyUdpClient::RecevePkg pkg;
  pkg.romte = "127.0.0.1:9";
  pkg.data.assign(data, data + size);
  try {
    client.HandleMessage(pkg);
  } catch (const ClientServerLib::EndOfDataError&) {
    // A datagram cut short: the frame logs it and drops it.
  }
  if (delivered > 1) std::abort();
  if (delivered == 1) {
    if (size < 5 || data[2] != CFramework::UdpNetWorkManager::kTextKind) std::abort();
    const size_t count = static_cast<size_t>(data[3] | (data[4] << 8));
    if (5 + count > size || textSize > 3 * count) std::abort();
  }
  if (id >= 0) manager->RemoveStringEvent(id);
  driver->Step(1);  // lets the log queue drain as the frames do
  return 0;
}
