// The themes' reel strips and pay tables, transcribed as the product ships them. Pay tables
// hold line-bet multiples in single precision; the fractional values take part in the
// single-precision win arithmetic exactly as stored.
#include "slots/quillmoor/GameTables.h"

namespace SlotsGame::Quillmoor {
namespace {

// A stop is a place on the strip counted from 0, and the draws name places outright. Here the 1
// stands at place 17, so stops 16 to 18 are the ones redrawn once. Inserting or removing an
// element shifts the places without any compile error, so the x5 draw has to change with it.
constexpr int kX5Reel0[] = {5, 0, 4, 0, 5, 0, 6, 0, 2, 0, 7, 0, 6, 0, 3, 0, 0, 1, 0, 0, 4, 0};
constexpr int kX5Reel1[] = {0, 0, 1, 0, 6, 0, 0, 0, 5, 0, 0, 6, 0, 2, 0, 7, 0, 0, 3, 0, 4, 0};
// When the draw keeps place 17 out, it picks from 22 - 3 = 19 numbers: 0 to 15 stand and 16 to 18
// become 19 to 21, which jumps over the 1 and both its neighbours.
constexpr int kX5Reel2[] = {5, 0, 4, 0, 5, 0, 6, 0, 2, 0, 7, 0, 6, 0, 3, 0, 0, 1, 0, 0, 4, 0};
constexpr int kX2345Reel0[] = {5, 0, 6, 0, 7, 0, 9, 0, 8, 0, 4, 0, 9, 0, 8, 0, 7, 0, 9, 0, 8, 0};
// The ordinary draw skips the runs at places 4 to 6 and 12 to 14. It picks from 24 - 6 = 18
// numbers and its second shift tests the already shifted value: 9 becomes 12, then 15, and the
// last, 17, ends at 23.
constexpr int kX2345Reel1[] = {5, 0, 9, 0, 2, 3, 4, 0, 8, 0, 7, 0, 3, 2, 1, 0, 9, 0, 6, 0, 7, 0, 8, 0};
// Symbols stand on even places and the length is even, so one step swaps symbol and blank even
// across the end. With reel 0 at 3 and this reel at 21, the out-of-step move gives 22, which wraps
// to 0.
constexpr int kX2345Reel2[] = {5, 0, 7, 0, 4, 0, 8, 0, 9, 0, 6, 0, 8, 0, 7, 0, 8, 0, 6, 0, 9, 0};
// The strip's only 1 is at place 0. The ordinary draw takes 2 to 28 of the 30 places, leaving out
// 0 and its neighbours 1 and 29.
constexpr int kTripleReel0[] = {1, 0, 6, 0, 4, 0, 5, 0, 3, 0, 2, 0, 5, 0, 2,
                                0, 3, 0, 4, 0, 5, 0, 3, 0, 2, 0, 4, 0, 6, 0};
constexpr int kTripleReel1[] = {1, 0, 5, 0, 3, 0, 4, 0, 2, 0, 6, 0, 4, 0, 5,
                                0, 3, 0, 2, 0, 4, 0, 2, 0, 3, 0, 6, 0, 5, 0};
constexpr int kTripleReel2[] = {1, 0, 4, 0, 2, 0, 6, 0, 3, 0, 5, 0, 3, 0, 4,
                                0, 2, 0, 5, 0, 6, 0, 3, 0, 5, 0, 4, 0, 2, 0};
// Symbols must stay on even places, because several bigbonus draws double a random number to land
// on one. The theme's first spin also relies on single places: here it can stop at 0, 2, 6, 8, 10
// or 12, passing over the 2 at place 4.
constexpr int kBigbonusReel0[] = {1, 0, 4, 0, 2, 0, 7, 0, 6, 0, 3, 0, 5, 0, 4, 0,
                                  7, 0, 6, 0, 3, 0, 5, 0, 4, 0, 2, 0, 6, 0, 5, 0};
constexpr int kBigbonusReel1[] = {1, 0, 3, 0, 5, 0, 6, 0, 2, 0, 4, 0, 7, 0, 5, 0,
                                  6, 0, 2, 0, 4, 0, 3, 0, 5, 0, 6, 0, 4, 0, 7, 0};
constexpr int kBigbonusReel2[] = {1, 0, 6, 0, 4, 0, 2, 0, 5, 0, 3, 0, 6, 0, 7, 0,
                                  4, 0, 5, 0, 3, 0, 6, 0, 7, 0, 4, 0, 2, 0, 5, 0};
// Values from 11 up carry a family in the tens and a variant in the units. The deluxe correction
// reads the units to choose a direction: an unnudged 41 moves its stop forward one place, a 50 or
// 32 back one.
constexpr int kDeluxeReel0[] = {1, 0,  6, 0,  41, 0,  50, 0,  32, 0, 2, 0,  52, 0, 2,
                                0, 31, 0, 40, 0,  51, 0,  30, 0,  2, 0, 42, 0,  6, 0};
constexpr int kDeluxeReel1[] = {1, 0,  52, 0, 30, 0,  41, 0, 2, 0,  6, 0, 40, 0,  51,
                                0, 32, 0,  2, 0,  42, 0,  2, 0, 31, 0, 6, 0,  50, 0};
constexpr int kDeluxeReel2[] = {1, 0, 41, 0,  2, 0, 6, 0,  30, 0,  51, 0,  40, 0, 32,
                                0, 2, 0,  52, 0, 6, 0, 31, 0,  50, 0,  42, 0,  2, 0};
// The ordinary wildcherry draw always leaves out place 0, but drops its neighbours 1 and 25 in
// only 40 of 100 cases, so the 1 can still show off the middle row.
constexpr int kWildcherryReel0[] = {1, 0, 4, 0, 5, 0, 3, 0, 2, 0, 5, 0, 2,
                                    0, 3, 0, 4, 0, 5, 0, 3, 0, 2, 0, 4, 0};
constexpr int kWildcherryReel1[] = {1, 0, 5, 0, 3, 0, 4, 0, 2, 0, 4, 0, 5,
                                    0, 3, 0, 2, 0, 4, 0, 2, 0, 3, 0, 5, 0};
constexpr int kWildcherryReel2[] = {1, 0, 4, 0, 2, 0, 3, 0, 5, 0, 3, 0, 4,
                                    0, 2, 0, 5, 0, 3, 0, 5, 0, 4, 0, 2, 0};
constexpr int kTripledoubleReel0[] = {1, 0, 6, 0, 7, 0, 5, 0, 2, 0, 7, 0, 3, 0, 8,
                                      0, 6, 0, 7, 0, 5, 0, 4, 0, 6, 0, 8, 0, 4, 0};
constexpr int kTripledoubleReel1[] = {1, 0, 7, 0, 5, 0, 6, 0, 8, 0, 6, 0, 7, 0, 2,
                                      0, 4, 0, 6, 0, 3, 0, 5, 0, 8, 0, 7, 0, 4, 0};
constexpr int kTripledoubleReel2[] = {1, 0, 6, 0, 5, 0, 7, 0, 8, 0, 5, 0, 6, 0, 4,
                                      0, 7, 0, 8, 0, 5, 0, 7, 0, 6, 0, 4, 0, 3, 0};
// The value at place 0 (1 here, 2 on reel 1, 3 on reel 2) occurs nowhere else on its own strip.
// The ordinary draw starts at 2, so all three meet only when every reel's lucky roll succeeds.
constexpr int kRwbReel0[] = {1, 0, 5, 0, 4, 0, 2, 0, 6, 0, 4, 0, 3, 0, 5, 0,
                             6, 0, 4, 0, 3, 0, 5, 0, 6, 0, 2, 0, 4, 0, 5, 0};
constexpr int kRwbReel1[] = {2, 0, 4, 0, 5, 0, 3, 0, 6, 0, 5, 0, 1, 0, 4, 0,
                             6, 0, 5, 0, 1, 0, 4, 0, 6, 0, 3, 0, 5, 0, 4, 0};
constexpr int kRwbReel2[] = {3, 0, 6, 0, 4, 0, 1, 0, 5, 0, 4, 0, 2, 0, 6, 0,
                             5, 0, 4, 0, 2, 0, 6, 0, 5, 0, 4, 0, 5, 0, 6, 0};
// The x10 stops are drawn evenly, and a paid window with a stop at 0 may have it redrawn
// afterwards. That test looks at the place, not the symbol, so the 1 has to stay first.
constexpr int kX10Reel0[] = {1,  0, 6,  0, 40, 0, 50, 0, 30, 0, 2,  0, 50, 0, 2,  0, 30, 0, 40, 0,
                             50, 0, 30, 0, 2,  0, 40, 0, 6,  0, 30, 0, 6,  0, 40, 0, 2,  0, 50, 0};
constexpr int kX10Reel1[] = {1,  0, 50, 0, 30, 0, 40, 0, 2,  0, 6, 0, 40, 0, 50, 0, 30, 0, 2,  0,
                             40, 0, 2,  0, 30, 0, 6,  0, 50, 0, 2, 0, 40, 0, 50, 0, 6,  0, 30, 0};
constexpr int kX10Reel2[] = {1, 0, 40, 0, 2,  0, 6,  0, 30, 0, 50, 0, 30, 0, 40, 0, 2,  0, 50, 0,
                             6, 0, 30, 0, 50, 0, 40, 0, 2,  0, 50, 0, 2,  0, 6,  0, 30, 0, 40, 0};
// Place 8 holds the only 8 here and on reel 1, and the only 1 on reel 2. The ordinary draw picks
// from 37 numbers and adds one from 8 up, so 8 becomes 9 and 36 becomes 37.
constexpr int kX50Reel0[] = {2, 0, 6, 0, 7, 0, 5, 0, 8, 0, 7, 0, 3, 0, 5, 0, 4, 0, 6,
                             0, 7, 0, 5, 0, 3, 0, 6, 0, 4, 0, 7, 0, 5, 0, 6, 0, 7, 0};
constexpr int kX50Reel1[] = {2, 0, 7, 0, 5, 0, 6, 0, 8, 0, 6, 0, 4, 0, 7, 0, 3, 0, 5,
                             0, 6, 0, 7, 0, 3, 0, 5, 0, 4, 0, 6, 0, 7, 0, 5, 0, 6, 0};
constexpr int kX50Reel2[] = {2, 0, 6, 0, 5, 0, 7, 0, 1, 0, 5, 0, 3, 0, 6, 0, 4, 0, 7,
                             0, 8, 0, 6, 0, 4, 0, 7, 0, 3, 0, 5, 0, 6, 0, 7, 0, 5, 0};
// The units steer the correction of a large win: an unnudged 63 at place 12 moves two places on,
// to the 50 at place 14, while an unnudged 60 moves one back.
constexpr int kAmericanReel0[] = {1, 0, 3, 0, 51, 0, 2, 0, 60, 0, 4, 0, 63, 0, 50, 0, 3, 0, 72, 0, 4, 0};
constexpr int kAmericanReel1[] = {1, 0, 4, 0, 71, 0, 50, 0, 2, 0, 62, 0, 4, 0, 70, 0, 3, 0, 53, 0, 2, 0};
constexpr int kAmericanReel2[] = {1, 0, 60, 0, 4, 0, 73, 0, 3, 0, 50, 0, 2, 0, 61, 0, 52, 0, 3, 0, 70, 0};

// Values such as 0.4f are the nearest float, not the exact decimal, so widening the type or
// computing them in double can change a product before it is rounded.
constexpr float kX5Payout[] = {400.0f, 12.0f, 10.0f, 8.0f, 6.0f, 5.0f, 4.0f, 2.0f, 2.0f, 1.0f, 1.0f, 0.4f};
constexpr float kX2345Payout[] = {300.0f, 200.0f, 150.0f, 100.0f, 5.0f, 4.0f, 3.0f, 2.5f, 2.0f, 2.0f,
                                  1.6f,   1.2f,   1.0f,   1.0f,   0.5f, 0.5f, 0.4f, 0.3f, 0.2f};
constexpr float kTriplePayout[] = {1000.0f, 80.0f, 40.0f, 25.0f, 10.0f, 10.0f, 5.0f, 5.0f, 2.0f};
constexpr float kBigbonusPayout[] = {3000.0f, 60.0f, 50.0f, 40.0f, 30.0f, 20.0f,
                                     10.0f,   10.0f, 5.0f,  5.0f,  2.0f};
constexpr float kWildcherryPayout[] = {1000.0f, 80.0f, 60.0f, 40.0f, 20.0f, 10.0f, 5.0f, 5.0f, 2.0f};
constexpr float kTripledoublePayout[] = {1000.0f, 800.0f, 80.0f, 60.0f, 40.0f, 30.0f,
                                         20.0f,   10.0f,  10.0f, 5.0f,  5.0f,  2.0f};
constexpr float kRwbPayout[] = {2400.0f, 1199.0f, 200.0f, 150.0f, 80.0f, 50.0f, 40.0f, 25.0f,
                                20.0f,   10.0f,   5.0f,   2.0f,   2.0f,  2.0f,  1.0f};
constexpr float kX10Payout[] = {5000.0f, 50.0f, 30.0f, 20.0f, 10.0f, 10.0f, 5.0f, 5.0f, 2.0f};
constexpr float kX50Payout[] = {4000.0f, 80.0f, 60.0f, 50.0f, 40.0f, 30.0f, 20.0f,
                                10.0f,   10.0f, 5.0f,  5.0f,  2.0f,  1.0f};
constexpr float kX100Payout[] = {5000.0f, 50.0f, 30.0f, 25.0f, 20.0f, 20.0f, 15.0f,
                                 10.0f,   8.0f,  5.0f,  4.0f,  2.0f,  1.0f};
constexpr float kTriple9Payout[] = {200.0f, 10.0f, 4.0f, 2.0f, 1.0f, 1.0f, 0.5f};
// The values are not in falling order: 5.0f comes again after three 2.0f. Sorting the list or
// merging equal neighbours would shift the entries that follow.
constexpr float kAmericanPayout[] = {2000.0f, 400.0f, 200.0f, 150.0f, 100.0f, 50.0f, 50.0f, 40.0f, 25.0f,
                                     20.0f,   10.0f,  5.0f,   2.0f,   2.0f,   2.0f,  5.0f,  2.0f,  1.0f};

// The bonus multiplier reel of bigbonus.
constexpr int kBigbonusBonus[] = {4, 8, 3, 6, 2, 10, 5};

using T = Game::Theme;

// triple, deluxe and triplex4 share one pay table; triplex4 plays the strips of triple,
// triple9 those of wildcherry and x100 those of x50.
const ThemeTables kX5{5, 5, 30, 30, {kX5Reel0, kX5Reel1, kX5Reel2}, kX5Payout, {}, "17|2|17"};
const ThemeTables kX2345{9, 3, 10, 20, {kX2345Reel0, kX2345Reel1, kX2345Reel2}, kX2345Payout, {}, "10|13|4"};
const ThemeTables kTriple{1,  3,      40, 25, {kTripleReel0, kTripleReel1, kTripleReel2}, kTriplePayout,
                          {}, "0|0|0"};
// The only record with a bonus list. The draw redraws once when it hits 6, 8 or 10, so with even
// draws each of those comes up 3 times in 49 and each smaller value 10 times in 49.
const ThemeTables kBigbonus{
    1, 3, 5, 50, {kBigbonusReel0, kBigbonusReel1, kBigbonusReel2}, kBigbonusPayout, kBigbonusBonus, "0|0|0"};
const ThemeTables kDeluxe{1,  2,      30, 30, {kDeluxeReel0, kDeluxeReel1, kDeluxeReel2}, kTriplePayout,
                          {}, "0|0|0"};
const ThemeTables kWildcherry{
    1, 2, 30, 30, {kWildcherryReel0, kWildcherryReel1, kWildcherryReel2}, kWildcherryPayout, {}, "0|0|0"};
const ThemeTables kTripledouble{
    1,  3,       35, 30, {kTripledoubleReel0, kTripledoubleReel1, kTripledoubleReel2}, kTripledoublePayout,
    {}, "8|14|0"};
const ThemeTables kRwb{1, 2, 20, 30, {kRwbReel0, kRwbReel1, kRwbReel2}, kRwbPayout, {}, "0|0|0"};
const ThemeTables kX10{1, 10, 30, 30, {kX10Reel0, kX10Reel1, kX10Reel2}, kX10Payout, {}, "0|0|0"};
const ThemeTables kX50{1, 50, 35, 35, {kX50Reel0, kX50Reel1, kX50Reel2}, kX50Payout, {}, "0|0|8"};
// An edit to the shared strips changes both themes, and both depend on place 8. Their lucky draws
// still differ: 15 in 100 are moved to an even place here, 25 in 100 for x50.
const ThemeTables kX100{1, 100, 30, 30, {kX50Reel0, kX50Reel1, kX50Reel2}, kX100Payout, {}, "0|0|8"};
// On the shared strips this theme's ordinary draw also leaves out places 1 and 25, which
// wildcherry often allows.
const ThemeTables kTriple9{
    9, 3, 35, 30, {kWildcherryReel0, kWildcherryReel1, kWildcherryReel2}, kTriple9Payout, {}, "0|0|0"};
// Read as places on these strips, 2|10|6 falls on three 6s and 10|8|4 on three 2s, so reordering
// the strips of triple would change what this text points at. The stops here are drawn evenly, so
// place 0 is not held back as it is for triple.
const ThemeTables kTriplex4{1,
                            3,
                            35,
                            30,
                            {kTripleReel0, kTripleReel1, kTripleReel2},
                            kTriplePayout,
                            {},
                            "2|10|6?10|8|4?10|8|4?2|10|6"};
const ThemeTables kAmerican{
    1, 3, 30, 50, {kAmericanReel0, kAmericanReel1, kAmericanReel2}, kAmericanPayout, {}, "0|0|0"};

}  // namespace

// The returned record is a constant of this file that lives as long as the program: callers must
// not delete it and may keep the pointer.
const ThemeTables* FindThemeTables(Game::Theme theme) {
  switch (theme) {
    case T::x5:
      return &kX5;
    case T::x2345:
      return &kX2345;
    case T::triple:
      return &kTriple;
    case T::bigbonus:
      return &kBigbonus;
    case T::deluxe:
      return &kDeluxe;
    case T::wildcherry:
      return &kWildcherry;
    case T::tripledouble:
      return &kTripledouble;
    case T::rwb:
      return &kRwb;
    case T::x10:
      return &kX10;
    case T::x50:
      return &kX50;
    case T::x100:
      return &kX100;
    case T::triple9:
      return &kTriple9;
    case T::triplex4:
      return &kTriplex4;
    case T::american:
      return &kAmerican;
  }
  // Reached for a value with no case above, such as an integer cast to Theme or a newly added
  // theme, so callers need to test for null.
  return nullptr;
}

}  // namespace SlotsGame::Quillmoor
