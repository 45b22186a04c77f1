/*
 * Runs sequences of delayed steps, driven by regular calls to the executer's Update. A sequence
 * holds its steps in order and an index to the current one; each Execte call runs at most one step
 * and reports whether the sequence is done. The executer shares ownership of its sequences and
 * drops each one when it reports done.
 */
#include "foundation/ActionQuence.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "foundation/FunHelper.h"
#include "foundation/TimeHelper.h"

namespace ClientServerLib {

ActionQuence& ActionQuence::AddAction(std::function<void()> action, int64_t waitTime,
                                      ActionExceptionHandler onException) {
  ActionQuenceItem item;
  item.WaiteTime = waitTime;
  item.Action = std::move(action);
  item.OnException = std::move(onException);
  items.push_back(std::move(item));
  return *this;
}

void ActionQuence::Start(ActionQuenceExecuter* executer) {
  if (!executer) return;
  // The executer shares the sequence: the caller may let go of it.
  std::shared_ptr<ActionQuence> self = weak_from_this().lock();
  if (!self) throw std::logic_error("a sequence is started from the shared pointer that holds it");
  executer->AddQuence(std::move(self));
}

bool ActionQuence::Execte(int64_t nowTime, const ActionExceptionHandler& defaultException) {
  // An empty sequence counts as done, so steps must be added before the executer next updates or
  // it is dropped.
  if (items.empty() || isCancel) return true;
  if (nowExeuteIndex < 0 || nowExeuteIndex >= static_cast<int>(items.size())) return true;
  ActionQuenceItem& item = items[static_cast<size_t>(nowExeuteIndex)];
  if (!item.IsStarted) {
    // The wait counts from the first check of this step, not from the start of the sequence. With
    // waits of 100 and 50 ms, a second step first checked at 116 runs at 166 or later.
    item.StartTime = nowTime;
    item.IsStarted = true;
  }
  if (nowTime - item.StartTime < item.WaiteTime) return false;
  // Copies: the step may add steps (moving the list) or cancel the sequence.
  std::function<void()> action = item.Action;
  ActionExceptionHandler handler = item.OnException ? item.OnException : defaultException;
  // Advanced before the step runs, so a step that fails is not repeated on the next update.
  ++nowExeuteIndex;
  FunHelper::Try(action, handler);
  // The size is read again, so steps added by the action just run keep the sequence alive.
  return nowExeuteIndex >= static_cast<int>(items.size());
}

std::shared_ptr<ActionQuence> ActionQuence::Do(std::function<void()> action, int64_t waitTime,
                                               ActionQuenceExecuter* executer,
                                               ActionExceptionHandler onException) {
  auto quence = std::make_shared<ActionQuence>();
  quence->AddAction(std::move(action), waitTime, std::move(onException));
  // Without an executer the sequence is only built; the caller can still pass it to one through
  // Start.
  if (executer) executer->AddQuence(quence);
  return quence;
}

void ActionQuenceExecuter::AddQuence(std::shared_ptr<ActionQuence> quence) {
  if (quence) allQunece.push_back(std::move(quence));
}

void ActionQuenceExecuter::Update() {
  const int64_t now = TimeHelper::NowMillisecond();
  const size_t count = allQunece.size();
  // Walking backwards keeps the lower indexes valid after an erase, and sequences added by a step
  // land past the starting count and wait for the next update.
  for (size_t i = count; i-- > 0;) {
    std::shared_ptr<ActionQuence> quence = allQunece[i];
    if (!quence->Execte(now, DefaultOnException)) continue;
    // A step may have added sequences; the finished one is still at i unless a step
    // updated this executer itself.
    if (i < allQunece.size() && allQunece[i] == quence) {
      allQunece.erase(allQunece.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (auto pos = std::find(allQunece.begin(), allQunece.end(), quence); pos != allQunece.end()) {
      allQunece.erase(pos);
    }
  }
}

}  // namespace ClientServerLib
