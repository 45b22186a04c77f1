/*
 * Draws interface pictures with cairo, from coins and buttons to faces, badges and win banners.
 * Icons are laid out in coordinates from 0 to 1 inside InUnitSquare, while shapes that must fill
 * their surface, such as panels, buttons and pay lines, work in pixels from w and h. The drawings
 * work in layers from back to front: trace a path, set a colour or gradient, then fill or outline
 * it. Filling uses the path up, so a shape needed for a shadow, a body and a gloss is traced anew
 * each time, often by a small lambda.
 */
#include "Icons.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Symbols.h"

namespace art {
namespace {

// Fills the current path with translucent black and uses it up. Callers trace the shape slightly
// right and down first, then trace it again in place for the body.
void DropShadow(cairo_t* cr, double alpha = 0.3) {
  cairo_set_source_rgba(cr, 0, 0, 0, alpha);
  cairo_fill(cr);
}

}  // namespace

void DrawCoin(cairo_t* cr, double w, double h) {
  InUnitSquare(cr, w, h, [&] {
    Circle(cr, 0.52, 0.53, 0.44);
    DropShadow(cr);
    Circle(cr, 0.5, 0.5, 0.44);
    BallGradient(cr, 0.5, 0.5, 0.44, Hex("#FFF6B8"), Hex("#F4B61A"), Hex("#9A5E00"));
    FillAndOutline(cr, Hex("#6A3E00"), 0.04);
    Circle(cr, 0.5, 0.5, 0.32);
    // The inner disc runs from dark at the top to light at the bottom, the reverse of the rim's
    // lighting, so the face looks sunk into the coin.
    VerticalGradient(cr, 0.18, 0.82, Hex("#E09A0C"), Hex("#F7C531"), Hex("#FFE680"));
    FillAndOutline(cr, Hex("#A86A00"), 0.025);
    Star(cr, 0.5, 0.52, 0.22, 0.095, 5);
    VerticalGradient(cr, 0.3, 0.74, Hex("#FFFBE0"), Hex("#FFD84A"), Hex("#D08A00"));
    FillAndOutline(cr, Hex("#8A5200"), 0.02);
    Circle(cr, 0.5, 0.5, 0.44);
    // The gloss box follows the rim traced just before: it starts at 0.5 - 0.44 = 0.06 and is 2 *
    // 0.44 = 0.88 wide.
    Gloss(cr, 0.06, 0.06, 0.88, 0.6, 0.4);
  });
}

void DrawDiamond(cairo_t* cr, double w, double h) {
  InUnitSquare(cr, w, h, [&] {
    // The outline and the facets share these three heights. Changing one here moves both, so the
    // facets keep meeting the edge.
    const double top = 0.2, girdle = 0.4, tip = 0.9;
    auto outline = [&] {
      cairo_new_path(cr);
      cairo_move_to(cr, 0.28, top);
      cairo_line_to(cr, 0.72, top);
      cairo_line_to(cr, 0.94, girdle);
      cairo_line_to(cr, 0.5, tip);
      cairo_line_to(cr, 0.06, girdle);
      cairo_close_path(cr);
    };
    cairo_save(cr);
    // The offset applies while the path is traced, so the same outline serves the shadow and,
    // after the restore, the stone's edge.
    cairo_translate(cr, 0.02, 0.03);
    outline();
    DropShadow(cr);
    cairo_restore(cr);
    // Facets, light to dark, so the stone reads as cut.
    struct Facet {
      std::array<double, 6> p;
      const char* color;
    };
    // Each entry is a triangle of three x, y pairs. Five cover the crown between top and girdle,
    // three the part down to the tip. Neighbours share corners, so moving one point means moving
    // it in each triangle that uses it, or a gap opens.
    const Facet facets[] = {
        {{0.28, top, 0.5, top, 0.39, girdle}, "#BDF3FF"},
        {{0.5, top, 0.72, top, 0.61, girdle}, "#8EE3FF"},
        {{0.28, top, 0.06, girdle, 0.39, girdle}, "#6FD0F5"},
        {{0.72, top, 0.94, girdle, 0.61, girdle}, "#3BB2E8"},
        {{0.5, top, 0.39, girdle, 0.61, girdle}, "#D8F8FF"},
        {{0.06, girdle, 0.39, girdle, 0.5, tip}, "#2A9AD8"},
        {{0.39, girdle, 0.61, girdle, 0.5, tip}, "#55C0EE"},
        {{0.61, girdle, 0.94, girdle, 0.5, tip}, "#1470B8"},
    };
    for (const Facet& f : facets) {
      cairo_new_path(cr);
      cairo_move_to(cr, f.p[0], f.p[1]);
      cairo_line_to(cr, f.p[2], f.p[3]);
      cairo_line_to(cr, f.p[4], f.p[5]);
      cairo_close_path(cr);
      SetColor(cr, Hex(f.color));
      // The path is kept so that the same triangle can be stroked with the thin white line that
      // marks the cut.
      cairo_fill_preserve(cr);
      SetColor(cr, Hex("#FFFFFF"), 0.35);
      cairo_set_line_width(cr, 0.008);
      cairo_stroke(cr);
    }
    // Drawn after the facets, so the dark edge covers the outer halves of their white lines.
    outline();
    SetColor(cr, Hex("#0B3C74"));
    cairo_set_line_width(cr, 0.035);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    Star(cr, 0.33, 0.26, 0.07, 0.02, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
  });
}

void DrawXp(cairo_t* cr, double w, double h) {
  InUnitSquare(cr, w, h, [&] {
    Star(cr, 0.52, 0.54, 0.46, 0.24, 5);
    DropShadow(cr);
    Star(cr, 0.5, 0.52, 0.46, 0.24, 5);
    BallGradient(cr, 0.5, 0.5, 0.5, Hex("#B8FF8A"), Hex("#3CBF2F"), Hex("#145A10"));
    FillAndOutline(cr, Hex("#0C3A08"), 0.035);
    TextStyle t;
    t.outline = Hex("#0C3A08");
    t.outlineWidth = 0.07;
    FittedText(cr, "XP", 0.5, 0.56, 0.36, 0.2, t);
  });
}

void DrawPower(cairo_t* cr, double w, double h) {
  InUnitSquare(cr, w, h, [&] {
    // Traced three times, for the shadow, the body and the gloss.
    auto bolt = [&] {
      cairo_new_path(cr);
      cairo_move_to(cr, 0.60, 0.05);
      cairo_line_to(cr, 0.20, 0.55);
      cairo_line_to(cr, 0.45, 0.55);
      cairo_line_to(cr, 0.36, 0.95);
      cairo_line_to(cr, 0.80, 0.42);
      cairo_line_to(cr, 0.54, 0.42);
      cairo_close_path(cr);
    };
    cairo_save(cr);
    cairo_translate(cr, 0.025, 0.03);
    bolt();
    DropShadow(cr);
    cairo_restore(cr);
    bolt();
    VerticalGradient(cr, 0.05, 0.95, Hex("#FFF9B0"), Hex("#FFC21A"), Hex("#E0560A"));
    FillAndOutline(cr, Hex("#6A2400"), 0.04);
    bolt();
    Gloss(cr, 0.2, 0.05, 0.6, 0.5, 0.5);
  });
}

// Covers the full w by h rectangle and not a centred square, so the shade reaches the edges at any
// aspect ratio.
void DrawShade(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.62);
  cairo_fill(cr);
}

void DrawLoading(cairo_t* cr, double w, double h) {
  InUnitSquare(cr, w, h, [&] {
    const int dots = 12;
    for (int i = 0; i < dots; ++i) {
      // Dot 0 sits at twelve o'clock, and because y grows downwards the rest follow clockwise; dot
      // 3 is at three o'clock.
      const double a = -M_PI / 2 + i * 2 * M_PI / dots;
      // Runs from 1/12 to 1 and drives size, colour and opacity together. The first dot has radius
      // 0.03875 and opacity 0.3125, the last radius 0.08 and full opacity, which makes the ring
      // look as if it were turning.
      const double k = static_cast<double>(i + 1) / dots;
      Circle(cr, 0.5 + 0.36 * std::cos(a), 0.5 + 0.36 * std::sin(a), 0.035 + 0.045 * k);
      const Rgb c = Mix(Hex("#FFFFFF"), Hex("#FFC21A"), k);
      SetColor(cr, c, 0.25 + 0.75 * k);
      cairo_fill(cr);
    }
  });
}

void DrawPanel(cairo_t* cr, double w, double h, Rgb top, Rgb bottom, Rgb border) {
  const double s = std::min(w, h);
  // The border follows the shorter side but stays at least 3 pixels wide. At 400 x 200 it is 4.4
  // and the corner radius 18; below a shorter side of about 136 the minimum applies.
  const double bw = std::max(3.0, s * 0.022);
  const double r = s * 0.09;
  // A stroke lies half on each side of its path. Insetting by bw / 2 puts the border's outer edge
  // exactly on the surface's edge and not beyond it.
  RoundedRect(cr, bw / 2, bw / 2, w - bw, h - bw, r);
  VerticalGradient(cr, 0, h, top, Mix(top, bottom, 0.5), bottom);
  cairo_fill(cr);
  // A lighter inner field and a fine inner line.
  const double in = bw * 3;
  RoundedRect(cr, in, in, w - 2 * in, h - 2 * in, r * 0.7);
  VerticalGradient(cr, in, h - in, Shade(top, 0.08), Mix(top, bottom, 0.4), Shade(bottom, 0.05));
  cairo_fill_preserve(cr);
  SetColor(cr, Shade(border, -0.2), 0.6);
  cairo_set_line_width(cr, bw * 0.5);
  cairo_stroke(cr);
  // The frame is traced again and stroked last, so it covers the edge of the outer field. Its
  // gradient goes from a lighter to a darker border colour, as if lit from above.
  RoundedRect(cr, bw / 2, bw / 2, w - bw, h - bw, r);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  const Rgb hi = Shade(border, 0.5), lo = Shade(border, -0.35);
  cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(p, 0.5, border.r, border.g, border.b);
  cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
  cairo_set_source(cr, p);
  cairo_set_line_width(cr, bw);
  cairo_stroke(cr);
  // Cairo's context holds its own reference to the source pattern, so this gives up just the one
  // created here.
  cairo_pattern_destroy(p);
}

void DrawButton(cairo_t* cr, double w, double h, Rgb body) {
  const double s = std::min(w, h);
  const double bw = std::max(2.0, s * 0.05);
  const double r = h * 0.32;
  // A darker slab behind the face. With w = 300 and h = 100, bw is 5, the slab ends at 97.5 and
  // the face at 91.5, so a dark lip stays visible below and gives the button depth.
  RoundedRect(cr, bw / 2, bw / 2 + h * 0.04, w - bw, h - bw - h * 0.04, r);
  SetColor(cr, Shade(body, -0.6));
  cairo_fill(cr);
  RoundedRect(cr, bw / 2, bw / 2, w - bw, h - bw - h * 0.06, r);
  VerticalGradient(cr, 0, h * 0.94, Shade(body, 0.45), body, Shade(body, -0.3));
  FillAndOutline(cr, Shade(body, -0.55), bw);
  // The highlight keeps one border width inside the face, so the outline is not brightened.
  RoundedRect(cr, bw, bw, w - 2 * bw, h - 2 * bw - h * 0.06, r * 0.9);
  Gloss(cr, bw, bw, w - 2 * bw, h * 0.8, 0.5);
}

void DrawClose(cairo_t* cr, double w, double h) {
  InUnitSquare(cr, w, h, [&] {
    Circle(cr, 0.52, 0.53, 0.42);
    DropShadow(cr);
    Circle(cr, 0.5, 0.5, 0.42);
    BallGradient(cr, 0.5, 0.5, 0.42, Hex("#FF8A7A"), Hex("#D8243A"), Hex("#6A0A14"));
    FillAndOutline(cr, Hex("#FFFFFF"), 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both strokes of the cross are one path, stroked twice: 0.14 wide in dark red, then 0.09 in
    // white. That leaves a rim of 0.025 on each side, without a dark line where the arms cross.
    cairo_new_path(cr);
    cairo_move_to(cr, 0.34, 0.34);
    cairo_line_to(cr, 0.66, 0.66);
    cairo_move_to(cr, 0.66, 0.34);
    cairo_line_to(cr, 0.34, 0.66);
    SetColor(cr, Hex("#5A0008"));
    cairo_set_line_width(cr, 0.14);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex("#FFFFFF"));
    cairo_set_line_width(cr, 0.09);
    cairo_stroke(cr);
    Circle(cr, 0.5, 0.5, 0.42);
    Gloss(cr, 0.08, 0.08, 0.84, 0.6, 0.35);
  });
}

void DrawHand(cairo_t* cr, double w, double h, bool pointsRight) {
  InUnitSquare(cr, w, h, [&] {
    // Maps x to 1 - x for everything drawn after it. The fingertip, at 0.44 + 0.5 = 0.94 when
    // pointing right, lands at 0.06.
    if (!pointsRight) {
      cairo_translate(cr, 1, 0);
      cairo_scale(cr, -1, 1);
    }
    const Rgb skin = Hex("#FFD2A6"), edge = Hex("#7A4520");
    // Each part shades over its own height, so overlapping fingers stay distinct and do not share
    // one gradient across the hand.
    auto part = [&](double x, double y, double pw, double ph, double r) {
      RoundedRect(cr, x, y, pw, ph, r);
      VerticalGradient(cr, y, y + ph, Shade(skin, 0.3), skin, Shade(skin, -0.15));
      FillAndOutline(cr, edge, 0.03);
    };
    // Cuff, palm, three folded fingers, then the pointing finger and the thumb on top.
    RoundedRect(cr, 0.06, 0.36, 0.2, 0.4, 0.05);
    VerticalGradient(cr, 0.36, 0.76, Hex("#7FB2FF"), Hex("#1E4FD8"), Hex("#0C1F66"));
    FillAndOutline(cr, Hex("#061038"), 0.03);
    part(0.22, 0.34, 0.36, 0.44, 0.1);
    // The fingers start 0.1 apart but are 0.11 high, so each covers the lower edge of the one
    // before and no gap shows.
    for (int i = 0; i < 3; ++i) part(0.46, 0.46 + i * 0.1, 0.2, 0.11, 0.05);
    part(0.44, 0.32, 0.5, 0.13, 0.065);
    part(0.3, 0.24, 0.22, 0.12, 0.06);
    cairo_new_path(cr);
    cairo_move_to(cr, 0.86, 0.35);
    cairo_line_to(cr, 0.86, 0.42);
    SetColor(cr, edge, 0.6);
    cairo_set_line_width(cr, 0.02);
    cairo_stroke(cr);
  });
}

void DrawClouds(cairo_t* cr, double w, double h) {
  // Puffs of a few clouds; the bigger towards the bottom, where the banner sits on them.
  struct Puff {
    double x, y, r;
  };
  // x and y are fractions of the width and the height, but the radius is a fraction of the shorter
  // side. The puffs stay round on a wide banner while still spreading across it.
  const Puff puffs[] = {
      {0.10, 0.80, 0.14}, {0.24, 0.72, 0.17}, {0.40, 0.78, 0.16}, {0.56, 0.70, 0.19}, {0.72, 0.77, 0.16},
      {0.88, 0.72, 0.15}, {0.97, 0.84, 0.12}, {0.03, 0.92, 0.12}, {0.30, 0.90, 0.15}, {0.50, 0.92, 0.16},
      {0.70, 0.92, 0.15}, {0.90, 0.93, 0.13}, {0.16, 0.30, 0.08}, {0.24, 0.24, 0.10}, {0.33, 0.30, 0.08},
      {0.70, 0.20, 0.07}, {0.78, 0.15, 0.09}, {0.86, 0.21, 0.07},
  };
  const double s = std::min(w, h);
  // All puffs as one shape, so they merge into clouds: a bluish shadow under it, the white
  // body, and a grey-blue shade rising from the bottom of each cloud bank.
  auto shape = [&](double dy) {
    cairo_new_path(cr);
    for (const Puff& p : puffs) Circle(cr, p.x * w, p.y * h + dy, p.r * s);
  };
  cairo_save(cr);
  // With the winding rule, places where puffs overlap stay filled; the even-odd rule would cut
  // holes there.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  shape(s * 0.025);
  SetColor(cr, Hex("#8FA8CC"), 0.9);
  cairo_fill(cr);
  shape(0);
  SetColor(cr, Hex("#FFFFFF"));
  // The path is kept because it becomes the clip for the shade painted next.
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  // One shade per bank: the small clouds at the top, the big bank at the bottom.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  // Pairs of offset and opacity. The shade grows to 0.75 at 0.4, drops to 0 by 0.41 and starts
  // again at 0.72, so the small clouds and the big bank each darken towards their own bottom.
  const double stops[][2] = {{0, 0}, {0.24, 0}, {0.4, 0.75}, {0.41, 0}, {0.72, 0}, {1, 0.85}};
  for (const auto& st : stops) cairo_pattern_add_color_stop_rgba(g, st[0], 0.72, 0.79, 0.92, st[1]);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // Lifts the clip as well; without it, later drawing on this context would be confined to the
  // clouds.
  cairo_restore(cr);
}

void DrawWinTitle(cairo_t* cr, double w, double h, const std::string& text, int rank) {
  struct Palette {
    const char* top;
    const char* bottom;
    const char* ribbon;
  };
  const Palette palettes[] = {{"#FFF6B0", "#F08A00", "#B0170F"},
                              {"#E6FFFF", "#1FA3F0", "#1A2E8A"},
                              {"#FFE0FF", "#D03AE0", "#4A0A7A"}};
  // Ranks outside the table use the nearest palette: -1 takes the first, 5 the last.
  const Palette& p = palettes[std::clamp(rank, 0, 2)];
  // Rays behind, a ribbon, then the words.
  cairo_save(cr);
  for (int i = 0; i < 16; ++i) {
    // The rays start every pi / 8 but are only pi / 16 wide, so 16 of them go once round the
    // circle with gaps as wide as the rays.
    const double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, h / 2);
    cairo_line_to(cr, w / 2 + w * std::cos(a0), h / 2 + w * std::sin(a0));
    cairo_line_to(cr, w / 2 + w * std::cos(a1), h / 2 + w * std::sin(a1));
    cairo_close_path(cr);
    // The wedges reach out to a radius of w, but the light has faded to nothing at w / 2, so their
    // straight outer ends do not show.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.8, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 0.8, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  cairo_restore(cr);
  const Rgb ribbon = Hex(p.ribbon);
  cairo_new_path(cr);
  cairo_move_to(cr, w * 0.02, h * 0.3);
  cairo_line_to(cr, w * 0.98, h * 0.3);
  // The side points at half height lie further in than the corners, 0.93 against 0.98 and 0.07
  // against 0.02, which cuts a notch into each end of the ribbon.
  cairo_line_to(cr, w * 0.93, h * 0.55);
  cairo_line_to(cr, w * 0.98, h * 0.8);
  cairo_line_to(cr, w * 0.02, h * 0.8);
  cairo_line_to(cr, w * 0.07, h * 0.55);
  cairo_close_path(cr);
  VerticalGradient(cr, h * 0.3, h * 0.8, Shade(ribbon, 0.35), ribbon, Shade(ribbon, -0.4));
  FillAndOutline(cr, Hex("#F7C531"), std::max(2.0, h * 0.03));
  TextStyle t;
  t.top = Hex(p.top);
  t.bottom = Hex(p.bottom);
  t.outline = Hex("#2A0A00");
  t.outlineWidth = 0.07;
  // The words may take 0.8 of the height while the ribbon has 0.5, so they can stand out above and
  // below it.
  FittedText(cr, text, w / 2, h / 2, w * 0.9, h * 0.8, t);
}

void DrawCounter(cairo_t* cr, double w, double h) {
  const double bw = std::max(3.0, h * 0.06);
  RoundedRect(cr, bw / 2, bw / 2, w - bw, h - bw, h / 2);
  VerticalGradient(cr, 0, h, Hex("#3A2A5E"), Hex("#1A1030"), Hex("#0A0614"));
  FillAndOutline(cr, Hex("#F7C531"), bw);
  // The inner line keeps clear of the frame. With h = 100 the frame is 6 wide and starts at the
  // edge, while this line is 2.4 wide and centred 12 in.
  RoundedRect(cr, bw * 2, bw * 2, w - bw * 4, h - bw * 4, h / 2);
  SetColor(cr, Hex("#F7C531"), 0.35);
  cairo_set_line_width(cr, bw * 0.4);
  cairo_stroke(cr);
}

void DrawGift(cairo_t* cr, double w, double h, bool open) {
  InUnitSquare(cr, w, h, [&] {
    const Rgb paper = open ? Hex("#E23A6A") : Hex("#3A7BE0");
    const Rgb ribbon = Hex("#F7C531");
    const Rgb edge = Shade(paper, -0.6);
    auto box = [&](double x, double y, double bw, double bh) {
      cairo_rectangle(cr, x, y, bw, bh);
      VerticalGradient(cr, y, y + bh, Shade(paper, 0.25), paper, Shade(paper, -0.35));
      FillAndOutline(cr, edge, 0.025);
    };
    auto band = [&](double x, double y, double bw, double bh) {
      cairo_rectangle(cr, x, y, bw, bh);
      VerticalGradient(cr, y, y + bh, Shade(ribbon, 0.4), ribbon, Shade(ribbon, -0.3));
      FillAndOutline(cr, Hex("#8A5200"), 0.015);
    };
    if (open) {
      // Light and coins rise from the open box; the lid leans back on its left.
      cairo_pattern_t* g = cairo_pattern_create_radial(0.5, 0.52, 0.02, 0.5, 0.45, 0.5);
      // The glow is painted first and fades to full transparency, so coins, box and lid all stand
      // in front of it.
      cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.97, 0.6, 0.95);
      cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.3, 0);
      cairo_set_source(cr, g);
      cairo_paint(cr);
      cairo_pattern_destroy(g);
      for (auto [cx, cy] : {std::pair{0.38, 0.36}, std::pair{0.6, 0.28}, std::pair{0.52, 0.44}}) {
        cairo_save(cr);
        // Each pair is a coin's centre. Moving back by half of 0.2 centres the scaled coin there,
        // and DrawCoin then fills that small square as if it were a whole 1 x 1 surface.
        cairo_translate(cr, cx - 0.1, cy - 0.1);
        cairo_scale(cr, 0.2, 0.2);
        DrawCoin(cr, 1, 1);
        cairo_restore(cr);
      }
      // Drawn after the coins, so the box front hides the bottom of the lowest one, which reaches
      // just past the rim at 0.52.
      box(0.17, 0.52, 0.66, 0.38);
      band(0.44, 0.52, 0.12, 0.38);
      cairo_save(cr);
      cairo_translate(cr, 0.14, 0.5);
      // The lid is laid out flat with its hinge at the origin. A negative angle turns
      // anticlockwise on screen, so the right end lifts by about 29 degrees. Box and band share
      // the rotation and stay aligned.
      cairo_rotate(cr, -0.5);
      box(-0.02, -0.16, 0.72, 0.14);
      band(0.29, -0.16, 0.12, 0.14);
      cairo_restore(cr);
    } else {
      box(0.17, 0.45, 0.66, 0.45);
      // The lid ends at 0.33 + 0.14 = 0.47, overlapping the box top at 0.45, and is wider than the
      // box. The band covers both, down to 0.33 + 0.57 = 0.9.
      box(0.12, 0.33, 0.76, 0.14);
      band(0.44, 0.33, 0.12, 0.57);
      // Bow.
      for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0.5, 0.33);
        // `side` flips the offsets from the centre line, so one set of curves gives both loops;
        // their outer ends lie at 0.74 and 0.26.
        cairo_curve_to(cr, 0.5 + side * 0.05, 0.12, 0.5 + side * 0.28, 0.12, 0.5 + side * 0.24, 0.26);
        cairo_curve_to(cr, 0.5 + side * 0.22, 0.32, 0.5 + side * 0.1, 0.34, 0.5, 0.33);
        cairo_close_path(cr);
        VerticalGradient(cr, 0.12, 0.34, Shade(ribbon, 0.4), ribbon, Shade(ribbon, -0.3));
        FillAndOutline(cr, Hex("#8A5200"), 0.02);
      }
      Circle(cr, 0.5, 0.32, 0.045);
      SetColor(cr, Shade(ribbon, -0.2));
      FillAndOutline(cr, Hex("#8A5200"), 0.02);
      cairo_rectangle(cr, 0.17, 0.45, 0.66, 0.45);
      Gloss(cr, 0.17, 0.45, 0.66, 0.45, 0.25);
    }
  });
}

void DrawFace(cairo_t* cr, double w, double h, int index) {
  static const char* grounds[] = {"#3A7BE0", "#E2733A", "#2FA84F", "#8A35C9",
                                  "#D8243A", "#12A3A0", "#E2A400", "#4A4A8A"};
  static const char* skins[] = {"#FFD9B8", "#E8B48A", "#C68A5E", "#8D5A3B",
                                "#FFE3C8", "#D9A27A", "#A8734F", "#F5C9A0"};
  static const char* hairs[] = {"#3A2414", "#101010", "#D9A43A", "#7A3414",
                                "#C8C8C8", "#5A3A1E", "#202040", "#B8561E"};
  // Wraps a number counted from 1 into the eight looks: 1 gives 0, 8 gives 7, 9 gives 0 again. The
  // second modulo handles values below 1, so 0 gives 7 and no negative index reaches the arrays.
  const int i = ((index - 1) % 8 + 8) % 8;
  InUnitSquare(cr, w, h, [&] {
    Circle(cr, 0.5, 0.5, 0.48);
    BallGradient(cr, 0.5, 0.5, 0.48, Shade(Hex(grounds[i]), 0.45), Hex(grounds[i]),
                 Shade(Hex(grounds[i]), -0.45));
    FillAndOutline(cr, Hex("#FFFFFF"), 0.035);
    cairo_save(cr);
    Circle(cr, 0.5, 0.5, 0.46);
    // Shoulders and hair are cut off at the disc, which leaves the white ring around it untouched.
    cairo_clip(cr);
    const Rgb skin = Hex(skins[i]), hair = Hex(hairs[i]);
    // Shoulders.
    cairo_save(cr);
    cairo_translate(cr, 0.5, 1.02);
    // Squashes a unit circle into an ellipse centred below the picture, whose top shows at 1.02 -
    // 0.26 = 0.76. The path survives the restore, so the fill runs with the normal matrix.
    cairo_scale(cr, 0.36, 0.26);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    // Clothes take the background colour of the face three places on. The eight colours all
    // differ, so the shoulders never match their own background.
    SetColor(cr, Shade(Hex(grounds[(i + 3) % 8]), -0.2));
    cairo_fill(cr);
    // Head, hair (long or short by face), eyes and smile.
    const bool longHair = i % 2 == 1;
    // Long hair is drawn before the head, which then covers its middle and leaves it showing at
    // the sides and below.
    if (longHair) {
      RoundedRect(cr, 0.25, 0.24, 0.5, 0.5, 0.2);
      SetColor(cr, hair);
      cairo_fill(cr);
    }
    Circle(cr, 0.5, 0.46, 0.21);
    BallGradient(cr, 0.5, 0.46, 0.24, Shade(skin, 0.3), skin, Shade(skin, -0.25));
    FillAndOutline(cr, Shade(skin, -0.55), 0.015);
    cairo_new_path(cr);
    // With y growing downwards, angles between pi and 2 pi run over the top of the head. The curve
    // then leads back across the forehead as a fringe.
    cairo_arc(cr, 0.5, 0.44, 0.22, M_PI * 1.02, M_PI * 1.98);
    cairo_curve_to(cr, 0.66, 0.34, 0.4, 0.36, 0.28, 0.42);
    cairo_close_path(cr);
    SetColor(cr, hair);
    cairo_fill(cr);
    for (double ex : {0.42, 0.58}) {
      Circle(cr, ex, 0.47, 0.026);
      SetColor(cr, Hex("#1A1A1A"));
      cairo_fill(cr);
      // A tiny highlight up and to the right of each pupil's centre.
      Circle(cr, ex + 0.008, 0.462, 0.008);
      SetColor(cr, Hex("#FFFFFF"));
      cairo_fill(cr);
    }
    cairo_new_path(cr);
    // These angles pass through pi / 2, the lowest point of the circle, so the arc bends downwards
    // and reads as a smile.
    cairo_arc(cr, 0.5, 0.53, 0.075, 0.2 * M_PI, 0.8 * M_PI);
    SetColor(cr, Hex("#7A1A1A"));
    cairo_set_line_width(cr, 0.02);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Ends the clip, so the gloss follows its own circle.
    cairo_restore(cr);
    Circle(cr, 0.5, 0.5, 0.46);
    Gloss(cr, 0.04, 0.04, 0.92, 0.5, 0.25);
  });
}

void DrawVipBadge(cairo_t* cr, double w, double h, int level) {
  struct Metal {
    const char* light;
    const char* body;
    const char* dark;
  };
  const Metal metals[] = {
      {"#D8E4F0", "#7F93AA", "#3A4A5E"},  // member
      {"#FFD2A0", "#C0733A", "#5E2E0A"},  // bronze
      {"#FFFFFF", "#BFC6D0", "#5E6672"},  // silver
      {"#FFF6B0", "#F2B518", "#8A5200"},  // gold
      {"#FFFFFF", "#D8E8F0", "#6A8A9A"},  // platinum
      {"#D8F8FF", "#4FC3F0", "#0B4A8A"},  // diamond
      {"#F0C8FF", "#8A35C9", "#3A0A6A"},  // royal
  };
  // Levels above 6 look like 6, and the clamped value is also the number printed on the badge.
  const int lv = std::clamp(level, 0, 6);
  const Metal& m = metals[lv];
  InUnitSquare(cr, w, h, [&] {
    // Traced for the shadow, the body, the inner field and the gloss, so changing a curve here
    // keeps all four in step.
    auto shield = [&] {
      cairo_new_path(cr);
      cairo_move_to(cr, 0.5, 0.14);
      cairo_curve_to(cr, 0.62, 0.22, 0.76, 0.24, 0.86, 0.22);
      cairo_curve_to(cr, 0.88, 0.56, 0.76, 0.78, 0.5, 0.94);
      cairo_curve_to(cr, 0.24, 0.78, 0.12, 0.56, 0.14, 0.22);
      cairo_curve_to(cr, 0.24, 0.24, 0.38, 0.22, 0.5, 0.14);
      cairo_close_path(cr);
    };
    cairo_save(cr);
    cairo_translate(cr, 0.02, 0.03);
    shield();
    DropShadow(cr);
    cairo_restore(cr);
    shield();
    VerticalGradient(cr, 0.14, 0.94, Hex(m.light), Hex(m.body), Hex(m.dark));
    FillAndOutline(cr, Shade(Hex(m.dark), -0.5), 0.035);
    cairo_save(cr);
    // Shrinks the shield about (0.5, 0.55): move that point to the origin, scale, move back. The
    // top point goes from 0.14 to 0.55 - 0.78 * 0.41, about 0.23. The restore comes before
    // painting, so the gradient and the line width are not shrunk.
    cairo_translate(cr, 0.5, 0.55);
    cairo_scale(cr, 0.78, 0.78);
    cairo_translate(cr, -0.5, -0.55);
    shield();
    cairo_restore(cr);
    VerticalGradient(cr, 0.2, 0.9, Shade(Hex(m.dark), -0.2), Shade(Hex(m.dark), -0.45),
                     Shade(Hex(m.dark), -0.7));
    FillAndOutline(cr, Hex(m.light), 0.015, 0.8);
    TextStyle t;
    t.top = Hex(m.light);
    t.bottom = Hex(m.body);
    t.outline = Hex("#000000");
    t.outlineWidth = 0.05;
    FittedText(cr, "VIP", 0.5, 0.42, 0.4, 0.14, t);
    FittedText(cr, std::to_string(lv), 0.5, 0.64, 0.3, 0.22, t);
    // Stars over the shield count the level; the top level wears a crown.
    if (lv == 6) {
      // The crown takes the place of the star row, which therefore holds at most five stars.
      cairo_new_path(cr);
      cairo_move_to(cr, 0.3, 0.16);
      cairo_line_to(cr, 0.28, 0.02);
      cairo_line_to(cr, 0.39, 0.09);
      cairo_line_to(cr, 0.5, 0.0);
      cairo_line_to(cr, 0.61, 0.09);
      cairo_line_to(cr, 0.72, 0.02);
      cairo_line_to(cr, 0.7, 0.16);
      cairo_close_path(cr);
      VerticalGradient(cr, 0, 0.16, Hex("#FFF6B0"), Hex("#F2B518"), Hex("#8A5200"));
      FillAndOutline(cr, Hex("#4A2E00"), 0.02);
    } else {
      for (int i = 0; i < lv; ++i) {
        // Centres the row whatever its length: three stars sit at 0.39, 0.5 and 0.61, two at 0.445
        // and 0.555. Level 0 draws none.
        const double x = 0.5 + (i - (lv - 1) / 2.0) * 0.11;
        Star(cr, x, 0.08, 0.05, 0.022, 5);
        VerticalGradient(cr, 0.03, 0.13, Hex("#FFF6B0"), Hex("#F2B518"), Hex("#8A5200"));
        FillAndOutline(cr, Hex("#4A2E00"), 0.01);
      }
    }
    shield();
    Gloss(cr, 0.14, 0.14, 0.72, 0.5, 0.35);
  });
}

void DrawPayLine(cairo_t* cr, double w, double h, int index) {
  static const char* colors[] = {"#FF3B30", "#FFCC00", "#34C759", "#0A84FF", "#FF2D92",
                                 "#5AC8FA", "#FF9500", "#AF52DE", "#A2FF3B"};
  // Nine colours in rotation: index 0 and index 9 share the first. As with the faces, the second
  // modulo keeps a negative index inside the array.
  const Rgb c = Hex(colors[((index % 9) + 9) % 9]);
  const double r = h / 2;
  RoundedRect(cr, 0, 0, w, h, r);
  SetColor(cr, c, 0.35);
  cairo_fill(cr);
  // The bright bar takes the middle half of the height, so the translucent band behind it shows as
  // a glow above and below.
  RoundedRect(cr, h * 0.2, h * 0.25, w - h * 0.4, h * 0.5, h * 0.25);
  VerticalGradient(cr, h * 0.25, h * 0.75, Shade(c, 0.6), c, Shade(c, -0.3));
  FillAndOutline(cr, Shade(c, -0.6), std::max(1.0, h * 0.08));
  for (double x : {r, w - r}) {
    // The radius is 0.45 of the height and half the outline adds 0.04, so the end caps stay inside
    // the surface once h is at least 12.5, where the outline's minimum of 1 pixel stops applying.
    Circle(cr, x, h / 2, r * 0.9);
    BallGradient(cr, x, h / 2, r * 0.9, Shade(c, 0.7), c, Shade(c, -0.4));
    FillAndOutline(cr, Hex("#FFFFFF"), std::max(1.0, h * 0.08));
  }
}

void DrawWinWords(cairo_t* cr, double w, double h, const std::string& text) {
  TextStyle t;
  t.top = Hex("#FFF6B0");
  t.bottom = Hex("#F08A00");
  t.outline = Hex("#5A1000");
  t.outlineWidth = 0.08;
  // Two lines when the words are many, so they stay readable on the banner.
  const size_t space = text.find(' ');
  // Words of up to 12 characters, or without a space, stay on one line, since there is no need or
  // no place to break them.
  if (space != std::string::npos && text.size() > 12) {
    size_t split = space;
    // Looks for the space nearest the middle; on a tie the earlier one stays. "FREE SPINS BONUS"
    // has 16 characters and spaces at 4 and 10, which are 4 and 2 away from 8, so it breaks after
    // SPINS. The casts to int matter because unsigned differences would wrap round and not go
    // negative.
    for (size_t i = space; i != std::string::npos; i = text.find(' ', i + 1))
      if (std::abs(static_cast<int>(i) - static_cast<int>(text.size() / 2)) <
          std::abs(static_cast<int>(split) - static_cast<int>(text.size() / 2)))
        split = i;
    FittedText(cr, text.substr(0, split), w / 2, h * 0.3, w * 0.94, h * 0.44, t);
    // Starting at split + 1 leaves out the space itself, which would otherwise push the second
    // line off centre.
    FittedText(cr, text.substr(split + 1), w / 2, h * 0.72, w * 0.94, h * 0.44, t);
  } else {
    FittedText(cr, text, w / 2, h / 2, w * 0.94, h * 0.7, t);
  }
}

}  // namespace art
