/*
 * Pins down the item kinds and the type-and-count pair built on them, whose numbers and names
 * appear in stored text. An item is made from a kind or from text, looked up in a list by kind,
 * and written to JSON with its kind as a number. Changing the order of the kinds would therefore
 * change what existing JSON means, which the first test guards against.
 */
#include "player/ToolsItem.h"

#include <gtest/gtest.h>

#include <vector>

#include "bingo/BingoPCD.h"
#include "foundation/JsonHelper.h"

namespace Bingo {
namespace {

using ClientServerLib::JsonHelper;
using Common::BingoPCD;
using Core::ItemType;
using Core::ToolsItem;

TEST(ItemTypeTest, KindsKeepTheirNamesAndNumbers) {
  const auto& info = ClientServerLib::EnumInfoOf<ItemType>();
  EXPECT_EQ(info.Members().size(), 37u);
  // Values run from 0 without gaps, so a kind's value is also its index; with 37 kinds the last is
  // 36.
  for (size_t i = 0; i < info.Members().size(); ++i)
    EXPECT_EQ(info.Members()[i].value, static_cast<int64_t>(i));
  EXPECT_EQ(info.NameOf(13), "XpTool");
  EXPECT_EQ(info.NameOf(25), "BingoTool");
  EXPECT_EQ(info.NameOf(36), "BounsPool");
}

TEST(ToolsItemTest, TextConstructorReadsExactNamesAndNumbers) {
  struct Case {
    const char* text;
    ItemType expected;
  };
  // Names match by exact case and numbers must fill the whole text: "13" gives XpTool, while "13x"
  // and "diamond" fall back to None. The count is kept even then.
  const Case cases[] = {
      {"Diamond", ItemType::Diamond}, {"diamond", ItemType::None}, {"13", ItemType::XpTool},
      {"", ItemType::None},           {"13x", ItemType::None},     {"BounsPool", ItemType::BounsPool},
  };
  for (const Case& c : cases) {
    ToolsItem item(c.text, 4);
    EXPECT_EQ(item.Type, c.expected) << c.text;
    EXPECT_EQ(item.Count, 4) << c.text;
  }
}

TEST(ToolsItemTest, FactoriesAndCountLookUp) {
  EXPECT_EQ(ToolsItem::Get(ItemType::BingoTool), ToolsItem(ItemType::BingoTool, 0));
  EXPECT_EQ(ToolsItem::Get(ItemType::Coin, 100).Count, 100);
  EXPECT_EQ(ToolsItem().Type, ItemType::None);

  // The kind appears twice on purpose: the look-up returns the first entry's count, 3, and not the
  // sum, 8.
  const std::vector<ToolsItem> items = {ToolsItem(ItemType::XpTool, 3), ToolsItem(ItemType::XpTool, 5)};
  EXPECT_EQ(ToolsItem::GetCount(items, ItemType::XpTool), 3);
  EXPECT_EQ(ToolsItem::GetCount(items, ItemType::Coin), 0);
  EXPECT_EQ(ToolsItem::GetCount(std::vector<ToolsItem>{}, ItemType::XpTool), 0);
  // A null list counts as an empty one.
  EXPECT_EQ(ToolsItem::GetCount(nullptr, ItemType::XpTool), 0);
}

TEST(ToolsItemTest, JsonFormIsTypeNumberThenCount) {
  const std::vector<ToolsItem> inventory = {ToolsItem(ItemType::XpTool, 2),
                                            ToolsItem(ItemType::BingoTool, 1)};
  const std::string text = JsonHelper::ToJson(inventory);
  // The text is compared exactly, so member order matters here as well as the kind's number, 13
  // for XpTool.
  EXPECT_EQ(text, R"([{"Type":13,"Count":2},{"Type":25,"Count":1}])");
  EXPECT_EQ(JsonHelper::DecodeJosn<std::vector<ToolsItem>>(text), inventory);
  // Members not in the text keep the constructor's values.
  EXPECT_EQ(JsonHelper::DecodeJosn<ToolsItem>(R"({"Count":-1})"), ToolsItem(ItemType::None, -1));
}

TEST(BingoPCDTest, PowerGroupsAndTheirJoinedList) {
  const std::vector<ItemType> expected = {ItemType::XpTool,      ItemType::CoinTool,    ItemType::DiamondTool,
                                          ItemType::AutoSelect1, ItemType::DoubleXp,    ItemType::BingoTool,
                                          ItemType::AutoSelect2, ItemType::DoubleAllWin};
  EXPECT_EQ(BingoPCD::AllPowers(), expected);
  // Comparing addresses shows that the joined list is one lasting object and is not built again
  // for each call.
  EXPECT_EQ(&BingoPCD::AllPowers(), &BingoPCD::AllPowers());
  EXPECT_EQ(BingoPCD::OtherPower[0], ItemType::PreventBadBingo);
  EXPECT_EQ(BingoPCD::OtherPower[1], ItemType::TipNumber);
}

}  // namespace
}  // namespace Bingo
