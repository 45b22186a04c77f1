// The hourly free-credits button: the strict hour, the countdown text, collecting with the
// reward box and the coins credited at once, the next notification, every live button counting
// again, and the store-list variant.
#include "shell/FreeBounsCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/TimeHelper.h"
#include "framework/ResourceManager.h"
#include "player/NotificationManger.h"
#include "player/PDM.h"
#include "player/PlatformTestSupport.h"
#include "player/PlayerGD.h"
#include "player/SDKManager.h"
#include "shell/TipUIManagerCtrl.h"
#include "framework/VantorExtention.h"
#include "vantor/anim/Animation.h"
#include "vantor/assets/Resources.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/platform/NotificationPluginStandIn.h"
#include "vantor/ui/Canvas.h"

namespace {

using ClientServerLib::TimeHelper;
using vantor::Node;

constexpr int64_t kTicksPerSecond = 10000000;

class FreeBounsTest : public platformtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    vantor::AudioRecorder::Clear();
    PDM::ResetForTests();
    vantor::Canvas::CreateRoot();
    SDKManager::I()->Init();
    FreeBounsCtrl::RegisterType();
    collectTicks_ = nowUtcTicks_;
    PlayerGD::w().LGSBT = TimeHelper::Now();
  }
  void TearDown() override {
    FreeBounsCtrl::OpenStoreList = nullptr;
    PDM::ResetForTests();
    vantor::AudioRecorder::Clear();
    vantor::Resources::SetRoot(savedRoot_);
    PlatformTest::TearDown();
  }

  // A button from its template under the UI root, named so that two can live side by side.
  FreeBounsCtrl* MakeButton(const std::string& name = "FreeBouns", float x = 0) {
    Node* button =
        CFramework::ResourceManager::I()->LoadAsset<Node>("CommonAssets/Prefab/UI/FreeBouns", "FreeBouns");
    EXPECT_NE(button, nullptr);
    if (!button) return nullptr;
    button->SetName(name);
    button->SetParent(vantor::Canvas::FindUIRoot(), false);
    button->SetAnchoredPosition({x, -300});
    return button->GetComponent<FreeBounsCtrl>();
  }
  // Puts the clock `seconds` after the last collection.
  void At(double seconds) { nowUtcTicks_ = collectTicks_ + static_cast<int64_t>(seconds * kTicksPerSecond); }
  static std::string Text(FreeBounsCtrl* c) { return c->TimeText ? c->TimeText->text : "<none>"; }
  static bool ReadyShown(FreeBounsCtrl* c) {
    return c->node()->Find("Ready")->activeSelf() && !c->node()->Find("Waiting")->activeSelf();
  }
  static bool Pulsing(FreeBounsCtrl* c) {
    auto* animation = c->node()->GetComponent<vantor::Animation>();
    return animation && animation->isPlaying();
  }
  static int SoundsPlayed(const std::string& name) {
    int n = 0;
    for (const auto& e : vantor::AudioRecorder::Events()) {
      if (e.clip.find(name) != std::string::npos) ++n;
    }
    return n;
  }
  Node* RewardBox() { return TipUIManagerCtrl::I()->_rewadTip.Get(); }
  std::string BoxText(const char* child) {
    return RewardBox()->Find(std::string("Content/") + child)->GetComponent<vantor::Text>()->text;
  }

  int64_t collectTicks_ = 0;

 private:
  std::filesystem::path savedRoot_;
};

TEST_F(FreeBounsTest, TemplateBindsEveryField) {
  FreeBounsCtrl* c = MakeButton();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->TimeText);
  EXPECT_TRUE(c->collectButton);
  ASSERT_EQ(c->IsTimeShow.size(), 1u);
  ASSERT_EQ(c->IsTimeHiden.size(), 1u);
  EXPECT_EQ(c->IsTimeShow[0]->name(), "Ready");
  EXPECT_EQ(c->IsTimeHiden[0]->name(), "Waiting");
  EXPECT_TRUE(c->IsCollectButton);
}

TEST_F(FreeBounsTest, TheHourIsStrictAndTheTextCountsDownOnceASecond) {
  FreeBounsCtrl* c = MakeButton();
  driver().Step(1);  // first frame: the state shows
  EXPECT_FALSE(ReadyShown(c));
  EXPECT_EQ(Text(c), "60:00");
  EXPECT_FALSE(Pulsing(c));

  // The text follows the clock only on the once-a-second step.
  At(30);
  driver().Step(25);
  EXPECT_EQ(Text(c), "60:00");
  driver().Step(6);
  EXPECT_EQ(Text(c), "59:30");

  struct Case {
    double elapsed;
    const char* text;
  };
  for (const Case& k :
       {Case{61.5, "58:58"}, Case{3599, "00:01"}, Case{3599.9, "00:00"}, Case{3600, "00:00"}}) {
    At(k.elapsed);
    driver().RunFor(1.1);
    EXPECT_EQ(Text(c), k.text) << k.elapsed;
    EXPECT_FALSE(ReadyShown(c)) << k.elapsed;
    EXPECT_FALSE(FreeBounsCtrl::GetTimeIsArrive()) << k.elapsed;
  }
  At(3600.001);
  EXPECT_TRUE(FreeBounsCtrl::GetTimeIsArrive());
  driver().RunFor(1.1);
  EXPECT_TRUE(ReadyShown(c));
  EXPECT_TRUE(Pulsing(c));
  EXPECT_EQ(Text(c), "00:00");  // the waiting text is no longer written
}

TEST_F(FreeBounsTest, ANewPlayerIsReadyOneHourAfterTheRecordWasMade) {
  ResetStores();
  CFramework::AccountDataManager::Init("Fresh");
  collectTicks_ = nowUtcTicks_;
  EXPECT_FALSE(FreeBounsCtrl::GetTimeIsArrive());  // the first read makes the record now
  At(3600);
  EXPECT_FALSE(FreeBounsCtrl::GetTimeIsArrive());
  At(3601);
  EXPECT_TRUE(FreeBounsCtrl::GetTimeIsArrive());
}

TEST_F(FreeBounsTest, ACollectionTimeAheadOfTheClockNeverLocksTheCreditsAway) {
  // The clock was set back after a collection: a time up to the hour ahead still waits for
  // its own moment, one further ahead counts as a collection now, so the wait is one hour.
  struct Case {
    double aheadSeconds;
    double readyAfter;  // seconds from now
  };
  for (const Case& k : {Case{1800, 5400}, Case{3600, 7200}, Case{3601, 3600}, Case{400LL * 24 * 3600, 3600}}) {
    SCOPED_TRACE(k.aheadSeconds);
    const int64_t now = nowUtcTicks_;
    PlayerGD::w().LGSBT = ClientServerLib::DateTime(
        TimeHelper::Now().Ticks() + static_cast<int64_t>(k.aheadSeconds * kTicksPerSecond));
    collectTicks_ = now;
    At(0);
    EXPECT_FALSE(FreeBounsCtrl::GetTimeIsArrive());
    At(k.readyAfter);
    EXPECT_FALSE(FreeBounsCtrl::GetTimeIsArrive());
    At(k.readyAfter + 1);
    EXPECT_TRUE(FreeBounsCtrl::GetTimeIsArrive());
    nowUtcTicks_ = now;
  }
}

TEST_F(FreeBounsTest, CollectingCreditsAtOnceShowsTheBoxAndRestartsTheHour) {
  FreeBounsCtrl* c = MakeButton();
  At(3700);
  driver().Step(1);
  ASSERT_TRUE(ReadyShown(c));
  const int64_t coins = PlayerGD::r().CoinCount;
  const ClientServerLib::DateTime collectedAt = TimeHelper::Now();

  ASSERT_TRUE(driver().Click("Canvas/UIRoot/FreeBouns"));
  // Credited with the tap, not when the box is closed.
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 500);
  EXPECT_EQ(PlayerGD::r().LGSBT, collectedAt);
  EXPECT_TRUE(VantorExtention::GetUIIsOpen(RewardBox(), TipUIManagerCtrl::I()));
  EXPECT_EQ(BoxText("Title"), "Free Credits Earned");
  EXPECT_EQ(BoxText("TipText"), "You earned 500 Free Credits!");
  EXPECT_FALSE(FreeBounsCtrl::GetTimeIsArrive());

  // The next notification is due a full hour after the collection.
  auto stored = NotificationManger::StoredItems();
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored.back().time, 3600);
  EXPECT_EQ(stored.back().type, NotificationManger::SpecilBounds);
  auto& device = vantor::NotificationPluginStandIn::Get();
  ASSERT_EQ(device.Pending().size(), 1u);
  const std::string title = device.Pending().begin()->second->Get<std::string>("textTitle", "");
  bool known = false;
  for (const auto& pair : FreeBounsCtrl::notifiStrings) known = known || pair.first == title;
  EXPECT_TRUE(known) << title;

  // The announcement reaches the button a frame or two later: it waits again.
  driver().Step(2);
  EXPECT_FALSE(ReadyShown(c));
  EXPECT_FALSE(Pulsing(c));
  EXPECT_EQ(Text(c), "60:00");
  At(3700 + 45);  // 45 s after the collection
  driver().RunFor(1.1);
  EXPECT_EQ(Text(c), "59:15");

  // Closing the box plays the collect sound; the coins stay as they were.
  vantor::AudioRecorder::Clear();
  ASSERT_TRUE(driver().Click("Canvas/UIRoot/TipManagerUI/RewadTip/Content/Ok"));
  driver().RunFor(0.8);
  EXPECT_EQ(SoundsPlayed("hour_coins"), 1);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 500);
}

TEST_F(FreeBounsTest, ATapWhileWaitingDoesNothing) {
  FreeBounsCtrl* c = MakeButton();
  At(1800);
  driver().Step(1);
  const int64_t coins = PlayerGD::r().CoinCount;
  const auto last = PlayerGD::r().LGSBT;
  ASSERT_TRUE(driver().Click("Canvas/UIRoot/FreeBouns"));
  EXPECT_FALSE(FreeBounsCtrl::Collect());
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_EQ(PlayerGD::r().LGSBT, last);
  EXPECT_FALSE(VantorExtention::GetUIIsOpen(RewardBox(), TipUIManagerCtrl::I()));
  EXPECT_EQ(Text(c), "30:00");
}

TEST_F(FreeBounsTest, ABusyRewardBoxLosesNoCoins) {
  MakeButton();
  At(4000);
  driver().Step(1);
  TipUIManagerCtrl::I()->ShowRewardTip("Daily bonus", nullptr, "Another reward");
  const int64_t coins = PlayerGD::r().CoinCount;
  ASSERT_TRUE(FreeBounsCtrl::Collect());
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 500);
  EXPECT_EQ(BoxText("Title"), "Another reward");  // the box keeps what it showed
  // Ending the game now keeps both the coins and the collection time.
  ASSERT_TRUE(FlushPlayerStorage());
  Restart();
  EXPECT_EQ(PlayerGD::r().CoinCount, coins + 500);
  EXPECT_FALSE(FreeBounsCtrl::GetTimeIsArrive());
}

TEST_F(FreeBounsTest, EveryLiveButtonCountsAgainAfterOneCollects) {
  FreeBounsCtrl* a = MakeButton("FreeBounsA", -200);
  FreeBounsCtrl* b = MakeButton("FreeBounsB", 200);
  EXPECT_EQ(FreeBounsCtrl::I.Get(), b);  // the most recently made
  At(3601);
  driver().Step(1);
  ASSERT_TRUE(ReadyShown(a));
  ASSERT_TRUE(ReadyShown(b));
  ASSERT_TRUE(driver().Click("Canvas/UIRoot/FreeBounsA"));
  driver().Step(2);
  EXPECT_FALSE(ReadyShown(a));
  EXPECT_FALSE(ReadyShown(b));
  EXPECT_FALSE(Pulsing(b));
  At(3601 + 10);
  driver().RunFor(1.1);
  EXPECT_EQ(Text(a), "59:50");
  EXPECT_EQ(Text(b), "59:50");

  // A destroyed button leaves no handler or countdown behind.
  vantor::Destroy(a->node());
  driver().Step(1);
  EXPECT_EQ(FreeBounsCtrl::I.Get(), b);
  At(3601 + 3601);
  driver().RunFor(1.1);
  EXPECT_TRUE(ReadyShown(b));
  ASSERT_TRUE(FreeBounsCtrl::Collect());
  driver().RunFor(1.1);
  EXPECT_FALSE(ReadyShown(b));
}

TEST_F(FreeBounsTest, AStoreButtonAlwaysOpensTheStoreList) {
  int opened = 0;
  FreeBounsCtrl::OpenStoreList = [&] { ++opened; };
  FreeBounsCtrl* c = MakeButton();
  c->IsCollectButton = false;
  driver().Step(1);
  ASSERT_TRUE(driver().Click("Canvas/UIRoot/FreeBouns"));
  EXPECT_EQ(opened, 1);
  At(3700);
  driver().RunFor(1.1);
  ASSERT_TRUE(ReadyShown(c));
  const int64_t coins = PlayerGD::r().CoinCount;
  ASSERT_TRUE(driver().Click("Canvas/UIRoot/FreeBouns"));
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(PlayerGD::r().CoinCount, coins);
  EXPECT_TRUE(FreeBounsCtrl::GetTimeIsArrive());
}

TEST_F(FreeBounsTest, TheStartingNotificationIsDueWhenTheHourEnds) {
  At(600.7);
  MakeButton();
  driver().Step(1);
  auto stored = NotificationManger::StoredItems();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].time, 2999);  // the fraction dropped
  // Already due: nothing is scheduled.
  NotificationManger::ForgetScheduled();
  At(3700);
  FreeBounsCtrl::DoNotification();
  EXPECT_TRUE(NotificationManger::StoredItems().empty());
}

}  // namespace
