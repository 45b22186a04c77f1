#pragma once
// The project's common functions: the named task queues every multi-step flow runs on, node
// creation from templates, and two small generic helpers. Main thread only.
//
// A flow queues all its steps under one key, then calls ExeTask once; each step calls ExeTask
// with the same key when its work is done (often in a later frame). A step that never calls it
// stops the flow; nothing times out. Keys are object keys: the text "LevelMapTask", the int 1200
// and an enumeration member each name their own queue, even when the values agree.
//
//   PCF::AddTask("LevelMapTask", [] { ShowTerms(); });   // ShowTerms ends with ExeTask
//   PCF::AddTask("LevelMapTask", [] { ShowDailyBonus(); });
//   PCF::ExeTask("LevelMapTask");
#include <charconv>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/Reflection.h"
#include "foundation/TaskQuence.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"

class PCF {
 public:
  using Action = std::function<void()>;

  // The one set of queues of the process.
  static ClientServerLib::TaskQuence& taskQueues();

  // --- task queues ---
  // Appends the step; with an id other than -1 it goes directly after the first queued step
  // with that id (appended when there is none or it is the last).
  template <class T>
  static void AddTask(const T& key, Action action, int actionId = -1) {
    taskQueues().AddTask(key, ClientServerLib::TaskQuence::PlainTask(std::move(action)), actionId);
  }
  // At the head; with an id other than -1 directly before the first step with that id (at the
  // head when there is none).
  template <class T>
  static void InsertTask(const T& key, Action action, int actionId = -1) {
    taskQueues().InsertTask(key, ClientServerLib::TaskQuence::PlainTask(std::move(action)), actionId);
  }
  // Takes the head step out and runs it before returning (with an id other than -1 the steps
  // ahead of the first step with that id are dropped first). An empty queue is dropped; an
  // error thrown by the step reaches the caller, the step already out of the queue.
  template <class T>
  static void ExeTask(const T& key, int actionId = -1) {
    taskQueues().ExeTask(key, actionId);
  }
  template <class T>
  static void ClearnTask(const T& key) {
    taskQueues().ClearnTask(key);
  }
  // Removes every step with that id; a queue left empty is dropped.
  template <class T>
  static void RemoveTask(const T& key, int actionId) {
    taskQueues().RemoveTask(key, actionId);
  }
  template <class T>
  static bool TaskIsFinish(const T& key) {
    return taskQueues().TaskIsFinish(key);
  }

  // --- node creation ---
  // A copy of the template under parent keeping its local placement (not its world one), then
  // set active or not. Null for a null template.
  static vantor::Node* CreateObj(const vantor::Node* prefab, vantor::Node* parent, bool active = true);
  // As above, at the world position pos (set before the active state).
  static vantor::Node* CreateObj(const vantor::Node* prefab, vantor::Node* parent, vantor::Vector3 pos,
                                 bool active = true);
  // As above, at the local position localPos.
  static vantor::Node* CreateLocalObj(const vantor::Node* prefab, vantor::Node* parent,
                                      vantor::Vector3 localPos, bool active = true);

  // --- generic helpers ---
  // The member named src (exact case), or the value src gives as a decimal number; 0 when it
  // is neither.
  template <class E>
  static E PraseEnum(std::string_view src) {
    if (auto value = ClientServerLib::EnumInfoOf<E>().ParseExact(src)) return static_cast<E>(*value);
    std::string_view digits = src;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int64_t number = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size()) {
      return static_cast<E>(number);
    }
    return static_cast<E>(0);
  }
  // Its argument, for writing array arguments in place.
  template <class T>
  static std::vector<T> A(std::vector<T> par) {
    return par;
  }
  template <class T>
  static std::vector<std::vector<T>> A(std::vector<std::vector<T>> par) {
    return par;
  }

  // --- cached files' last use, kept in the preference store under the file's name as the tick
  // count of local time ---
  static ClientServerLib::DateTime GetFileLastAccessTime(const std::string& fileName);
  static void SetFileLastAccessTime(const std::string& fileName, const ClientServerLib::DateTime& time);
  // Deletes each file directly in `folder` whose last use is older than `span` (a file without
  // a record counts as never used). Nothing when the folder is missing.
  static void DeleteTimeOutFile(const std::string& folder, const ClientServerLib::TimeSpan& span);

  // --- pictures ---
  // The VIP icon of a level: the sprite "vip_" + level in ProjectDefine::VipIconPath; null when
  // there is none.
  static std::shared_ptr<vantor::Sprite> LoadVipIcon(int vipLevel);
};
