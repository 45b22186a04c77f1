/*
 * Checks a string-keyed container whose values can have different types. A read returns the stored
 * value, or the caller's default when the key is absent, and can store that default on request.
 * The container is also a map, so the tests use its size, count and erase to see what reads and
 * writes left behind.
 */
#include "player/DataContanerBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using ClientServerLib::InvalidCastException;

class CardCell : public DataContanerBase {
 public:
  int32_t number = 0;
};

TEST(DataContanerBaseTest, DefaultsAreStoredOnlyWhenAsked) {
  CardCell cell;
  EXPECT_EQ(cell.GetData<int>("x", 5, false), 5);
  EXPECT_TRUE(cell.empty());
  EXPECT_EQ(cell.GetData<int>("x", 5, true), 5);
  EXPECT_EQ(cell.size(), 1u);
  EXPECT_EQ(cell.GetInt("x", 0), 5);

  // An empty key is never stored, neither by AddData nor by a read that asks for its default to be
  // kept; such a read just returns the default.
  cell.AddData("", 9);
  EXPECT_EQ(cell.size(), 1u);
  cell.AddData("x", 6);  // replaces
  EXPECT_EQ(cell.GetInt("x", 0), 6);
  // The key exists, so the default 1 is neither returned nor written over the 6, although storing
  // was asked for.
  EXPECT_EQ(cell.GetData<int>("x", 1, true), 6);
  EXPECT_EQ(cell.GetData<int>("", 3, true), 3);
  EXPECT_EQ(cell.size(), 1u);

  // The map's own operations.
  cell.AddData("name", std::string("free"));
  EXPECT_EQ(cell.count("name"), 1u);
  cell.erase("x");
  EXPECT_EQ(cell.GetInt("x", -1), -1);
  cell.clear();
  EXPECT_TRUE(cell.empty());
}

TEST(DataContanerBaseTest, ValuesReadBackOnlyWithTheirOwnType) {
  CardCell cell;
  cell.AddData("i", int32_t{7});
  cell.AddData("l", int64_t{1} << 40);
  cell.AddData("f", 1.5f);
  cell.AddData("d", 2.25);
  cell.AddData("s", "text");
  cell.AddData("none", ClientServerLib::NullableString());
  auto shared = std::make_shared<CardCell>();
  cell.AddData("cell", shared);
  cell.AddData("nocell", std::shared_ptr<CardCell>());

  EXPECT_EQ(cell.GetInt("i", 0), 7);
  EXPECT_EQ(cell.GetLong("l", 0), int64_t{1} << 40);
  EXPECT_FLOAT_EQ(cell.GetFloat("f", 0), 1.5f);
  EXPECT_DOUBLE_EQ(cell.GetDouble("d", 0), 2.25);
  EXPECT_EQ(cell.GetString("s", std::nullopt), std::optional<std::string>("text"));
  EXPECT_EQ(cell.GetString("missing", "dv"), std::optional<std::string>("dv"));
  // A stored null is null for nullable types, not the default.
  EXPECT_EQ(cell.GetString("none", "dv"), std::nullopt);
  EXPECT_EQ(cell.GetData<std::shared_ptr<CardCell>>("cell", nullptr, false), shared);
  EXPECT_EQ(cell.GetData<std::shared_ptr<CardCell>>("nocell", shared, false), nullptr);

  // No numeric conversion takes place: reading an int32 as int64 throws although widening would
  // lose nothing, and so does reading a float as double.
  EXPECT_THROW(cell.GetLong("i", 0), InvalidCastException);
  EXPECT_THROW(cell.GetDouble("f", 0), InvalidCastException);
  EXPECT_THROW(cell.GetInt("s", 0), InvalidCastException);
}

}  // namespace
