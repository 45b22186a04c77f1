#pragma once
// A datagram channel to one server. Each datagram is a 16-bit message id, a kind byte and a body
// (written with ByteBuffer). A receive thread polls the socket every 100 ms, takes at most one
// datagram per poll, drops datagrams of 0 or 1 bytes and any not sent by the server, and queues
// the rest; Update, on the main thread, hands every queued datagram to onReceveData with the
// buffer positioned after the id. A datagram that fails in its handler is logged and dropped.
//
// The receive thread stops through a flag and a condition variable and is joined by Release
// (and by the destructor).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/ByteBuffer.h"

namespace CFramework {

class MyUdpClient {
 public:
  static constexpr int kPollIntervalMs = 100;

  struct RecevePkg {
    std::string romte;  // sender "address:port"
    std::vector<uint8_t> data;
  };
  using ReceiveCallback = std::function<void(int id, ByteBuffer& buffer)>;

  MyUdpClient();
  ~MyUdpClient();
  MyUdpClient(const MyUdpClient&) = delete;
  MyUdpClient& operator=(const MyUdpClient&) = delete;

  ReceiveCallback onReceveData;

  // Throws std::invalid_argument for an address that does not parse, std::system_error when the
  // local port cannot be bound (0 picks a free one).
  void Init(const std::string& ip, int serverPort, int loclProt);
  // Sends the buffer's bytes to the server; nothing for a null or empty buffer.
  void SendMessage(ByteBuffer* buffer);
  void Update();
  void HandleMessage(const RecevePkg& pkg);
  void Release();

  int LocalPort() const;
  size_t QueuedCount() const;
  bool ReceiveThreadRunning() const { return readThread.joinable(); }

 private:
  void ReceiveLoop();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::thread readThread;
  mutable std::mutex queLock_;
  std::deque<RecevePkg> receveMessageQue;
  std::mutex stopLock_;
  std::condition_variable stopSignal_;
  bool stop_ = false;
};

}  // namespace CFramework
