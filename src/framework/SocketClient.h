#pragma once
// The TCP connection to the game server. Frames in both directions are a 16-bit little-endian
// body length and the body (one packed message). Name resolution runs on the calling thread;
// connecting, reading and writing complete on the client's own I/O thread, which cuts the
// incoming stream into frames and hands every event to the sink (the connection manager's
// locked queue): Connect 100, ConnectError 101, Exception 103, Disconnect 104 with no data,
// NetMessage 105 with a frame body.
//
// Every attempt ends in an event: a host that resolves to nothing logs "host invalid" and
// queues ConnectError, so a caller waiting for the attempt is always told. A body over 65,535
// bytes cannot be framed and is refused (logged, not sent). Writes go out one after another in
// call order, never interleaved.
//
// ConnectServer, WriteMessage, SendMessageSync, Close, OnRegister and OnRemove may be called
// from any thread; the owner serialises them. The I/O thread lives as long as the client and is
// joined when it goes.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace CFramework {

enum class DisType { Exception = 0, Disconnect = 1 };

class SocketClient {
 public:
  using EventSink = std::function<void(int event, std::vector<uint8_t> data)>;

  static constexpr int MAX_READ = 8192;
  static constexpr size_t kMaxBody = 65535;
  static constexpr int kSyncSendTimeoutMs = 3000;

  explicit SocketClient(EventSink sink);
  ~SocketClient();
  SocketClient(const SocketClient&) = delete;
  SocketClient& operator=(const SocketClient&) = delete;

  void SendConnect(const std::string& addr, int port) { ConnectServer(addr, port); }
  void ConnectServer(const std::string& host, int port);

  void SendMessage(std::span<const uint8_t> data) { WriteMessage(data); }
  void SessionSend(std::span<const uint8_t> bytes) { WriteMessage(bytes); }
  // Queues one frame; it goes out on the I/O thread.
  void WriteMessage(std::span<const uint8_t> message);
  // Sends one frame and waits (at most kSyncSendTimeoutMs) until it is written. False when it
  // was not sent.
  bool SendMessageSync(std::span<const uint8_t> message);

  void Close();
  // A fresh, empty receive buffer; called before every connect.
  void OnRegister();
  void OnRemove();

  bool Connected() const;

  void AddNetWorkMessage(int id, const std::string& message);
  void PrintBytes();

  // Cuts whole frames out of the receive buffer after appending `bytes`; the unread rest waits
  // for the next read. Runs on the I/O thread (public so framing can be driven directly).
  void OnReceive(std::span<const uint8_t> bytes);
  size_t BufferedBytes() const { return memStream.size(); }

 private:
  struct Connection;

  static std::vector<uint8_t> BuildFrame(std::span<const uint8_t> message);
  void CloseLocked();
  void OnReceiveLocked(std::span<const uint8_t> bytes);
  void BeginRead(const std::shared_ptr<Connection>& conn);
  void OnRead(const std::shared_ptr<Connection>& conn, size_t n, bool eof, const std::string& error);
  void OnDisconnected(const std::shared_ptr<Connection>& conn, DisType dis, const std::string& e);
  void StartWrite(const std::shared_ptr<Connection>& conn);
  void Queue(int event, std::vector<uint8_t> data = {});

  struct Io;
  std::unique_ptr<Io> io_;
  EventSink sink_;

  mutable std::mutex streamLock_;
  std::shared_ptr<Connection> client;  // none when closed
  uint64_t generation_ = 0;
  std::vector<uint8_t> memStream;  // bytes read but not yet cut into frames

  // Frames waiting to be written, and the waiters of SendMessageSync.
  std::condition_variable written_;
  uint64_t writeSerial_ = 0;
  uint64_t writtenSerial_ = 0;
};

}  // namespace CFramework
