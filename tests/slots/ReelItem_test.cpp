/*
 * Checks the symbol rules that reels rely on: which symbols match, which are equal, what key text
 * they give, what their constructors default to and how enum text parses. Matching weighs wild
 * flags and masks while equality looks at ids alone, so the two are tested apart. Later tests
 * cover the symbol that carries its own typed id and the positioned cell that holds a symbol by
 * shared pointer. Each test builds its own objects, so none depends on another having run.
 */
#include "slots/core/ReelItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "slots/core/CustomReelItem.h"
#include "slots/core/MatchItem.h"

using SlotsGame::Core::CustomReelItem;
using SlotsGame::Core::GroupMask;
using SlotsGame::Core::MatchItem;
using SlotsGame::Core::ParseEnum;
using SlotsGame::Core::ReelItem;
using SlotsGame::Core::ReelItemType;
using SlotsGame::Core::WildMask;

namespace {

// One row of the match table; the expected result applies whichever of the two symbols is asked.
struct MatchCase {
  const char* name;
  ReelItem a;
  ReelItem b;
  bool matches;
};

// A wild and a plain symbol match when their masks share a bit: A with Wild2 meets Wild2 | Wild3,
// but A with Wild1 does not meet Wild2. Two wilds carrying disjoint masks fail even under one id.
// A wild with an empty mask still pairs with a default wild, though not with A.
TEST(ReelItemMatch, SubstitutionRuleIsSymmetric) {
  const MatchCase cases[] = {
      {"plain same id", ReelItem(ReelItemType::A), ReelItem(ReelItemType::A), true},
      {"plain other id", ReelItem(ReelItemType::A), ReelItem(ReelItemType::B), false},
      {"default wild takes A", ReelItem(ReelItemType::Wild, true), ReelItem(ReelItemType::A), true},
      {"default wilds take each other", ReelItem(ReelItemType::Wild, true),
       ReelItem(ReelItemType::Wild3, true), true},
      {"A accepting no wild", ReelItem(ReelItemType::A, WildMask::None), ReelItem(ReelItemType::Wild, true),
       false},
      {"maskless wild with a wild", ReelItem(ReelItemType::Wild, WildMask::None, true),
       ReelItem(ReelItemType::Wild2, true), true},
      {"maskless wild with A", ReelItem(ReelItemType::Wild, WildMask::None, true), ReelItem(ReelItemType::A),
       false},
      {"disjoint wild families", ReelItem(ReelItemType::Wild1, WildMask::Wild1, true),
       ReelItem(ReelItemType::Wild2, WildMask::Wild2, true), false},
      {"same ids but disjoint masks", ReelItem(ReelItemType::Wild1, WildMask::Wild1, true),
       ReelItem(ReelItemType::Wild1, WildMask::Wild2, true), false},
      {"A accepting family 2 only", ReelItem(ReelItemType::A, WildMask::Wild2),
       ReelItem(ReelItemType::Wild2, WildMask::Wild2 | WildMask::Wild3, true), true},
      {"A accepting family 1 only", ReelItem(ReelItemType::A, WildMask::Wild1),
       ReelItem(ReelItemType::Wild2, WildMask::Wild2, true), false},
      // Plain symbols compare ids only, whatever their masks.
      {"plain ids ignore masks", ReelItem(ReelItemType::A, WildMask::None), ReelItem(ReelItemType::A), true},
  };
  // Asking both sides catches a rule that reads only the caller's mask or wild flag. The case name
  // identifies the failing row.
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.Matches(&c.b), c.matches) << c.name;
    EXPECT_EQ(c.b.Matches(&c.a), c.matches) << c.name << " (reversed)";
  }
  // Null counts as no symbol, so even a wild with the default mask must refuse it.
  ReelItem wild(ReelItemType::Wild, true);
  EXPECT_FALSE(wild.Matches(nullptr));
  EXPECT_FALSE(wild.WildMatches(nullptr));
}

// The first two symbols differ in group, mask and wild flag, so they compare equal only if all
// three are ignored.
TEST(ReelItemEquality, IdsOnly) {
  ReelItem a1(ReelItemType::A, GroupMask::Group2, WildMask::None, false);
  ReelItem a2(ReelItemType::A, GroupMask::None, WildMask::AllWilds, true);
  ReelItem b(ReelItemType::B);
  EXPECT_TRUE(a1.Equals(&a2));
  EXPECT_TRUE(a1 == a2);
  EXPECT_FALSE(a1 == b);
  EXPECT_TRUE(a1 != b);
  EXPECT_FALSE(a1.Equals(nullptr));

  // The static helpers take null on either side: two nulls are equal, one null is not, and a null
  // symbol reads as id None.
  EXPECT_TRUE(ReelItem::AreEqual(nullptr, nullptr));
  EXPECT_FALSE(ReelItem::AreEqual(&a1, nullptr));
  EXPECT_FALSE(ReelItem::AreEqual(nullptr, &a1));
  EXPECT_TRUE(ReelItem::AreEqual(&a1, &a2));
  EXPECT_EQ(ReelItem::IdOf(nullptr), ReelItemType::None);
  EXPECT_EQ(ReelItem::IdOf(&b), ReelItemType::B);
}

TEST(ReelItemKey, NameOrNumber) {
  EXPECT_EQ(ReelItem(ReelItemType::Wild3).GetStringKey(), "Wild3");
  EXPECT_EQ(ReelItem(ReelItemType::A).GetStringKey(), "A");
  // An id with no enumerator falls back to its decimal value, which keeps unnamed symbols distinct
  // by key.
  EXPECT_EQ(ReelItem(static_cast<ReelItemType>(150)).GetStringKey(), "150");
}

// Omitted arguments become no group, every wild accepted and not wild, so a symbol must narrow its
// mask explicitly to refuse wilds.
TEST(ReelItemDefaults, ConstructorsFillTheRest) {
  ReelItem plain(ReelItemType::C);
  EXPECT_EQ(plain.GroupMask(), GroupMask::None);
  EXPECT_EQ(plain.WildMask(), WildMask::AllWilds);
  EXPECT_FALSE(plain.IsWild());
  ReelItem grouped(ReelItemType::C, GroupMask::Group3);
  EXPECT_EQ(grouped.GroupMask(), GroupMask::Group3);
  EXPECT_EQ(grouped.WildMask(), WildMask::AllWilds);
  ReelItem full(ReelItemType::Wild1, GroupMask::Group1, WildMask::Wild1, true);
  EXPECT_EQ(full.GroupMask(), GroupMask::Group1);
  EXPECT_EQ(full.WildMask(), WildMask::Wild1);
  EXPECT_TRUE(full.IsWild());
  // Only the presence of the name is required; the rest of the text may change.
  EXPECT_NE(full.ToString().find("Wild1"), std::string::npos);
}

TEST(CustomReelItem, FollowsItsCustomId) {
  CustomReelItem<std::string> cherry("cherry");
  CustomReelItem<std::string> cherry2("cherry", GroupMask::Group1);
  CustomReelItem<std::string> bell("bell");
  CustomReelItem<int> seven(7);
  CustomReelItem<std::string> star("star", true);
  ReelItem other(ReelItemType::Other);

  // Custom symbols share the id Other, so equality has to go on to compare the custom ids.
  EXPECT_EQ(cherry.Id(), ReelItemType::Other);
  EXPECT_TRUE(cherry.Equals(&cherry2));
  EXPECT_FALSE(cherry.Equals(&bell));
  // Same Id (Other) is not enough: the other side must carry a custom id of the same type.
  EXPECT_FALSE(cherry.Equals(&other));
  // A string id and an int id are never equal, although both symbols report Other.
  EXPECT_FALSE(cherry.Equals(&seven));
  EXPECT_TRUE(cherry.Matches(&cherry2));
  EXPECT_FALSE(cherry.Matches(&bell));
  // The wild flag overrides differing custom ids, and does so from both sides.
  EXPECT_TRUE(star.Matches(&bell));
  EXPECT_TRUE(bell.Matches(&star));
  EXPECT_FALSE(cherry.Matches(nullptr));
  EXPECT_EQ(cherry.GetStringKey(), "cherry");
  EXPECT_EQ(seven.GetStringKey(), "7");
  EXPECT_EQ(CustomReelItem<int>::CustomIdOf(&seven), 7);
  // Null yields 0 here, so a caller using 0 as a real custom id can't tell the two apart.
  EXPECT_EQ(CustomReelItem<int>::CustomIdOf(nullptr), 0);
}

TEST(ReelItemParse, StandardEnumerationText) {
  EXPECT_EQ(ParseEnum<ReelItemType>("A"), ReelItemType::A);
  // Numeric text is taken as the underlying value, and 150 below passes without having a name.
  // Surrounding blanks are ignored, but trailing characters as in "5x" make the whole parse fail.
  EXPECT_EQ(ParseEnum<ReelItemType>("5"), ReelItemType::E);
  EXPECT_EQ(ParseEnum<ReelItemType>(" Wild2 "), ReelItemType::Wild2);
  EXPECT_EQ(ParseEnum<ReelItemType>("150"), static_cast<ReelItemType>(150));
  EXPECT_FALSE(ParseEnum<ReelItemType>("a"));  // names keep their case
  EXPECT_FALSE(ParseEnum<ReelItemType>(""));
  EXPECT_FALSE(ParseEnum<ReelItemType>("Zed"));
  EXPECT_FALSE(ParseEnum<ReelItemType>("5x"));
  // Comma-separated names are combined with bitwise or.
  EXPECT_EQ(ParseEnum<WildMask>("Wild1,Wild3"), WildMask::Wild1 | WildMask::Wild3);
  EXPECT_EQ(ParseEnum<WildMask>("-1"), WildMask::AllWilds);
  EXPECT_FALSE(ParseEnum<WildMask>("Group1"));
  // This exceeds what 32 bits can hold, so the parse must fail instead of wrapping to some other
  // mask.
  EXPECT_FALSE(ParseEnum<WildMask>("99999999999"));
}

TEST(MatchItem, PositionCloneAndSharedSymbol) {
  auto a = std::make_shared<ReelItem>(ReelItemType::A);
  // An empty cell sits at 0, 0 like a real top-left cell; only its null symbol tells them apart.
  MatchItem<ReelItem> empty;
  EXPECT_EQ(empty.ReelIndex(), 0);
  EXPECT_EQ(empty.RowIndex(), 0);
  EXPECT_EQ(empty.Id(), nullptr);

  MatchItem<ReelItem> cell(2, 1, a);
  auto copy = cell.MyClone();
  EXPECT_TRUE(copy->PosIsSame(&cell));
  EXPECT_EQ(copy->Id().get(), a.get());  // shared, not copied
  // Moving the clone leaves the original at row 1, so the positions now differ on the row alone.
  copy->SetPos(2, 0);
  EXPECT_FALSE(copy->PosIsSame(&cell));
  EXPECT_FALSE(cell.PosIsSame(nullptr));
}

}  // namespace
