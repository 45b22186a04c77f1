/*
 * Exercises the message bus from sending to delivery. SendMessage puts a code and a payload into a
 * queue that exists even without a bus, and the bus takes one message per frame and calls the
 * handlers registered for that code, newest first. Handlers come from each class's TwMethods
 * table, where an attribute names the codes. The test listeners write every call they get to a
 * shared journal together with the frame number, so one comparison covers order, timing and
 * missing calls.
 */
#include "framework/MessageManger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/RuntimeTestSupport.h"
#include "framework/SchudleManger.h"
#include "vantor/core/Node.h"
#include "vantor/core/World.h"
#include "vantor/front/HeadlessDriver.h"

namespace BusTest {
// Ping has the value 20 on purpose: Listener also handles the integer 20, which lets a test show
// that the bus tells the two apart.
enum class BusCode { Ping = 20, Pong = 21 };
TW_ENUM(BusCode, "BusTest.BusCode", Ping, Pong)
}  // namespace BusTest

namespace CFramework {
namespace {

using BusTest::BusCode;
using ClientServerLib::LocalMsgHanderAttribute;
using ClientServerLib::MethodTable;
using ClientServerLib::Object;
using testing::FrameScript;
using testing::LogCapture;

// Every delivery, as "listener:code:payload@frame".
std::vector<std::string>* g_journal = nullptr;

void Note(const std::string& who, const Object& code, const Object& payload) {
  g_journal->push_back(who + ":" + code.Text() + ":" + payload.Text() + "@" +
                       std::to_string(vantor::Time::frameCount()));
}

// General listener for the integers 1 and 20 and for the BusCode values. The suffixes "/int" and
// "/enum" in the journal show which overload of the value 20 was reached.
class Listener {
 public:
  explicit Listener(std::string name) : name_(std::move(name)) {}
  std::function<void()> onOne;  // runs inside the code-1 handler

  static void TwMethods(MethodTable<Listener>& t) {
    t.PrivateMethod("OnOne", &Listener::OnOne, LocalMsgHanderAttribute(1));
    t.PrivateMethod("OnTwenty", &Listener::OnTwenty, LocalMsgHanderAttribute(20));
    // One method serves two codes, and the null between them does not keep Pong from being
    // registered.
    t.PrivateMethod("OnPing", &Listener::OnPing,
                    LocalMsgHanderAttribute(BusCode::Ping, nullptr, BusCode::Pong));
  }

 private:
  void OnOne(Object code, Object payload) {
    // The entry is written before the callback runs, so it is there even when the callback
    // destroys the bus or another listener.
    Note(name_, code, payload);
    if (onOne) onOne();
  }
  // The parameter is a plain int, not an Object, so the bus has to unpack the code to fit the
  // handler's signature.
  void OnTwenty(int code, Object payload) { Note(name_ + "/int", code, payload); }
  void OnPing(BusCode code, Object payload) { Note(name_ + "/enum", code, payload); }

  std::string name_;
};

// Counterpart of Listener that lives on a node, used to see what the bus does once the engine has
// destroyed a registered owner.
class ScreenListener : public vantor::Component {
 public:
  std::string label;
  std::function<void()> onOne;
  static void TwMethods(MethodTable<ScreenListener>& t) {
    t.PrivateMethod("OnOne", &ScreenListener::OnOne, LocalMsgHanderAttribute(1));
  }

 private:
  // Inside a component, Object alone names the engine's base class.
  void OnOne(ClientServerLib::Object code, ClientServerLib::Object payload) {
    Note(label, code, payload);
    if (onOne) onOne();
  }
};

class BaseScreen {
 public:
  virtual ~BaseScreen() = default;
  static void TwMethods(MethodTable<BaseScreen>& t) {
    t.PrivateMethod("OnBase", &BaseScreen::OnBase, LocalMsgHanderAttribute(2));
  }

 private:
  void OnBase(Object code, Object payload) { Note("base", code, payload); }
};

// Its table lists only code 3. Code 2 from BaseScreen is not picked up through inheritance; that
// takes a separate AddEvent<BaseScreen>.
class DerivedScreen : public BaseScreen {
 public:
  static void TwMethods(MethodTable<DerivedScreen>& t) {
    t.PrivateMethod("OnOwn", &DerivedScreen::OnOwn, LocalMsgHanderAttribute(3));
  }

 private:
  void OnOwn(Object code, Object payload) { Note("derived", code, payload); }
};

class PlainSubclass : public BaseScreen {};  // declares no handlers of its own

// Registered without an instance. Of the two handlers for code 4 only the static one can run, and
// the one for code 5 wants a string where an integer is sent.
class StaticHandlers {
 public:
  static void TwMethods(MethodTable<StaticHandlers>& t) {
    t.Method("OnStatic", &StaticHandlers::OnStatic, LocalMsgHanderAttribute(4));
    t.Method("OnInstance", &StaticHandlers::OnInstance, LocalMsgHanderAttribute(4));
    t.Method("OnWrongTypes", &StaticHandlers::OnWrongTypes, LocalMsgHanderAttribute(5));
  }
  static void OnStatic(Object code, Object payload) { Note("static", code, payload); }
  void OnInstance(Object code, Object payload) { Note("instance", code, payload); }
  static void OnWrongTypes(std::string code, Object payload) { Note("wrong", code, payload); }
};

class Thrower {
 public:
  static void TwMethods(MethodTable<Thrower>& t) {
    t.PrivateMethod("OnOne", &Thrower::OnOne, LocalMsgHanderAttribute(1));
  }

 private:
  void OnOne(Object, Object) { throw std::runtime_error("handler failed"); }
};

// The set-up uses up frame 1, so a message sent at the start of a test is delivered in frame 2,
// and this is where the "@2" in the expected journals comes from.
class BusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_journal = &journal;
    script = vantor::Node::Create("Script")->AddComponent<FrameScript>();
    bus = MessageManger::I();
    driver.Step();  // the bus starts and delivers from frame 1
  }
  void TearDown() override {}
  uint64_t Frame() { return driver.frame(); }

  std::vector<std::string> journal;  // before the driver: its tear-down may still deliver
  vantor::HeadlessDriver driver;
  FrameScript* script = nullptr;
  MessageManger* bus = nullptr;
};

TEST_F(BusTest, LastRegisteredIsCalledFirst) {
  Listener a("A"), b("B"), c("C");
  bus->AddEvent(&a);
  bus->AddEvent(&b);
  bus->AddEvent(&c);
  MessageManger::SendMessage(1, "p");
  driver.Step();
  // All three calls carry frame 2: the limit of one per frame applies to messages, not to
  // handlers.
  EXPECT_EQ(journal, (std::vector<std::string>{"C:1:p@2", "B:1:p@2", "A:1:p@2"}));
  ASSERT_TRUE(bus->GetMessageHanders(1).has_value());
  EXPECT_EQ(bus->GetMessageHanders(1)->size(), 3u);
  // A code without handlers gives nullopt, not an empty list.
  EXPECT_FALSE(bus->GetMessageHanders(99).has_value());
}

TEST_F(BusTest, IntegerAndEnumerationCodesOfOneValueAreDifferentMessages) {
  Listener a("A");
  bus->AddEvent(&a);
  MessageManger::SendMessage(20, 1);
  MessageManger::SendMessage(BusCode::Ping, 2);
  MessageManger::SendMessage(BusCode::Pong, 3);
  MessageManger::SendMessage(21, 4);  // nobody handles the integer 21: dropped
  MessageManger::SendMessage(BusCode::Ping, 5);
  driver.Step(5);
  // The five messages take frames 2 to 6. The dropped integer 21 still uses up frame 5, which is
  // why the last Ping arrives at 6 and not at 5.
  EXPECT_EQ(journal, (std::vector<std::string>{"A/int:20:1@2", "A/enum:Ping:2@3", "A/enum:Pong:3@4",
                                               "A/enum:Ping:5@6"}));
}

TEST_F(BusTest, OneMessagePerFrameInTheOrderSent) {
  Listener a("A");
  bus->AddEvent(&a);
  script->AtUpdate(5, [] {
    for (const char* p : {"x", "y", "z"}) MessageManger::SendMessage(1, p);
  });
  driver.Step(10);
  // Sent from an update after the bus's own: the first goes out in the next frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"A:1:x@6", "A:1:y@7", "A:1:z@8"}));
  EXPECT_EQ(MessageManger::PendingCount(), 0u);
}

TEST_F(BusTest, MessageFromASchedulerCallbackGoesOutNextFrame) {
  Listener a("A");
  bus->AddEvent(&a);
  // The callback is scheduled with no delay in frame 5, and its message is delivered in frame 6.
  script->AtUpdate(5, [] { SchudleManger::I()->Schudle([] { MessageManger::SendMessage(1, "s"); }, 0); });
  driver.Step(6);
  EXPECT_EQ(journal, std::vector<std::string>{"A:1:s@6"});
}

// Does without the BusTest fixture, whose set-up would already create the bus. With no warm-up
// frame here, the first delivery falls in frame 1.
TEST(BusRunTest, MessagesSentBeforeTheBusExistsWaitForIt) {
  std::vector<std::string> journal;
  g_journal = &journal;
  vantor::HeadlessDriver driver;
  MessageManger::SendMessage(1, "early");
  MessageManger::SendMessage(1, "second");
  Listener a("A");
  MessageManger::I()->AddEvent(&a);
  driver.Step(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"A:1:early@1", "A:1:second@2"}));
}

// The queue must not leak from one driver to the next. The second run has a listener for code 1,
// so a message left over from the first would show up in the journal.
TEST(BusRunTest, WhatIsQueuedGoesWithTheRun) {
  std::vector<std::string> journal;
  g_journal = &journal;
  {
    vantor::HeadlessDriver first;
    MessageManger::I();
    MessageManger::SendMessage(1, "left over");
  }
  vantor::HeadlessDriver second;
  Listener a("A");
  MessageManger::I()->AddEvent(&a);
  second.Step(3);
  EXPECT_TRUE(journal.empty());
}

TEST_F(BusTest, NullCodesAreIgnored) {
  const size_t before = MessageManger::PendingCount();
  // Three forms of a null code: a literal nullptr, an empty Object and an empty shared pointer.
  // None of them gets into the queue.
  MessageManger::SendMessage(nullptr, 1);
  MessageManger::SendMessage(Object(), 1);
  MessageManger::SendMessage(std::shared_ptr<int>(), 1);
  EXPECT_EQ(MessageManger::PendingCount(), before);
}

TEST_F(BusTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
  LogCapture warnings;
  Listener a("A"), b("B");
  Thrower t;
  bus->AddEvent(&a);
  // Registered between the other two, so the failing handler runs second and A's entry proves that
  // delivery went on after the exception.
  bus->AddEvent(&t);
  bus->AddEvent(&b);
  MessageManger::SendMessage(1, "p");
  driver.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"B:1:p@2", "A:1:p@2"}));
  ASSERT_EQ(warnings.lines.size(), 1u);
  // The warning names the object key of the code, the code, the payload and the text of the
  // exception.
  EXPECT_EQ(warnings.lines[0], "SafaExecuteMessage  id:" + ClientServerLib::StringHelper::GetObjectKey(1) +
                                   " key:1 message:p \n\r err --> handler failed");
}

TEST_F(BusTest, RemoveEventTakesOneRegistrationPerCall) {
  Listener a("A"), other("O");
  bus->AddEvent(&a);
  // Registering twice is not merged: the first message reaches A twice in the same frame, and each
  // RemoveEvent takes one of the two away.
  bus->AddEvent(&a);
  bus->RemoveEvent(&other);  // never registered: nothing goes
  MessageManger::SendMessage(1, "two");
  driver.Step();
  bus->RemoveEvent(&a);
  MessageManger::SendMessage(1, "one");
  driver.Step();
  bus->RemoveEvent(&a);
  MessageManger::SendMessage(1, "none");
  driver.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"A:1:two@2", "A:1:two@2", "A:1:one@3"}));
  EXPECT_FALSE(bus->GetMessageHanders(1).has_value());
  // RemoveEvent withdraws a listener from all its codes, not just from the one that was sent.
  EXPECT_FALSE(bus->GetMessageHanders(BusCode::Ping).has_value());
}

TEST_F(BusTest, HandlersAreFoundOnlyForTheNamedClass) {
  DerivedScreen d;
  bus->AddEvent<DerivedScreen>(&d);
  PlainSubclass p;
  // The class inherits BaseScreen::TwMethods, but that one fills a MethodTable<BaseScreen>. Had it
  // been used for PlainSubclass, the message with code 2 would have left a "base" entry.
  bus->AddEvent(&p);  // no table of its own: registers nothing
  MessageManger::SendMessage(2, "b");
  MessageManger::SendMessage(3, "d");
  driver.Step(2);
  // Code 2 finds no handler in frame 2, so the first entry is code 3 in frame 3.
  EXPECT_EQ(journal, std::vector<std::string>{"derived:3:d@3"});
  bus->AddEvent<BaseScreen>(&d);
  MessageManger::SendMessage(2, "b");
  driver.Step();
  EXPECT_EQ(journal.back(), "base:2:b@4");
}

TEST_F(BusTest, StaticHandlersAndCallsThatCannotBind) {
  LogCapture warnings;
  bus->AddEvent<StaticHandlers>();
  MessageManger::SendMessage(4, "s");
  MessageManger::SendMessage(5, "w");
  driver.Step(2);
  EXPECT_EQ(journal, std::vector<std::string>{"static:4:s@2"});
  ASSERT_EQ(warnings.lines.size(), 2u);  // the instance method without an instance, the wrong types
  // rfind with position 0 matches only at the start of the line, so this checks the prefix.
  for (const auto& line : warnings.lines) EXPECT_EQ(line.rfind("SafaExecuteMessage  id:", 0), 0u) << line;
  bus->RemoveEvent<StaticHandlers>();
  EXPECT_FALSE(bus->GetMessageHanders(4).has_value());
}

TEST_F(BusTest, AHandlerMaySendRegisterAndUnregister) {
  Listener a("A"), b("B"), c("C"), d("D");
  bus->AddEvent(&a);
  bus->AddEvent(&b);
  bus->AddEvent(&c);
  bool once = true;
  c.onOne = [&] {
    // The handler runs again for "again", and without this guard it would remove, register and
    // send once more for each message.
    if (!once) return;
    once = false;
    bus->RemoveEvent(&b);  // not called any more, even in this delivery
    bus->AddEvent(&d);     // called from the next message on
    MessageManger::SendMessage(1, "again");
  };
  MessageManger::SendMessage(1, "first");
  driver.Step(2);
  // D was added last and is therefore called first in frame 3, yet it had no part in the delivery
  // during which it was registered. B is missing from both.
  EXPECT_EQ(journal, (std::vector<std::string>{"C:1:first@2", "A:1:first@2", "D:1:again@3", "C:1:again@3",
                                               "A:1:again@3"}));
}

TEST_F(BusTest, DestroyedOwnersAreNotCalled) {
  auto* first = vantor::Node::Create("First")->AddComponent<ScreenListener>();
  auto* second = vantor::Node::Create("Second")->AddComponent<ScreenListener>();
  auto* third = vantor::Node::Create("Third")->AddComponent<ScreenListener>();
  first->label = "first";
  second->label = "second";
  third->label = "third";
  bus->AddEvent(first);
  bus->AddEvent(second);
  bus->AddEvent(third);
  vantor::Node* secondNode = second->node();
  bool destroyed = false;
  third->onOne = [&] {  // during the first delivery
    // The flag keeps the second delivery from destroying the same node again through a pointer
    // that is no longer valid.
    if (!destroyed) vantor::DestroyImmediate(secondNode);
    destroyed = true;
  };
  MessageManger::SendMessage(1, "a");
  driver.Step();
  vantor::Destroy(third->node());  // at the end of the next frame; no unregistering
  MessageManger::SendMessage(1, "b");
  MessageManger::SendMessage(1, "c");
  driver.Step(3);
  // Second dies before its turn in frame 2 and has no entry at all. Third still gets "b" in frame
  // 3, because Destroy takes effect only at the end of that frame, and is gone for "c".
  EXPECT_EQ(journal, (std::vector<std::string>{"third:1:a@2", "first:1:a@2", "third:1:b@3", "first:1:b@3",
                                               "first:1:c@4"}));
  EXPECT_EQ(bus->GetMessageHanders(1)->size(), 1u);  // the dead ones were dropped
}

TEST_F(BusTest, DestroyingTheBusDuringDeliveryFinishesThatMessage) {
  Listener a("A"), b("B");
  bus->AddEvent(&a);
  bus->AddEvent(&b);
  // After this call the bus pointer of the fixture must not be used; the checks below go through
  // static functions only.
  b.onOne = [&] { vantor::DestroyImmediate(bus); };
  MessageManger::SendMessage(1, "last");
  MessageManger::SendMessage(1, "never");
  driver.Step(3);
  // A is still called after the bus is gone, since the message was already being delivered. The
  // queued "never" is discarded.
  EXPECT_EQ(journal, (std::vector<std::string>{"B:1:last@2", "A:1:last@2"}));
  EXPECT_EQ(MessageManger::PendingCount(), 0u);
  // Once destroyed, the bus is not created again within the same run.
  EXPECT_EQ(MessageManger::I(), nullptr);
}

TEST_F(BusTest, SendMessageFromSeveralThreads) {
  struct Counter {
    std::map<int, std::vector<int>> seen;  // thread -> sequence numbers in delivery order
    static void TwMethods(MethodTable<Counter>& t) {
      t.PrivateMethod("OnWork", &Counter::OnWork, LocalMsgHanderAttribute(BusCode::Pong));
    }
    void OnWork(BusCode, Object payload) {
      // A payload carries the thread and the sequence number in one int: 3150 means thread 3,
      // number 150. This works as long as kEach stays at or below 1000.
      int v = payload.Get<int>();
      seen[v / 1000].push_back(v % 1000);
    }
  } counter;
  bus->AddEvent(&counter);
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &started] {
      ++started;
      for (int i = 0; i < kEach; ++i) MessageManger::SendMessage(BusCode::Pong, t * 1000 + i);
    });
  }
  // Deliver while the senders are still at work.
  while (started < kThreads) std::this_thread::yield();
  driver.Step(50);
  for (auto& th : threads) th.join();
  // One message leaves per frame, so 4 * 200 = 800 frames are enough for whatever the first 50
  // left in the queue.
  driver.Step(kThreads * kEach);
  EXPECT_EQ(MessageManger::PendingCount(), 0u);
  ASSERT_EQ(counter.seen.size(), static_cast<size_t>(kThreads));
  std::vector<int> expected(kEach);
  for (int i = 0; i < kEach; ++i) expected[i] = i;
  // Only the order within each thread is checked. How the threads interleave is up to the
  // scheduler and differs from run to run.
  for (auto& [thread, sequence] : counter.seen) EXPECT_EQ(sequence, expected) << "thread " << thread;
}

}  // namespace
}  // namespace CFramework
