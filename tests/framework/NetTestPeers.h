#pragma once
// Loopback peers for the network channel tests: a TCP listener and a UDP socket on 127.0.0.1
// driven from the test thread. Every wait is bounded by a time-out, so a broken run fails
// instead of hanging; the sockets close with the peer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/MsgPackerBase.h"
#include "vantor/front/HeadlessDriver.h"

namespace CFramework::nettest {

inline sockaddr_in LoopbackAddr(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

inline uint16_t BoundPort(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

inline bool WaitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeoutMs) > 0;
}

// A TCP server on an ephemeral loopback port.
class TcpPeer {
 public:
  TcpPeer() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = LoopbackAddr(0);
    bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listen_, 4);
    port_ = BoundPort(listen_);
  }
  ~TcpPeer() {
    CloseConn();
    if (listen_ >= 0) close(listen_);
  }
  TcpPeer(const TcpPeer&) = delete;
  TcpPeer& operator=(const TcpPeer&) = delete;

  int port() const { return port_; }
  // Takes the next connection (dropping the previous one); false when none came in time.
  bool Accept(int timeoutMs = 3000) {
    CloseConn();
    if (!WaitReadable(listen_, timeoutMs)) return false;
    conn_ = accept(listen_, nullptr, nullptr);
    return conn_ >= 0;
  }
  bool Send(const std::vector<uint8_t>& bytes) {
    return conn_ >= 0 &&
           ::send(conn_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Exactly n bytes, or fewer when the time runs out or the client closes.
  std::vector<uint8_t> Recv(size_t n, int timeoutMs = 3000) {
    std::vector<uint8_t> out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n && conn_ >= 0) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count());
      if (left <= 0 || !WaitReadable(conn_, left)) break;
      uint8_t buf[4096];
      ssize_t got = ::recv(conn_, buf, std::min(sizeof buf, n - out.size()), 0);
      if (got <= 0) break;
      out.insert(out.end(), buf, buf + got);
    }
    return out;
  }
  // True when the client closed its end within the time.
  bool SeesClose(int timeoutMs = 3000) {
    if (conn_ < 0 || !WaitReadable(conn_, timeoutMs)) return false;
    uint8_t b;
    return ::recv(conn_, &b, 1, 0) <= 0;
  }
  void CloseConn() {
    if (conn_ >= 0) close(conn_);
    conn_ = -1;
  }

 private:
  int listen_ = -1;
  int conn_ = -1;
  uint16_t port_ = 0;
};

// A UDP socket on an ephemeral loopback port.
class UdpPeer {
 public:
  UdpPeer() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = LoopbackAddr(0);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    port_ = BoundPort(fd_);
  }
  ~UdpPeer() { close(fd_); }
  UdpPeer(const UdpPeer&) = delete;
  UdpPeer& operator=(const UdpPeer&) = delete;

  int port() const { return port_; }
  void SendTo(int port, const std::vector<uint8_t>& bytes) {
    sockaddr_in a = LoopbackAddr(static_cast<uint16_t>(port));
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // One datagram, or nothing when none came in time.
  std::vector<uint8_t> RecvFrom(int timeoutMs = 3000) {
    if (!WaitReadable(fd_, timeoutMs)) return {};
    uint8_t buf[65536];
    ssize_t got = recv(fd_, buf, sizeof buf, 0);
    return got > 0 ? std::vector<uint8_t>(buf, buf + got) : std::vector<uint8_t>{};
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A local port nothing listens on (bound, then released).
inline int UnusedTcpPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = LoopbackAddr(0);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int port = BoundPort(fd);
  close(fd);
  return port;
}

// A game-server frame: the 16-bit little-endian length, then the packed message.
inline std::vector<uint8_t> PackFrame(const MsgBase& msg) {
  MsgPackerBase packer;
  std::vector<uint8_t> body = packer.Pack(msg);
  std::vector<uint8_t> frame(body.size() + 2);
  frame[0] = static_cast<uint8_t>(body.size() & 0xFF);
  frame[1] = static_cast<uint8_t>(body.size() >> 8);
  std::copy(body.begin(), body.end(), frame.begin() + 2);
  return frame;
}

// A text message of the game server as a frame.
inline std::vector<uint8_t> TextFrame(int code, int serial, const std::string& text) {
  return PackFrame(MsgBase(code, 0, serial, 0, std::vector<uint8_t>(text.begin(), text.end())));
}

// The next frame the client sent, unpacked; none when none came whole in time.
inline std::optional<MsgBase> ReadFrame(TcpPeer& peer, int timeoutMs = 3000) {
  std::vector<uint8_t> len = peer.Recv(2, timeoutMs);
  if (len.size() < 2) return std::nullopt;
  const size_t n = len[0] | (len[1] << 8);
  std::vector<uint8_t> body = peer.Recv(n, timeoutMs);
  if (body.size() != n) return std::nullopt;
  MsgPackerBase packer;
  return packer.UnPack(body);
}

// The next frame of `code`, skipping others (heartbeats); none when none came in time.
inline std::optional<MsgBase> ReadFrameOf(TcpPeer& peer, int code, int timeoutMs = 3000) {
  for (int i = 0; i < 16; ++i) {
    std::optional<MsgBase> msg = ReadFrame(peer, timeoutMs);
    if (!msg || msg->Code == code) return msg;
  }
  return std::nullopt;
}

inline std::string FrameText(const MsgBase& msg) {
  return msg.Data ? std::string(msg.Data->begin(), msg.Data->end()) : std::string();
}

// Polls `pred` with a short real wait per try, at most `tries` times.
inline bool PollUntil(const std::function<bool()>& pred, int tries = 300, int waitMs = 10) {
  for (int i = 0; i < tries; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
  }
  return pred();
}

// Steps frames until `pred` holds, with a short real wait before each frame so the socket
// threads can work; at most `frames` frames (a generous bound: a loaded machine is slow).
inline bool StepUntil(vantor::HeadlessDriver& driver, const std::function<bool()>& pred, int frames = 2000,
                      int waitMs = 5) {
  for (int i = 0; i < frames; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    driver.Step(1);
  }
  return pred();
}

}  // namespace CFramework::nettest
