#include "player/PlayerDataBase.h"

#include <map>
#include <vector>

#include "framework/Util.h"
#include "player/DeferredCall.h"

namespace PlayerRecordSaves {
namespace {

struct PendingWrite {
  std::function<void()> write;
  // The account session the save was asked in; it never lands in another one.
  uint64_t session = 0;
};

struct Registry {
  std::map<int, PendingWrite> pending;
  std::vector<std::function<void()>> dropLoaded;
  bool listening = false;
  std::string lastSetAsideKey;
};

Registry& R() {
  static Registry registry;
  return registry;
}

void RunPending(int key) {
  auto& pending = R().pending;
  auto it = pending.find(key);
  if (it == pending.end()) return;
  PendingWrite entry = std::move(it->second);
  pending.erase(it);
  if (entry.session != CFramework::AccountDataManager::SessionId()) {
    CFramework::Util::LogWarning("a player record save asked for another account was dropped");
    return;
  }
  entry.write();
}

void OnAccountClosing() {
  FlushPlayerRecords();
  for (auto& drop : R().dropLoaded) drop();
}

void ListenForAccountClose() {
  if (R().listening) return;
  R().listening = true;
  CFramework::AccountDataManager::AddBeforeCloseListener(OnAccountClosing);
}

}  // namespace

void Request(int key, std::function<void()> write) {
  ListenForAccountClose();
  auto& pending = R().pending;
  if (!pending.contains(key)) {
    pending.emplace(key, PendingWrite{std::move(write), CFramework::AccountDataManager::SessionId()});
  }
  // Asked again even when pending: the frame call merges by key, and a call lost with an old
  // world is made anew.
  CFramework::CallAfterFrames(key, 1, [key] { RunPending(key); });
}

void Drop(int key) {
  R().pending.erase(key);
}

bool IsPending(int key) {
  return R().pending.contains(key);
}

void RegisterRecordType(std::function<void()> drop) {
  ListenForAccountClose();
  R().dropLoaded.push_back(std::move(drop));
}

void SetAsideDamagedText(const std::string& key, const std::string& text, const std::string& why) {
  using CFramework::AccountDataManager;
  std::string asideKey;
  for (int n = 1;; ++n) {
    asideKey = key + ".damaged-" + std::to_string(n);
    if (!AccountDataManager::HasKey(asideKey)) break;
  }
  AccountDataManager::SetString(asideKey, text, true);
  R().lastSetAsideKey = asideKey;
  CFramework::Util::LogError("player record \"" + key + "\" could not be read (" + why +
                             "); its text is kept as \"" + asideKey +
                             "\" and the record starts from its defaults");
}

const std::string& LastSetAsideKey() {
  return R().lastSetAsideKey;
}

void ResetForTests() {
  R().pending.clear();
  R().lastSetAsideKey.clear();
}

}  // namespace PlayerRecordSaves

void FlushPlayerRecords() {
  using namespace PlayerRecordSaves;
  // Each run may (through its store write) ask for more; take keys one at a time.
  std::vector<int> keys;
  for (const auto& [key, entry] : R().pending) keys.push_back(key);
  for (int key : keys) RunPending(key);
}

bool FlushPlayerStorage() {
  FlushPlayerRecords();
  return CFramework::AccountDataManager::Flush();
}
