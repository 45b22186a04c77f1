// Singletons, disposables, handler markers, the handler scan and object keys.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "foundation/DObject.h"
#include "foundation/HandlerAttribute.h"
#include "foundation/ObjectHelper.h"
#include "foundation/SingleSysObj.h"
#include "foundation/StringHelper.h"

using namespace ClientServerLib;

namespace CoreTest {
// Four shares its number with the plain int 4, and UserSpinFnish shares both its name and its
// number with Other::UserSpinFnish, so keys built from these values can differ only through the
// type name in front.
enum class SGMTask { Start = 0, Four = 4, UserSpinFnish = 7 };
// The quoted name becomes the key prefix exactly as spelled, so changing it changes the keys:
// SGMTask::Four gives "SlotsGame.Commom.SGMTask_Four". A value without a listed name falls back to
// its number, as 42 does in the key test.
TW_ENUM(SGMTask, "SlotsGame.Commom.SGMTask", Start, Four, UserSpinFnish)
enum class Other { UserSpinFnish = 7 };
TW_ENUM(Other, "CoreTest.Other", UserSpinFnish)

std::atomic<int> raceInits{0};
// Counts Init runs across racing threads. The counter is atomic so that a faulty double Init would
// be counted correctly instead of being a data race itself.
class Racer : public SingleSysObj<Racer> {
 public:
  void Init() override {
    ++raceInits;
    // Gives the other threads a chance to enter I() while Init is still running, which widens the
    // window for a second Init.
    std::this_thread::yield();
  }
};

// Calls I() from inside its own Init. This works only if the instance is already reachable before
// Init finishes, and if the nested call neither waits for Init nor starts it again.
class SelfReader : public SingleSysObj<SelfReader> {
 public:
  SelfReader* seen = nullptr;
  void Init() override { seen = &SelfReader::I(); }
};

std::atomic<int> ctorCalls{0};
class FailingCtor : public SingleSysObj<FailingCtor> {
 public:
  FailingCtor() {
    // The post-increment makes just the first construction throw. The second sees 1 and succeeds,
    // leaving the counter at 2.
    if (ctorCalls++ == 0) throw std::runtime_error("first construction fails");
  }
};

std::atomic<int> failingInits{0};
// Init throws on each run, so a later I() that returns normally shows that Init was not run again.
class FailingInit : public SingleSysObj<FailingInit> {
 public:
  void Init() override {
    ++failingInits;
    throw std::runtime_error("init fails");
  }
};

class Disposable : public DObject {
 public:
  // Borrowed, not owned. The vector must outlive the object, because dropping an undisposed object
  // still records a call here.
  std::vector<bool>* calls = nullptr;
  explicit Disposable(std::vector<bool>* c) : calls(c) {}
  using DObject::Dispose;
  // Records which path led here: true for an explicit Dispose(), false for the finaliser.
  // Overriding this overload would hide the base's version without arguments, which is why the
  // using-declaration stands above it.
  void Dispose(bool dispoing) override {
    calls->push_back(dispoing);
    DObject::Dispose(dispoing);
  }
};

// ToString is not virtual and Circle adds none, so a Circle prints "shape" while its type name
// remains its own. The expected key "CoreTest.Circle_shape" shows both halves.
struct Shape {
  virtual ~Shape() = default;
  std::string ToString() const { return "shape"; }
  TW_REFLECT(Shape, "CoreTest.Shape")
};
struct Circle : Shape {
  TW_REFLECT_DERIVED(Circle, Shape, "CoreTest.Circle")
};
TW_REGISTER_TYPE(Circle)

class ScreenBase {
 public:
  void OnBase(Object) {}
  static void TwMethods(MethodTable<ScreenBase>& t) {
    t.PrivateMethod("OnBase", &ScreenBase::OnBase, LocalMsgHanderAttribute(1));
  }
};
// Its TwMethods hides the one in ScreenBase. The table mixes the cases a scan must tell apart: two
// marker kinds on one method, no marker, the same marker twice, and a static method.
class Screen : public ScreenBase {
 public:
  void OnA(Object) {}
  void OnB(Object) {}
  void Plain() {}
  static void OnStatic(Object) {}
  static void TwMethods(MethodTable<Screen>& t) {
    t.PrivateMethod("OnA", &Screen::OnA, LocalMsgHanderAttribute(2), NetMsgHandlerAttribute(9));
    t.Method("Plain", &Screen::Plain);
    t.PrivateMethod("OnB", &Screen::OnB, LocalMsgHanderAttribute(3), LocalMsgHanderAttribute(4));
    t.Method("OnStatic", &Screen::OnStatic, LocalMsgHanderAttribute(5));
  }
};
// Has no table of its own but inherits Screen's TwMethods by name. The scan must still find
// nothing here, so inherited handlers are not reported a second time for a child class.
class ScreenChild : public Screen {};
}  // namespace CoreTest

using namespace CoreTest;

TEST(SingleSysObj, RacingThreadsGetOneInstanceAndOneInit) {
  constexpr int kThreads = 8;
  // Holds the threads until all eight have arrived, so that their first calls to I() overlap as
  // much as possible.
  std::barrier start(kThreads);
  std::vector<Racer*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      // Each thread writes only its own slot of a vector sized beforehand, so no lock is needed.
      // The joins below make the slots readable.
      seen[i] = &Racer::I();
    });
  }
  for (auto& t : threads) t.join();
  for (Racer* r : seen) EXPECT_EQ(r, seen[0]);
  EXPECT_EQ(raceInits.load(), 1);
}

TEST(SingleSysObj, InitMayReadItsOwnInstance) {
  SelfReader& r = SelfReader::I();
  EXPECT_EQ(r.seen, &r);
}

TEST(SingleSysObj, FailingConstructorRetriesFailingInitDoesNot) {
  EXPECT_THROW(FailingCtor::I(), std::runtime_error);
  FailingCtor& second = FailingCtor::I();
  EXPECT_EQ(&second, &FailingCtor::I());
  // One failed and one successful construction. The extra I() call in the line above must not add
  // a third.
  EXPECT_EQ(ctorCalls.load(), 2);

  EXPECT_THROW(FailingInit::I(), std::runtime_error);
  // The instance survives its failed Init, so callers after the first exception receive an object
  // whose Init never completed.
  FailingInit& kept = FailingInit::I();
  EXPECT_EQ(&kept, &FailingInit::I());
  EXPECT_EQ(failingInits.load(), 1);
}

TEST(DObject, DisposeTwiceAndFinaliser) {
  std::vector<bool> calls;
  {
    auto d = DObject::MakeShared<Disposable>(&calls);
    EXPECT_FALSE(d->IsDispose);
    d->Dispose();
    // A repeated Dispose() still reaches the override, which is why two true entries are expected
    // below. Overrides must therefore tolerate being called again.
    d->Dispose();
    EXPECT_TRUE(d->IsDispose);
  }
  EXPECT_EQ(calls, (std::vector<bool>{true, true}));  // no finaliser after Dispose()
  calls.clear();
  { auto d = DObject::MakeShared<Disposable>(&calls); }
  EXPECT_EQ(calls, (std::vector<bool>{false}));  // dropped without Dispose(): the finaliser's call
}

TEST(StringHelper, GetObjectKey) {
  struct Case {
    std::string key;
    std::string expected;
  };
  // Held through a pointer to the base, so the key has to come from the object's run-time type and
  // not from the declared one.
  std::shared_ptr<Shape> circle = std::make_shared<Circle>();
  std::shared_ptr<Shape> none;
  const Case cases[] = {
      {StringHelper::GetObjectKey(4), "System.Int32_4"},
      {StringHelper::GetObjectKey(SGMTask::Four), "SlotsGame.Commom.SGMTask_Four"},
      {StringHelper::GetObjectKey(SGMTask::UserSpinFnish), "SlotsGame.Commom.SGMTask_UserSpinFnish"},
      {StringHelper::GetObjectKey(Other::UserSpinFnish), "CoreTest.Other_UserSpinFnish"},
      {StringHelper::GetObjectKey(static_cast<SGMTask>(42)), "SlotsGame.Commom.SGMTask_42"},
      {StringHelper::GetObjectKey(-1200), "System.Int32_-1200"},
      {StringHelper::GetObjectKey(int64_t{5}), "System.Int64_5"},
      {StringHelper::GetObjectKey("LevelMapTask"), "System.String_LevelMapTask"},
      {StringHelper::GetObjectKey(std::string("4")), "System.String_4"},
      {StringHelper::GetObjectKey(true), "System.Boolean_True"},
      {StringHelper::GetObjectKey(nullptr), ""},
      {StringHelper::GetObjectKey(NullableString()), ""},
      {StringHelper::GetObjectKey(Object()), ""},
      {StringHelper::GetObjectKey(none), ""},
      // Boxed values and references key by their run-time type.
      {StringHelper::GetObjectKey(Object(SGMTask::Four)), "SlotsGame.Commom.SGMTask_Four"},
      {StringHelper::GetObjectKey(circle), "CoreTest.Circle_shape"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
  // Same number, different types: "System.Int32_4" against "SlotsGame.Commom.SGMTask_Four".
  EXPECT_NE(StringHelper::GetObjectKey(4), StringHelper::GetObjectKey(SGMTask::Four));
}

TEST(HandlerMarkers, KeysOfLocalAndNetMarkers) {
  // The null argument is dropped instead of leaving an empty key, so three arguments give two
  // keys.
  LocalMsgHanderAttribute local(4, nullptr, 100);
  EXPECT_EQ(local.Keys(), (std::vector<std::string>{"System.Int32_4", "System.Int32_100"}));
  EXPECT_TRUE(LocalMsgHanderAttribute().Keys().empty());
  LocalMsgHanderAttribute boxed(std::vector<Object>{Object(SGMTask::Four), Object(), Object("x")});
  EXPECT_EQ(boxed.Keys(), (std::vector<std::string>{"SlotsGame.Commom.SGMTask_Four", "System.String_x"}));

  // Two numbers in parentheses form a range with both ends included; a reversed range is empty and
  // equal ends give one key. The braced form lists its keys one by one and keeps their order.
  EXPECT_EQ(NetMsgHandlerAttribute(100, 103).Keys(), (std::vector<int>{100, 101, 102, 103}));
  EXPECT_TRUE(NetMsgHandlerAttribute(5, 3).Keys().empty());
  EXPECT_EQ(NetMsgHandlerAttribute(7, 7).Keys(), (std::vector<int>{7}));
  EXPECT_EQ((NetMsgHandlerAttribute{9, 2, 5}.Keys()), (std::vector<int>{9, 2, 5}));
  EXPECT_TRUE(NetMsgHandlerAttribute(std::vector<int>{}).Keys().empty());
}

TEST(HandlerScan, FindsExactlyTheNamedClassesMethods) {
  // The tag carries the class to scan as an ordinary argument. Taking Keys()[0] needs a marker
  // with at least one key, which holds for each local marker declared above.
  auto scan = [](auto tag) {
    using T = typename decltype(tag)::type;
    std::vector<std::string> found;
    ObjectHelper::OprationMethsAttribute<T, LocalMsgHanderAttribute>(
        [&](const MethodInfo& m, const LocalMsgHanderAttribute& a) {
          found.push_back(m.Name() + ":" + a.Keys()[0]);
        });
    return found;
  };
  // Entries follow table order, and OnB appears once per marker. OnBase is absent because the base
  // class's table is not merged in.
  EXPECT_EQ(scan(std::type_identity<Screen>{}),
            (std::vector<std::string>{"OnA:System.Int32_2", "OnB:System.Int32_3", "OnB:System.Int32_4",
                                      "OnStatic:System.Int32_5"}));
  EXPECT_EQ(scan(std::type_identity<ScreenBase>{}), (std::vector<std::string>{"OnBase:System.Int32_1"}));
  EXPECT_TRUE(scan(std::type_identity<ScreenChild>{}).empty());

  std::vector<int> net;
  ObjectHelper::OprationMethsAttribute<Screen, NetMsgHandlerAttribute>(
      [&](const MethodInfo&, const NetMsgHandlerAttribute& a) {
        net.insert(net.end(), a.Keys().begin(), a.Keys().end());
      });
  EXPECT_EQ(net, std::vector<int>{9});

  // A failing action stops the scan.
  int visited = 0;
  EXPECT_THROW((ObjectHelper::OprationMethsAttribute<Screen, LocalMsgHanderAttribute>(
                   [&](const MethodInfo&, const LocalMsgHanderAttribute&) {
                     ++visited;
                     throw std::runtime_error("stop");
                   })),
               std::runtime_error);
  // Screen has four local markers, so a count of 1 shows that the exception left the scan at the
  // first one.
  EXPECT_EQ(visited, 1);
}
