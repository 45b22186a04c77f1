/*
 * Runs a UDP socket with one polling thread and a queue that Update drains. Datagrams go from
 * ReceiveLoop through receveMessageQue to HandleMessage, while sends go straight to the socket
 * from the caller's thread. Three locks guard the socket, the queue and the stop flag, and they
 * are not nested. Init must run before anything is sent or received; Release ends the thread and
 * can be called repeatedly.
 */
#include "framework/MyUdpClient.h"

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>
#include <chrono>
#include <stdexcept>

#include "framework/LogManger.h"
#include "framework/Util.h"

namespace CFramework {

using asio::ip::udp;

struct MyUdpClient::Impl {
  asio::io_context ctx;
  std::mutex socketLock;  // the receive thread and the main thread share the socket
  // Declared after ctx, so it is destroyed before the context it uses.
  udp::socket udpClient{ctx};
  udp::endpoint server;
};

MyUdpClient::MyUdpClient() : impl_(std::make_unique<Impl>()) {}

MyUdpClient::~MyUdpClient() {
  Release();
}

void MyUdpClient::Init(const std::string& ip, int serverPort, int loclProt) {
  // Comes before the address check, so a bad address leaves the client stopped.
  Release();
  asio::error_code ec;
  asio::ip::address address = asio::ip::make_address(ip, ec);
  if (ec) throw std::invalid_argument("MyUdpClient: \"" + ip + "\" is not an address");
  {
    std::lock_guard<std::mutex> guard(impl_->socketLock);
    impl_->server = udp::endpoint(address, static_cast<unsigned short>(serverPort));
    impl_->udpClient.open(address.is_v6() ? udp::v6() : udp::v4());
    impl_->udpClient.bind(
        udp::endpoint(address.is_v6() ? udp::v6() : udp::v4(), static_cast<unsigned short>(loclProt)));
    impl_->udpClient.non_blocking(true);
  }
  {
    std::lock_guard<std::mutex> guard(queLock_);
    receveMessageQue.clear();
  }
  {
    std::lock_guard<std::mutex> guard(stopLock_);
    // Release left this true; the new thread would otherwise quit after its first poll.
    stop_ = false;
  }
  readThread = std::thread([this] { ReceiveLoop(); });
}

void MyUdpClient::ReceiveLoop() {
  std::vector<uint8_t> block(65536);
  for (;;) {
    try {
      bool got = false;
      udp::endpoint sender;
      size_t n = 0;
      {
        std::lock_guard<std::mutex> guard(impl_->socketLock);
        if (!impl_->udpClient.is_open()) break;
        // Asking first, on a non-blocking socket, keeps the lock from being held while waiting for
        // data.
        if (impl_->udpClient.available() > 0) {
          asio::error_code ec;
          n = impl_->udpClient.receive_from(asio::buffer(block), sender, 0, ec);
          if (ec && ec != asio::error::would_block) throw asio::system_error(ec);
          got = !ec;
        }
      }
      // Address and port must both match; two bytes are the least that hold the id.
      if (got && n > 1 && sender == impl_->server) {
        std::lock_guard<std::mutex> guard(queLock_);
        receveMessageQue.push_back(
            {sender.address().to_string() + ":" + std::to_string(sender.port()),
             std::vector<uint8_t>(block.begin(), block.begin() + static_cast<ptrdiff_t>(n))});
      }
    } catch (const std::exception& e) {
      LogManger::LogException(e);
    }
    // Also reached after an exception, so a failing socket logs about ten times a second at most,
    // and Release cuts the wait short.
    std::unique_lock<std::mutex> lock(stopLock_);
    if (stopSignal_.wait_for(lock, std::chrono::milliseconds(kPollIntervalMs), [this] { return stop_; }))
      break;
  }
}

void MyUdpClient::SendMessage(ByteBuffer* buffer) {
  if (buffer == nullptr) return;
  std::vector<uint8_t> bytes = buffer->ToBytes();
  if (bytes.empty()) return;
  std::lock_guard<std::mutex> guard(impl_->socketLock);
  if (!impl_->udpClient.is_open()) return;
  asio::error_code ec;
  impl_->udpClient.send_to(asio::buffer(bytes), impl_->server, 0, ec);
  if (ec) Util::LogError("udp send failed: " + ec.message());
}

void MyUdpClient::Update() {
  for (;;) {
    RecevePkg pkg;
    {
      // Let go before the handler runs, since Release, if called there, takes this lock too.
      std::lock_guard<std::mutex> guard(queLock_);
      if (receveMessageQue.empty()) return;
      pkg = std::move(receveMessageQue.front());
      receveMessageQue.pop_front();
    }
    try {
      HandleMessage(pkg);
    } catch (const std::exception& e) {
      // A datagram that does not read is dropped; the frame goes on.
      Util::LogException(e);
    }
  }
}

void MyUdpClient::HandleMessage(const RecevePkg& pkg) {
  ByteBuffer buffer(pkg.data);
  int id = buffer.ReadShort();
  Util::LogWarning("recve message message <<<<----- [id:" + std::to_string(id) +
                   "] [length:" + std::to_string(pkg.data.size()) + "]");
  if (onReceveData) onReceveData(id, buffer);
}

void MyUdpClient::Release() {
  {
    std::lock_guard<std::mutex> guard(impl_->socketLock);
    asio::error_code ec;
    if (impl_->udpClient.is_open()) impl_->udpClient.close(ec);
  }
  {
    std::lock_guard<std::mutex> guard(stopLock_);
    stop_ = true;
  }
  stopSignal_.notify_all();
  // Joined with no lock held, because the thread may still need each of them; the queue is cleared
  // afterwards so a last datagram cannot stay in it.
  if (readThread.joinable()) readThread.join();
  std::lock_guard<std::mutex> guard(queLock_);
  receveMessageQue.clear();
}

int MyUdpClient::LocalPort() const {
  std::lock_guard<std::mutex> guard(impl_->socketLock);
  if (!impl_->udpClient.is_open()) return 0;
  asio::error_code ec;
  // On an error the endpoint is default-made and its port is 0.
  return impl_->udpClient.local_endpoint(ec).port();
}

size_t MyUdpClient::QueuedCount() const {
  std::lock_guard<std::mutex> guard(queLock_);
  return receveMessageQue.size();
}

}  // namespace CFramework
