/*
 * Pins down the exact JSON text written for records, enums, maps, dates and byte arrays, and the
 * rules for reading it back. Reflected types supply their member lists, while Stamp joins in
 * through a traits specialisation. Several tests write, decode and write again, so reader and
 * writer have to change together. Bad input must end in JsonException.
 */
#include "foundation/JsonHelper.h"

#include <gtest/gtest.h>

#include "foundation/MessageItem.h"

using namespace ClientServerLib;

namespace JsonTest {
// Written as its number when it is a value, but as its name when it is a map key: Gold gives
// "Rank":2 and "ByTier":{"Gold":1}. Reading also accepts the name in any case.
enum class Tier : int { Bronze = 0, Gold = 2 };
TW_ENUM(Tier, "JsonTest.Tier", Bronze, Gold)

struct Item {
  Tier Type = Tier::Bronze;
  int Count = 0;
  TW_REFLECT(Item, "JsonTest.Item", Type, Count)
};

// A minimal date type joining the JSON forms through the traits hook.
struct Stamp {
  JsonDateTime parts;
};

// Many members start with values other than zero or empty, so that a test can tell a member left
// alone by the reader from one that was reset. The order in TW_REFLECT is the order of the written
// text.
struct Player {
  NullableString Name;
  std::string Nick = "guest";
  int Level = 1;
  int64_t Coins = 0;
  double Ratio = 2.0;
  float Scale = 0.1f;
  bool Vip = false;
  Tier Rank = Tier::Gold;
  std::vector<Item> Powers{Item{Tier::Gold, 2}, Item{Tier::Bronze, 2}};
  std::set<std::string> Seen;
  std::map<int, int> Stars;
  std::map<Tier, int> ByTier;
  std::shared_ptr<Item> Best;
  std::optional<int> Maybe;
  Stamp Last;
  std::vector<uint8_t> Blob;
  // Left out of TW_REFLECT, so it never appears in the text. It counts how often the decoder calls
  // EndInit.
  int endInits = 0;
  void EndInit() { ++endInits; }
  TW_REFLECT(Player, "JsonTest.Player", Name, Nick, Level, Coins, Ratio, Scale, Vip, Rank, Powers, Seen,
             Stars, ByTier, Best, Maybe, Last, Blob)
};
}  // namespace JsonTest

// The specialisation has to be declared before the first use that would instantiate the traits for
// Stamp, so it stands ahead of the tests.
template <>
struct ClientServerLib::JsonValueTraits<JsonTest::Stamp> {
  static void Write(const JsonTest::Stamp& v, std::string& out) {
    json::WriteString(JsonHelper::FormatDateTime(v.parts), out);
  }
  static void Read(const JsonNode& n, JsonTest::Stamp& v) {
    // A null becomes empty text here, which leaves the decision to ParseDateTime.
    v.parts = JsonHelper::ParseDateTime(json::ReadString(n).value_or(""));
  }
};

using namespace JsonTest;

TEST(JsonHelper, EnvelopeTexts) {
  EXPECT_EQ(JsonHelper::ToJson(MessageItem<>::CreateError(0, 10000, "dont connect!")),
            R"({"SC":0,"EC":10000,"EM":"dont connect!"})");
  EXPECT_EQ(JsonHelper::ToJson(MessageItem<>::Create(0)), R"({"SC":0,"EC":0,"EM":null})");
  // The payload members A and B follow the three fixed ones, and exist only when the envelope
  // carries them.
  EXPECT_EQ(JsonHelper::ToJson(MessageItem<>::Create(1, Item{Tier::Gold, 3}, int64_t{5})),
            R"({"SC":1,"EC":0,"EM":null,"A":{"Type":2,"Count":3},"B":5})");
  // Names match in any case, the absent EM stays null, and the unknown X is skipped.
  auto back =
      JsonHelper::DecodeJosn<MessageItem<Item, bool>>(R"({"sc":1,"A":{"type":2,"count":4},"B":true,"X":1})");
  EXPECT_EQ(back.SC, 1);
  EXPECT_EQ(back.EM, std::nullopt);
  EXPECT_EQ(back.A.Count, 4);
  EXPECT_TRUE(back.B);
}

TEST(JsonHelper, RecordWithNullStringAndWholeFloats) {
  Player p;
  std::string text = JsonHelper::ToJson(p);
  EXPECT_EQ(
      text,
      R"({"Name":null,"Nick":"guest","Level":1,"Coins":0,"Ratio":2.0,"Scale":0.1,"Vip":false,"Rank":2,)"
      R"("Powers":[{"Type":2,"Count":2},{"Type":0,"Count":2}],"Seen":[],"Stars":{},"ByTier":{},"Best":null,)"
      R"("Maybe":null,"Last":"0001-01-01T00:00:00","Blob":""})");
  p.Stars = {{3, 1}, {10, 2}};
  p.ByTier = {{Tier::Gold, 1}};
  // This is 2^53 + 1, which a double cannot hold, so the value survives only if integers never
  // pass through floating point.
  p.Coins = 9007199254740993;
  p.Ratio = 1e20;
  p.Blob = {1, 2, 255};
  // The fraction counts units of 100 ns: 1234500 is .1234500 and loses its trailing zeros in the
  // text. The offset is in minutes, so 480 becomes +08:00.
  p.Last.parts = {2021, 3, 4, 5, 6, 7, 1234500, JsonDateTime::Kind::Local, 480};
  text = JsonHelper::ToJson(p);
  EXPECT_NE(text.find(R"("Stars":{"3":1,"10":2},"ByTier":{"Gold":1})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("Coins":9007199254740993)"), std::string::npos);
  EXPECT_NE(text.find(R"("Ratio":1E+20)"), std::string::npos);
  EXPECT_NE(text.find(R"("Last":"2021-03-04T05:06:07.12345+08:00")"), std::string::npos);
  // Byte arrays are written as one Base64 string, not as an array of numbers.
  EXPECT_NE(text.find(R"("Blob":"AQL/")"), std::string::npos);
  Player copy = JsonHelper::Clone(p);
  // Player has no equality operator, so the copy is compared through its text.
  EXPECT_EQ(JsonHelper::ToJson(copy), text);
  EXPECT_EQ(copy.Last.parts, p.Last.parts);
}

TEST(JsonHelper, ReadingRules) {
  // Missing members keep the constructor's values; exact name first, then any case; unknown ignored.
  Player p = JsonHelper::DecodeJosn<Player>(
      R"({"level":5,"Level":7,"LEVEL":3,"nick":"n","Unknown":[1,{}],"Rank":0})");
  EXPECT_EQ(p.Level, 3);  // the last occurrence wins, as each sets the same member
  EXPECT_EQ(p.Nick, "n");
  EXPECT_EQ(p.Name, std::nullopt);
  EXPECT_EQ(p.Rank, Tier::Bronze);
  EXPECT_EQ(p.Powers.size(), 2u);
  // EndInit runs once per decoded object, not once per member.
  EXPECT_EQ(p.endInits, 1);
  // A stored collection replaces the constructor's.
  Player q = JsonHelper::DecodeJosn<Player>(
      R"({"Powers":[{"Type":"gold","Count":9}],"Best":{"Count":1},"Maybe":4})");
  ASSERT_EQ(q.Powers.size(), 1u);
  EXPECT_EQ(q.Powers[0].Type, Tier::Gold);
  EXPECT_EQ(q.Powers[0].Count, 9);
  ASSERT_NE(q.Best, nullptr);
  EXPECT_EQ(q.Best->Count, 1);
  EXPECT_EQ(q.Maybe, 4);
  // Lenient scalar forms.
  Player r =
      JsonHelper::DecodeJosn<Player>(R"({"Name":12,"Level":"8","Ratio":"NaN","Vip":1,"Stars":{"4":2}})");
  EXPECT_EQ(r.Name, "12");
  EXPECT_EQ(r.Level, 8);
  EXPECT_TRUE(std::isnan(r.Ratio));
  EXPECT_TRUE(r.Vip);
  EXPECT_EQ(r.Stars.at(4), 2);
  // PopulateObject keeps what the text does not mention.
  Player s;
  s.Coins = 50;
  JsonHelper::PopulateObject(R"({"Level":2})", s);
  EXPECT_EQ(s.Coins, 50);
  EXPECT_EQ(s.Level, 2);
  // Null is not symmetric: the text "null" decodes to a null pointer, but a null pointer is
  // written as empty text.
  EXPECT_EQ(JsonHelper::DecodeJosn<std::shared_ptr<Player>>("null"), nullptr);
  EXPECT_EQ(JsonHelper::ToJson(std::shared_ptr<Player>()), "");
}

TEST(JsonHelper, BadInputFailsClearly) {
  // Covers broken syntax, wrong types, fractions and overflow for an int, null for a plain number,
  // unknown enum names, bad map keys, an impossible month and invalid Base64. None may fall back
  // to a default.
  const char* bad[] = {
      "",
      "{",
      R"({"Level":"x"})",
      R"({"Level":1.5})",
      R"({"Level":99999999999})",
      R"({"Level":null})",
      R"({"Powers":{}})",
      R"({"Rank":"Silver"})",
      R"({"Stars":{"a":1}})",
      R"({"Last":"2021-13-01T00:00:00"})",
      R"({"Blob":"***"})",
      "[1,2]",
      R"({"Nick":{}})",
  };
  for (const char* text : bad) {
    EXPECT_THROW(JsonHelper::DecodeJosn<Player>(text), JsonException) << text;
  }
  // One level past the limit, so the depth check has to fire before the missing closing brackets
  // matter.
  std::string deep(JsonHelper::kMaxDepth + 1, '[');
  EXPECT_THROW(JsonHelper::DecodeJosn<Object>(deep), JsonException);
  try {
    JsonHelper::DecodeJosn<Player>(R"({"Powers":[{"Count":"many"}]})");
  } catch (const JsonException& e) {
    // The message should name the member that holds the bad value, so that a fault in a large text
    // can be found.
    EXPECT_NE(std::string(e.what()).find("Powers"), std::string::npos) << e.what();
  }
}

// A stray byte and a cut-off sequence each become one U+FFFD, when reading as well as when
// writing. The literals are split because a following b would otherwise be taken as part of the
// hex escape.
TEST(JsonHelper, InvalidUtf8BecomesReplacementCharacter) {
  std::string text =
      "{\"Nick\":\"a\xff"
      "b\xe2\x82\"}";
  Player p = JsonHelper::DecodeJosn<Player>(text);
  EXPECT_EQ(p.Nick,
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  Player w;
  w.Nick = "x\xc3";
  // Quotes, line breaks and control characters are escaped, and so is U+2028, although JSON would
  // allow it unescaped.
  w.Name = "line\n\"q\"\x01\xe2\x80\xa8";
  std::string out = JsonHelper::ToJson(w);
  EXPECT_NE(out.find(R"("Name":"line\n\"q\"\u0001\u2028")"), std::string::npos) << out;
  EXPECT_NE(out.find("\"Nick\":\"x\xEF\xBF\xBD\""), std::string::npos) << out;
  EXPECT_EQ(JsonHelper::FromBytes<Player>(std::vector<uint8_t>{'{', '}'}).Level, 1);
}

TEST(JsonHelper, DateTexts) {
  struct Case {
    JsonDateTime value;
    std::string text;
  };
  // Each row is checked in both directions. An offset of -330 minutes gives -05:30, and a fraction
  // of 1 needs all seven digits.
  const Case cases[] = {
      {{}, "0001-01-01T00:00:00"},
      {{2020, 1, 2, 3, 4, 5, 0, JsonDateTime::Kind::Utc, 0}, "2020-01-02T03:04:05Z"},
      {{2020, 1, 2, 3, 4, 5, 1, JsonDateTime::Kind::Local, -330}, "2020-01-02T03:04:05.0000001-05:30"},
      {{2021, 3, 4, 5, 6, 7, 1234567, JsonDateTime::Kind::Local, 480}, "2021-03-04T05:06:07.1234567+08:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonHelper::FormatDateTime(c.value), c.text);
    EXPECT_EQ(JsonHelper::ParseDateTime(c.text), c.value) << c.text;
  }
  // Digits count from the left, so .5 is 5000000 units and not 5.
  EXPECT_EQ(JsonHelper::ParseDateTime("2020-01-02T03:04:05.5").fraction, 5000000);
  EXPECT_THROW(JsonHelper::ParseDateTime("2020-01-02 03:04:05"), JsonException);
}

TEST(JsonHelper, DecodeByRegisteredType) {
  const ClassInfo& type = ClassInfoOf<Item>();
  // The type is chosen at run time, so the result comes back boxed and holds a shared_ptr to the
  // Item.
  Object made = JsonHelper::DecodeJosn(R"({"Count":3})", type);
  EXPECT_EQ(made.Get<std::shared_ptr<Item>>()->Count, 3);
  EXPECT_TRUE(JsonHelper::DecodeJosn("null", type).IsNull());
  Object any = JsonHelper::DecodeJosn<Object>(R"({"a":[1,"x"]})");
  // Without a target type, objects and arrays stay a JsonNode, while a whole number becomes an
  // int64_t.
  EXPECT_TRUE(any.Is<JsonNode>());
  EXPECT_EQ(JsonHelper::ToJson(any), R"({"a":[1,"x"]})");
  EXPECT_EQ(JsonHelper::DecodeJosn<Object>("12").Get<int64_t>(), 12);
  EXPECT_EQ((JsonHelper::DecodeJosn<std::map<std::string, std::string>>(R"({"k":"v"})").at("k")), "v");
}
