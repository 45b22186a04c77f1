#pragma once
// Small drawing helpers over cairo shared by every picture: colours, rounded shapes,
// gradients, fitted outlined text and glossy highlights. Everything is drawn as paths, text
// included, so the same build draws the same bytes every time.
#include <cairo.h>

#include <algorithm>
#include <string>

namespace art {

// Runs `draw` in a square of side min(w, h) centred in the box, scaled so the square is 1x1.
template <typename F>
void InUnitSquare(cairo_t* cr, double w, double h, F draw) {
  const double s = std::min(w, h);
  cairo_save(cr);
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  cairo_scale(cr, s, s);
  draw();
  cairo_restore(cr);
}

inline bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// "#RRGGBB" (or "RRGGBB").
Rgb Hex(const char* hex);
// The colour mixed towards white (amount > 0) or black (amount < 0), amount in [-1, 1].
Rgb Shade(Rgb c, double amount);
Rgb Mix(Rgb a, Rgb b, double t);

void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// Paths (no fill or stroke).
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void Circle(cairo_t* cr, double cx, double cy, double r);

// A vertical gradient from `top` (at y0) through `mid` to `bottom` (at y1), set as source.
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb mid, Rgb bottom);
// A radial gradient lit from the upper left of the circle (cx, cy, r), set as source.
void BallGradient(cairo_t* cr, double cx, double cy, double r, Rgb light, Rgb base, Rgb dark);

// Fills the current path with the current source, then strokes it with `outline`; keeps no path.
void FillAndOutline(cairo_t* cr, Rgb outline, double width, double alpha = 1.0);

// A soft white shine over the upper part of the rectangle, inside the current path (which
// is consumed).
void Gloss(cairo_t* cr, double x, double y, double w, double h, double strength = 0.45);

struct TextStyle {
  Rgb top{1, 1, 1};
  Rgb bottom{0.85, 0.85, 0.85};
  Rgb outline{0, 0, 0};
  double outlineWidth = 0;  // as a share of the font size
  bool bold = true;
  bool serif = false;
  bool shadow = true;
};

// Draws `text` centred on (cx, cy), as large as fits in maxW x maxH.
void FittedText(cairo_t* cr, const std::string& text, double cx, double cy, double maxW, double maxH,
                const TextStyle& style);

// A new transparent ARGB surface of w x h.
cairo_surface_t* NewSurface(int w, int h);

}  // namespace art
