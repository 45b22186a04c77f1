#pragma once
// Named queues of steps for multi-step flows: the owner queues the steps under one key, starts
// the first with ExeTask, and each step, when done, calls ExeTask with the same key for the next.
// Keys are object keys (StringHelper::GetObjectKey), so the integer 1 and an enumeration member
// of value 1 are different queues. Steps run synchronously in ExeTask; main thread only.
//
//   TaskQuence q;
//   q.AddTask("LevelMapTask", [&] { ShowTerms(); });            // a plain step
//   q.AddTask("LevelMapTask", [&](TaskQuence& t) { ... });      // a step that gets the queue
//   q.ExeTask("LevelMapTask");
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "foundation/CTuple.h"
#include "foundation/StringHelper.h"

namespace ClientServerLib {

class TaskQuence {
 public:
  using Step = std::shared_ptr<CTuple<int, Object>>;  // A: step id (-1 none), B: the step
  using Queue = std::deque<Step>;
  using PlainTask = std::function<void()>;
  using QueueTask = std::function<void(TaskQuence&)>;
  using Executer = std::function<void(int id, const Object& step)>;

  TaskQuence() = default;
  explicit TaskQuence(Object state) : State(std::move(state)) {}

  std::unordered_map<std::string, Queue> TaskQueues;
  Object State;

  template <class T>
  void AddTask(const T& key, PlainTask action, int actionId = -1) {
    AddAnyTask(key, Object(std::move(action)), actionId);
  }
  template <class T>
  void AddTask(const T& key, QueueTask action, int actionId = -1) {
    AddAnyTask(key, Object(std::move(action)), actionId);
  }
  // At the end, or directly behind the first step with that id when it is not the last.
  template <class T>
  void AddAnyTask(const T& key, Object action, int actionId = -1) {
    AddByKey(StringHelper::GetObjectKey(key), std::move(action), actionId);
  }

  template <class T>
  void InsertTask(const T& key, PlainTask action, int actionId = -1) {
    InsertAnyTask(key, Object(std::move(action)), actionId);
  }
  template <class T>
  void InsertTask(const T& key, QueueTask action, int actionId = -1) {
    InsertAnyTask(key, Object(std::move(action)), actionId);
  }
  // At the head, or directly before the first step with that id.
  template <class T>
  void InsertAnyTask(const T& key, Object action, int actionId = -1) {
    InsertByKey(StringHelper::GetObjectKey(key), std::move(action), actionId);
  }

  // Takes the next step (with an id: drops the steps before the first with that id) and runs it
  // with the default executer. An empty queue is removed; an absent key does nothing.
  template <class T>
  void ExeTask(const T& key, int actionId = -1) {
    ExeByKey(StringHelper::GetObjectKey(key), nullptr, actionId);
  }
  template <class T>
  void ExeTask(const T& key, const Executer& executer, int actionId = -1) {
    ExeByKey(StringHelper::GetObjectKey(key), &executer, actionId);
  }

  template <class T>
  void ClearnTask(const T& key) {
    TaskQueues.erase(StringHelper::GetObjectKey(key));
  }
  // Removes every step with that id; the key goes when its queue becomes empty.
  template <class T>
  void RemoveTask(const T& key, int actionId) {
    RemoveByKey(StringHelper::GetObjectKey(key), actionId);
  }
  template <class T>
  bool TaskIsFinish(const T& key) const {
    auto it = TaskQueues.find(StringHelper::GetObjectKey(key));
    return it == TaskQueues.end() || it->second.empty();
  }
  // The live queue of the key, or null.
  template <class T>
  Queue* GetTasks(const T& key) {
    auto it = TaskQueues.find(StringHelper::GetObjectKey(key));
    return it == TaskQueues.end() ? nullptr : &it->second;
  }

  // Runs plain steps and steps that take the queue; anything else throws
  // "ExeTask Fail, use a executer!".
  void DefaultExecuter(int id, const Object& step);

 private:
  void AddByKey(const std::string& key, Object action, int actionId);
  void InsertByKey(const std::string& key, Object action, int actionId);
  void ExeByKey(const std::string& key, const Executer* executer, int actionId);
  void RemoveByKey(const std::string& key, int actionId);
};

}  // namespace ClientServerLib
