/*
 * Keeps a server-time value that messages and an optional ticker thread advance, and runs a second
 * thread that sends heartbeats and closes a silent connection. Start stamps the receive time,
 * sends one beat and launches Loop; HeartBet::UpdateSeverTime then refreshes both the server time
 * and the local stamp that Loop tests at each beat. Each thread ends through a stop flag set under
 * its stopLock_, a notify and a join.
 */
#include "framework/HeartBet.h"

#include <chrono>

#include "foundation/TimeHelper.h"
#include "framework/AppConst.h"
#include "framework/LogManger.h"
#include "framework/NetWorkProtocal.h"
#include "framework/NetworkManager.h"

namespace CFramework {

using ClientServerLib::DateTime;
using ClientServerLib::DateTimeKind;

ServerTime::~ServerTime() {
  StopTicking();
}

DateTime ServerTime::UtcNow() {
  return ClientServerLib::TimeHelper::MSToDateTime(LongTime());
}

void ServerTime::UpdateSeverTime(int64_t time) {
  std::lock_guard<std::mutex> guard(lockObj);
  longTime_.store(time);
}

void ServerTime::UpdateSeverTime(const DateTime& time) {
  DateTime utc = time.Kind() == DateTimeKind::Utc ? time : time.ToUniversalTime();
  std::lock_guard<std::mutex> guard(lockObj);
  // Ticks are 100 ns units, so 10000 of them make one millisecond: 20000 ticks past the epoch
  // store 2.
  longTime_.store((utc.Ticks() - DateTime::UnixEpochTicks) / 10000);
}

void ServerTime::OutInit(int step) {
  if (ticker_.joinable()) return;
  threadFrame = step;
  {
    std::lock_guard<std::mutex> guard(stopLock_);
    stop_ = false;
  }
  ticker_ = std::thread([this, step] {
    // The ticker holds stopLock_ except while waiting, so StopTicking can set the flag only during
    // a wait. Here lockObj nests inside stopLock_; code that takes both must keep that order.
    std::unique_lock<std::mutex> lock(stopLock_);
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(lockObj);
        longTime_.fetch_add(step);
      }
      // Returns true as soon as stop_ is set, even mid-wait. A step of 0 still waits 1 ms, so the
      // loop cannot spin.
      if (stopSignal_.wait_for(lock, std::chrono::milliseconds(step > 0 ? step : 1),
                               [this] { return stop_; }))
        return;
    }
  });
}

void ServerTime::StopTicking() {
  {
    std::lock_guard<std::mutex> guard(stopLock_);
    stop_ = true;
  }
  stopSignal_.notify_all();
  // Destroying a thread that is still joinable terminates the process. After the join, OutInit may
  // start a new ticker.
  if (ticker_.joinable()) ticker_.join();
}

namespace {

std::mutex& ClockLock() {
  static std::mutex m;
  return m;
}
HeartBet::MonotonicClock& Clock() {
  static HeartBet::MonotonicClock clock;
  return clock;
}

}  // namespace

void HeartBet::SetClock(MonotonicClock clock) {
  std::lock_guard<std::mutex> guard(ClockLock());
  Clock() = std::move(clock);
}

int64_t HeartBet::NowMs() {
  {
    std::lock_guard<std::mutex> guard(ClockLock());
    // An installed clock runs while ClockLock is held, so it must not call NowMs or SetClock
    // itself.
    if (Clock()) return Clock()();
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

HeartBet::~HeartBet() {
  StopHeartBet();
}

void HeartBet::Start() {
  if (!AppConfigs::OpenHeartBet || running_.load()) return;
  // A thread that ended by itself is collected before a new one starts.
  if (heartBetThread.joinable()) heartBetThread.join();
  lastTimeReciveTime.store(ServerTime::LongTime());
  // Stamped before the thread exists, so silence counts from this start and not from an earlier
  // connection.
  lastReceiveLocal_.store(NowMs());
  NetworkManager::StaticSendStringMessage(NetMessage::HeartBet, "", -1);
  {
    std::lock_guard<std::mutex> guard(stopLock_);
    stop_ = false;
    poked_ = false;
  }
  running_.store(true);
  // The beat just sent starts the interval.
  int64_t firstBeat = lastReceiveLocal_.load();
  heartBetThread = std::thread([this, firstBeat] { Loop(firstBeat); });
}

void HeartBet::Loop(int64_t lastBeat) {
  std::unique_lock<std::mutex> lock(stopLock_);
  for (;;) {
    int64_t now = NowMs();
    int64_t untilBeat = lastBeat + heartBetInterval - now;
    if (untilBeat > 0) {
      // With a beat at 10000, an interval of 5000 and now at 12000, 3000 ms remain, but the wait
      // is cut to recheckMs (100) so that a moved clock is noticed.
      auto wait = std::chrono::milliseconds(std::min<int64_t>(untilBeat, recheckMs));
      wake_.wait_for(lock, wait, [this] { return stop_ || poked_; });
      poked_ = false;
      if (stop_) break;
      continue;
    }
    // The network calls run without stopLock_, so StopHeartBet and Poke are not blocked by them.
    lock.unlock();
    lastBeat = now;
    bool quit = false;
    // Tested only when a beat is due. With the defaults and nothing received since time 0, the
    // beat at 5000 is still sent and the one at 10000 closes the connection.
    if (now - lastReceiveLocal_.load() > serverInteval) {
      LogManger::LogWarning("heartbeat: nothing received for " +
                            std::to_string(now - lastReceiveLocal_.load()) + " ms, closing the connection");
      NetworkManager::Close(true);
      quit = true;
    } else if (!NetworkManager::Connected()) {
      quit = true;
    } else {
      NetworkManager::StaticSendStringMessage(NetMessage::HeartBet, "", -1);
    }
    lock.lock();
    if (quit || stop_) break;
  }
  running_.store(false);
}

void HeartBet::Poke() {
  {
    std::lock_guard<std::mutex> guard(stopLock_);
    poked_ = true;
  }
  wake_.notify_all();
}

void HeartBet::StopHeartBet() {
  {
    std::lock_guard<std::mutex> guard(stopLock_);
    stop_ = true;
  }
  wake_.notify_all();
  try {
    // A join from the heartbeat thread itself throws std::system_error, which ends up in the log.
    if (heartBetThread.joinable()) heartBetThread.join();
  } catch (const std::exception& e) {
    LogManger::LogException(e);
  }
  running_.store(false);
}

void HeartBet::UpdateSeverTime(int64_t serverTime) {
  ServerTime::I().UpdateSeverTime(serverTime);
  lastTimeReciveTime.store(serverTime);
  lastReceiveLocal_.store(NowMs());
}

}  // namespace CFramework
