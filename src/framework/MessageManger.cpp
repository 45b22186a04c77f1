/*
 * Carries messages from a process-wide queue to the handlers filed under their key. Sending
 * touches only the queue and its lock, while registration and lookup touch only the handler map
 * and eventsLock_, so the two locks are not held together. Update joins the two sides: it pops one
 * item, copies that key's handler list, then calls the handlers with neither lock held.
 */
#include "framework/MessageManger.h"

#include <algorithm>
#include <exception>

#include "framework/Util.h"

namespace CFramework {

using ClientServerLib::Object;

namespace {

// The queue is made on first use, independently of the bus, so early messages wait in it.
struct MessageQueue {
  std::mutex lock;
  std::deque<MessageManger::MsgItem> items;
};

MessageQueue& messagesQuenue() {
  static MessageQueue queue;
  return queue;
}

std::string FailureText(const MessageManger::MsgItem& item, const std::string& error) {
  return "SafaExecuteMessage  id:" + item.id + " key:" + item.key.Text() + " message:" + item.message.Text() +
         " \n\r err --> " + error;
}

}  // namespace

void MethodInfoAction::Invoke(const Object& id, const Object& msg) {
  if (methInfo == nullptr) return;
  methInfo->InvokeOn(methInfo->IsStatic() ? nullptr : methInstance, {id, msg});
}

void MessageManger::Enqueue(MsgItem item) {
  MessageQueue& queue = messagesQuenue();
  std::lock_guard<std::mutex> guard(queue.lock);
  queue.items.push_back(std::move(item));
}

size_t MessageManger::PendingCount() {
  MessageQueue& queue = messagesQuenue();
  std::lock_guard<std::mutex> guard(queue.lock);
  return queue.items.size();
}

std::optional<MessageManger::HandlerList> MessageManger::HandlersOf(const std::string& key) {
  std::lock_guard<std::mutex> guard(eventsLock_);
  auto it = messageEvents.find(key);
  if (it == messageEvents.end()) return std::nullopt;
  return ClientServerLib::CollectionsHelper::MyClone(it->second);
}

// The caller holds eventsLock_; taking it here would deadlock, as std::mutex is not recursive.
void MessageManger::RemoveOne(const std::string& key, const void* target, const std::string& methodName) {
  auto it = messageEvents.find(key);
  if (it == messageEvents.end()) return;
  HandlerList& list = it->second;
  for (auto h = list.begin(); h != list.end(); ++h) {
    auto* action = dynamic_cast<MethodInfoAction*>(h->get());
    if (action == nullptr || action->methInstance != target || action->methInfo == nullptr ||
        action->methInfo->Name() != methodName) {
      continue;
    }
    // A delivery under way may hold this handler in its copied list, so erasing alone would not
    // stop the call.
    action->Cancel();
    list.erase(h);
    break;
  }
  // Last step, since it destroys the list that `list` refers to; no key is left with an empty
  // list.
  if (list.empty()) messageEvents.erase(it);
}

void MessageManger::Prune(const std::string& key) {
  std::lock_guard<std::mutex> guard(eventsLock_);
  auto it = messageEvents.find(key);
  if (it == messageEvents.end()) return;
  std::erase_if(it->second, [](const std::shared_ptr<IMsgAction>& h) { return !h || !h->IsLive(); });
  if (it->second.empty()) messageEvents.erase(it);
}

void MessageManger::Update() {
  MsgItem item;
  {
    MessageQueue& queue = messagesQuenue();
    std::lock_guard<std::mutex> guard(queue.lock);
    if (queue.items.empty()) return;
    item = std::move(queue.items.front());
    queue.items.pop_front();
  }

  std::optional<HandlerList> handlers = HandlersOf(item.id);
  if (!handlers) return;  // no handlers: dropped, without a log line

  bool sawDead = false;
  // Counts down without wrapping: for 3 handlers i is 2, 1, 0, and with an empty list the body is
  // not entered.
  for (size_t i = handlers->size(); i-- > 0;) {
    const std::shared_ptr<IMsgAction>& handler = (*handlers)[i];
    if (!handler) continue;
    if (!handler->IsLive()) {
      sawDead = true;
      continue;
    }
    // Caught per handler, so one failure does not keep the handlers registered earlier from
    // getting the message.
    try {
      handler->Invoke(item.key, item.message);
    } catch (const std::exception& e) {
      Util::LogWarning(FailureText(item, e.what()));
    } catch (...) {
      Util::LogWarning(FailureText(item, "unknown failure"));
    }
  }
  if (sawDead) Prune(item.id);
}

// The queue is a function static that outlives the bus, so a later bus would otherwise deliver
// these leftovers.
void MessageManger::OnDestroy() {
  {
    MessageQueue& queue = messagesQuenue();
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.items.clear();
  }
  SingleObject<MessageManger>::OnDestroy();
}

}  // namespace CFramework
