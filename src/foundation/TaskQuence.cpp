/*
 * Keeps named queues of steps, each step an id paired with a boxed action, and runs one step per
 * call. The templates in the header turn a key into its object-key text and pass it to the ByKey
 * methods here. Nothing loops over a queue: a flow advances when a step or its owner executes the
 * same key again.
 */
#include "foundation/TaskQuence.h"

#include <algorithm>

namespace ClientServerLib {

namespace {
TaskQuence::Step MakeStep(int id, Object action) {
  auto step = std::make_shared<CTuple<int, Object>>();
  step->A = id;
  step->B = std::move(action);
  return step;
}

TaskQuence::Queue::iterator FindId(TaskQuence::Queue& queue, int id) {
  return std::find_if(queue.begin(), queue.end(), [id](const TaskQuence::Step& s) { return s->A == id; });
}
}  // namespace

// The id both picks the place and labels the new step: adding id 2 to 1, 2, 3 gives 1, 2, 2, 3,
// the new one third.
void TaskQuence::AddByKey(const std::string& key, Object action, int actionId) {
  Queue& queue = TaskQueues[key];
  auto pos = queue.end();
  if (actionId != -1 && !queue.empty()) {
    auto found = FindId(queue, actionId);
    if (found != queue.end() && std::next(found) != queue.end()) pos = std::next(found);
  }
  queue.insert(pos, MakeStep(actionId, std::move(action)));
}

// With ids 1, 2, 3, inserting id 2 puts the new step ahead of the old 2; an unknown id goes to the
// head.
void TaskQuence::InsertByKey(const std::string& key, Object action, int actionId) {
  Queue& queue = TaskQueues[key];
  auto pos = queue.begin();
  if (actionId != -1 && !queue.empty()) {
    auto found = FindId(queue, actionId);
    if (found != queue.end()) pos = found;
  }
  queue.insert(pos, MakeStep(actionId, std::move(action)));
}

void TaskQuence::ExeByKey(const std::string& key, const Executer* executer, int actionId) {
  auto it = TaskQueues.find(key);
  if (it == TaskQueues.end()) return;
  Queue& queue = it->second;
  if (queue.empty()) {
    TaskQueues.erase(it);
    return;
  }
  // For id 3 in 1, 2, 3, 4 this drops 1 and 2, runs 3 and leaves 4. An unknown id drops nothing,
  // so the front step runs.
  if (actionId != -1) {
    auto found = FindId(queue, actionId);
    if (found != queue.end()) queue.erase(queue.begin(), found);
  }
  // This shared copy keeps the action alive while it runs, even if the step clears its own key.
  Step step = queue.front();
  queue.pop_front();
  // The step is off the queue before it runs, so it may start the next one (or clear the key).
  if (executer && *executer) {
    (*executer)(step->A, step->B);
  } else {
    DefaultExecuter(step->A, step->B);
  }
}

// An id of -1 removes the steps that were added without an id.
void TaskQuence::RemoveByKey(const std::string& key, int actionId) {
  auto it = TaskQueues.find(key);
  if (it == TaskQueues.end()) return;
  Queue& queue = it->second;
  if (queue.empty()) return;
  queue.erase(
      std::remove_if(queue.begin(), queue.end(), [actionId](const Step& s) { return s->A == actionId; }),
      queue.end());
  if (queue.empty()) TaskQueues.erase(it);
}

void TaskQuence::DefaultExecuter(int, const Object& step) {
  if (const auto* plain = step.TryGet<PlainTask>()) {
    (*plain)();
    return;
  }
  if (const auto* withQueue = step.TryGet<QueueTask>()) {
    (*withQueue)(*this);
    return;
  }
  // The step has already left the queue here, so a retry would take the one after it.
  throw std::runtime_error("ExeTask Fail, use a executer!");
}

}  // namespace ClientServerLib
