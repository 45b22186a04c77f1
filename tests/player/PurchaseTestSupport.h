#pragma once
// A store run for the purchase tests: the platform fixture with the plug-in bridge started, a
// VIP table of seven levels, the bus journal of wealth messages, and a recorder of purchase
// results.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CTuple.h"
#include "foundation/HandlerAttribute.h"
#include "framework/AppConst.h"
#include "framework/MessageManger.h"
#include "player/AmzInAppPurchManager.h"
#include "player/GoogleInAppPurchManager.h"
#include "player/PDM.h"
#include "player/PlatformTestSupport.h"
#include "player/PlayerGD.h"
#include "player/SDKManager.h"
#include "player/VantorInAppPurchManager.h"
#include "framework/ProjectMessage.h"
#include "vantor/platform/BillingStandIns.h"

namespace purchasetest {

// Every coin change as "old,new" and every VIP level message as "vip".
class StoreJournal {
 public:
  std::vector<std::string> entries;
  static void TwMethods(ClientServerLib::MethodTable<StoreJournal>& t) {
    t.PrivateMethod("OnCoins", &StoreJournal::OnCoins,
                    ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::CoinCountChange));
    t.PrivateMethod("OnVip", &StoreJournal::OnVip,
                    ClientServerLib::LocalMsgHanderAttribute(ProjectMessage::OnVipLevelChange));
  }

 private:
  void OnCoins(int, ClientServerLib::Object payload) {
    auto t = payload.Get<std::shared_ptr<ClientServerLib::CTuple<int64_t, int64_t>>>();
    entries.push_back(std::to_string(t->A) + "," + std::to_string(t->B));
  }
  void OnVip(int, ClientServerLib::Object) { entries.push_back("vip"); }
};

// Levels 0 to 6: points needed and the coin bonus of the store list.
inline std::shared_ptr<const PDM::VipRows> StoreVipRows() {
  struct Level {
    int32_t points;
    float more;
  };
  const Level levels[] = {{0, 0.0f},     {100, 0.1f},   {1000, 0.2f},  {5000, 0.3f},
                          {20000, 0.5f}, {50000, 0.8f}, {100000, 1.0f}};
  auto rows = std::make_shared<PDM::VipRows>();
  for (int32_t level = 0; level < 7; ++level) {
    auto row = std::make_shared<ExcelReadCode::GameVipConfig>();
    row->id = level + 1;
    row->Level = level;
    row->NeedPoint = levels[level].points;
    row->BuyChipsMore = levels[level].more;
    rows->push_back(row);
  }
  return rows;
}

class StoreTest : public platformtest::PlatformTest {
 protected:
  struct Result {
    bool ok;
    std::string info;
    bool operator==(const Result&) const = default;
  };

  void SetUp() override {
    PlatformTest::SetUp();
    PDM::ResetForTests();
    PDM::SetVipTableSource([] { return StoreVipRows(); });
    StartBridge();
  }
  void TearDown() override {
    if (bus_) bus_->RemoveEvent<StoreJournal>(&journal);
    bus_ = nullptr;
    PDM::ResetForTests();
    AmzInAppPurchManager::myGoods.clear();
    PlatformTest::TearDown();
  }

  // The start-up part the store stands on, in a (new) run.
  void StartBridge() {
    SDKManager::I()->Init();
    bus_ = CFramework::MessageManger::I();
    bus_->AddEvent<StoreJournal>(&journal);
    driver().Step(1);
  }
  void RestartGame() {
    if (bus_) bus_->RemoveEvent<StoreJournal>(&journal);
    Restart();
    PDM::ResetForTests();
    PDM::SetVipTableSource([] { return StoreVipRows(); });
    StartBridge();
  }

  // The facade on a channel, after the lobby's first start.
  VantorInAppPurchManager* Store(CFramework::GameChannel channel) {
    CFramework::AppConst::Channel = channel;
    VantorInAppPurchManager* store = VantorInAppPurchManager::I();
    store->Init();
    return store;
  }
  PurchCallback Recorder() {
    return [this](bool ok, const std::string& info) { results.push_back({ok, info}); };
  }
  // Lets the sandbox answer and the bus deliver.
  void Settle() { driver().Step(10); }

  std::vector<Result> results;
  StoreJournal journal;

 private:
  CFramework::MessageManger* bus_ = nullptr;
};

}  // namespace purchasetest
