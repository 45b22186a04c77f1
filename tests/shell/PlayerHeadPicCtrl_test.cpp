// The player picture view: the local player on its first frame, prefixes, pictures that arrive
// late for a player no longer shown, and the local player's messages.
#include "shell/PlayerHeadPicCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/MessageManger.h"
#include "player/PlayerData.h"
#include "player/PlayerGD.h"
#include "shell/PCF.h"
#include "shell/PcfTestSupport.h"
#include "framework/ProjectMessage.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/core/World.h"
#include "vantor/ui/Canvas.h"

namespace {

using vantor::Node;

const std::string kDigest = "00112233445566778899aabbccddeeff";
const std::string kDigestB = "10112233445566778899aabbccddeeff";
const std::string kDigestC = "20112233445566778899aabbccddeeff";

// The view as a template places it; without a level bar when `withBar` is false.
std::string ViewTemplate(bool autoInit, bool withBar) {
  std::string bar = withBar ? R"(,"LevelSlider":"Bar")" : "";
  std::string barNode =
      withBar ? R"(,{"name":"Bar","components":[{"type":"Image","raycastTarget":false}]})" : "";
  return R"({"name":"HeadView","components":[{"type":"PlayerHeadPicCtrl","HeadImage":"Head","HeadButton":"Head",)"
         R"("NameText":"Name","LevelText":"Level","NamePrefix":"Player:","LevelPrefix":"Lv.","IsAutoInitSelf":)" +
         std::string(autoInit ? "true" : "false") + bar +
         R"(}],"children":[{"name":"Head","rect":{"sizeDelta":[100,100]},"components":[{"type":"Image"},{"type":"Button"}]},)"
         R"({"name":"Name","components":[{"type":"Text","text":"-","raycastTarget":false}]},)"
         R"({"name":"Level","components":[{"type":"Text","text":"-","raycastTarget":false}]})" +
         barNode + "]}";
}

class PlayerHeadPicTest : public pcftest::PcfWebTest {
 protected:
  void SetUp() override {
    PcfWebTest::SetUp();
    PlayerHeadPicCtrl::RegisterType();
    CFramework::MessageManger::I();
    PlayerData& pd = PlayerData::w();
    pd.GameId = "1001";
    pd.Name = "Ann";
    pd.HeadPic = "05";
    PlayerGD::w().PlayerLevel = 7;
  }

  PlayerHeadPicCtrl* Place(bool autoInit = true, bool withBar = true) {
    auto tmpl = vantor::NodeTemplate::Parse(ViewTemplate(autoInit, withBar), "test/HeadView");
    EXPECT_NE(tmpl, nullptr);
    if (!tmpl) return nullptr;
    Node* view = vantor::Instantiate(tmpl, vantor::Canvas::FindUIRoot());
    return view ? view->GetComponent<PlayerHeadPicCtrl>() : nullptr;
  }
  static std::string Label(const PlayerHeadPicCtrl* view) {
    const auto& sprite = view->HeadImage->sprite;
    return sprite ? sprite->label : "";
  }
  // An uploaded picture already in the cache: it arrives some frames after it is asked for.
  void CachePicture(const std::string& digest) {
    storagetest::WriteAll(PCF::HeadPicCacheFile(digest), [] {
      std::string png = pcftest::PcfPng(6, 6);
      return std::vector<uint8_t>(png.begin(), png.end());
    }());
  }
  // Steps until a load of the code, asked now, has answered, and a frame more.
  void UntilLoaded(const std::string& code) {
    auto done = std::make_shared<bool>(false);
    PCF::LoadHeadPic([done](std::shared_ptr<vantor::Sprite>) { *done = true; }, code);
    ASSERT_TRUE(Until([done] { return *done; }));
    driver().Step(1);
  }
  void Send(int code) {
    CFramework::MessageManger::SendMessage(code);
    driver().Step(2);
  }
};

TEST_F(PlayerHeadPicTest, OnItsFirstFrameItShowsTheLocalPlayerBehindThePrefixes) {
  PlayerHeadPicCtrl* view = Place();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->HeadImage && view->NameText && view->LevelText && view->LevelSlider);
  view->LevelSlider->SetFillAmount(0.6f);
  EXPECT_EQ(view->NameText->text, "-") << "not before its first frame";
  driver().Step(1);
  EXPECT_EQ(view->GameId(), "1001");
  EXPECT_EQ(view->NameText->text, "Player:Ann") << "no separator added";
  EXPECT_EQ(view->LevelText->text, "Lv.7");
  EXPECT_EQ(Label(view), "Face 5");
  EXPECT_FLOAT_EQ(view->LevelSlider->fillAmount(), 0);

  PlayerHeadPicCtrl* still = Place(false);
  driver().Step(2);
  EXPECT_EQ(still->NameText->text, "-");
  EXPECT_EQ(still->GameId(), "");
  still->InitAndLevel("2002", "03", "12", 0.25f);
  EXPECT_EQ(still->NameText->text, "Player:");
  EXPECT_EQ(still->LevelText->text, "Lv.12");
  EXPECT_FLOAT_EQ(still->LevelSlider->fillAmount(), 0.25f);
  EXPECT_EQ(Label(still), "Face 3");
  still->InitAndLevel("2003", "04", "2");
  EXPECT_FLOAT_EQ(still->LevelSlider->fillAmount(), 0);
}

TEST_F(PlayerHeadPicTest, APictureThatArrivesForAPlayerNoLongerShownIsDropped) {
  for (const std::string& digest : {kDigest, kDigestB, kDigestC}) CachePicture(digest);
  PlayerHeadPicCtrl* view = Place(false);
  driver().Step(1);
  // The picture itself does arrive and show when nothing else is asked for.
  view->Init("A", "1" + kDigest, "Ann", "3", 0);
  EXPECT_EQ(Label(view), "") << "not yet";
  UntilLoaded("1" + kDigest);
  ASSERT_NE(view->HeadImage->sprite, nullptr);
  EXPECT_EQ(view->HeadImage->sprite->texture->width, 6);

  struct Case {
    const char* name;
    std::string digest;  // a picture not loaded before, so that it arrives late
    const char* secondId;
  };
  // Another player, and the same player given a newer picture before the first one came.
  for (const Case& c : {Case{"player B", kDigestB, "B"}, Case{"same player, newer picture", kDigestC, "A"}}) {
    view->HeadImage->sprite = nullptr;
    view->Init("A", "1" + c.digest, "Ann", "3", 0);
    EXPECT_EQ(Label(view), "") << c.name << ": not yet";
    view->Init(c.secondId, "03", "Bob", "4", 0);
    EXPECT_EQ(Label(view), "Face 3") << c.name;
    UntilLoaded("1" + c.digest);
    driver().Step(5);
    EXPECT_EQ(Label(view), "Face 3") << c.name;
    EXPECT_EQ(view->GameId(), c.secondId);
  }

  // A view destroyed before its picture comes: the picture finds nothing to show.
  const std::string late = "30112233445566778899aabbccddeeff";
  CachePicture(late);
  view->Init("A", "1" + late, "Ann", "3", 0);
  vantor::DestroyImmediate(view->node());
  UntilLoaded("1" + late);
}

TEST_F(PlayerHeadPicTest, TheLocalPlayersMessagesRefreshTheView) {
  PlayerHeadPicCtrl* view = Place();
  driver().Step(1);
  PlayerData::w().Name = "Cara";
  PlayerData::w().HeadPic = "02";
  Send(ProjectMessage::NameChange);
  EXPECT_EQ(view->NameText->text, "Player:Cara");
  EXPECT_EQ(Label(view), "Face 2");
  PlayerGD::w().PlayerLevel = 8;
  Send(ProjectMessage::PlayerLevelUp);
  EXPECT_EQ(view->LevelText->text, "Lv.8");
  PlayerData::w().HeadPic = "04";
  Send(ProjectMessage::HeadPicChange);
  EXPECT_EQ(Label(view), "Face 4");

  // XP: the bar empties in 0.5 s; nothing else is refreshed.
  view->LevelSlider->SetFillAmount(0.8f);
  PlayerData::w().Name = "Dana";
  Send(ProjectMessage::PlayerXpCountChange);
  driver().RunFor(0.2);
  const float midway = view->LevelSlider->fillAmount();
  EXPECT_GT(midway, 0.05f);
  EXPECT_LT(midway, 0.75f);
  driver().RunFor(0.4);
  EXPECT_FLOAT_EQ(view->LevelSlider->fillAmount(), 0);
  EXPECT_EQ(view->NameText->text, "Player:Cara");

  // Other codes are not heard; a destroyed view is not called any more.
  Send(ProjectMessage::CoinCountChange);
  EXPECT_EQ(view->NameText->text, "Player:Cara");
  vantor::DestroyImmediate(view->node());
  Send(ProjectMessage::NameChange);
}

TEST_F(PlayerHeadPicTest, AViewWithoutALevelBarIgnoresXpChanges) {
  PlayerHeadPicCtrl* view = Place(true, false);
  driver().Step(1);
  ASSERT_FALSE(view->LevelSlider);
  PlayerData::w().Name = "Cara";
  Send(ProjectMessage::PlayerXpCountChange);
  driver().RunFor(0.6);
  EXPECT_EQ(view->NameText->text, "Player:Ann");
  Send(ProjectMessage::NameChange);
  EXPECT_EQ(view->NameText->text, "Player:Cara") << "the view itself still listens";
}

TEST_F(PlayerHeadPicTest, AViewShowingAnotherPlayerIgnoresTheLocalPlayersMessages) {
  PlayerHeadPicCtrl* view = Place();
  driver().Step(1);
  view->Init("2002", "03", "Dee", "9", 0.3f);
  for (int code : {ProjectMessage::NameChange, ProjectMessage::HeadPicChange, ProjectMessage::PlayerLevelUp,
                   ProjectMessage::PlayerXpCountChange}) {
    Send(code);
    driver().RunFor(0.6);
    EXPECT_EQ(view->NameText->text, "Player:Dee") << code;
    EXPECT_EQ(view->LevelText->text, "Lv.9") << code;
    EXPECT_EQ(Label(view), "Face 3") << code;
    EXPECT_FLOAT_EQ(view->LevelSlider->fillAmount(), 0.3f) << code;
  }
  // Given the local player's own id again, it follows the messages.
  view->SetGameId("1001");
  Send(ProjectMessage::NameChange);
  EXPECT_EQ(view->NameText->text, "Player:Ann");
}

TEST_F(PlayerHeadPicTest, TheTapCallbackIsBoundOnceAndTheLatestOneRuns) {
  PlayerHeadPicCtrl* view = Place();
  driver().Step(1);
  std::vector<std::string> taps;
  view->SetClickHeadButton([&](PlayerHeadPicCtrl*) { taps.push_back("first"); });
  view->SetClickHeadButton(
      [&](PlayerHeadPicCtrl* tapped) { taps.push_back(tapped == view ? "second" : "?"); });
  ASSERT_TRUE(driver().Click("Canvas/UIRoot/HeadView/Head"));
  driver().Step(1);
  EXPECT_EQ(taps, std::vector<std::string>{"second"});

  // Without a picture button nothing is kept.
  PlayerHeadPicCtrl* bare = Place(false);
  bare->HeadButton.Reset();
  bare->SetClickHeadButton([&](PlayerHeadPicCtrl*) { taps.push_back("bare"); });
  EXPECT_FALSE(static_cast<bool>(bare->clickHeadButton));
  bare->OnClickHeadButton();
  EXPECT_EQ(taps.size(), 1u);
}

}  // namespace
