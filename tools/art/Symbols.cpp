/*
 * Paints slot-machine symbols with cairo, from sevens and bars to badges with a multiplier.
 * DrawSymbolByLabel is the way in by name: it splits a colour word off the label, matches what is
 * left, picks a palette and calls one drawing function; DrawNines is not reached from it and has
 * to be called directly. Most drawings run inside InUnitSquare with coordinates as fractions of 1,
 * while DrawBars measures in the box's own units so that a tall box can be filled. Layers go from
 * back to front, and a shape's path is built again for its next layer. Nothing is kept between
 * calls except what the cairo context holds.
 */
#include "Symbols.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

// Matches exact values, with no ranges: 3 gives blue, while 7, 9 or 0 (a text without digits) fall
// through to grey. A new multiplier needs its own case to get its own colour.
Rgb MultiplierColor(int n) {
  switch (n) {
    case 2:
      return Hex("#2FA84F");
    case 3:
      return Hex("#1F6FD6");
    case 4:
      return Hex("#F08A12");
    case 5:
      return Hex("#D8243A");
    case 6:
      return Hex("#12A3A0");
    case 8:
      return Hex("#8A35C9");
    case 10:
      return Hex("#E2A400");
    case 50:
      return Hex("#E0367A");
    case 100:
      return Hex("#C99A06");
    default:
      return Hex("#5E5E5E");
  }
}

}  // namespace

SevenColors RedSeven() {
  return {Hex("#FF7A6B"), Hex("#E3211B"), Hex("#93100C"), Hex("#4A0402")};
}
SevenColors WhiteSeven() {
  return {Hex("#FFFFFF"), Hex("#F1F3F8"), Hex("#B9C0CF"), Hex("#1B2B66")};
}
SevenColors BlueSeven() {
  return {Hex("#7FB2FF"), Hex("#1E4FD8"), Hex("#0E2578"), Hex("#07123D")};
}
SevenColors GoldSeven() {
  return {Hex("#FFF3A8"), Hex("#F2B518"), Hex("#A56A00"), Hex("#4A2E00")};
}
// An empty or unknown word gives red. GOLD is for direct callers: DrawSymbolByLabel does not strip
// that word, so the label "GOLD 7" matches nothing there and returns false.
SevenColors ColoredSeven(const std::string& word) {
  if (word == "WHITE") return WhiteSeven();
  if (word == "BLUE") return BlueSeven();
  if (word == "GOLD") return GoldSeven();
  return RedSeven();
}

PlateColors BlackPlate() {
  return {Hex("#4A4A52"), Hex("#1C1C22"), Hex("#050507"), Hex("#E8B923"), Hex("#FFFFFF"), Hex("#000000")};
}
// The fallback here is black, not red as in ColoredSeven, so RED needs its own entry. The values
// follow the field order of PlateColors: light, body, dark, edge, text, textEdge.
PlateColors ColoredPlate(const std::string& word) {
  if (word == "RED")
    return {Hex("#FF6F61"), Hex("#D91E18"), Hex("#7D0A06"), Hex("#3E0301"), Hex("#FFFFFF"), Hex("#3E0301")};
  if (word == "WHITE")
    return {Hex("#FFFFFF"), Hex("#EEF1F7"), Hex("#B5BDCC"), Hex("#1B2B66"), Hex("#1B2B66"), Hex("#FFFFFF")};
  if (word == "BLUE")
    return {Hex("#7FB2FF"), Hex("#1E4FD8"), Hex("#0C1F66"), Hex("#061038"), Hex("#FFFFFF"), Hex("#061038")};
  return BlackPlate();
}

void DrawSeven(cairo_t* cr, double w, double h, const SevenColors& c) {
  InUnitSquare(cr, w, h, [&] {
    // cairo_fill uses up the current path, so the outline of the seven is kept as a lambda and
    // laid down again for the shadow, the body and the gloss.
    auto path = [&] {
      cairo_new_path(cr);
      cairo_move_to(cr, 0.17, 0.13);
      cairo_line_to(cr, 0.85, 0.13);
      cairo_line_to(cr, 0.85, 0.27);
      cairo_curve_to(cr, 0.71, 0.42, 0.59, 0.60, 0.56, 0.88);
      cairo_line_to(cr, 0.31, 0.88);
      cairo_curve_to(cr, 0.35, 0.65, 0.47, 0.46, 0.62, 0.31);
      cairo_line_to(cr, 0.32, 0.31);
      cairo_line_to(cr, 0.29, 0.38);
      cairo_line_to(cr, 0.17, 0.38);
      cairo_close_path(cr);
    };
    // Drop shadow, then the edge, the body and its shine.
    cairo_save(cr);
    // The shift has to come before path(), because cairo transforms points as they are added. The
    // restore then brings the body back to the unshifted place.
    cairo_translate(cr, 0.025, 0.03);
    path();
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    path();
    VerticalGradient(cr, 0.13, 0.88, c.light, c.body, c.dark);
    FillAndOutline(cr, c.edge, 0.045);
    path();
    Gloss(cr, 0.17, 0.13, 0.68, 0.5, 0.5);
  });
}

void DrawBars(cairo_t* cr, double w, double h, int plates, const PlateColors& c) {
  // Keeps the divisor below at 1 or more and the stack within the box: 0 draws one plate, 7 draws
  // three.
  plates = std::clamp(plates, 1, 3);
  const double margin = std::min(w, h) * 0.07;
  const double gap = std::min(w, h) * 0.05;
  const double plateW = w - 2 * margin;
  // A tall symbol (several cells high) fills its whole height; one cell keeps plates flat.
  const bool tall = h > w * 1.2;
  // In a 100 by 100 box three plates use 84, so each is (84 - 2 * 5) / 3 = 24.7 high and the stack
  // starts at y = 8. One plate uses 40 and starts at 30. In a box 100 wide and 300 high the stack
  // uses 286 whatever the number of plates.
  const double used = tall ? h - 2 * margin : h * (plates == 1 ? 0.4 : plates == 2 ? 0.66 : 0.84);
  const double plateH = (used - gap * (plates - 1)) / plates;
  double y = (h - used) / 2;
  for (int i = 0; i < plates; ++i, y += plateH + gap) {
    // Taken from the shorter side, so the radius stays under half of it and the corners cannot
    // meet.
    const double r = std::min(plateH, plateW) * 0.28;
    cairo_save(cr);
    // Both shadow offsets come from the width, so the shadow falls at the same angle in a tall
    // box.
    RoundedRect(cr, margin + w * 0.015, y + w * 0.02, plateW, plateH, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    RoundedRect(cr, margin, y, plateW, plateH, r);
    VerticalGradient(cr, y, y + plateH, c.light, c.body, c.dark);
    // The floor of 1.5 takes over when the shorter side of the box is under about 43, where 3.5
    // percent would be too thin to see well.
    FillAndOutline(cr, c.edge, std::max(1.5, std::min(w, h) * 0.035));
    RoundedRect(cr, margin, y, plateW, plateH, r);
    Gloss(cr, margin, y, plateW, plateH, 0.35);
    TextStyle t;
    t.top = c.text;
    t.bottom = Shade(c.text, -0.15);
    t.outline = c.textEdge;
    t.outlineWidth = 0.06;
    t.shadow = false;
    // One plate in a 100 by 300 box is 86 by 286, and 286 > 137.6 turns the word. Three plates
    // there are 92 high, so their words stay upright.
    if (plateH > plateW * 1.6) {
      // A tall plate: the word runs along it.
      cairo_translate(cr, margin + plateW / 2, y + plateH / 2);
      // A quarter turn anticlockwise, so the word reads from bottom to top. The save and restore
      // around each plate keep the turn from reaching the next one.
      cairo_rotate(cr, -M_PI / 2);
      // After the turn the text's width runs along the plate's height, so the two limits change
      // places: 286 by 86 allows a word about 172 long and 53 high.
      FittedText(cr, "BAR", 0, 0, plateH * 0.6, plateW * 0.62, t);
    } else {
      FittedText(cr, "BAR", margin + plateW / 2, y + plateH / 2, plateW * 0.74, plateH * 0.64, t);
    }
    cairo_restore(cr);
  }
}

void DrawCherry(cairo_t* cr, double w, double h) {
  InUnitSquare(cr, w, h, [&] {
    // Stems first, so the fruit covers their ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    // Both stems start inside their fruit (this one 0.12 from a centre whose radius is 0.19) and
    // meet at (0.60, 0.15), where the leaf begins too. Moving a fruit means moving its stem's
    // start.
    cairo_move_to(cr, 0.33, 0.58);
    cairo_curve_to(cr, 0.36, 0.40, 0.48, 0.24, 0.60, 0.15);
    cairo_move_to(cr, 0.68, 0.62);
    cairo_curve_to(cr, 0.66, 0.44, 0.63, 0.28, 0.60, 0.15);
    SetColor(cr, Hex("#2E5E14"));
    cairo_set_line_width(cr, 0.05);
    // Keeps the path for the second, thinner stroke. The dark line of 0.05 shows 0.011 on both
    // sides of the light one of 0.028 and so makes its outline.
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex("#5FA82B"));
    cairo_set_line_width(cr, 0.028);
    cairo_stroke(cr);
    // The leaf.
    cairo_new_path(cr);
    cairo_move_to(cr, 0.60, 0.15);
    cairo_curve_to(cr, 0.70, 0.04, 0.86, 0.06, 0.92, 0.13);
    cairo_curve_to(cr, 0.84, 0.24, 0.68, 0.25, 0.60, 0.15);
    cairo_close_path(cr);
    VerticalGradient(cr, 0.05, 0.25, Hex("#9BE05A"), Hex("#4FA52A"), Hex("#2C6A12"));
    FillAndOutline(cr, Hex("#1F4A0C"), 0.02);
    cairo_new_path(cr);
    cairo_move_to(cr, 0.62, 0.15);
    cairo_curve_to(cr, 0.72, 0.13, 0.82, 0.13, 0.90, 0.13);
    SetColor(cr, Hex("#2C6A12"), 0.8);
    cairo_set_line_width(cr, 0.012);
    cairo_stroke(cr);
    // The circles overlap slightly, between x = 0.48 and 0.51, so the order of this list puts the
    // right fruit in front.
    for (auto [cx, cy] : {std::pair{0.32, 0.70}, std::pair{0.67, 0.72}}) {
      const double r = 0.19;
      Circle(cr, cx + 0.02, cy + 0.025, r);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
      cairo_fill(cr);
      Circle(cr, cx, cy, r);
      BallGradient(cr, cx, cy, r, Hex("#FF8A8A"), Hex("#D9101E"), Hex("#5E0008"));
      FillAndOutline(cr, Hex("#4A0006"), 0.022);
      Circle(cr, cx - r * 0.38, cy - r * 0.38, r * 0.2);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
      cairo_fill(cr);
    }
  });
}

void DrawBell(cairo_t* cr, double w, double h) {
  InUnitSquare(cr, w, h, [&] {
    // Shades from left to right between x0 and x1, with the brightest stop at 30 percent. The ends
    // are coordinates of the drawing, so each part passes its own left and right edge to get the
    // full range of gold. The source keeps its own reference to the pattern, which is why it can
    // be destroyed at once.
    auto gold = [&](double x0, double x1) {
      cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
      cairo_pattern_add_color_stop_rgb(p, 0, 0.62, 0.40, 0.02);
      cairo_pattern_add_color_stop_rgb(p, 0.3, 1.0, 0.93, 0.55);
      cairo_pattern_add_color_stop_rgb(p, 0.55, 0.98, 0.76, 0.12);
      cairo_pattern_add_color_stop_rgb(p, 1, 0.55, 0.33, 0.0);
      cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
    };
    const Rgb edge = Hex("#5A3600");
    // Clapper under the rim.
    Circle(cr, 0.5, 0.83, 0.075);
    // The clapper reaches from 0.755 to 0.905 and the rim, painted later, ends at 0.81, so the rim
    // hides its top. In the same way the body covers the foot of the knob.
    BallGradient(cr, 0.5, 0.83, 0.075, Hex("#FFF1A0"), Hex("#E0A010"), Hex("#7A4A00"));
    FillAndOutline(cr, edge, 0.02);
    // Knob.
    Circle(cr, 0.5, 0.15, 0.055);
    gold(0.44, 0.56);
    FillAndOutline(cr, edge, 0.02);
    // Body.
    cairo_new_path(cr);
    // The two sides mirror each other around x = 0.5 (0.27 and 0.73, 0.13 and 0.87), so a change
    // on one side needs its twin. The flat bottom at 0.76 disappears behind the rim.
    cairo_move_to(cr, 0.5, 0.18);
    cairo_curve_to(cr, 0.33, 0.18, 0.27, 0.30, 0.27, 0.46);
    cairo_curve_to(cr, 0.27, 0.62, 0.22, 0.70, 0.13, 0.76);
    cairo_line_to(cr, 0.87, 0.76);
    cairo_curve_to(cr, 0.78, 0.70, 0.73, 0.62, 0.73, 0.46);
    cairo_curve_to(cr, 0.73, 0.30, 0.67, 0.18, 0.5, 0.18);
    cairo_close_path(cr);
    gold(0.13, 0.87);
    FillAndOutline(cr, edge, 0.025);
    // Rim.
    RoundedRect(cr, 0.10, 0.73, 0.80, 0.08, 0.04);
    gold(0.10, 0.90);
    FillAndOutline(cr, edge, 0.022);
    // Shine.
    cairo_new_path(cr);
    cairo_move_to(cr, 0.38, 0.28);
    cairo_curve_to(cr, 0.34, 0.38, 0.34, 0.55, 0.30, 0.66);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 0.035);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  });
}

void DrawStar(cairo_t* cr, double w, double h, Rgb body) {
  InUnitSquare(cr, w, h, [&] {
    Star(cr, 0.52, 0.54, 0.44, 0.19, 5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    Star(cr, 0.5, 0.51, 0.44, 0.19, 5);
    BallGradient(cr, 0.5, 0.5, 0.5, Shade(body, 0.6), body, Shade(body, -0.45));
    FillAndOutline(cr, Shade(body, -0.7), 0.03);
    Star(cr, 0.5, 0.51, 0.44, 0.19, 5);
    // The box is that of the star's outer circle: 0.5 - 0.44 = 0.06, 0.51 - 0.44 = 0.07 and 2 *
    // 0.44 = 0.88 wide.
    Gloss(cr, 0.06, 0.07, 0.88, 0.6, 0.45);
  });
}

void DrawWild(cairo_t* cr, double w, double h, const std::string& multiplier) {
  InUnitSquare(cr, w, h, [&] {
    const bool chip = !multiplier.empty();
    // With a chip the badge moves up and shrinks to 0.18 to 0.58, and the chip from 0.56 to 0.96
    // just overlaps its lower edge. Alone it spans 0.26 to 0.74.
    const double cy = chip ? 0.38 : 0.5;
    const double bh = chip ? 0.40 : 0.48;
    RoundedRect(cr, 0.07, cy - bh / 2 + 0.025, 0.88, bh, 0.1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    RoundedRect(cr, 0.05, cy - bh / 2, 0.9, bh, 0.1);
    VerticalGradient(cr, cy - bh / 2, cy + bh / 2, Hex("#C65BFF"), Hex("#7A1FC4"), Hex("#3A0A6A"));
    FillAndOutline(cr, Hex("#F7C531"), 0.045);
    RoundedRect(cr, 0.05, cy - bh / 2, 0.9, bh, 0.1);
    Gloss(cr, 0.05, cy - bh / 2, 0.9, bh, 0.4);
    TextStyle t;
    t.top = Hex("#FFF6B0");
    t.bottom = Hex("#F0A500");
    t.outline = Hex("#3A0A00");
    t.outlineWidth = 0.05;
    FittedText(cr, "WILD", 0.5, cy, 0.8, bh * 0.7, t);
    if (chip) {
      Circle(cr, 0.5, 0.76, 0.2);
      BallGradient(cr, 0.5, 0.76, 0.2, Hex("#FF8A7A"), Hex("#D8243A"), Hex("#6A0A14"));
      FillAndOutline(cr, Hex("#F7C531"), 0.035);
      TextStyle m;
      m.outline = Hex("#3A0008");
      m.outlineWidth = 0.05;
      FittedText(cr, multiplier, 0.5, 0.76, 0.3, 0.2, m);
    }
  });
}

// Paints the whole cherry first and lays the badge over its upper left, where it covers the point
// at which the stems meet. Both steps use the same w and h, so their unit coordinates agree.
void DrawWildCherry(cairo_t* cr, double w, double h) {
  DrawCherry(cr, w, h);
  InUnitSquare(cr, w, h, [&] {
    RoundedRect(cr, 0.06, 0.03, 0.58, 0.25, 0.07);
    VerticalGradient(cr, 0.03, 0.28, Hex("#C65BFF"), Hex("#7A1FC4"), Hex("#3A0A6A"));
    FillAndOutline(cr, Hex("#F7C531"), 0.03);
    TextStyle t;
    t.top = Hex("#FFF6B0");
    t.bottom = Hex("#F0A500");
    t.outline = Hex("#3A0A00");
    t.outlineWidth = 0.05;
    FittedText(cr, "WILD", 0.35, 0.155, 0.5, 0.18, t);
  });
}

void DrawDouble(cairo_t* cr, double w, double h, const std::string& multiplier) {
  InUnitSquare(cr, w, h, [&] {
    RoundedRect(cr, 0.04, 0.2, 0.92, 0.34, 0.08);
    VerticalGradient(cr, 0.2, 0.54, Hex("#8BF07A"), Hex("#23A23A"), Hex("#0B5A1C"));
    FillAndOutline(cr, Hex("#FFFFFF"), 0.035);
    RoundedRect(cr, 0.04, 0.2, 0.92, 0.34, 0.08);
    Gloss(cr, 0.04, 0.2, 0.92, 0.34, 0.4);
    TextStyle t;
    t.top = Hex("#FFFFFF");
    t.bottom = Hex("#FFF1A0");
    t.outline = Hex("#063012");
    t.outlineWidth = 0.06;
    FittedText(cr, "DOUBLE", 0.5, 0.37, 0.84, 0.24, t);
    Circle(cr, 0.5, 0.74, 0.19);
    BallGradient(cr, 0.5, 0.74, 0.19, Hex("#FFF3A8"), Hex("#F2B518"), Hex("#8A5200"));
    FillAndOutline(cr, Hex("#4A2E00"), 0.03);
    TextStyle m;
    m.top = Hex("#FFFFFF");
    m.bottom = Hex("#FFE9E9");
    m.outline = Hex("#7A1000");
    m.outlineWidth = 0.06;
    // The coin is drawn with or without a multiplier, unlike the chip in DrawWild, so an empty
    // text needs this default.
    FittedText(cr, multiplier.empty() ? "x2" : multiplier, 0.5, 0.74, 0.28, 0.2, m);
  });
}

void DrawMultiplier(cairo_t* cr, double w, double h, const std::string& text) {
  int n = 0;
  // Gathers the digits and skips other characters: "x10" goes 0, 1, 10. The number picks the
  // colour and nothing else; the badge shows the text as it was given.
  for (char ch : text)
    if (ch >= '0' && ch <= '9') n = n * 10 + (ch - '0');
  const Rgb body = MultiplierColor(n);
  InUnitSquare(cr, w, h, [&] {
    Star(cr, 0.52, 0.53, 0.47, 0.40, 14);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    Star(cr, 0.5, 0.5, 0.47, 0.40, 14);
    BallGradient(cr, 0.5, 0.5, 0.5, Shade(body, 0.55), body, Shade(body, -0.5));
    FillAndOutline(cr, Hex("#F7C531"), 0.03);
    // The disc's radius of 0.33 stays inside the star's inner radius of 0.40, which leaves a
    // toothed ring around it.
    Circle(cr, 0.5, 0.5, 0.33);
    BallGradient(cr, 0.5, 0.5, 0.33, Shade(body, 0.35), Shade(body, -0.1), Shade(body, -0.6));
    FillAndOutline(cr, Hex("#FFFFFF"), 0.02, 0.8);
    Circle(cr, 0.5, 0.5, 0.33);
    Gloss(cr, 0.17, 0.17, 0.66, 0.6, 0.4);
    TextStyle t;
    t.top = Hex("#FFFFFF");
    t.bottom = Hex("#FFE27A");
    t.outline = Shade(body, -0.75);
    t.outlineWidth = 0.06;
    FittedText(cr, text, 0.5, 0.5, 0.52, 0.34, t);
  });
}

void DrawNines(cairo_t* cr, double w, double h) {
  InUnitSquare(cr, w, h, [&] {
    TextStyle t;
    t.top = Hex("#FFF6B0");
    t.bottom = Hex("#E08A00");
    t.outline = Hex("#4A1A00");
    t.outlineWidth = 0.06;
    t.serif = true;
    FittedText(cr, "999", 0.5, 0.5, 0.92, 0.6, t);
  });
}

bool DrawSymbolByLabel(cairo_t* cr, double w, double h, const std::string& label) {
  std::string color;
  std::string rest = label;
  // The words carry their space, so "REDS" is not taken for a colour. The loop does not stop at a
  // match: "RED WHITE 7" ends as a white seven, but "WHITE RED 7" keeps "RED 7" as its rest and is
  // refused.
  for (const char* word : {"RED ", "WHITE ", "BLUE "}) {
    if (StartsWith(rest, word)) {
      color = std::string(word, std::string(word).size() - 1);
      rest = rest.substr(color.size() + 1);
    }
  }
  if (rest == "7") {
    DrawSeven(cr, w, h, color.empty() ? RedSeven() : ColoredSeven(color));
    return true;
  }
  if (rest == "BAR" || rest == "BAR 2" || rest == "BAR 3") {
    // Index 4 exists because the test above let through just "BAR", "BAR 2" and "BAR 3"; '3' - '0'
    // gives 3 plates.
    const int plates = rest == "BAR" ? 1 : rest[4] - '0';
    DrawBars(cr, w, h, plates, color.empty() ? BlackPlate() : ColoredPlate(color));
    return true;
  }
  // From here on the colour word has no effect: "RED CHERRY" draws the same picture as "CHERRY".
  if (rest == "CHERRY") {
    DrawCherry(cr, w, h);
    return true;
  }
  if (rest == "BELL") {
    DrawBell(cr, w, h);
    return true;
  }
  if (rest == "STAR") {
    DrawStar(cr, w, h, Hex("#F2B518"));
    return true;
  }
  if (rest == "WILD CHERRY") {
    DrawWildCherry(cr, w, h);
    return true;
  }
  if (rest == "WILD" || StartsWith(rest, "WILD x")) {
    // "WILD x5" passes on "x5", while "WILD" has four characters and passes an empty text, which
    // means no chip.
    DrawWild(cr, w, h, rest.size() > 5 ? rest.substr(5) : std::string());
    return true;
  }
  if (StartsWith(rest, "DOUBLE")) {
    DrawDouble(cr, w, h, rest.size() > 7 ? rest.substr(7) : std::string());
    return true;
  }
  // The length is tested first, so a lone "x" is refused and an empty rest is never indexed.
  if (rest.size() >= 2 && rest[0] == 'x' && std::all_of(rest.begin() + 1, rest.end(), ::isdigit)) {
    DrawMultiplier(cr, w, h, rest);
    return true;
  }
  // Nothing has been painted on this way out, so the caller can still draw something else into the
  // box.
  return false;
}

}  // namespace art
