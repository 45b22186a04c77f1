#include "Machines.h"

#include <algorithm>
#include <cmath>

#include "Symbols.h"

namespace art {
namespace {

struct ThemeRow {
  const char* key;
  const char* dark;
  const char* main;
  const char* accent;
  const char* light;
  const char* feature;
};

// Two machines never share a main colour, so each cabinet and tile is told apart at a glance.
const ThemeRow kThemes[] = {
    {"american", "#0A1638", "#12308A", "#D7263D", "#FFFFFF", "sevens-rwb"},
    {"rwb", "#1A0A24", "#B0172A", "#1E4FD8", "#FFFFFF", "sevens-rwb"},
    {"bigbonus", "#1E0A33", "#5A1E96", "#F7C531", "#FFE9A8", "star"},
    {"deluxe", "#080808", "#2A2A2A", "#E8B923", "#FFF3C0", "seven-gold"},
    {"triple", "#06302F", "#0E7A74", "#FF9F1C", "#E8FFF8", "bars"},
    {"triple9", "#06241A", "#0F5E3A", "#F2C14E", "#F0FFE8", "nines"},
    {"tripledouble", "#061A3A", "#1D64B8", "#9BE564", "#E8F6FF", "double"},
    {"triplex4", "#2E1204", "#B5530F", "#FFE066", "#FFF2E0", "multiplier:x4"},
    {"wildcherry", "#2E0616", "#A3124A", "#6BCB3A", "#FFE8F0", "cherry"},
    {"x10", "#07123A", "#1747A6", "#C0C8D8", "#EAF0FF", "multiplier:x10"},
    {"x100", "#1E1600", "#5A4300", "#FFD23F", "#FFF6C8", "multiplier:x100"},
    {"x2345", "#1C0C36", "#4C2A8C", "#FF6FB5", "#F4E8FF", "multipliers"},
    {"x5", "#2A0406", "#A4161A", "#FFD000", "#FFF0D0", "multiplier:x5"},
    {"x50", "#060A2E", "#23308F", "#27C4E0", "#E0FAFF", "multiplier:x50"},
};

// Draws `f(cr, w, h)` into the box (x, y, s, s).
template <typename F>
void InBox(cairo_t* cr, double x, double y, double s, F f) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  f(cr, s, s);
  cairo_restore(cr);
}

// The featured symbols of the theme, in a row centred on (cx, cy), each of side s.
void DrawFeature(cairo_t* cr, const MachineTheme& t, double cx, double cy, double s) {
  const std::string& f = t.feature;
  auto one = [&](auto draw) { InBox(cr, cx - s / 2, cy - s / 2, s, draw); };
  auto three = [&](auto a, auto b, auto c) {
    const double small = s * 0.62;
    InBox(cr, cx - small * 1.45, cy - small / 2, small, a);
    InBox(cr, cx + small * 0.45, cy - small / 2, small, c);
    InBox(cr, cx - small / 2, cy - small * 0.62, small * 1.05, b);
  };
  if (f == "sevens-rwb") {
    three([](cairo_t* c, double w, double h) { DrawSeven(c, w, h, RedSeven()); },
          [](cairo_t* c, double w, double h) { DrawSeven(c, w, h, WhiteSeven()); },
          [](cairo_t* c, double w, double h) { DrawSeven(c, w, h, BlueSeven()); });
  } else if (f == "star") {
    one([](cairo_t* c, double w, double h) { DrawStar(c, w, h, Hex("#F2B518")); });
  } else if (f == "seven-gold") {
    one([](cairo_t* c, double w, double h) { DrawSeven(c, w, h, GoldSeven()); });
  } else if (f == "bars") {
    one([](cairo_t* c, double w, double h) { DrawBars(c, w, h, 3, BlackPlate()); });
  } else if (f == "nines") {
    one([](cairo_t* c, double w, double h) { DrawNines(c, w, h); });
  } else if (f == "double") {
    one([](cairo_t* c, double w, double h) { DrawDouble(c, w, h, "x2"); });
  } else if (f == "cherry") {
    one([](cairo_t* c, double w, double h) { DrawCherry(c, w, h); });
  } else if (f == "multipliers") {
    const char* names[] = {"x2", "x3", "x4", "x5"};
    const double small = s * 0.5;
    for (int i = 0; i < 4; ++i) {
      const double x = cx + (i % 2 == 0 ? -small : 0) + (i >= 2 ? small * 0.1 : -small * 0.1);
      const double y = cy + (i < 2 ? -small : 0);
      InBox(cr, x + (i % 2) * small * 0.0, y, small,
            [&](cairo_t* c, double w, double h) { DrawMultiplier(c, w, h, names[i]); });
    }
  } else if (f.rfind("multiplier:", 0) == 0) {
    const std::string m = f.substr(11);
    one([&](cairo_t* c, double w, double h) { DrawMultiplier(c, w, h, m); });
  } else {
    one([](cairo_t* c, double w, double h) { DrawSeven(c, w, h, RedSeven()); });
  }
}

// The theme's pattern over the whole ground: stripes, stars or rays.
void DrawPattern(cairo_t* cr, double w, double h, const MachineTheme& t) {
  cairo_save(cr);
  if (t.key == "american" || t.key == "rwb") {
    // Stripes below, a field of stars above.
    for (int i = 0; i < 13; ++i) {
      cairo_rectangle(cr, 0, h * 0.5 + i * h * 0.5 / 13, w, h * 0.5 / 13);
      SetColor(cr, i % 2 == 0 ? t.accent : t.light, 0.18);
      cairo_fill(cr);
    }
    for (int row = 0; row < 6; ++row)
      for (int col = 0; col < 10; ++col) {
        Star(cr, w * (0.05 + col * 0.1 + (row % 2) * 0.05), h * (0.05 + row * 0.075), w * 0.018, w * 0.008,
             5);
        SetColor(cr, t.light, 0.25);
        cairo_fill(cr);
      }
  } else {
    const int rays = 24;
    for (int i = 0; i < rays; i += 2) {
      const double a0 = i * 2 * M_PI / rays, a1 = a0 + 2 * M_PI / rays;
      cairo_new_path(cr);
      cairo_move_to(cr, w / 2, h / 2);
      cairo_line_to(cr, w / 2 + w * std::cos(a0), h / 2 + w * std::sin(a0));
      cairo_line_to(cr, w / 2 + w * std::cos(a1), h / 2 + w * std::sin(a1));
      cairo_close_path(cr);
      SetColor(cr, t.accent, 0.08);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

// A reel window centred on (cx, cy): a frame, `reels` cylinders of reel paper `rows` cells of
// side `cell` high, and the pay-line markers at its sides.
void DrawReelWindow(cairo_t* cr, const MachineTheme& t, double cx, double cy, int reels, int rows, double cell) {
  const double w = reels * cell, h = rows * cell;
  const double x0 = cx - w / 2, y0 = cy - h / 2;
  const double margin = cell * 0.2, lip = std::max(6.0, cell * 0.07);
  RoundedRect(cr, x0 - margin, y0 - margin, w + 2 * margin, h + 2 * margin, margin * 0.87);
  VerticalGradient(cr, y0 - margin, y0 + h + margin, Shade(t.accent, 0.3), Shade(t.accent, -0.3),
                   Shade(t.accent, -0.6));
  FillAndOutline(cr, Shade(t.dark, -0.5), 5);
  for (int reel = 0; reel < reels; ++reel) {
    cairo_rectangle(cr, x0 + reel * cell, y0, cell, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y0 + h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.62, 0.62, 0.66);
    cairo_pattern_add_color_stop_rgb(p, 0.2, 0.93, 0.93, 0.95);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 0.8, 0.93, 0.93, 0.95);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.62, 0.62, 0.66);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  for (int i = 1; i < reels; ++i) {
    cairo_rectangle(cr, x0 + i * cell - 3, y0, 6, h);
    SetColor(cr, Shade(t.dark, -0.3));
    cairo_fill(cr);
  }
  const double tip = lip * 1.6;
  for (int side : {-1, 1}) {
    const double x = side < 0 ? x0 - margin * 0.67 : x0 + w + margin * 0.67;
    for (int row = 0; row < rows; ++row) {
      const double y = y0 + (row + 0.5) * cell;
      cairo_new_path(cr);
      cairo_move_to(cr, x - side * lip * 1.4, y);
      cairo_line_to(cr, x + side * lip, y - tip);
      cairo_line_to(cr, x + side * lip, y + tip);
      cairo_close_path(cr);
      SetColor(cr, 2 * row + 1 == rows ? t.light : Shade(t.accent, 0.4));
      FillAndOutline(cr, Shade(t.dark, -0.5), 2);
    }
  }
}

}  // namespace

MachineTheme ThemeFor(const std::string& key, const std::string& name) {
  for (const ThemeRow& r : kThemes) {
    if (key == r.key) return {key, name, Hex(r.dark), Hex(r.main), Hex(r.accent), Hex(r.light), r.feature};
  }
  // A machine not known here still gets a cabinet of its own: colours from its name.
  unsigned hash = 2166136261u;
  for (char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  const Rgb main{0.25 + (hash & 0xff) / 512.0, 0.25 + ((hash >> 8) & 0xff) / 512.0,
                 0.25 + ((hash >> 16) & 0xff) / 512.0};
  return {key, name, Shade(main, -0.7), main, Hex("#F7C531"), Hex("#FFFFFF"), "seven"};
}

void DrawMachineBackground(cairo_t* cr, double w, double h, const MachineTheme& t) {
  const double u = std::min(w, h) / 1000.0;  // the layout is made for 1000 x 1000
  cairo_save(cr);
  cairo_translate(cr, (w - 1000 * u) / 2, (h - 1000 * u) / 2);
  cairo_scale(cr, u, u);

  // Ground and pattern.
  cairo_pattern_t* g = cairo_pattern_create_radial(500, 450, 50, 500, 500, 720);
  cairo_pattern_add_color_stop_rgb(g, 0, t.main.r, t.main.g, t.main.b);
  cairo_pattern_add_color_stop_rgb(g, 1, t.dark.r, t.dark.g, t.dark.b);
  cairo_rectangle(cr, 0, 0, 1000, 1000);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  DrawPattern(cr, 1000, 1000, t);

  // Where the machine's panel puts its reels (the cabinet's windows must lie under them): one
  // window of three reels at the centre; the bonus machine's window left of centre with its
  // bonus reel beside it; the four-machine panel's four small windows.
  const bool bonus = t.key == "bigbonus";
  const bool four = t.key == "triplex4";
  const double left = bonus ? 40 : 90, right = bonus ? 960 : 910;

  // Cabinet: a metal frame in the accent colour around the theme's panel.
  RoundedRect(cr, left, 50, right - left, 900, 70);
  VerticalGradient(cr, 50, 950, Shade(t.accent, 0.45), t.accent, Shade(t.accent, -0.5));
  FillAndOutline(cr, Shade(t.dark, -0.3), 6);
  RoundedRect(cr, left + 25, 75, right - left - 50, 850, 55);
  VerticalGradient(cr, 75, 925, Shade(t.main, 0.15), t.main, t.dark);
  cairo_fill(cr);

  // Marquee with the machine's name and a border of lights (a slim one over four windows).
  const double marqueeTop = four ? 86 : 100, marqueeHeight = four ? 72 : 140;
  RoundedRect(cr, 160, marqueeTop, 680, marqueeHeight, four ? 26 : 40);
  VerticalGradient(cr, marqueeTop, marqueeTop + marqueeHeight, Shade(t.dark, 0.15), t.dark, Shade(t.dark, -0.5));
  FillAndOutline(cr, t.accent, four ? 4 : 6);
  for (int i = 0; i < 22; ++i) {
    const double x = 185 + i * (630.0 / 21);
    for (double y : {marqueeTop + 12, marqueeTop + marqueeHeight - 12}) {
      Circle(cr, x, y, four ? 4 : 6);
      SetColor(cr, (i % 2 == 0) ? t.light : Shade(t.accent, 0.3));
      cairo_fill(cr);
    }
  }
  TextStyle title;
  title.top = Shade(t.accent, 0.75);
  title.bottom = t.accent;
  title.outline = Shade(t.dark, -0.6);
  title.outlineWidth = 0.06;
  FittedText(cr, t.name, 500, marqueeTop + marqueeHeight / 2, 600, four ? 40 : 82, title);

  if (four) {
    for (double cy : {330.0, 670.0})
      for (double cx : {330.0, 670.0}) DrawReelWindow(cr, t, cx, cy, 3, 3, 100);
  } else {
    DrawReelWindow(cr, t, bonus ? 420 : 500, 500, 3, 3, 150);
    if (bonus) DrawReelWindow(cr, t, 840, 500, 1, 1, 150);
  }

  // Under the reels: the featured symbols on a plaque.
  if (four) {
    RoundedRect(cr, 300, 846, 400, 72, 26);
    VerticalGradient(cr, 846, 918, Shade(t.dark, 0.2), t.dark, Shade(t.dark, -0.5));
    FillAndOutline(cr, t.accent, 4);
    DrawFeature(cr, t, 500, 882, 62);
  } else {
    RoundedRect(cr, 190, 770, 620, 140, 36);
    VerticalGradient(cr, 770, 910, Shade(t.dark, 0.2), t.dark, Shade(t.dark, -0.5));
    FillAndOutline(cr, t.accent, 5);
    DrawFeature(cr, t, 500, 840, 120);
  }

  // A shine over the whole cabinet glass.
  RoundedRect(cr, left + 25, 75, right - left - 50, 850, 55);
  Gloss(cr, left + 25, 75, right - left - 50, 400, 0.12);
  cairo_restore(cr);
}

void DrawPayTableGround(cairo_t* cr, double w, double h, const MachineTheme& t) {
  const double s = std::min(w, h);
  const double bw = s * 0.02;
  RoundedRect(cr, bw / 2, bw / 2, w - bw, h - bw, s * 0.06);
  VerticalGradient(cr, 0, h, Shade(t.main, 0.1), t.dark, Shade(t.dark, -0.4));
  FillAndOutline(cr, t.accent, bw);
  // A title band and faint row bands for the lines written over it. The band is dark inside a
  // rim of the theme's accent, as the lobby icon's name band, so the white caption reads on
  // every theme (light accents such as silver or pale gold would swallow it).
  RoundedRect(cr, w * 0.06, h * 0.03, w * 0.88, h * 0.09, s * 0.04);
  VerticalGradient(cr, h * 0.03, h * 0.12, Shade(t.dark, 0.1), t.dark, Shade(t.dark, -0.5));
  FillAndOutline(cr, t.accent, bw * 0.6);
  for (int i = 0; i < 10; ++i) {
    const double y = h * (0.15 + i * 0.083);
    RoundedRect(cr, w * 0.05, y, w * 0.9, h * 0.07, s * 0.02);
    SetColor(cr, t.light, i % 2 == 0 ? 0.08 : 0.04);
    cairo_fill(cr);
  }
}

void DrawLobbyIcon(cairo_t* cr, double w, double h, const MachineTheme& t) {
  const double s = std::min(w, h);
  const double bw = s * 0.035;
  RoundedRect(cr, bw / 2, bw / 2, w - bw, h - bw, s * 0.14);
  cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.38, s * 0.05, w / 2, h / 2, s * 0.75);
  cairo_pattern_add_color_stop_rgb(g, 0, Shade(t.main, 0.35).r, Shade(t.main, 0.35).g, Shade(t.main, 0.35).b);
  cairo_pattern_add_color_stop_rgb(g, 1, t.dark.r, t.dark.g, t.dark.b);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
  cairo_pattern_t* border = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_fill_preserve(cr);
  const Rgb hi = Shade(t.accent, 0.5), lo = Shade(t.accent, -0.45);
  cairo_pattern_add_color_stop_rgb(border, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(border, 1, lo.r, lo.g, lo.b);
  cairo_set_source(cr, border);
  cairo_set_line_width(cr, bw);
  cairo_stroke(cr);
  cairo_pattern_destroy(border);
  cairo_save(cr);
  RoundedRect(cr, bw, bw, w - 2 * bw, h - 2 * bw, s * 0.12);
  cairo_clip(cr);
  DrawPattern(cr, w, h, t);
  cairo_restore(cr);
  DrawFeature(cr, t, w / 2, h * 0.42, s * 0.5);
  // Name band.
  RoundedRect(cr, w * 0.07, h * 0.72, w * 0.86, h * 0.2, s * 0.06);
  VerticalGradient(cr, h * 0.72, h * 0.92, Shade(t.dark, 0.1), t.dark, Shade(t.dark, -0.5));
  FillAndOutline(cr, t.accent, bw * 0.6);
  // The name in a light tint of the accent: a deep accent (American Sevens' red, Red White
  // Blue's blue) at full strength hardly shows on the dark band.
  TextStyle name;
  name.top = Shade(t.accent, 0.85);
  name.bottom = Shade(t.accent, 0.45);
  name.outline = Hex("#000000");
  name.outlineWidth = 0.05;
  FittedText(cr, t.name, w / 2, h * 0.82, w * 0.78, h * 0.12, name);
  RoundedRect(cr, bw / 2, bw / 2, w - bw, h - bw, s * 0.14);
  Gloss(cr, 0, 0, w, h * 0.7, 0.18);
}

}  // namespace art
