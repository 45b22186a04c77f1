/*
 * Holds strips, pay values and constants for fourteen themes, and turns the text into numbers on
 * request. The theme name ties the tables together: a lookup walks the rows until the name matches
 * and then parses that row's text. Strips can be borrowed from another theme, but each theme has
 * its own pay row and constants. Lengths and counts are written beside the lists they describe,
 * and the lookups do not compare them, so a change to a list needs its number changed too. The
 * data is constant and parsed anew on each call, so no call order matters.
 */
#pragma once
// The Quillmoor theme tables as the product's mathematics sheet lists them, kept as text so
// the tests check the code's tables against a copy written independently of them.
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quillmoor_sheet {

// One reel of one theme. The places are ids separated by spaces, from the first stop to the last,
// and length says how many there should be.
struct StripText {
  const char* theme;
  int reel;
  int length;
  const char* places;
};

// One theme's pay values in line bets, separated by commas, with count saying how many there
// should be.
struct PayText {
  const char* theme;
  int count;
  const char* values;
};

// Themes that play another theme's strips.
inline const std::map<std::string, std::string> kSharedStrips{
    {"triplex4", "triple"}, {"triple9", "wildcherry"}, {"x100", "x50"}};

// Eleven themes with three rows each, reels 0 to 2. The other three themes have no rows here and
// are found through kSharedStrips. Reels of a theme may differ in length: the middle one of x2345
// has 24 places, its neighbours 22.
inline const std::vector<StripText> kStrips{
    {"x5", 0, 22, "5 0 4 0 5 0 6 0 2 0 7 0 6 0 3 0 0 1 0 0 4 0"},
    {"x5", 1, 22, "0 0 1 0 6 0 0 0 5 0 0 6 0 2 0 7 0 0 3 0 4 0"},
    {"x5", 2, 22, "5 0 4 0 5 0 6 0 2 0 7 0 6 0 3 0 0 1 0 0 4 0"},
    {"x2345", 0, 22, "5 0 6 0 7 0 9 0 8 0 4 0 9 0 8 0 7 0 9 0 8 0"},
    {"x2345", 1, 24, "5 0 9 0 2 3 4 0 8 0 7 0 3 2 1 0 9 0 6 0 7 0 8 0"},
    {"x2345", 2, 22, "5 0 7 0 4 0 8 0 9 0 6 0 8 0 7 0 8 0 6 0 9 0"},
    {"triple", 0, 30, "1 0 6 0 4 0 5 0 3 0 2 0 5 0 2 0 3 0 4 0 5 0 3 0 2 0 4 0 6 0"},
    {"triple", 1, 30, "1 0 5 0 3 0 4 0 2 0 6 0 4 0 5 0 3 0 2 0 4 0 2 0 3 0 6 0 5 0"},
    {"triple", 2, 30, "1 0 4 0 2 0 6 0 3 0 5 0 3 0 4 0 2 0 5 0 6 0 3 0 5 0 4 0 2 0"},
    {"bigbonus", 0, 32, "1 0 4 0 2 0 7 0 6 0 3 0 5 0 4 0 7 0 6 0 3 0 5 0 4 0 2 0 6 0 5 0"},
    {"bigbonus", 1, 32, "1 0 3 0 5 0 6 0 2 0 4 0 7 0 5 0 6 0 2 0 4 0 3 0 5 0 6 0 4 0 7 0"},
    {"bigbonus", 2, 32, "1 0 6 0 4 0 2 0 5 0 3 0 6 0 7 0 4 0 5 0 3 0 6 0 7 0 4 0 2 0 5 0"},
    {"deluxe", 0, 30, "1 0 6 0 41 0 50 0 32 0 2 0 52 0 2 0 31 0 40 0 51 0 30 0 2 0 42 0 6 0"},
    {"deluxe", 1, 30, "1 0 52 0 30 0 41 0 2 0 6 0 40 0 51 0 32 0 2 0 42 0 2 0 31 0 6 0 50 0"},
    {"deluxe", 2, 30, "1 0 41 0 2 0 6 0 30 0 51 0 40 0 32 0 2 0 52 0 6 0 31 0 50 0 42 0 2 0"},
    {"wildcherry", 0, 26, "1 0 4 0 5 0 3 0 2 0 5 0 2 0 3 0 4 0 5 0 3 0 2 0 4 0"},
    {"wildcherry", 1, 26, "1 0 5 0 3 0 4 0 2 0 4 0 5 0 3 0 2 0 4 0 2 0 3 0 5 0"},
    {"wildcherry", 2, 26, "1 0 4 0 2 0 3 0 5 0 3 0 4 0 2 0 5 0 3 0 5 0 4 0 2 0"},
    {"tripledouble", 0, 30, "1 0 6 0 7 0 5 0 2 0 7 0 3 0 8 0 6 0 7 0 5 0 4 0 6 0 8 0 4 0"},
    {"tripledouble", 1, 30, "1 0 7 0 5 0 6 0 8 0 6 0 7 0 2 0 4 0 6 0 3 0 5 0 8 0 7 0 4 0"},
    {"tripledouble", 2, 30, "1 0 6 0 5 0 7 0 8 0 5 0 6 0 4 0 7 0 8 0 5 0 7 0 6 0 4 0 3 0"},
    {"rwb", 0, 32, "1 0 5 0 4 0 2 0 6 0 4 0 3 0 5 0 6 0 4 0 3 0 5 0 6 0 2 0 4 0 5 0"},
    {"rwb", 1, 32, "2 0 4 0 5 0 3 0 6 0 5 0 1 0 4 0 6 0 5 0 1 0 4 0 6 0 3 0 5 0 4 0"},
    {"rwb", 2, 32, "3 0 6 0 4 0 1 0 5 0 4 0 2 0 6 0 5 0 4 0 2 0 6 0 5 0 4 0 5 0 6 0"},
    {"x10", 0, 40,
     "1 0 6 0 40 0 50 0 30 0 2 0 50 0 2 0 30 0 40 0 50 0 30 0 2 0 40 0 6 0 30 0 6 0 40 0 2 0 50 0"},
    {"x10", 1, 40,
     "1 0 50 0 30 0 40 0 2 0 6 0 40 0 50 0 30 0 2 0 40 0 2 0 30 0 6 0 50 0 2 0 40 0 50 0 6 0 30 0"},
    {"x10", 2, 40,
     "1 0 40 0 2 0 6 0 30 0 50 0 30 0 40 0 2 0 50 0 6 0 30 0 50 0 40 0 2 0 50 0 2 0 6 0 30 0 40 0"},
    {"x50", 0, 38, "2 0 6 0 7 0 5 0 8 0 7 0 3 0 5 0 4 0 6 0 7 0 5 0 3 0 6 0 4 0 7 0 5 0 6 0 7 0"},
    {"x50", 1, 38, "2 0 7 0 5 0 6 0 8 0 6 0 4 0 7 0 3 0 5 0 6 0 7 0 3 0 5 0 4 0 6 0 7 0 5 0 6 0"},
    {"x50", 2, 38, "2 0 6 0 5 0 7 0 1 0 5 0 3 0 6 0 4 0 7 0 8 0 6 0 4 0 7 0 3 0 5 0 6 0 7 0 5 0"},
    {"american", 0, 22, "1 0 3 0 51 0 2 0 60 0 4 0 63 0 50 0 3 0 72 0 4 0"},
    {"american", 1, 22, "1 0 4 0 71 0 50 0 2 0 62 0 4 0 70 0 3 0 53 0 2 0"},
    {"american", 2, 22, "1 0 60 0 4 0 73 0 3 0 50 0 2 0 61 0 52 0 3 0 70 0"},
};

// Themes that borrow strips still have their own row here. Keep the values in the listed order and
// do not assume they fall steadily: american has a 5 after its three 2s.
inline const std::vector<PayText> kPays{
    {"x5", 12, "400, 12, 10, 8, 6, 5, 4, 2, 2, 1, 1, 0.4"},
    {"x2345", 19, "300, 200, 150, 100, 5, 4, 3, 2.5, 2, 2, 1.6, 1.2, 1, 1, 0.5, 0.5, 0.4, 0.3, 0.2"},
    {"triple", 9, "1000, 80, 40, 25, 10, 10, 5, 5, 2"},
    {"bigbonus", 11, "3000, 60, 50, 40, 30, 20, 10, 10, 5, 5, 2"},
    {"deluxe", 9, "1000, 80, 40, 25, 10, 10, 5, 5, 2"},
    {"wildcherry", 9, "1000, 80, 60, 40, 20, 10, 5, 5, 2"},
    {"tripledouble", 12, "1000, 800, 80, 60, 40, 30, 20, 10, 10, 5, 5, 2"},
    {"rwb", 15, "2400, 1199, 200, 150, 80, 50, 40, 25, 20, 10, 5, 2, 2, 2, 1"},
    {"x10", 9, "5000, 50, 30, 20, 10, 10, 5, 5, 2"},
    {"x50", 13, "4000, 80, 60, 50, 40, 30, 20, 10, 10, 5, 5, 2, 1"},
    {"x100", 13, "5000, 50, 30, 25, 20, 20, 15, 10, 8, 5, 4, 2, 1"},
    {"triple9", 7, "200, 10, 4, 2, 1, 1, 0.5"},
    {"triplex4", 9, "1000, 80, 40, 25, 10, 10, 5, 5, 2"},
    {"american", 18, "2000, 400, 200, 150, 100, 50, 50, 40, 25, 20, 10, 5, 2, 2, 2, 5, 2, 1"},
};

// Here strips holds the three reel lengths, not ids, and pays is the number of pay values; both
// must agree with the tables above.
struct ThemeConstants {
  const char* theme;
  int value;
  int paylines;
  int multiple;
  int luckyBase;
  int luckyBonus;
  int strips[3];
  int pays;
};

// The values run from 1 to 14 without a gap. A borrowing theme lists the lengths of the strips it
// borrows: triple9 has 26, 26, 26 from wildcherry.
inline const std::vector<ThemeConstants> kConstants{
    {"x5", 1, 5, 5, 30, 30, {22, 22, 22}, 12},           {"x2345", 2, 9, 3, 10, 20, {22, 24, 22}, 19},
    {"triple", 3, 1, 3, 40, 25, {30, 30, 30}, 9},        {"bigbonus", 4, 1, 3, 5, 50, {32, 32, 32}, 11},
    {"deluxe", 5, 1, 2, 30, 30, {30, 30, 30}, 9},        {"wildcherry", 6, 1, 2, 30, 30, {26, 26, 26}, 9},
    {"tripledouble", 7, 1, 3, 35, 30, {30, 30, 30}, 12}, {"rwb", 8, 1, 2, 20, 30, {32, 32, 32}, 15},
    {"x10", 9, 1, 10, 30, 30, {40, 40, 40}, 9},          {"x50", 10, 1, 50, 35, 35, {38, 38, 38}, 13},
    {"x100", 11, 1, 100, 30, 30, {38, 38, 38}, 13},      {"triple9", 12, 9, 3, 35, 30, {26, 26, 26}, 7},
    {"triplex4", 13, 1, 3, 35, 30, {30, 30, 30}, 9},     {"american", 14, 1, 3, 30, 50, {22, 22, 22}, 18},
};

// Stops at the first thing that is not a number, so it suits the strips but not the pay lists:
// "400, 12" would give only 400. Empty text gives an empty list.
inline std::vector<int> ParseInts(const std::string& text) {
  std::vector<int> values;
  std::istringstream in(text);
  int v;
  while (in >> v) values.push_back(v);
  return values;
}

// The strip of a theme's reel, following the themes that share another's strips.
inline std::vector<int> Strip(std::string theme, int reel) {
  // Followed one step only, so a theme named as a source must have its own rows in kStrips. For
  // triple9 the search goes on as wildcherry.
  if (auto it = kSharedStrips.find(theme); it != kSharedStrips.end()) theme = it->second;
  for (const auto& s : kStrips) {
    if (theme == s.theme && reel == s.reel) return ParseInts(s.places);
  }
  // An unknown theme or a reel outside 0 to 2 ends here, with an empty list instead of an error.
  return {};
}

// A pay table in tenths of a line bet (every value is a whole number of tenths).
inline std::vector<long long> PayTenths(const std::string& theme) {
  for (const auto& p : kPays) {
    if (theme != p.theme) continue;
    std::vector<long long> tenths;
    std::string values = p.values;
    std::istringstream in(values);
    std::string item;
    // Items after the first keep the space that follows the comma; std::stoll skips it.
    while (std::getline(in, item, ',')) {
      std::size_t dot = item.find('.');
      long long whole = std::stoll(item.substr(0, dot));
      // Reads the single digit after the point, so tenths stay exact without floating point: "2.5"
      // gives 2 * 10 + 5 = 25, "0.4" gives 4, and "400", which has no point, gives 4000. A second
      // decimal would be dropped, so the table must keep to tenths.
      long long tenth = dot == std::string::npos ? 0 : std::stoll(item.substr(dot + 1, 1));
      tenths.push_back(whole * 10 + tenth);
    }
    return tenths;
  }
  return {};
}

// Gives the list exactly as written, commas and spaces included, for callers that want the text
// rather than tenths. An unknown theme gives an empty string.
inline std::string PayValues(const std::string& theme) {
  for (const auto& p : kPays) {
    if (theme == p.theme) return p.values;
  }
  return {};
}

}  // namespace quillmoor_sheet
