#include "framework/DataContaner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "vantor/core/Debug.h"
#include "vantor/core/Math.h"
#include "vantor/front/HeadlessDriver.h"

namespace CFramework {
namespace {

using Ext = AttachDataExtention;
using Callbacks = std::shared_ptr<std::vector<std::function<void()>>>;

// Exception-level lines recorded; the console filter at its default lets them through.
class AttachedValues : public ::testing::Test {
 protected:
  void SetUp() override {
    vantor::Debug::SetEchoToStderr(false);
    DataContaner::ClearnCahce();
    token_ =
        vantor::Debug::AddListener([this](const std::string& msg, const std::string&, vantor::LogType type) {
          if (type == vantor::LogType::Exception) exceptions_.push_back(msg);
        });
  }
  void TearDown() override {
    vantor::Debug::RemoveListener(token_);
    vantor::Debug::SetEchoToStderr(true);
  }
  std::vector<std::string> exceptions_;
  int token_ = 0;
  vantor::HeadlessDriver driver_;
};

TEST_F(AttachedValues, ReadingAnAbsentValueMakesTheContainerAndAnEmptyTable) {
  vantor::Node* panel = vantor::Node::Create("Panel");
  EXPECT_FALSE(Ext::GetData<bool>(panel, "isOpen"));
  DataContaner* component = panel->GetComponent<DataContaner>();
  ASSERT_NE(component, nullptr);
  ASSERT_EQ(component->_contaner.size(), 1u);
  EXPECT_TRUE(component->_contaner.at(panel->GetInstanceID()).empty());
  EXPECT_TRUE(exceptions_.empty());
}

TEST_F(AttachedValues, StoreReplaceRemoveAndTheirNoOps) {
  vantor::Node* node = vantor::Node::Create("N");
  Ext::AddData(node, "count", 3);
  Ext::AddData(node, "count", 4);
  Ext::AddData(node, "pos", vantor::Vector3{1, 2, 3});
  Ext::AddData(node, "", 9);  // empty key: nothing
  EXPECT_EQ(Ext::GetData<int>(node, "count"), 4);
  EXPECT_EQ(Ext::GetData<vantor::Vector3>(node, "pos").y, 2);
  EXPECT_TRUE(Ext::HasData(node, "count"));
  EXPECT_FALSE(Ext::HasData(node, ""));
  EXPECT_EQ(Ext::GetData<int>(node, "", 7), 7);
  Ext::RemoveData(node, "count");
  Ext::RemoveData(node, "");
  EXPECT_FALSE(Ext::HasData(node, "count"));
  EXPECT_EQ(Ext::GetData<int>(node, "count", -1), -1);
  // No owner or no host: an absent value, and no container appears anywhere.
  vantor::Node* none = nullptr;
  Ext::AddData(none, "k", 1);
  EXPECT_FALSE(Ext::HasData(none, "k"));
  EXPECT_EQ(Ext::GetData<int>(node, none, "k", 5), 5);
  EXPECT_EQ(Ext::GetContaner(node, none), nullptr);
  EXPECT_TRUE(exceptions_.empty());
}

TEST_F(AttachedValues, ReadsAreExactAndAFailureLogsAndKeepsTheValue) {
  vantor::Node* node = vantor::Node::Create("N");
  Ext::AddData(node, "n", 5);
  EXPECT_TRUE(Ext::GetData<bool>(node, "n", true));
  EXPECT_EQ(exceptions_.size(), 1u);
  EXPECT_EQ(Ext::GetData<int64_t>(node, "n", 8), 8);
  EXPECT_EQ(Ext::GetData<float>(node, "n"), 0.0f);
  EXPECT_EQ(exceptions_.size(), 3u);
  EXPECT_EQ(Ext::GetData<int>(node, "n"), 5);
  // A stored null is no value of a value type.
  Ext::AddData(node, "nothing", nullptr);
  EXPECT_TRUE(Ext::HasData(node, "nothing"));
  EXPECT_EQ(Ext::GetData<int>(node, "nothing", 2), 2);
  EXPECT_EQ(exceptions_.size(), 4u);
}

TEST_F(AttachedValues, StoredNullOfANullableTypeReadsAsNull) {
  vantor::Node* node = vantor::Node::Create("N");
  Callbacks none;
  Ext::AddData(node, "onClose", none);
  auto fallback = std::make_shared<std::vector<std::function<void()>>>();
  EXPECT_EQ(Ext::GetData<Callbacks>(node, "onClose", fallback), nullptr);
  // Absent gives the default; a stored list comes back as the same list.
  EXPECT_EQ(Ext::GetData<Callbacks>(node, "missing", fallback), fallback);
  auto list = std::make_shared<std::vector<std::function<void()>>>();
  Ext::AddData(node, "onClose", list);
  EXPECT_EQ(Ext::GetData<Callbacks>(node, "onClose"), list);
  // A nullable text: null is not "".
  Ext::AddData(node, "name", ClientServerLib::NullableString());
  EXPECT_EQ(Ext::GetData<ClientServerLib::NullableString>(node, "name", std::string("x")), std::nullopt);
  Ext::AddData(node, "name", "Ann");
  EXPECT_EQ(Ext::GetData<ClientServerLib::NullableString>(node, "name"), "Ann");
  EXPECT_EQ(Ext::GetData<std::string>(node, "name"), "Ann");
  // The wrong reference type fails like a value type.
  EXPECT_EQ(Ext::GetData<std::shared_ptr<int>>(node, "onClose"), nullptr);
  EXPECT_EQ(exceptions_.size(), 1u);
}

TEST_F(AttachedValues, UpdateData) {
  vantor::Node* node = vantor::Node::Create("N");
  auto addOne = [](int v) { return v + 1; };
  Ext::UpdateData<int>(node, node, "count", addOne, 10);  // absent: the default goes in
  EXPECT_EQ(Ext::GetData<int>(node, "count"), 11);
  Ext::UpdateData<int>(node, "count", addOne);
  EXPECT_EQ(Ext::GetData<int>(node, "count"), 12);
  Ext::UpdateData<int>(node, "fresh", addOne);  // absent, no default: T's zero
  EXPECT_EQ(Ext::GetData<int>(node, "fresh"), 1);
  // Wrong stored type, or a throwing setter: logged, unchanged.
  Ext::AddData(node, "flag", true);
  Ext::UpdateData<int>(node, "flag", addOne);
  EXPECT_TRUE(Ext::GetData<bool>(node, "flag"));
  Ext::UpdateData<int>(node, "count", [](int) -> int { throw std::runtime_error("setter failed"); });
  EXPECT_EQ(Ext::GetData<int>(node, "count"), 12);
  ASSERT_EQ(exceptions_.size(), 2u);
  EXPECT_EQ(exceptions_[1], "setter failed");
  // A stored null of a nullable type reaches the setter as null.
  Ext::AddData(node, "list", Callbacks());
  bool sawNull = false;
  Ext::UpdateData<Callbacks>(
      node, node, "list",
      [&](Callbacks c) {
        sawNull = c == nullptr;
        return std::make_shared<std::vector<std::function<void()>>>(2);
      },
      std::make_shared<std::vector<std::function<void()>>>());
  EXPECT_TRUE(sawNull);
  EXPECT_EQ(Ext::GetData<Callbacks>(node, "list")->size(), 2u);
  Ext::UpdateData<int>(node, "", addOne);
  EXPECT_FALSE(Ext::HasData(node, ""));
}

TEST_F(AttachedValues, ValuesLiveAndDieWithTheirHost) {
  vantor::Node* host = vantor::Node::Create("TipLayer");
  vantor::Node* a = vantor::Node::Create("A", host);
  vantor::Node* b = vantor::Node::Create("B");
  Ext::AddData(a, host, "wait", 1);
  Ext::AddData(b, host, "wait", 2);
  Ext::AddData(host, "own", 3);
  EXPECT_EQ(a->GetComponent<DataContaner>(), nullptr);  // kept by the host, not by the owner
  // Keyed by owner: the same key under one host stays apart.
  EXPECT_EQ(Ext::GetData<int>(a, host, "wait"), 1);
  EXPECT_EQ(Ext::GetData<int>(b, host, "wait"), 2);
  EXPECT_FALSE(Ext::HasData(a, "wait"));
  // A component stands for its node as host.
  DataContaner* hostComponent = host->GetComponent<DataContaner>();
  EXPECT_EQ(Ext::GetData<int>(b, hostComponent, "wait"), 2);

  // The owner going does not end a value kept elsewhere.
  vantor::Node* keeper = vantor::Node::Create("Keeper");
  vantor::Node* owner = vantor::Node::Create("Owner");
  Ext::AddData(owner, keeper, "v", 42);
  const uint64_t ownerId = owner->GetInstanceID();
  vantor::DestroyImmediate(owner);
  EXPECT_EQ(keeper->GetComponent<DataContaner>()->_contaner.at(ownerId).at("v").Get<int>(), 42);

  // The host going drops every value it kept, for every owner: a kept object is released.
  auto shared = std::make_shared<int>(7);
  std::weak_ptr<int> watch = shared;
  Ext::AddData(b, host, "obj", std::move(shared));
  vantor::Ref<vantor::Node> hostRef(host);
  vantor::Destroy(host);
  EXPECT_FALSE(watch.expired());  // deferred to the end of the frame
  driver_.Step();
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(hostRef);
  EXPECT_EQ(Ext::GetContaner(b, hostRef.Get()), nullptr);  // no host: none
  EXPECT_EQ(Ext::GetData<int>(b, hostRef.Get(), "wait", -1), -1);
  EXPECT_EQ(b->GetComponent<DataContaner>(), nullptr);
}

TEST_F(AttachedValues, DestroyingTheContainerDropsItsValuesAndItsCacheEntry) {
  vantor::Node* host = vantor::Node::Create("H");
  vantor::Node* owner = vantor::Node::Create("O");
  auto shared = std::make_shared<int>(1);
  std::weak_ptr<int> watch = shared;
  Ext::AddData(owner, host, "v", std::move(shared));
  EXPECT_EQ(DataContaner::CacheCount(), 1u);
  vantor::DestroyImmediate(host->GetComponent<DataContaner>());
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(DataContaner::CacheCount(), 0u);
  // The host lives on: a fresh, empty container is made on the next use.
  EXPECT_FALSE(Ext::HasData(owner, host, "v"));
  EXPECT_NE(host->GetComponent<DataContaner>(), nullptr);
  EXPECT_EQ(DataContaner::CacheCount(), 1u);
}

TEST_F(AttachedValues, CacheIsClearedWholeOnAMissPastFifty) {
  std::vector<vantor::Node*> hosts;
  for (int i = 0; i < 52; ++i) hosts.push_back(vantor::Node::Create("H" + std::to_string(i)));
  for (int i = 0; i < 50; ++i) DataContaner::GetContaner(hosts[static_cast<size_t>(i)], true);
  EXPECT_EQ(DataContaner::CacheCount(), 50u);
  // The 51st host: the cache held exactly 50, so it stays.
  DataContaner::GetContaner(hosts[50], true);
  EXPECT_EQ(DataContaner::CacheCount(), 51u);
  // A hit never clears.
  DataContaner::GetContaner(hosts[3], true);
  EXPECT_EQ(DataContaner::CacheCount(), 51u);
  // The next miss clears it and enters only the host looked up.
  DataContaner::GetContaner(hosts[51], true);
  EXPECT_EQ(DataContaner::CacheCount(), 1u);
  // The components and their values are untouched: a later miss finds them again.
  Ext::AddData(hosts[0], "k", 1);
  DataContaner::ClearnCahce();
  EXPECT_EQ(DataContaner::CacheCount(), 0u);
  EXPECT_EQ(Ext::GetData<int>(hosts[0], "k"), 1);
  EXPECT_EQ(hosts[0]->GetComponents<DataContaner>().size(), 1u);
}

TEST_F(AttachedValues, WithoutForceNothingIsAdded) {
  vantor::Node* node = vantor::Node::Create("N");
  EXPECT_EQ(DataContaner::GetContaner(node, false), nullptr);
  EXPECT_EQ(node->GetComponent<DataContaner>(), nullptr);
  EXPECT_EQ(DataContaner::CacheCount(), 0u);
  EXPECT_EQ(DataContaner::GetContaner(nullptr, true), nullptr);
}

}  // namespace
}  // namespace CFramework
