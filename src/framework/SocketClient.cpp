/*
 * Runs a framed TCP connection on a private I/O thread and reports to the sink. ConnectServer
 * starts an asynchronous connect, whose completion begins a chain of reads; each read feeds
 * OnReceiveLocked and then arms the next. Outgoing frames wait in the connection's queue, and
 * StartWrite keeps one write in flight, continuing from its own completion. streamLock_ guards
 * this shared state and is held while connection events and frames go to the sink, so a sink must
 * not call a locking method from there. Closing leaves memStream alone, so OnRegister has to run
 * before the next connect to drop a half frame.
 */
#include "framework/SocketClient.h"

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <sys/socket.h>
#include <sys/time.h>

#include <asio.hpp>
#include <chrono>
#include <cstdio>

#include "framework/LogManger.h"
#include "framework/NetWorkProtocal.h"
#include "vantor/core/Debug.h"

namespace CFramework {

using asio::ip::tcp;

// The member order matters: the guard is built from ctx and destroyed before it. While the guard
// holds, run() does not return even when no operation is pending.
struct SocketClient::Io {
  asio::io_context ctx;
  asio::executor_work_guard<asio::io_context::executor_type> guard{asio::make_work_guard(ctx)};
  std::thread thread;
};

// One connection attempt and its stream. Handlers keep it alive, so a completion that arrives
// after a close or a reconnect still has its own socket and read block to look at.
struct SocketClient::Connection {
  explicit Connection(asio::io_context& ctx) : sock(ctx) {}
  tcp::socket sock;
  std::array<uint8_t, MAX_READ> byteBuffer{};  // target of every read of this connection
  // Set by the connect completion once the socket options are in place; until then both send
  // methods refuse the message.
  bool connected = false;
  // True while an async_write is in flight. Its completion then sends whatever has queued up
  // behind it.
  bool writing = false;
  // Pairs of write serial and frame. The front entry is the one being written and has to stay
  // until its completion, because the asio buffer only points at its bytes; adding at the back of
  // a deque does not move them.
  std::deque<std::pair<uint64_t, std::vector<uint8_t>>> outgoing;
};

SocketClient::SocketClient(EventSink sink) : io_(std::make_unique<Io>()), sink_(std::move(sink)) {
  io_->thread = std::thread([io = io_.get()] {
    // An exception thrown by a handler leaves run(), so it is logged and run() is entered again;
    // otherwise one failing handler would end all I/O. A normal return means that the guard is
    // gone and no work is left.
    for (;;) {
      try {
        io->ctx.run();
        return;
      } catch (const std::exception& e) {
        LogManger::LogException(e);
      }
    }
  });
}

SocketClient::~SocketClient() {
  {
    // The lock is released before the join, because the aborted completions take it themselves and
    // the join would wait for them forever. Those completions can still call the sink.
    std::lock_guard<std::mutex> guard(streamLock_);
    CloseLocked();
  }
  // Everything is closed, so the pending completions run (aborted) and the loop ends.
  io_->guard.reset();
  if (io_->thread.joinable()) io_->thread.join();
}

void SocketClient::Queue(int event, std::vector<uint8_t> data) {
  // An empty sink is allowed; its events are dropped.
  if (sink_) sink_(event, std::move(data));
}

void SocketClient::ConnectServer(const std::string& host, int port) {
  std::lock_guard<std::mutex> guard(streamLock_);
  CloseLocked();
  try {
    tcp::resolver resolver(io_->ctx);
    asio::error_code ec;
    tcp::resolver::results_type results = resolver.resolve(host, std::to_string(port), ec);
    if (ec || results.empty()) {
      // The caller still learns that the attempt has ended.
      vantor::Debug::LogError("host invalid");
      Queue(NetWorkProtocal::ConnectError);
      return;
    }
    auto conn = std::make_shared<Connection>(io_->ctx);
    ++generation_;
    // Published before the connect finishes, so that Close or another ConnectServer can abandon
    // the attempt; its completion then finds conn != client.
    client = conn;
    asio::async_connect(conn->sock, results,
                        [this, conn](const asio::error_code& error, const tcp::endpoint&) {
                          std::lock_guard<std::mutex> lock(streamLock_);
                          try {
                            if (error) throw asio::system_error(error);
                            // A connect can succeed just before its socket is closed on this side.
                            // Without this test an abandoned connection would start reading.
                            if (conn != client)
                              throw std::runtime_error("connection closed while connecting");
                            conn->sock.set_option(tcp::no_delay(true));
                            // Blocking calls on this socket give up after 3 s.
                            timeval tv{3, 0};
                            setsockopt(conn->sock.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
                            setsockopt(conn->sock.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
                            conn->connected = true;
                            BeginRead(conn);
                            Queue(NetWorkProtocal::Connect);
                          } catch (const std::exception& e) {
                            if (conn == client) CloseLocked();
                            Queue(NetWorkProtocal::ConnectError);
                            LogManger::LogException(e);
                          }
                        });
  } catch (const std::exception& e) {
    CloseLocked();
    Queue(NetWorkProtocal::ConnectError);
    LogManger::LogException(e);
  }
}

// Takes whatever has arrived, up to MAX_READ bytes, with no regard to frame borders. The handler
// passes the two endings apart: end of stream gives eof true with an empty text, any other error
// gives eof false with its message.
void SocketClient::BeginRead(const std::shared_ptr<Connection>& conn) {
  conn->sock.async_read_some(
      asio::buffer(conn->byteBuffer), [this, conn](const asio::error_code& error, size_t n) {
        bool eof = error == asio::error::eof;
        OnRead(conn, n, eof || (!error && n < 1), error && !eof ? error.message() : "");
      });
}

void SocketClient::OnRead(const std::shared_ptr<Connection>& conn, size_t n, bool eof,
                          const std::string& error) {
  std::lock_guard<std::mutex> guard(streamLock_);
  // Tested before plain eof, so the end of an abandoned connection is reported as Exception, not
  // as Disconnect.
  if (conn != client && (eof || !error.empty())) {
    // Closed on our side while the read was pending.
    OnDisconnected(conn, DisType::Exception, error.empty() ? "connection closed" : error);
    return;
  }
  if (eof) {
    OnDisconnected(conn, DisType::Disconnect, "bytesRead < 1");
    return;
  }
  if (!error.empty()) {
    OnDisconnected(conn, DisType::Exception, error);
    return;
  }
  try {
    // Bytes of an abandoned connection are discarded, since memStream holds the stream of the
    // current one.
    if (conn == client) OnReceiveLocked(std::span<const uint8_t>(conn->byteBuffer.data(), n));
    // Has to follow OnReceiveLocked, whose span points into this block and which copies the bytes
    // out.
    conn->byteBuffer.fill(0);
    if (conn == client && conn->sock.is_open()) BeginRead(conn);
  } catch (const std::exception& e) {
    OnDisconnected(conn, DisType::Exception, e.what());
  }
}

// The event is queued for an abandoned connection too. A Close on this side therefore shows up
// later as Exception, when the pending read completes with an error.
void SocketClient::OnDisconnected(const std::shared_ptr<Connection>& conn, DisType dis,
                                  const std::string& e) {
  // A completion of a connection replaced meanwhile must not close its successor.
  if (conn == client) CloseLocked();
  Queue(dis == DisType::Exception ? NetWorkProtocal::Exception : NetWorkProtocal::Disconnect);
  LogManger::LogException("SocketClient " +
                          std::string(dis == DisType::Exception ? "Exception" : "Disconnect") + ": " + e);
}

void SocketClient::OnReceive(std::span<const uint8_t> bytes) {
  std::lock_guard<std::mutex> guard(streamLock_);
  OnReceiveLocked(bytes);
}

// The caller holds streamLock_. For the bytes 03 00 41 42 43 02 00 44, the first length is 3, so
// 41 42 43 is queued and pos becomes 5. The next length is 2 but one byte follows, so the loop
// stops and 02 00 44 waits for the next read.
void SocketClient::OnReceiveLocked(std::span<const uint8_t> bytes) {
  memStream.insert(memStream.end(), bytes.begin(), bytes.end());
  size_t pos = 0;
  // A length that stands alone at the end with an empty body is a whole frame too.
  while (memStream.size() - pos >= 2) {
    size_t n = static_cast<size_t>(memStream[pos]) | (static_cast<size_t>(memStream[pos + 1]) << 8);
    if (memStream.size() - pos - 2 < n) break;
    std::vector<uint8_t> body(memStream.begin() + static_cast<ptrdiff_t>(pos + 2),
                              memStream.begin() + static_cast<ptrdiff_t>(pos + 2 + n));
    pos += 2 + n;
    Queue(NetWorkProtocal::NetMessage, std::move(body));
  }
  // Erasing once after the loop moves the unread rest a single time, however many frames were cut.
  memStream.erase(memStream.begin(), memStream.begin() + static_cast<ptrdiff_t>(pos));
}

// Writes only the low 16 bits of the size, so callers check kMaxBody first. A body of 300 bytes is
// preceded by 2C 01, as 300 is 1 * 256 + 44.
std::vector<uint8_t> SocketClient::BuildFrame(std::span<const uint8_t> message) {
  std::vector<uint8_t> frame;
  frame.reserve(message.size() + 2);
  frame.push_back(static_cast<uint8_t>(message.size() & 0xFF));
  frame.push_back(static_cast<uint8_t>((message.size() >> 8) & 0xFF));
  frame.insert(frame.end(), message.begin(), message.end());
  return frame;
}

void SocketClient::WriteMessage(std::span<const uint8_t> message) {
  if (message.size() > kMaxBody) {
    LogManger::LogError("SocketClient: a frame body of " + std::to_string(message.size()) +
                        " bytes is over 65535 and was not sent");
    return;
  }
  std::lock_guard<std::mutex> guard(streamLock_);
  if (!client || !client->connected || !client->sock.is_open()) {
    LogManger::LogWarning("client.connected----->>false");
    return;
  }
  // The serial is taken under the lock together with the queue position, so serials rise in
  // sending order.
  client->outgoing.emplace_back(++writeSerial_, BuildFrame(message));
  if (!client->writing) StartWrite(client);
}

// Not for the I/O thread: the completion this waits for runs there, so the wait could only time
// out.
bool SocketClient::SendMessageSync(std::span<const uint8_t> message) {
  if (message.size() > kMaxBody) {
    LogManger::LogError("SocketClient: a frame body of " + std::to_string(message.size()) +
                        " bytes is over 65535 and was not sent");
    return false;
  }
  std::unique_lock<std::mutex> lock(streamLock_);
  if (!client || !client->connected || !client->sock.is_open()) {
    LogManger::LogWarning("client.connected----->>false");
    return false;
  }
  // A copy is needed because the wait releases the lock, and `client` may be reset or replaced
  // meanwhile.
  std::shared_ptr<Connection> conn = client;
  uint64_t serial = ++writeSerial_;
  conn->outgoing.emplace_back(serial, BuildFrame(message));
  if (!conn->writing) StartWrite(conn);
  // Ends early when the frame is written, the socket is closed, or a failed write has stopped the
  // queue. The comparison is >= because later frames may be written before this thread wakes.
  written_.wait_for(lock, std::chrono::milliseconds(kSyncSendTimeoutMs),
                    [&] { return writtenSerial_ >= serial || !conn->sock.is_open() || !conn->writing; });
  return writtenSerial_ >= serial;
}

// The caller holds streamLock_, the queue is not empty and no other write is in flight; two at
// once could interleave their bytes.
void SocketClient::StartWrite(const std::shared_ptr<Connection>& conn) {
  conn->writing = true;
  asio::async_write(conn->sock, asio::buffer(conn->outgoing.front().second),
                    [this, conn](const asio::error_code& error, size_t) {
                      std::lock_guard<std::mutex> guard(streamLock_);
                      uint64_t serial = conn->outgoing.front().first;
                      conn->outgoing.pop_front();
                      if (error) {
                        // Frames behind a failed one are dropped, and clearing `writing` lets a
                        // waiting SendMessageSync return false.
                        conn->outgoing.clear();
                        conn->writing = false;
                        LogManger::LogException("SocketClient write failed: " + error.message());
                      } else {
                        // The maximum keeps a late completion of an earlier connection from moving
                        // the counter back.
                        writtenSerial_ = std::max(writtenSerial_, serial);
                        if (!conn->outgoing.empty() && conn->sock.is_open()) {
                          StartWrite(conn);
                        } else {
                          conn->writing = false;
                        }
                      }
                      written_.notify_all();
                    });
}

void SocketClient::Close() {
  std::lock_guard<std::mutex> guard(streamLock_);
  CloseLocked();
}

// The caller holds streamLock_. Pending operations complete later on the I/O thread and recognise
// the closed connection because `client` no longer points to it. The notify wakes a
// SendMessageSync that waits on this socket.
void SocketClient::CloseLocked() {
  if (!client) return;
  asio::error_code ec;
  client->connected = false;
  client->sock.close(ec);
  client.reset();
  written_.notify_all();
}

void SocketClient::OnRegister() {
  std::lock_guard<std::mutex> guard(streamLock_);
  memStream = std::vector<uint8_t>();
}

void SocketClient::OnRemove() {
  std::lock_guard<std::mutex> guard(streamLock_);
  CloseLocked();
  memStream = std::vector<uint8_t>();
}

bool SocketClient::Connected() const {
  std::lock_guard<std::mutex> guard(streamLock_);
  return client && client->connected && client->sock.is_open();
}

void SocketClient::AddNetWorkMessage(int id, const std::string&) {
  Queue(id);
}

void SocketClient::PrintBytes() {
  std::string hex;
  {
    std::lock_guard<std::mutex> guard(streamLock_);
    if (!client) return;
    hex.reserve(client->byteBuffer.size() * 2);
    // Two hex digits and the terminating zero that snprintf writes.
    char two[3];
    for (uint8_t b : client->byteBuffer) {
      std::snprintf(two, sizeof two, "%02X", b);
      hex += two;
    }
  }
  LogManger::LogError(hex);
}

}  // namespace CFramework
