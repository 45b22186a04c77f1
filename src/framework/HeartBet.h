#pragma once
// The game server's clock and the connection's heartbeat.
//
// ServerTime keeps the server's clock (ms since 1970-01-01 UTC), set from the time stamp of
// every received message; OutInit starts an optional ticking thread that advances it.
//
// HeartBet sends message 5 at once on Start and then every heartBetInterval ms while connected.
// Silence is measured on a local monotonic clock (settable, for tests): when nothing has been
// received for more than serverInteval ms the heartbeat closes the connection (Close(true))
// and ends. The server's own time stamps are not used for that, since the server clock only
// moves when a message arrives. The heartbeat thread stops through a flag and a condition
// variable and is joined; StopHeartBet wakes it even in its wait.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "foundation/DateTime.h"
#include "foundation/SingleSysObj.h"

namespace CFramework {

class ServerTime : public ClientServerLib::SingleSysObj<ServerTime> {
 public:
  ~ServerTime() override;

  static int64_t LongTime() { return longTime_.load(); }
  static ClientServerLib::DateTime UtcNow();

  void UpdateSeverTime(int64_t time);
  // A date not marked UTC is converted to UTC first.
  void UpdateSeverTime(const ClientServerLib::DateTime& time);

  // Starts (once) the thread that adds threadFrame ms to the clock every threadFrame ms.
  void OutInit(int threadFrame);
  // Stops and joins the ticking thread.
  void StopTicking();
  bool Ticking() const { return ticker_.joinable(); }

  int threadFrame = 0;

 private:
  static inline std::atomic<int64_t> longTime_{0};
  std::mutex lockObj;
  std::thread ticker_;
  std::mutex stopLock_;
  std::condition_variable stopSignal_;
  bool stop_ = false;
};

class HeartBet : public ClientServerLib::SingleSysObj<HeartBet> {
 public:
  using MonotonicClock = std::function<int64_t()>;  // milliseconds

  ~HeartBet() override;

  void Start();
  void StopHeartBet();
  // The server time of a received message: sets the server clock; the message also counts as
  // a sign of life.
  void UpdateSeverTime(int64_t serverTime);

  bool Running() const { return running_.load(); }

  // Nothing (the default) means the steady clock. Set before Start.
  static void SetClock(MonotonicClock clock);
  static int64_t NowMs();
  // Wakes the thread so it looks at the clock at once (after a test moved it).
  void Poke();

  std::atomic<int64_t> lastTimeReciveTime{0};
  int heartBetInterval = 5000;
  int serverInteval = 8000;
  int sendHeadBetFlage = 0;

  // How long the thread waits at most before looking at the clock again (real time).
  int recheckMs = 100;

 private:
  void Loop(int64_t lastBeat);

  std::thread heartBetThread;
  std::atomic<bool> running_{false};
  std::atomic<int64_t> lastReceiveLocal_{0};
  std::mutex stopLock_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool poked_ = false;
};

}  // namespace CFramework
