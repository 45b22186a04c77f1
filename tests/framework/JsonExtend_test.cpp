/*
 * Checks how JsonExtend reads typed values by key, with nearly all reads going to one document
 * parsed before the tests run. A scalar read ends as a converted value, as a fallback when the
 * node is null or the key is missing, or as a JsonException when a present value cannot be
 * converted. GetString, GetHashtable and GetArray answer a value of the wrong kind with an empty
 * result instead of throwing.
 */
#include "framework/JsonExtend.h"

#include <gtest/gtest.h>

namespace CFramework {
namespace {

using ClientServerLib::JsonException;
using ClientServerLib::JsonNode;

const JsonNode kData = JsonNode::parse(R"({
  "int": 12, "text12": "12", "spaced": " -7 ", "null": null, "half": 2.5, "big": 3000000000,
  "frac": "1.5", "word": "abc", "flagT": "TRUE", "flagF": "false", "one": 1, "zero": 0, "yes": true,
  "obj": {"a": 1}, "arr": [1, 2, 3], "strs": ["a", "b"], "mixed": [1, "x"], "s": "hello"
})");

TEST(JsonExtendTest, IntegerReads) {
  struct Case {
    const char* key;
    int64_t asInt;
    int64_t asLong;
  };
  // A stored null reads as 0 while a missing key gives -1, so the two stay distinct. Blanks around
  // the digits in " -7 " are accepted, and the number 2.5 gives 2.
  for (const Case& c : {Case{"missing", -1, -1}, Case{"int", 12, 12}, Case{"text12", 12, 12},
                        Case{"spaced", -7, -7}, Case{"null", 0, 0}, Case{"half", 2, 2}, Case{"yes", 1, 1}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(JsonExtend::GetInt(&kData, c.key), c.asInt);
    EXPECT_EQ(JsonExtend::GetLong(&kData, c.key), c.asLong);
  }
  EXPECT_EQ(JsonExtend::GetInt(nullptr, "int"), -1);
  // 3000000000 is above 2147483647, the largest 32-bit int, so GetLong returns it while GetInt
  // throws for the same key in the next test.
  EXPECT_EQ(JsonExtend::GetLong(&kData, "big"), 3000000000LL);
  const JsonNode notObject = JsonNode::parse("[1]");
  EXPECT_EQ(JsonExtend::GetInt(&notObject, "int"), -1);
}

TEST(JsonExtendTest, UnconvertibleValuesThrowAJsonError) {
  // "frac" holds the text "1.5" and throws, although the plain number 2.5 converts.
  for (const char* key : {"big", "frac", "word", "obj", "arr"}) {
    SCOPED_TRACE(key);
    EXPECT_THROW(JsonExtend::GetInt(&kData, key), JsonException);
  }
  EXPECT_THROW(JsonExtend::GetBool(&kData, "word", false), JsonException);
  EXPECT_THROW(JsonExtend::GetBool(&kData, "text12", false), JsonException);
  EXPECT_THROW(JsonExtend::GetLong(&kData, "obj"), JsonException);
}

TEST(JsonExtendTest, BooleanReads) {
  struct Case {
    const char* key;
    bool dflt;
    bool expected;
  };
  // The default counts only when there is nothing to read: a stored null gives false even with a
  // default of true. The number 2.5 is true because it is not zero.
  for (const Case& c :
       {Case{"missing", true, true}, Case{"missing", false, false}, Case{"flagT", false, true},
        Case{"flagF", true, false}, Case{"one", false, true}, Case{"zero", true, false},
        Case{"half", false, true}, Case{"null", true, false}, Case{"yes", false, true}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(JsonExtend::GetBool(&kData, c.key, c.dflt), c.expected);
  }
  EXPECT_TRUE(JsonExtend::GetBool(nullptr, "yes", true));
}

TEST(JsonExtendTest, StringReads) {
  EXPECT_EQ(JsonExtend::GetString(&kData, "s"), "hello");
  EXPECT_EQ(JsonExtend::GetString(&kData, "missing"), "");
  EXPECT_EQ(JsonExtend::GetString(nullptr, "s"), "");
  // An empty string means the key is missing; nullopt means a value is there but is not a string.
  EXPECT_EQ(JsonExtend::GetString(&kData, "int"), std::nullopt);
  EXPECT_EQ(JsonExtend::GetString(&kData, "null"), std::nullopt);
  EXPECT_EQ(JsonExtend::GetString(&kData, "obj"), std::nullopt);
}

TEST(JsonExtendTest, ObjectAndArrayReads) {
  const JsonNode* obj = JsonExtend::GetHashtable(&kData, "obj");
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(JsonExtend::GetInt(obj, "a"), 1);
  EXPECT_EQ(JsonExtend::GetHashtable(&kData, "arr"), nullptr);
  EXPECT_EQ(JsonExtend::GetHashtable(&kData, "missing"), nullptr);
  EXPECT_EQ(JsonExtend::GetHashtable(nullptr, "obj"), nullptr);

  EXPECT_EQ(JsonExtend::GetArray<int>(&kData, "arr"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(JsonExtend::GetArray<std::string>(&kData, "strs"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(JsonExtend::GetArray<int>(&kData, "obj"), std::nullopt);
  EXPECT_EQ(JsonExtend::GetArray<int>(&kData, "missing"), std::nullopt);
  EXPECT_EQ(JsonExtend::GetArray<int>(nullptr, "arr"), std::nullopt);
  // The value is an array, but its element "x" cannot become an int, so the whole read throws
  // instead of returning a partial list.
  EXPECT_THROW(JsonExtend::GetArray<int>(&kData, "mixed"), JsonException);
}

}  // namespace
}  // namespace CFramework
