// The pay-table rows and rules of the 14 themes. Each theme lists its combinations in the
// order its line rules are tried (the first one a line makes is the one it pays), each with
// the entry of the pay table it pays. Texts name symbols as "{id}", replaced by the names the
// reels show, so the list reads like the machine the player is looking at.
#include "slots/quillmoor/PayTable.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "slots/quillmoor/GameTables.h"
#include "uitoolkit/NumberExtention.h"

namespace SlotsGame::Quillmoor {
namespace {

using Theme = Game::Theme;

// One combination before names are filled in. k is an index into the theme's payout, not the row's
// place in the list, and text still holds "{id}" marks.
struct RowSpec {
  int k;
  std::string text;
};

// Writes the mark that Named later looks for: 7 becomes "{7}". All symbol ids in the texts go
// through here, so the format is kept in one place.
std::string Id(int id) {
  return "{" + std::to_string(id) + "}";
}
// Three symbols in this order, reel 1 to 3, set apart so names of several words still read.
std::string Line(int a, int b, int c) {
  return Id(a) + " · " + Id(b) + " · " + Id(c);
}
std::string Three(int id) {
  return Line(id, id, id);
}
// "{a} and {b}", "{a}, {b} and {c}".
std::string Names(std::initializer_list<int> ids) {
  std::string out;
  size_t i = 0;
  for (int id : ids) {
    // The separator goes before each id but the first, and the last one gets " and ": ids 3, 4, 5
    // give "{3}, {4} and {5}", a single id gives just "{3}".
    if (i > 0) out += i + 1 == ids.size() ? " and " : ", ";
    out += Id(id);
    ++i;
  }
  return out;
}
std::string AnyMix(std::initializer_list<int> ids) {
  return "Any mix of " + Names(ids);
}

// A "1.5"-style number: whole numbers without a fraction.
std::string Number(float value) {
  // "%g" drops trailing zeros, so 1.5 stays "1.5" and 200 reads "200". It keeps six significant
  // digits, which fits the buffer easily.
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// Closes the rules of every theme together with kOrder; Specs appends both after the theme's own
// rules.
const std::string kFirstMatch = "Each line pays once, for the first combination of this list that it makes.";
const std::string kOrder =
    "A row of three symbols needs them in that order, left to right; a mix may come in any order.";

// A count of 0 or less reads as a single line too.
std::string Lines(int paylines) {
  if (paylines <= 1) return "One pay line: the middle row.";
  return std::to_string(paylines) + " pay lines, each paid on its own at the line bet.";
}

// Only 2 and 3 have a verb of their own; 5 gives "multiplies the pay by 5". The phrase has no
// subject, so the caller puts the symbol in front.
std::string MultiplierWord(int factor) {
  if (factor == 2) return "doubles the pay";
  if (factor == 3) return "triples the pay";
  return "multiplies the pay by " + std::to_string(factor);
}

// triple, triplex4, deluxe and x10: one wild, the bar family b3 b4 b5 and the cherry 6.
void TripleFamily(int b3, int b4, int b5, std::vector<RowSpec>& rows) {
  // Replaces whatever rows held. The numbers are those EvaluateTriple returns: 6 for the mix, 7
  // and 8 for two and one of the cherry. The bar ids are the raw ones, since names are looked up
  // by raw id, while the evaluator folds them into 3, 4 and 5.
  rows = {{0, Three(1)},  {1, Three(2)},  {2, Three(b3)},           {3, Three(b4)},   {4, Three(b5)},
          {5, Three(6)},  {6, AnyMix({b3, b4, b5})}, {7, "Two " + Id(6)}, {8, "One " + Id(6)}};
}

// Writes the theme's rows and rules, with symbols still as marks. Each k must equal the entry the
// theme's line rules return for that combination, and the rows must keep the order of those tests,
// because the text promises that the first match pays. A change to a line rule therefore needs the
// same change here.
void Specs(Theme theme, const ThemeTables& t, std::vector<RowSpec>& rows, std::vector<std::string>& rules) {
  // Sentences shared by several themes, built before the switch; a theme uses only those that hold
  // for it. A multiple of 3 makes this one end in "triples the pay for each one on the line."
  const std::string wildRule = Id(1) + " stands in for any symbol and " + MultiplierWord(t.multiple) +
                               " for each one on the line.";
  const std::string wildsFlat = "Three " + Id(1) + " pay as shown, without the multiplier.";
  const std::string tallSlides = "A tall bar that stops just above or below the line slides onto it.";
  switch (theme) {
    case Theme::triple:
      TripleFamily(3, 4, 5, rows);
      rules = {wildRule, wildsFlat};
      break;
    case Theme::triplex4:
      // The combinations are those of triple; only the rule about the four machines differs.
      TripleFamily(3, 4, 5, rows);
      rules = {"Four machines play at once, each paying on its own middle row; the total bet is four line bets.",
               wildRule, wildsFlat};
      break;
    case Theme::deluxe:
      // Lists the plain ids only: 31 or 32 counts as a 30 in the evaluator, so a row of its own
      // would repeat the same pay.
      TripleFamily(30, 40, 50, rows);
      rules = {wildRule, wildsFlat, tallSlides};
      break;
    case Theme::x10:
      TripleFamily(30, 40, 50, rows);
      rules = {wildRule, wildsFlat};
      break;
    case Theme::tripledouble:
      // Three 1s have their own row at the top, which is why the next one asks for at least one 2.
      rows = {{0, Three(1)},
              {1, "Any three of " + Names({1, 2}) + ", with at least one " + Id(2)},
              {2, Three(3)},
              {3, Three(4)},
              {4, AnyMix({3, 4})},
              {5, Three(5)},
              {6, Three(6)},
              {7, Three(7)},
              {8, Three(8)},
              {9, AnyMix({5, 6, 7})},
              {10, "Two " + Id(8)},
              {11, "One " + Id(8)}};
      // Each wild brings its own factor: with a multiple of 3, a line of 1, 2 and 5 pays three 5s
      // times 3 times 2, so sixfold.
      rules = {Id(1) + " stands in for any symbol and " + MultiplierWord(t.multiple) + "; " + Id(2) +
                   " stands in and doubles it. Several on a line multiply together.",
               "Three wilds pay as shown, without multipliers."};
      break;
    case Theme::bigbonus: {
      rows = {{0, Three(1)}, {1, Three(2)}, {2, Three(3)}, {3, AnyMix({2, 3})},         {4, Three(4)},
              {5, Three(5)}, {6, Three(6)}, {7, Three(7)}, {8, AnyMix({3, 4, 5, 6})}, {9, "Two " + Id(7)},
              {10, "One " + Id(7)}};
      int low = 0, high = 0;
      // min_element on an empty list returns the end, which must not be dereferenced; without
      // bonus values the range reads x0 to x0.
      if (!t.bonus.empty()) {
        low = *std::min_element(t.bonus.begin(), t.bonus.end());
        high = *std::max_element(t.bonus.begin(), t.bonus.end());
      }
      // Gives a range instead of t.multiple, because here the multiplier belongs to the spin.
      rules = {Id(1) + " stands in for any symbol and multiplies the pay by the spin's bonus multiplier (x" +
                   std::to_string(low) + " to x" + std::to_string(high) + ") for each one on the line.",
               "A win with " + Id(1) + " on the line spins the bonus reel, which shows that multiplier.",
               wildsFlat};
      break;
    }
    case Theme::wildcherry:
      // Rows 1, 7 and 8 count reels, not symbols: two 1s on the same reel still count as one. Row
      // 1 stands above the threes because the evaluator tries it before them.
      rows = {{0, Three(1) + " on the line"},
              {1, Id(1) + " on every reel, in any row"},
              {2, Three(2)},
              {3, Three(3)},
              {4, Three(4)},
              {5, Three(5)},
              {6, AnyMix({3, 4, 5})},
              {7, Id(1) + " on two reels, in any row"},
              {8, Id(1) + " on one reel, in any row"}};
      rules = {Id(1) + " stands in for any symbol on the line and " + MultiplierWord(t.multiple) +
                   " for each one.",
               "Three " + Id(1) + " on the line pay as shown, without the multiplier.",
               Id(1) + " also pays wherever it shows, counted once a reel; those pays are not multiplied."};
      break;
    case Theme::triple9:
      // Entry 6 stands before entry 5 on purpose: EvaluateTriple9 tries the mix first and two
      // wilds last.
      rows = {{0, Three(1)}, {1, Three(2)}, {2, Three(3)}, {3, Three(4)},
              {4, Three(5)}, {6, AnyMix({3, 4, 5})}, {5, "Two " + Id(1)}};
      rules = {wildRule, "Three " + Id(1) + ", and two " + Id(1) +
                             " that make nothing else, pay as shown, without the multiplier."};
      break;
    case Theme::x5:
      rows = {{0, Three(1) + " on line 1"},
              {1, Three(2)},
              {2, Three(3)},
              {3, AnyMix({2, 3})},
              {4, Three(4)},
              {5, "Two " + Id(1)},
              {6, Three(5)},
              {7, Three(6)},
              {8, Three(7)},
              {9, AnyMix({3, 4, 5, 6})},
              {10, "Two " + Id(7)},
              {11, "One " + Id(7)}};
      // "Five times" is fixed text while the line number comes from paylines, so the two have to
      // be kept in step. The last rule follows the test order: 1, 1, 4 is found as three 4s and
      // multiplied, but 1, 1, 6 takes the flat entry 5.
      rules = {wildRule,
               "Three " + Id(1) + " pay as shown on line 1, twice that on line 2, and so on up to five times on line " +
                   std::to_string(t.paylines) + ".",
               "Two " + Id(1) + " pay as shown, without the multiplier, unless the third symbol is " +
                   Id(2) + ", " + Id(3) + " or " + Id(4) + "."};
      break;
    case Theme::x2345:
      // The indexes jump because the list follows the tests: 9, 12 and 15 are tried before 8. With
      // 4, 1 and any symbol from 5 to 9, a three-of matches first, so the rows for a middle symbol
      // with one 4 need some other third symbol.
      rows = {{0, Line(4, 1, 4)},
              {1, Line(4, 2, 4)},
              {2, Line(4, 3, 4)},
              {3, Three(4)},
              {4, Three(5)},
              {5, Three(6)},
              {6, Three(7)},
              {7, AnyMix({5, 6})},
              {9, Three(8)},
              {12, Three(9)},
              {15, AnyMix({6, 7, 8, 9})},
              {8, Id(1) + " in the middle with one " + Id(4)},
              {10, Id(2) + " in the middle with one " + Id(4)},
              {11, Id(3) + " in the middle with one " + Id(4)},
              {13, "Two " + Id(4)},
              {14, Id(1) + " in the middle"},
              {16, Id(2) + " in the middle"},
              {17, Id(3) + " in the middle"},
              {18, "One " + Id(4)}};
      // The counts in the second sentence depend on the list above: of its 19 rows, the first four
      // and last eight use Whole, and the seven between them use Factored. Adding or moving a row
      // means checking both numbers.
      rules = {Id(1) + ", " + Id(2) + " and " + Id(3) + " stand on the middle reel only, " + Id(4) +
                   " on any reel; they stand in for any symbol and multiply the pay by 5, 4, 3 and 2.",
               "The first four rows and the last eight pay as shown, without multipliers."};
      break;
    case Theme::x50:
    case Theme::x100:
      // Both themes share these rows; the one difference, in what makes three 8s, is told as an
      // extra rule below.
      rows = {{0, Line(2, 2, 1)},
              {1, Line(2, 2, 2)},
              {2, Three(3)},
              {3, Three(4)},
              {4, AnyMix({3, 4})},
              {5, Three(5)},
              {6, Three(6)},
              {7, Three(7)},
              {8, Three(8)},
              {9, AnyMix({5, 6, 7})},
              {10, "Two of " + Names({8, 2}) + ", in any mix"},
              {11, "One " + Id(8) + " or " + Id(2)},
              {12, AnyMix({3, 4, 5, 6, 7})}};
      rules = {Id(2) + " stands in for any symbol; it does not multiply.",
               Id(1) + " stands on the third reel only: it stands in for any symbol and multiplies the pay by " +
                   std::to_string(t.multiple) + ".",
               "The two top rows pay as shown, without the multiplier."};
      // Matches the isX100 branch of EvaluateX50: 8, 8, 1 fails the test for three 8s, counts two
      // low symbols and lands on entry 10, with the multiplier still on the third reel.
      if (theme == Theme::x100) {
        rules.push_back("Three " + Id(8) + " need " + Id(8) + " or " + Id(2) + " on every reel: with " + Id(1) +
                        " on the third reel they pay the row for two, times " + std::to_string(t.multiple) + ".");
      }
      break;
    case Theme::rwb:
      // Order decides here: 1, 2, 3 would also fit the mix in row 4 and the reel-by-reel pairs in
      // row 8, so the exact line has to stand first.
      rows = {{0, Line(1, 2, 3)},
              {1, Three(1)},
              {2, Three(2)},
              {3, Three(3)},
              {4, AnyMix({1, 2, 3})},
              {5, Line(6, 5, 4)},
              {6, Three(4)},
              {7, Three(5)},
              {8, Id(1) + " or " + Id(6) + ", then " + Id(2) + " or " + Id(5) + ", then " + Id(3) + " or " + Id(4)},
              {9, Three(6)},
              {10, AnyMix({4, 5, 6})},
              {11, AnyMix({1, 6})},
              {12, AnyMix({2, 5})},
              {13, AnyMix({3, 4})},
              {14, Three(0)}};
      rules = {"No wilds: every combination pays as shown."};
      break;
    case Theme::american:
      // As 1 stands in for any symbol, three of them would fit the later rows as well and must
      // come first. Likewise 2, 3, 4 in order precedes the mix of the same symbols.
      rows = {{0, Three(1)},
              {1, Line(2, 3, 4)},
              {2, Three(2)},
              {3, Three(3)},
              {4, Three(4)},
              {5, Line(70, 60, 50)},
              {6, AnyMix({2, 3, 4})},
              {7, Three(50)},
              {8, Three(60)},
              {9, Id(2) + " or " + Id(70) + ", then " + Id(3) + " or " + Id(60) + ", then " + Id(4) + " or " +
                      Id(50)},
              {10, Three(70)},
              {11, AnyMix({50, 60, 70})},
              {12, AnyMix({2, 70})},
              {13, AnyMix({3, 60})},
              {14, AnyMix({4, 50})},
              {15, "Two " + Id(1)},
              {16, "One " + Id(1)},
              {17, Three(0)}};
      rules = {Id(1) + " stands in for any symbol; it does not multiply.", tallSlides};
      break;
  }
  // Has to come after the switch, because the cases assign rules as a whole and would wipe a line
  // added earlier.
  rules.insert(rules.begin(), Lines(t.paylines));
  rules.push_back(kFirstMatch);
  rules.push_back(kOrder);
}

// Replaces each "{id}" with a name and copies the rest as it is. With no name for 8, "Two {8}"
// becomes "Two symbol 8".
std::string Named(std::string_view text, const SymbolNames& names) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t open = text.find('{', at);
    // Passing npos on when there is no opening brace lets one test cover both cases; text after an
    // unclosed brace is copied unchanged.
    size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, open - at));
    // std::stoi throws if the braces hold no number, so texts should make their marks with Id and
    // use no other braces.
    const int id = std::stoi(std::string(text.substr(open + 1, close - open - 1)));
    // An unset callback and an empty name both lead to the fallback, so a mark never leaves a gap.
    std::string name = names ? names(id) : std::string();
    if (name.empty()) name = id == 0 ? "Blank" : "symbol " + std::to_string(id);
    out += name;
    at = close + 1;
  }
  return out;
}

}  // namespace

// The fraction is cut off, not rounded: 1.5 times a bet of 25 is 37.5 and gives 37. The product is
// taken in float, which holds whole numbers exactly only up to 16777216. A bet of zero or less
// gives 0.
std::int64_t LinePay(float multiple, std::int64_t lineBet) {
  if (lineBet <= 0) return 0;
  const float w = multiple * static_cast<float>(lineBet);
  return static_cast<std::int64_t>(w);
}

// Runs the whole chain: Specs writes the texts with marks, Named fills in the names, and LinePay
// turns each multiple into an amount for this bet.
PayTableList BuildPayTable(Game::Theme theme, std::int64_t lineBet, const SymbolNames& names) {
  PayTableList list;
  list.theme = theme;
  list.lineBet = lineBet > 0 ? lineBet : 0;
  const ThemeTables* tables = FindThemeTables(theme);
  // A theme without tables gives a list with theme and bet set but no rows or rules.
  if (!tables) return list;
  std::vector<RowSpec> rows;
  std::vector<std::string> rules;
  Specs(theme, *tables, rows, rules);
  for (const RowSpec& spec : rows) {
    // Skips a combination whose entry the theme's payout does not have, which keeps the index
    // below within bounds.
    if (spec.k < 0 || spec.k >= static_cast<int>(tables->payout.size())) continue;
    PayTableRow row;
    row.payIndex = spec.k;
    row.combination = Named(spec.text, names);
    row.multiple = tables->payout[static_cast<size_t>(spec.k)];
    row.amount = LinePay(row.multiple, list.lineBet);
    list.rows.push_back(std::move(row));
  }
  for (const std::string& rule : rules) list.rules.push_back(Named(rule, names));
  return list;
}

// The bet only chooses the form; the amount shown is the one stored in the row, so pass the bet
// the list was built with. Without a bet, a multiple of 1.5 reads "pays 1.5 x line bet".
std::string PaysText(const PayTableRow& row, std::int64_t lineBet) {
  if (lineBet <= 0) return "pays " + Number(row.multiple) + " x line bet";
  return "pays " + NumberExtention::ToMoneyStr(row.amount, ',', 3);
}

}  // namespace SlotsGame::Quillmoor
