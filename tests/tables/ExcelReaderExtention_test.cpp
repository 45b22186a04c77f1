/*
 * Pins down how table cells become typed values. List and pair texts are cut at an outer separator
 * and then at an inner one, row lookups turn a stored object into a number or a parsed array, and
 * type codes map to names and back. The lookups share one row whose entries each stand for a
 * different state: present, empty, wrong type or malformed.
 */
#include "foundation/tables/ExcelReaderExtention.h"

#include <gtest/gtest.h>

namespace {

using ClientServerLib::Object;
using ExcelReader::ExcelReaderExtention;
using ExcelReader::ExcelTools;
using ExcelReader::VertTable;

// Returns -1 for an empty text, so a parser that ran on a missing value can be told from a value
// of 0 that was never parsed.
int ToInt(const std::string& s) {
  return s.empty() ? -1 : std::stoi(s);
}

TEST(ExcelReaderExtention, GetArrayString) {
  struct Case {
    std::string src;
    std::vector<std::string> expected;
  };
  // With no predicate the first inner piece wins: "a|b, c|d" splits at the comma into "a|b" and
  // "c|d", which give "a" and "c".
  const std::vector<Case> cases = {
      {"", {}},
      {"   ", {""}},  // blanks are removed after the emptiness test
      {"a", {"a"}},
      {"a|b, c|d", {"a", "c"}},
      {" A, B ,Wild", {"A", "B", "Wild"}},
      {"a,,b|", {"a", "", "b"}},  // empty pieces are kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExcelReaderExtention::GetArrayString(c.src, nullptr, ',', '|'), c.expected) << c.src;
  }
  // The predicate picks the piece within each item; "e" has no match and still yields "", so
  // results stay aligned with the items.
  auto second = ExcelReaderExtention::GetArrayString(
      "a|b, c|d,e", [](const std::string& s) { return s == "b" || s == "d"; }, ',', '|');
  EXPECT_EQ(second, (std::vector<std::string>{"b", "d", ""}));
}

TEST(ExcelReaderExtention, GetKVPairs) {
  std::function<int(const std::string&)> parse = ToInt;
  auto pairs = ExcelReaderExtention::GetKVPairs<int, int>("3:5, 4:20", parse, parse, ',', ':');
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{3, 5}, {4, 20}}));
  EXPECT_EQ((ExcelReaderExtention::GetKVPairs<int, int>("7", parse, parse, ',', ':')),
            (std::vector<std::pair<int, int>>{{7, -1}}));  // getValue of ""
  // Without a value parser the 8 is dropped and the value is 0.
  EXPECT_EQ((ExcelReaderExtention::GetKVPairs<int, int>("7:8", parse, nullptr, ',', ':')),
            (std::vector<std::pair<int, int>>{{7, 0}}));
  EXPECT_TRUE((ExcelReaderExtention::GetKVPairs<int, int>("", parse, parse, ',', ':')).empty());
}

TEST(ExcelReaderExtention, GetSampleAndGetMultiple) {
  auto dic = std::make_shared<VertTable>();
  (*dic)["n"] = Object(int32_t{5});
  (*dic)["none"] = Object();
  (*dic)["reels"] = Object(std::string("[3,3,3]"));
  (*dic)["bets"] = Object(std::string("[50, 4294967346]"));
  (*dic)["empty"] = Object(std::string());
  (*dic)["bad"] = Object(std::string("[1,"));
  std::shared_ptr<const VertTable> table = dic;

  EXPECT_EQ(ExcelReaderExtention::GetSample<int32_t>(table, "n", 9), 5);
  EXPECT_EQ(ExcelReaderExtention::GetSample<int32_t>(table, "missing", 9), 9);
  EXPECT_EQ(ExcelReaderExtention::GetSample<int32_t>(table, "", 9), 9);
  EXPECT_EQ(ExcelReaderExtention::GetSample<int32_t>(nullptr, "n", 9), 9);
  // The key exists but holds an empty object, so the result is 0 and not the fallback 9.
  EXPECT_EQ(ExcelReaderExtention::GetSample<int32_t>(table, "none", 9), 0);
  // A stored int32_t is not widened to int64_t.
  EXPECT_THROW(ExcelReaderExtention::GetSample<int64_t>(table, "n"), ClientServerLib::InvalidCastException);

  EXPECT_EQ(ExcelReaderExtention::GetMultiple<std::vector<int32_t>>(table, "reels"),
            (std::vector<int32_t>{3, 3, 3}));
  // 4294967346 is 2^32 + 50, so a cut to 32 bits would show up as a second 50.
  EXPECT_EQ(ExcelReaderExtention::GetMultiple<std::vector<int64_t>>(table, "bets"),
            (std::vector<int64_t>{50, 4294967346LL}));
  const std::vector<int32_t> dv{1};
  EXPECT_EQ(ExcelReaderExtention::GetMultiple(table, "n", dv), dv);  // a number, not a text
  EXPECT_EQ(ExcelReaderExtention::GetMultiple(table, "empty", dv), dv);
  EXPECT_EQ(ExcelReaderExtention::GetMultiple(table, "missing", dv), dv);
  EXPECT_EQ(ExcelReaderExtention::GetMultiple(nullptr, "reels", dv), dv);
  // Malformed text throws; the fallback covers only absent, empty or non-text entries.
  EXPECT_THROW(ExcelReaderExtention::GetMultiple<std::vector<int32_t>>(table, "bad"),
               ClientServerLib::JsonException);
}

TEST(ExcelTools, TypeCodes) {
  const char* names[] = {"", "bool", "float", "double", "int", "long", "string", "enum", ""};
  for (int code = 0; code <= 8; ++code) EXPECT_EQ(ExcelTools::TypeKeyToType(code), names[code]) << code;
  EXPECT_EQ(ExcelTools::TypeKeyToType(-1), "");
  EXPECT_EQ(ExcelTools::TypeToTypeKey("long"), 5);
  // An unknown name gives 0, the code whose own name is empty.
  EXPECT_EQ(ExcelTools::TypeToTypeKey("short"), 0);
}

}  // namespace
