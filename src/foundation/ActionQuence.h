#pragma once
// Timed action sequences: a list of steps, each run after its own wait in milliseconds. A
// step's wait counts from the first executer update in which it is current, and at most one
// step runs per update, so a wait of 0 still runs one update after the step before it. The
// owner updates the executer (on its own thread; nothing here locks).
//
//   auto q = std::make_shared<ActionQuence>();
//   q->AddAction([] { ShowTitle(); }, 0).AddAction([] { ShowPrize(); }, 500);
//   q->Start(&executer);             // executer.Update() every frame runs it
//   ActionQuence::Do([] { Hint(); }, 2000, &executer);
//
// Step failures go to the step's own handler, else to the executer's default one, else they
// are dropped; a failing step counts as run.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace ClientServerLib {

class ActionQuenceExecuter;

using ActionExceptionHandler = std::function<void(const std::exception&)>;

class ActionQuenceItem {
 public:
  // When the item became current, in ms (0 until then).
  int64_t StartTime = 0;
  // Wait from becoming current until it runs, in ms.
  int64_t WaiteTime = 0;
  std::function<void()> Action;
  bool IsStarted = false;
  ActionExceptionHandler OnException;
};

class ActionQuence : public std::enable_shared_from_this<ActionQuence> {
 public:
  ActionQuence& AddAction(std::function<void()> action, int64_t waitTime,
                          ActionExceptionHandler onException = nullptr);
  // Hands the sequence to the executer; nothing without one. The executer shares it, so the
  // sequence must be held by a std::shared_ptr (std::logic_error otherwise).
  void Start(ActionQuenceExecuter* executer);
  void Cancel() { isCancel = true; }
  // Advances the sequence at nowTime (ms): at most one step runs. True when finished (no
  // steps, cancelled, or the last step has run).
  bool Execte(int64_t nowTime, const ActionExceptionHandler& defaultException);

  // A one-step sequence handed to the executer (made and returned even without one).
  static std::shared_ptr<ActionQuence> Do(std::function<void()> action, int64_t waitTime,
                                          ActionQuenceExecuter* executer,
                                          ActionExceptionHandler onException = nullptr);

  std::vector<ActionQuenceItem> items;
  int nowExeuteIndex = 0;
  bool isCancel = false;
};

class ActionQuenceExecuter {
 public:
  // Used for steps without their own handler.
  ActionExceptionHandler DefaultOnException;
  // Running sequences; the same sequence added twice runs twice.
  std::vector<std::shared_ptr<ActionQuence>> allQunece;

  // A null sequence is ignored.
  void AddQuence(std::shared_ptr<ActionQuence> quence);
  // Reads the clock once (TimeHelper::NowMillisecond) and advances every sequence, last to
  // first, dropping the finished ones. Sequences added by a step wait for the next update.
  void Update();
};

}  // namespace ClientServerLib
