/*
 * Checks a static store that attaches values to keys, and a set of named integer registers. The
 * store keeps a separate map for each pair of key and value types, while the registers share one
 * map keyed by text. Both outlive a test, so the tests clear what they use.
 */
#include "framework/AttachData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Bingo::Common {
enum class ItemType { Coin = 1, Bomb = 2, Key = 3 };
// The registered name carries the namespaces, but register keys use only its last part, as in
// ItemType_Bomb.
TW_ENUM(ItemType, "Bingo.Common.ItemType", Coin, Bomb, Key)
}  // namespace Bingo::Common

namespace CFramework {
namespace {

using Bingo::Common::ItemType;

// Attaching to an existing key replaces its value, 10 by 11. Key 1 can hold an int and a string at
// once because the value type selects the map, and clearing one pair leaves the other alone.
TEST(AttachDataTest, OneMapPerKeyAndValueTypes) {
  AttachData::Attach<int, int>(1, 10);
  AttachData::Attach<int, int>(1, 11);
  AttachData::Attach<int, std::string>(1, "one");
  EXPECT_EQ((AttachData::GetData<int, int>(1, -1)), 11);
  EXPECT_EQ((AttachData::GetData<int, std::string>(1, "")), "one");
  EXPECT_EQ((AttachData::GetData<int, int>(2, -1)), -1);
  EXPECT_TRUE((AttachData::HasKey<int, int>(1)));
  EXPECT_FALSE((AttachData::HasKey<int, int64_t>(1)));
  AttachData::Clearn<int, int>();
  EXPECT_FALSE((AttachData::HasKey<int, int>(1)));
  EXPECT_TRUE((AttachData::HasKey<int, std::string>(1)));
  AttachData::Clearn<int, std::string>();
}

// Update applies the function to the stored value, or to the given default if the key is absent: 4
// becomes 8, then 8 becomes 16. An empty function leaves the entry as it is.
TEST(AttachDataTest, UpdateAndNullKeys) {
  auto twice = [](int v) { return v * 2; };
  AttachData::Update<std::string, int>("k", twice, 4);
  EXPECT_EQ((AttachData::GetData<std::string, int>("k", 0)), 8);
  AttachData::Update<std::string, int>("k", twice, 4);
  EXPECT_EQ((AttachData::GetData<std::string, int>("k", 0)), 16);
  std::function<int(int)> none;
  AttachData::Update<std::string, int>("k", none, 4);
  EXPECT_EQ((AttachData::GetData<std::string, int>("k", 0)), 16);
  AttachData::Clearn<std::string, int>();

  // Attaching to a null pointer key is silently ignored. The test is on the pointer, so a key that
  // points to 0 is accepted.
  std::shared_ptr<int> nullKey;
  AttachData::Attach<std::shared_ptr<int>, int>(nullKey, 5);
  EXPECT_FALSE((AttachData::HasKey<std::shared_ptr<int>, int>(nullKey)));
  auto key = std::make_shared<int>(0);
  AttachData::Attach<std::shared_ptr<int>, int>(key, 5);
  EXPECT_TRUE((AttachData::HasKey<std::shared_ptr<int>, int>(key)));
  AttachData::Clearn<std::shared_ptr<int>, int>();
}

TEST(PJSwapValueTest, RegistersKeyedByShortTypeNameAndMember) {
  PJSwapValue::ClearnNRR();
  EXPECT_EQ(PJSwapValue::GetNRRKey(ItemType::Bomb), "ItemType_Bomb");
  EXPECT_EQ(PJSwapValue::GetNRRKey(7), "Int32_7");
  EXPECT_EQ(PJSwapValue::GetNRR(ItemType::Coin), 0);
  EXPECT_FALSE(PJSwapValue::NRRHas(ItemType::Coin));  // reading created nothing
  PJSwapValue::UpdateNRR(ItemType::Coin, [](int v) { return v + 1; });
  EXPECT_EQ(PJSwapValue::GetNRR(ItemType::Coin), 1);
  PJSwapValue::UpdateNRR(ItemType::Coin, [](int v) { return v + 1; });
  EXPECT_EQ(PJSwapValue::GetNRR(ItemType::Coin), 2);
  EXPECT_EQ(PJSwapValue::nrrs.at("ItemType_Coin"), 2);
  EXPECT_FALSE(PJSwapValue::NRRHas(ItemType::Key));
  PJSwapValue::ClearnNRR();
  EXPECT_FALSE(PJSwapValue::NRRHas(ItemType::Coin));
  EXPECT_EQ(PJSwapValue::PlayLevel, 1);
}

}  // namespace
}  // namespace CFramework
